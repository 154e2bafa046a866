#!/bin/sh
# Takes files out of a Debian package without installing it: downloads the
# package with apt-get download, unpacks the members whose file names are
# given and writes each, gunzipped when it ends in .gz, into OUTDIR under
# its name less the .gz.
#
# usage: fetch_deb_files.sh PACKAGE OUTDIR FILE-NAME...
set -eu
package=$1
outdir=$2
shift 2
mkdir -p "$outdir"
work=$(mktemp -d "$outdir/fetch.XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download "$package" >/dev/null 2>&1) ||
  { echo "fetch_deb_files: apt-get download $package failed" >&2; exit 1; }
dpkg-deb -x "$work"/*.deb "$work/root"
for name in "$@"; do
  found=$(find "$work/root" -type f -name "$name" | head -n 1)
  [ -n "$found" ] || { echo "fetch_deb_files: $package holds no $name" >&2; exit 1; }
  target="$outdir/${name%.gz}"
  case "$name" in
    *.gz) gzip -dc "$found" > "$target.tmp" ;;
    *) cp "$found" "$target.tmp" ;;
  esac
  mv "$target.tmp" "$target"
done
