#!/usr/bin/env bash
# The README's commands as a new user meets them: a Debian bookworm root that
# holds only the Essential set, apt and make, a clean clone of one commit in
# it, and there `make demo`, `make check` and `make sanitize` in turn, each
# with its status, its time and the tests that failed.
#
#   freshroot.sh [COMMIT [REPOSITORY]]    (default: HEAD of this checkout)
#
# JOBS, when set, goes to each make. The root is built once with mmdebstrap
# from this machine's apt sources and kept as a tarball in $FRESHROOT_CACHE
# (default /var/cache/svr4kit-freshroot), named after what went into it. The
# unpacked root lives in a scratch directory under $FRESHROOT_SCRATCH
# (default /var/tmp), removed at the end whatever happens; $FRESHROOT_LOGS,
# when set, is a directory that keeps the commands' logs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repository=${2:-$(git -C "$here" rev-parse --show-toplevel)}
cache=${FRESHROOT_CACHE:-/var/cache/svr4kit-freshroot}
scratch_base=${FRESHROOT_SCRATCH:-/var/tmp}

if [ "$(id -u)" -ne 0 ]; then
  echo "freshroot: needs root (it mounts and chroots)" >&2
  exit 2
fi
commit=$(git -C "$repository" rev-parse --verify "${1:-HEAD}^{commit}")

# The machine's apt sources, as a new machine of the same kind has them.
sources=()
[ -s /etc/apt/sources.list ] && sources+=(/etc/apt/sources.list)
for file in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] && sources+=("$file")
done
if [ ${#sources[@]} -eq 0 ]; then
  echo "freshroot: no apt sources configured" >&2
  exit 2
fi

work=$(mktemp -d "$scratch_base/svr4kit-freshroot.XXXXXX")
child=
cleanup() {
  local status=$?
  # unshare waits out SIGTERM; killed, it takes the process namespace along.
  if [ -n "$child" ]; then
    kill -KILL "$child" 2>/dev/null || true
    wait "$child" 2>/dev/null || true
  fi
  # The mounts belong to the namespace that has just ended; should one still
  # show here, it comes down before any file below it is removed.
  if grep -qF " $work/" /proc/self/mountinfo; then
    umount -R -l "$work/root" 2>/dev/null || true
  fi
  rm -rf --one-file-system "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# The root's tarball, keyed by everything that decides its contents.
key=$( { echo "bookworm variant=apt include=make"; mmdebstrap --version
         dpkg --print-architecture; cat "${sources[@]}"; } | sha256sum | cut -c1-16)
tarball="$cache/bookworm-apt-make-$key.tar"
mkdir -p "$cache"
(
  flock 9
  if [ ! -s "$tarball" ]; then
    echo "freshroot: building the root ($tarball)"
    start=$SECONDS
    rm -f "$cache"/bookworm-apt-make-*.tar
    # Written beside its final name, so that only a whole tarball gets it.
    TMPDIR="$work" mmdebstrap --quiet --variant=apt --include=make --format=tar \
      bookworm "$cache/.partial.tar" "${sources[@]}"
    mv "$cache/.partial.tar" "$tarball"
    echo "freshroot: root built in $((SECONDS - start)) s"
  fi
) 9>"$cache/.lock"

mkdir "$work/root" "$work/logs"
tar -xf "$tarball" -C "$work/root"
# What every installed machine has and no package provides.
printf '127.0.0.1\tlocalhost\n::1\tlocalhost ip6-localhost ip6-loopback\n' > "$work/root/etc/hosts"
cp /etc/resolv.conf "$work/root/etc/resolv.conf"

clone="$work/root/root/svr4kit"
git clone --quiet --no-checkout "$repository" "$clone"
git -C "$clone" cat-file -e "$commit^{commit}" 2>/dev/null || git -C "$clone" fetch --quiet "$repository" "$commit"
git -C "$clone" checkout --quiet --detach "$commit"
echo "freshroot: $(git -C "$clone" log -1 --format='%h %s' "$commit")"

# A mount namespace of its own holds the root's mounts, and a process
# namespace whatever runs there: both end with the check.
status=0
unshare --mount --pid --fork --kill-child --propagation private -- \
  bash "$here/in_root.sh" "$work/root" /root/svr4kit "$work/logs" ${JOBS:+"JOBS=$JOBS"} &
child=$!
wait "$child" || status=$?
child=
if [ -n "${FRESHROOT_LOGS:-}" ]; then
  mkdir -p "$FRESHROOT_LOGS"
  cp "$work/logs"/*.log "$FRESHROOT_LOGS"/ 2>/dev/null || true
fi
exit "$status"
