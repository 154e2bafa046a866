#!/bin/bash
# bresk_scan, the command-line front: the word boundaries of a UTF-8 and of
# a TIS-620 text, a backward scan, and its refusals.
set -u
scan="$KIT_TARGET_bresk_scan"
fail=0
check() {  # what expected actual
  if [ "$2" != "$3" ]; then echo "FAIL $1: expected '$2', got '$3'"; fail=1; else echo "ok   $1"; fi
}
text='สวัสดีครับ ผมชื่อสมชาย'
check "UTF-8 words" "6 10 11 13 17 19 22" "$(printf '%s' "$text" | "$scan" -u | tr '\n' ' ' | sed 's/ $//')"
check "TIS-620 words" "6 10 11 13 17 19 22" \
  "$(printf '%s' "$text" | iconv -f UTF-8 -t TIS-620 | "$scan" | tr '\n' ' ' | sed 's/ $//')"
check "sentences" "2 6" "$(printf 'ab. cd.' | "$scan" -k sentence | tr '\n' ' ' | sed 's/ $//')"
check "backward line ends" "4 2" "$(printf 'a\nb\nc' | "$scan" -b -k line-end | tr '\n' ' ' | sed 's/ $//')"
printf 'x' | "$scan" -k nonsense >/dev/null 2>&1
check "unknown kind" "2" "$?"
printf '\xff\xfe' | "$scan" -u >/dev/null 2>&1
check "text that is not UTF-8" "1" "$?"
exit $fail
