#!/bin/sh
# Compiles one glibc locale under the name the print filters expect, into a
# directory used through LOCPATH.
# usage: make_locale.sh <locpath> <name> <glibc source locale> <charmap>
#
# glibc only loads a locale whose name's code set matches the code set the
# locale was compiled with, so for names like "ko_KR.EUC" the charmap is
# compiled under the name's code set ("EUC"), with glibc's mapping unchanged.
set -eu
locpath=$1
name=$2
source=$3
charmap=$4
mkdir -p "$locpath"
charmapfile=$charmap
case $name in
  *.*)
    codeset=${name#*.}
    normal() { echo "$1" | tr -d -- '-_' | tr 'A-Z' 'a-z'; }
    if [ "$(normal "$codeset")" != "$(normal "$charmap")" ]; then
      charmapfile=$locpath/.$name.charmap
      gzip -dc "/usr/share/i18n/charmaps/$charmap.gz" |
        sed "s/^<code_set_name>.*/<code_set_name> $codeset/" > "$charmapfile"
    fi
    ;;
esac
# Warnings about characters outside the code set are expected: -c keeps going.
localedef -c -i "$source" -f "$charmapfile" "$locpath/$name" >/dev/null 2>&1 || true
test -f "$locpath/$name/LC_CTYPE"
