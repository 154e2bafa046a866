#!/bin/bash
# Runs a command beside a port mapper of its own: a private network, mount
# and process namespace with loopback up, a fresh /run, and rpcbind in the
# foreground.  Everything started inside ends with the namespace.
#   in_rpc_namespace.sh [--private-dev] COMMAND [ARGS...]
# --private-dev gives the namespace a /dev of its own (the usual character
# devices, no /dev/log), so a test can catch what goes to the system log.
set -euo pipefail

if [[ "${1:-}" != "--inside" ]]; then
  exec unshare --mount --net --pid --fork --mount-proc --propagation private \
    /bin/bash "$0" --inside "$@"
fi
shift

mount -t tmpfs -o mode=0755 tmpfs /run
if [[ "${1:-}" == "--private-dev" ]]; then
  shift
  mkdir /run/host-dev
  mount --bind /dev /run/host-dev
  mount -t tmpfs -o mode=0755 tmpfs /dev
  for node in null zero full random urandom tty; do
    touch "/dev/$node"
    mount --bind "/run/host-dev/$node" "/dev/$node"
  done
  ln -s /proc/self/fd /dev/fd
  mkdir /dev/shm /dev/pts
fi
ip link set lo up
# No warm start: the machine's own registrations stay out of this one.
/sbin/rpcbind -f &
for _ in $(seq 100); do
  if rpcinfo -p 127.0.0.1 >/dev/null 2>&1; then break; fi
  sleep 0.05
done
rpcinfo -p 127.0.0.1 >/dev/null
"$@"
