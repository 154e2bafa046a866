#!/bin/bash
# The modules are loaded into C programs by the C library's iconv: none may
# need the C++ runtime, whose loading would cost such a program more than
# the open itself.
set -u
failures=0
for var in $(compgen -v KIT_TARGET_icv_); do
  module="${!var}"
  needed=$(readelf -d "$module" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
  case "$needed" in
    *libstdc++*) echo "FAIL $(basename "$module") needs: $needed"; failures=$((failures + 1)) ;;
    *) echo "ok   $(basename "$module") needs: $needed" ;;
  esac
done
[ -n "$(compgen -v KIT_TARGET_icv_)" ] || { echo "FAIL no modules given"; exit 1; }
exit $((failures > 0))
