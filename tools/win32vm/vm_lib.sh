# Sourced by the test VM's scripts: boots the cached image and waits for it.
#
# vm_run <image folder> <share folder> <seconds> [qemu args...]: boots the image with
# <share folder> as the guest's shared folder, whose executable "job" the guest runs
# (tools/win32vm/init.sh). No network device: the guest sees only its own loopback.
# The console goes to <share folder>/console.log and the job's output is shown as it comes.
# Returns the job's exit code; 124 when the VM ran longer than <seconds> (then it is
# killed by its process id), 125 when it stopped without finishing the job.
vm_run() {
  local image=$1 share=$2 limit=$3; shift 3
  rm -f "$share/job.rc" "$share/console.log"
  : > "$share/job.log"
  # Software emulation (no KVM here). With SMAP on, every 32-bit Wine process dies of
  # an iret fault under it.
  qemu-system-x86_64 -accel tcg,thread=multi -cpu max,-smap -m 4096 -smp 4 \
    -nodefaults -display none -no-reboot -serial "file:$share/console.log" \
    -kernel "$image/vmlinuz" -initrd "$image/initrd.img" \
    -append "root=/dev/vda rw console=ttyS0 init=/mj-vm/init.sh quiet panic=1" \
    -drive "file=$image/root.img,format=raw,if=virtio" \
    -virtfs "local,path=$share,mount_tag=share,security_model=none,id=share" \
    -nic none "$@" </dev/null >"$share/qemu.log" 2>&1 &
  VM_PID=$!
  trap 'vm_kill; exit 130' INT TERM
  tail -n +1 -F --pid="$VM_PID" "$share/job.log" 2>/dev/null &
  local tail_pid=$! deadline=$((SECONDS + limit)) rc
  while kill -0 "$VM_PID" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 1; done
  if kill -0 "$VM_PID" 2>/dev/null; then
    echo "win32 VM: no end after $limit s: killed (qemu pid $VM_PID); console: $share/console.log"
    vm_kill
    rc=124
  else
    wait "$VM_PID"
    rc=$(cat "$share/job.rc" 2>/dev/null) || {
      echo "win32 VM: stopped before its job ended (crash or panic inside the VM?)"
      tail -n 20 "$share/console.log" "$share/qemu.log" 2>/dev/null
      rc=125
    }
  fi
  wait "$tail_pid" 2>/dev/null
  trap - INT TERM
  return "$rc"
}

vm_kill() {
  kill "$VM_PID" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$VM_PID" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$VM_PID" 2>/dev/null
  wait "$VM_PID" 2>/dev/null
}
