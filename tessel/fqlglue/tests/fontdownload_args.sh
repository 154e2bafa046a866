#!/usr/bin/env bash
# The command-line front end refuses a file it cannot classify before it
# contacts any printer.
set -u
java=$KIT_JAVA build=$KIT_BINARY_DIR
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
check() {
  if [ "$1" = 0 ]; then echo "ok   $2"; passed=$((passed + 1)); else echo "FAIL $2"; failed=$((failed + 1)); fi
}

# A Type 1 font in an unknown container: 1024 bytes of text that no rule matches.
font=$work/Courier.t1
{ printf '%%!FontType1-1.0: Courier\n'; head -c 1100 /dev/zero | tr '\0' 'x'; } > "$font"
# The printer is named on loopback only; the front end must stop before it connects.
"$java" -XX:-UsePerfData -Djava.library.path="$build/tessel" -cp "$build/java/tessel/fontdownload.jar" \
  FontDownload 127.0.0.254 "$font" > "$work/out" 2> "$work/err"
status=$?
check $(( status == 2 ? 0 : 1 )) "exit status 2 for an unclassifiable file (got $status)"
grep -qxF "FontDownload: $font: not a TrueType, Type 1, Type 42 or CID-keyed font, nor a CMap" "$work/err"
check $? "the file is named in the message"
! grep -q "Contacting" "$work/out"
check $? "no printer is contacted"

# Operands refused before any printer is contacted, with status 2: one
# PostScript name for several fonts, a CMap that is neither a file nor on
# the CMap path.
ttf=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
refused() {
  "$java" -Djava.library.path="$build/tessel" -cp "$build/java/tessel/fontdownload.jar" \
    FontDownload "$@" > "$work/out" 2> "$work/err"
  local status=$?
  check $(( status == 2 ? 0 : 1 )) "exit status 2 for $* (got $status)"
  ! grep -q "Contacting" "$work/out"
  check $? "no printer is contacted for $*"
}
refused --psname KitOne 127.0.0.254 "$ttf" "$ttf"
grep -qxF "FontDownload: --psname names one font; 2 fonts were given" "$work/err"
check $? "the refused --psname says why"
refused --cid NoSuch-H --cmap-path "$work" 127.0.0.254 "$ttf"
grep -qxF "FontDownload: CMap NoSuch-H not found on the CMap path $work" "$work/err"
check $? "the missing CMap is named"

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
