#!/usr/bin/env bash
# Builds the test VM's root image once and prints its folder: an amd64 Debian bookworm
# with i386 multiarch Wine, from Debian packages only (debootstrap, then apt through
# chroot), written to a raw ext4 image with mkfs.ext4 -d (no loop device), its kernel and
# initrd beside it, and a Wine prefix made by a first boot, so no test run pays the minute
# that Wine takes to make one. Cached in <cache>/win32vm/<key>, the key a hash of the
# package list and the scripts that make the image; other keys are removed.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/tools/win32vm/vm_lib.sh"
export DEBIAN_FRONTEND=noninteractive
CACHE=${MJ_DEPS_CACHE:-/var/cache/mahjong-client}/win32vm
MIRROR=${MJ_VM_MIRROR:-http://deb.debian.org/debian}

packages=$( { sed 's/#.*//' "$here/tools/win32vm/packages"
              grep -o 'fonts-[a-z0-9.+-]*' "$here/tools/bootstrap.sh"; } | xargs -n1 | sort -u | xargs)
key=$( { echo "$packages"; cat "$here/tools/win32vm/image.sh" "$here/tools/win32vm/init.sh" \
           "$here/tools/wine-run.in"; } | sha256sum | cut -c1-16)
image=$CACHE/$key
[ -f "$image/done" ] && { echo "$image"; exit 0; }

ensure_host_tools() {
  local p missing=()
  for p in debootstrap qemu-system-x86 e2fsprogs; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "win32 VM: installing ${missing[*]}" >&2
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

work=$image.part root=$image.part/root
cleanup() {  # a written disk is kept for the next try, which then only makes the prefix
  umount "$root/dev" "$root/proc" 2>/dev/null || true
  [ -f "$image/done" ] || [ -f "$work/disk.done" ] || rm -rf --one-file-system "$work"
}

# Root folder: minbase plus the packages, without documentation; the image's PID 1 is ours.
make_root() {
  debootstrap --variant=minbase --include=udev,kmod bookworm "$root" "$MIRROR"
  printf 'path-exclude /usr/share/doc/*\npath-exclude /usr/share/man/*\npath-exclude /usr/share/info/*\n' \
    > "$root/etc/dpkg/dpkg.cfg.d/01-no-docs"
  printf '#!/bin/sh\nexit 101\n' > "$root/usr/sbin/policy-rc.d"; chmod +x "$root/usr/sbin/policy-rc.d"
  cat > "$root/etc/apt/sources.list" <<EOS
deb $MIRROR bookworm main
deb $MIRROR bookworm-updates main
deb http://deb.debian.org/debian-security bookworm-security main
EOS
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  printf '127.0.0.1 localhost\n::1 localhost\n' > "$root/etc/hosts"
  echo mj-vm > "$root/etc/hostname"
  # A small initrd: only the root disk's modules, which it loads itself.
  mkdir -p "$root/etc/initramfs-tools/conf.d"
  echo MODULES=list > "$root/etc/initramfs-tools/conf.d/modules"
  # made once, by the kernel's own installation, not again at each later trigger
  echo update_initramfs=no > "$root/etc/initramfs-tools/update-initramfs.conf"
  printf 'virtio_pci\nvirtio_blk\next4\n' >> "$root/etc/initramfs-tools/modules"
  mount -t proc proc "$root/proc"; mount --bind /dev "$root/dev"
  chroot "$root" /bin/sh -ec "
    dpkg --add-architecture i386
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends -o Dpkg::Options::=--force-confold $packages >/dev/null
    sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
    locale-gen >/dev/null
    apt-get clean
    rm -rf /var/lib/apt/lists/*"
  umount "$root/dev" "$root/proc"
  rm -f "$root/etc/resolv.conf"
  mkdir -p "$root/mj-vm"
  install -m 755 "$here/tools/win32vm/init.sh" "$root/mj-vm/init.sh"
}

make_disk() {
  cp "$(ls "$root"/boot/vmlinuz-* | head -n1)" "$work/vmlinuz"
  cp "$(ls "$root"/boot/initrd.img-* | head -n1)" "$work/initrd.img"
  local used; used=$(du -sm "$root" | cut -f1)
  truncate -s "$((used + 2048))M" "$work/root.img"
  mkfs.ext4 -q -F -L mj-vm -d "$root" "$work/root.img"
  rm -rf --one-file-system "$root"
}

# First boot: the project's wine-run makes the prefix under Xvfb, kept on the image.
make_prefix() {
  local share=$work/share
  mkdir -p "$share"
  # (init.sh names the prefix in MJ_WINEPREFIX)
  sed -e 's|@CMAKE_BINARY_DIR@|/nonexistent|' -e 's|@MJ_WINE_ARCH@|win32|' \
    "$here/tools/wine-run.in" > "$share/wine-run"
  cat > "$share/job" <<'EOS'
#!/bin/sh
set -e
rm -rf "$MJ_WINEPREFIX"; mkdir -p "${MJ_WINEPREFIX%/*}"
xvfb-run -a /mnt/share/wine-run cmd /c exit
/mnt/share/wine-run --server -w
test -f "$MJ_WINEPREFIX/system.reg"
echo "Wine prefix made: $MJ_WINEPREFIX"
EOS
  chmod +x "$share/wine-run" "$share/job"
  vm_run "$work" "$share" 900 || { echo "win32 VM: making the Wine prefix failed"; return 1; }
  rm -rf "$share"
}

mkdir -p "$CACHE"
exec 9>"$CACHE/.lock"
flock 9
[ -f "$image/done" ] && { echo "$image"; exit 0; }
trap cleanup EXIT
ensure_host_tools
echo "win32 VM: building the root image $key (once, several minutes)" >&2
if [ ! -f "$work/disk.done" ]; then
  rm -rf --one-file-system "$work"; mkdir -p "$work"
  make_root >&2
  make_disk >&2
  touch "$work/disk.done"
fi
make_prefix >&2
rm "$work/disk.done"
mv "$work" "$image"
touch "$image/done"
find "$CACHE" -mindepth 1 -maxdepth 1 -type d ! -name "$key" -exec rm -rf --one-file-system {} +
echo "$image"
