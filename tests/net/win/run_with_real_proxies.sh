#!/usr/bin/env bash
# Starts Debian's real proxy servers on loopback ports (dante for SOCKS4 and SOCKS5,
# tinyproxy for HTTP CONNECT with Basic authorisation), runs the Windows test program
# under Wine against them, and stops them again.
# Usage: run_with_real_proxies.sh <wine-run> <test.exe>
# The SOCKS5 user is checked by dante through PAM against a password file of this run
# (pam_pwdfile, a PAM service of this run's own name, removed again at the end), so no
# system account is made. Without root or pam_pwdfile that test is skipped, unless
# MJ_DANTE_USER and MJ_DANTE_PASSWORD name an existing system account.
set -uo pipefail
wine_run=$1; exe=$2
work=$(mktemp -d)
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
socks=$(free_port); socks_auth=$(free_port); http=$(free_port)

pam_service=mj-socks-test-$$
pam_file=/etc/pam.d/$pam_service
pam_module=$(ls /lib/*/security/pam_pwdfile.so /usr/lib/*/security/pam_pwdfile.so 2>/dev/null | head -n1)
auth_method=username
if [ -z "${MJ_DANTE_USER:-}" ] && [ -n "$pam_module" ] && [ -w /etc/pam.d ]; then
  MJ_DANTE_USER=mjsocks
  MJ_DANTE_PASSWORD=$(openssl rand -hex 12)
  printf '%s:%s\n' "$MJ_DANTE_USER" "$(openssl passwd -6 "$MJ_DANTE_PASSWORD")" > "$work/socks.passwd"
  printf 'auth required pam_pwdfile.so pwdfile=%s\naccount required pam_permit.so\n' "$work/socks.passwd" > "$pam_file"
  auth_method=pam.username
fi
export MJ_DANTE_USER MJ_DANTE_PASSWORD

dante_conf() {  # <port> <method>
  cat <<EOC
logoutput: $work/danted-$1.log
internal: 127.0.0.1 port = $1
external: 127.0.0.1
clientmethod: none
socksmethod: $2
user.privileged: root
user.unprivileged: nobody
client pass {
  from: 127.0.0.0/8 to: 0.0.0.0/0
}
socks pass {
  from: 127.0.0.0/8 to: 127.0.0.0/8
  command: connect
  pam.servicename: $pam_service
}
EOC
}
dante_conf "$socks" none > "$work/danted.conf"
dante_conf "$socks_auth" "$auth_method" > "$work/danted-auth.conf"
cat > "$work/tinyproxy.conf" <<EOC
Port $http
Listen 127.0.0.1
Timeout 30
MaxClients 10
Allow 127.0.0.1
BasicAuth mjuser mjsecret
LogFile "$work/tinyproxy.log"
PidFile "$work/tinyproxy.pid"
User nobody
Group nogroup
EOC

pids=()
/usr/sbin/danted -f "$work/danted.conf" -p "$work/danted.pid" & pids+=($!)
/usr/sbin/danted -f "$work/danted-auth.conf" -p "$work/danted-auth.pid" & pids+=($!)
tinyproxy -d -c "$work/tinyproxy.conf" & pids+=($!)

for port in "$socks" "$socks_auth" "$http"; do
  for _ in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.1
  done
done

MJ_SOCKS_PORT=$socks MJ_SOCKS_AUTH_PORT=$socks_auth MJ_HTTP_PORT=$http \
MJ_HTTP_USER=mjuser MJ_HTTP_PASSWORD=mjsecret "$wine_run" "$exe" --gtest_color=no
rc=$?
kill "${pids[@]}" 2>/dev/null
wait 2>/dev/null
[ $rc -ne 0 ] && tail -n 20 "$work"/*.log
rm -rf "$work"
rm -f "$pam_file"
exit $rc
