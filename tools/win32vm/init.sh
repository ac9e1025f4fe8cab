#!/bin/sh
# PID 1 of the test VM: mounts the basics and the host's shared folder (tag "share"),
# runs its "job" with the output in job.log and the exit code in job.rc, powers off.
# Wine's prefix is one of the image, made by the image's first boot.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root MJ_WINEPREFIX=/opt/mj-wine/prefix
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev 2>/dev/null
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mount -t tmpfs tmpfs /tmp
mount -t tmpfs tmpfs /run
mount -o remount,rw /
ip link set lo up
modprobe 9pnet_virtio && modprobe 9p
mkdir -p /mnt/share
if mount -t 9p -o trans=virtio,version=9p2000.L,msize=524288 share /mnt/share; then
  echo "vm: running the job at $(cut -d' ' -f1 /proc/uptime) s"
  /mnt/share/job > /mnt/share/job.log 2>&1
  echo $? > /mnt/share/job.rc
  sync
  umount /mnt/share
else
  echo "vm: the shared folder could not be mounted"
fi
mount -o remount,ro /
sync
echo "vm: power off at $(cut -d' ' -f1 /proc/uptime) s"
echo o > /proc/sysrq-trigger
sleep 60
