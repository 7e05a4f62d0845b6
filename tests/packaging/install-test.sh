#!/usr/bin/env bash
# `cmake --install` into a temporary DESTDIR puts exactly the expected files under the prefix,
# the programs among them runnable.
# Usage: install-test.sh BUILD_DIR PREFIX EXPECTED_LIST VERSION
set -euo pipefail
build=$1 prefix=$2 expected=$3 version=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

DESTDIR=$scratch/root cmake --install "$build" >"$scratch/log" 2>&1 || { cat "$scratch/log"; exit 1; }
(cd "$scratch/root$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$scratch/files"
LC_ALL=C sort "$expected" >"$scratch/expected"
if ! diff -u "$scratch/expected" "$scratch/files"; then
  echo "FAIL: the installed files differ from $expected (- expected, + installed)"
  exit 1
fi
for page in "$scratch/root$prefix"/share/man/man1/*.gz "$scratch/root$prefix"/share/doc/orvix/*.gz; do
  gzip -t "$page"
done
for program in Orvix orvix-sim orvix-send orvixd; do
  got=$("$scratch/root$prefix/bin/$program" --version)
  [ "$got" = "$program $version" ] || { echo "FAIL: $program --version said '$got'"; exit 1; }
done
# orvix-send loads its names module from where it is installed: an export of names needs it.
"$scratch/root$prefix/bin/orvix-send" --settings "$scratch/none.ini" \
  --export-names "$scratch/names.csv"
[ "$(head -n 1 "$scratch/names.csv" | tr -d '\r')" = "通道,按键,名称" ] ||
  { echo "FAIL: orvix-send exported no names"; exit 1; }

echo "installed as expected under $prefix"
