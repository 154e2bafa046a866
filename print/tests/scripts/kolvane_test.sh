#!/bin/bash
# kolvane as the print service runs it: exit statuses and where its texts go.
set -u
k=$KIT_TARGET_kolvane
fail=0
check() { if eval "$2"; then echo "ok   $1"; else echo "FAIL $1"; fail=$((fail + 1)); fi; }

out=$(printf '\xa1\xd4\xe8\n' | "$k" | od -An -tx1 | tr -d ' \n')
check "three lines through the staged code file" '[ "$out" = "840aa10a200a" ]'
out=$(printf 'ab\n' | "$k" -x -i 2 | od -An -tx1 | tr -d ' \n')
check "one line with indent" '[ "$out" = "202061620a" ]'
out=$("$k" -D /nonexistent </dev/null 2>/dev/null); rc=$?
check "missing code file: the message on standard output, status 1" \
  '[ $rc = 1 ] && [ "$out" = "Cannot open the user-defined code file." ]'
out=$("$k" -q </dev/null 2>/dev/null); err=$("$k" -q 2>&1 >/dev/null </dev/null); rc=$?
check "option error: usage on standard error, nothing printed, status 0" \
  '[ $rc = 0 ] && [ -z "$out" ] && [ "${err%%]*}" = "Usage: kolvane [-i n" ]'
err=$("$k" -h 2>&1 >/dev/null </dev/null); rc=$?
check "help on standard error, status 0" '[ $rc = 0 ] && [ "${err%%$'"'"'\n'"'"'*}" = "kolvane: classify and display thai text" ]'
echo "$(( fail == 0 ? 1 : 0 )) passed, $fail failed"
exit $fail
