#!/bin/sh
# Recompresses a Debian X bitmap font (.pcf.gz) into the compress(1) ".Z"
# form the bitmap print filters read.
# usage: stage_pcf_font.sh <source.pcf.gz> <destination.pcf.Z>
set -eu
src=$1
dst=$2
mkdir -p "$(dirname "$dst")"
gzip -dc "$src" | compress -c > "$dst.tmp"
mv "$dst.tmp" "$dst"
