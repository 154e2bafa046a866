#!/bin/bash
# Runs a command beside a port mapper of its own: a private network, mount
# and process namespace with loopback up, a fresh /run, and rpcbind in the
# foreground.  Everything started inside ends with the namespace.
#   in_rpc_namespace.sh COMMAND [ARGS...]
set -euo pipefail

if [[ "${1:-}" != "--inside" ]]; then
  exec unshare --mount --net --pid --fork --mount-proc --propagation private \
    /bin/bash "$0" --inside "$@"
fi
shift

mount -t tmpfs -o mode=0755 tmpfs /run
ip link set lo up
# No warm start: the machine's own registrations stay out of this one.
/sbin/rpcbind -f &
for _ in $(seq 100); do
  if rpcinfo -p 127.0.0.1 >/dev/null 2>&1; then break; fi
  sleep 0.05
done
rpcinfo -p 127.0.0.1 >/dev/null
"$@"
