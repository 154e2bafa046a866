#!/bin/bash
# Builds a libFuzzer target with clang (the sources of the library plus the
# target, all instrumented) and runs it briefly from a seed corpus with a
# fixed seed, so the run is bounded and repeatable.
#   run_fuzz.sh <target.cpp> <seed-dir> <runs> <source>...
set -euo pipefail
target=$1; seeds=$2; runs=$3; shift 3
work="$KIT_BINARY_DIR/dump/fuzz-work/$(basename "$target" .cpp)"
rm -rf "$work"; mkdir -p "$work/corpus"
cp "$seeds"/* "$work/corpus/"
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$KIT_SOURCE_DIR" -I"$KIT_BINARY_DIR/generated" "$target" "$@" -o "$work/fuzzer" ${FUZZ_LIBS:-}
cd "$work"
./fuzzer -seed=1 -runs="$runs" -max_len=4096 -timeout=10 -rss_limit_mb=2048 ${FUZZ_FLAGS:-} corpus
