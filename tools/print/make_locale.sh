#!/bin/sh
# Compiles one glibc locale under the name the print filters expect, into a
# directory used through LOCPATH.
# usage: make_locale.sh <locpath> <name> <glibc source locale> <charmap>
set -eu
locpath=$1
name=$2
source=$3
charmap=$4
mkdir -p "$locpath"
# Warnings about characters outside the code set are expected: -c keeps going.
localedef -c -i "$source" -f "$charmap" "$locpath/$name" >/dev/null 2>&1 || true
test -f "$locpath/$name/LC_CTYPE"
