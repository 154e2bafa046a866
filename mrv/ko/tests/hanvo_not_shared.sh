#!/bin/bash
# hanvo.o is built without position-independent code: linking it into a
# shared object must fail on its absolute relocations.
set -u
cxx=$1
object=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if "$cxx" -shared -o "$out/hanvo.so" "$object" >"$out/log" 2>&1; then
  echo "FAIL: hanvo.o linked into a shared object"
  exit 1
fi
if ! grep -q "relocation R_X86_64_" "$out/log"; then
  echo "FAIL: the link failed for another reason:"
  cat "$out/log"
  exit 1
fi
grep -m1 "relocation R_X86_64_" "$out/log"
echo "1 passed, 0 failed"
