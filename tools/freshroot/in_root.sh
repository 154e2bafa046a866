#!/usr/bin/env bash
# Runs inside the mount and process namespaces of freshroot.sh: gives the
# unpacked root what a booted machine has, then runs the README's commands
# there as root, one after the other, whatever the one before did.
#   in_root.sh ROOT CLONE LOGS [MAKE-ARGS...]
# CLONE is the clone's path inside ROOT; LOGS receives one log a command.
set -euo pipefail
root=$1 clone=$2 logs=$3
shift 3

# The suite's namespaces need / to be a mount point (a private propagation
# is set on it), /proc, the usual devices, ptys and tmpfs on /dev/shm, /tmp.
mount --bind "$root" "$root"
mount -t proc -o nosuid,nodev,noexec proc "$root/proc"
mount -t sysfs -o ro,nosuid,nodev,noexec sysfs "$root/sys"
mount -t tmpfs -o mode=0755,nosuid tmpfs "$root/dev"
while read -r node major minor; do
  mknod -m 0666 "$root/dev/$node" c "$major" "$minor"
done <<'EOF'
null 1 3
zero 1 5
full 1 7
random 1 8
urandom 1 9
tty 5 0
EOF
mkdir "$root/dev/pts" "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$root/dev/pts"
ln -s pts/ptmx "$root/dev/ptmx"
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/tmp"

# A root login's environment, nothing of this one's.
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c 'cd "$1" && shift && exec "$@"' bash "$clone" "$@"
}

# Prints the command's status and time, the failed tests ctest lists, or
# the end of the log when there is no such list.
failed=0
summary=()
for target in demo check sanitize; do
  log="$logs/$target.log"
  echo "freshroot: make $target ..."
  start=$SECONDS
  status=0
  in_root make "$target" "$@" </dev/null >"$log" 2>&1 || status=$?
  took=$((SECONDS - start))
  tests=$(grep -E '^[0-9]+% tests passed' "$log" | tail -1 || true)
  if [ "$status" -eq 0 ]; then
    line="make $target: passed in $took s${tests:+ ($tests)}"
  else
    failed=1
    line="make $target: FAILED (exit $status) after $took s${tests:+ ($tests)}"
    if grep -q '^The following tests FAILED:' "$log"; then
      sed -n '/^The following tests FAILED:/,/^[^[:space:]]/p' "$log" | grep -E '^[[:space:]]'
    else
      tail -n 30 "$log"
    fi
  fi
  echo "freshroot: $line"
  summary+=("$line")
done
echo "freshroot: summary"
printf '  %s\n' "${summary[@]}"
exit "$failed"
