#!/bin/bash
# Runs a libFuzzer target briefly from its seeds with a fixed seed: at most
# <runs> inputs and <seconds> seconds, so CI time stays bounded.
#   run_fuzzer.sh <fuzzer> <corpus-dir> <runs> <seconds> <max-len> <options> <seed file or dir>...
set -euo pipefail
fuzzer=$1; corpus=$2; runs=$3; seconds=$4; max_len=$5; options=$6; shift 6
rm -rf "$corpus"; mkdir -p "$corpus"
for seed in "$@"; do
  if [ -d "$seed" ]; then cp "$seed"/* "$corpus/"; else cp "$seed" "$corpus/"; fi
done
cd "$(dirname "$corpus")"
# shellcheck disable=SC2086  # the options are separate words
exec "$fuzzer" -seed=1 -runs="$runs" -max_total_time="$seconds" -max_len="$max_len" \
  -timeout=10 -rss_limit_mb=2048 $options "$corpus"
