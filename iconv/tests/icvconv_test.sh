#!/bin/bash
# icvconv end to end: conversions through the staged modules in small input
# and output chunks, and its messages and exit status on bad input.
set -u
conv="$KIT_TARGET_icvconv"
failures=0
check() {  # name expected-hex actual-hex
  if [ "$2" != "$3" ]; then echo "FAIL $1: expected $2, got $3"; failures=$((failures + 1)); fi
}
hexof() { od -An -tx1 -v | tr -d ' \n'; }

out=$(printf '\x41\xb0\xa1\x42' | "$conv" -f eucJP -t FujitsuJEF-kana-face -i 1 -o 3 | hexof)
check "EUC-JP to JEF in 1-byte chunks" "c128b0a129c2" "$out"

out=$(printf '\x41\x88\x9f' | "$conv" -f PCK -t ibmj -i 1 -o 4 | hexof)
check "closing shift written by the final reset" "c10e48670f" "$out"

out=$(printf '\xb0\xa1\n' | "$conv" -f zh_CN.gbk -t zh_TW-big5 -i 1 -o 2 | hexof)
check "GBK lead held across chunks" "b0da0a" "$out"

msg=$(printf '\x88' | "$conv" -f PCK -t ibmj 2>&1 >/dev/null); rc=$?
check "cut-off character status" 1 "$rc"
check "cut-off character message" "icvconv: incomplete character at end of input" "$msg"

msg=$(printf 'A\x88\x20' | "$conv" -f PCK -t ibmj 2>&1 >/dev/null); rc=$?
check "invalid input status" 1 "$rc"
check "invalid input message" "icvconv: invalid input at byte 1" "$msg"

msg=$("$conv" -f eucJP -t PCK </dev/null 2>&1); rc=$?
check "unknown pair status" 1 "$rc"
check "unknown pair message" "icvconv: no converter from eucJP to PCK" "$msg"

msg=$("$conv" -f eucJP -t PCK -i 0 </dev/null 2>&1); rc=$?
check "bad chunk size" "1 icvconv: bad input chunk size: 0" "$rc $msg"

[ "$failures" -eq 0 ] && echo "all icvconv checks passed"
exit "$failures"
