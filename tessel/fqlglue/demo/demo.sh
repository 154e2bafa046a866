#!/usr/bin/env bash
# The main road on its embedded default: a PostScript printer (Ghostscript
# on a loopback address, rendering pages to PNG), FontDownload sending
# DejaVu Sans to it as a Type 42 font, and a sample page of that font.
set -euo pipefail
build=$1 source=$2 java=$3 python=$4
out="$build/demo"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
rm -rf "$out"
mkdir -p "$out"

"$python" "$source/tools/gsprinter/gsprinter.py" --sandbox "$out/printer" \
  --device png16m --extension png --resolution 100 > "$out/printer.log" &
printer=$!
trap 'kill $printer 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q '^ready' "$out/printer.log" && break
  sleep 0.1
done
address=$(awk '/^ready/ {print $2}' "$out/printer.log")
[ -n "$address" ] || { echo "demo: the test printer did not start" >&2; exit 1; }
echo "Printer: Ghostscript on $address port 9100"
echo "+ FontDownload --sample DejaVuSans $address $font"

"$java" -XX:-UsePerfData -Djava.library.path="$build/tessel" -cp "$build/java/tessel/fontdownload.jar" \
  FontDownload --tables "$build/stage/usr/dt/lib/fql/i386/tables" --sample DejaVuSans \
  "$address" "$font"

# The printer renders the page once the connection has ended; a job is
# finished when its log is written.
page=
for _ in $(seq 300); do
  page=$(ls -t "$out"/printer/jobs/*/page-*.png 2>/dev/null | head -1 || true)
  [ -n "$page" ] && [ -e "$(dirname "$page")/stderr.txt" ] && break
  page=
  sleep 0.1
done
[ -n "$page" ] || { echo "demo: the printer made no page" >&2; exit 1; }
cp "$page" "$out/sample-page.png"
echo "Sample page of the downloaded font: $out/sample-page.png"
