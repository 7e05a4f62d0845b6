#!/usr/bin/env bash
# Builds Orvix for 64-bit Windows on Debian: Qt for MinGW when its cache is missing (about an hour
# the first time, scripts/build-qt-mingw.sh), then Orvix.exe, orvix-send.exe and orvix-sim.exe,
# the portable zip and the installer in build-windows-mingw/, then runs the program's window
# tests under Wine (tests/win/program/run.sh).
# With --if-qt-cached, does nothing but say so when Qt for MinGW has not been built yet.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = --if-qt-cached ] && ! scripts/build-qt-mingw.sh --cached-only >/dev/null; then
  echo "Qt for MinGW is not built on this machine (scripts/build-qt-mingw.sh, about an hour):"
  echo "the Windows program's window tests under Wine are skipped"
  exit 0
fi
scripts/install-deps.sh windows
ORVIX_QT_MINGW=$(scripts/build-qt-mingw.sh | tail -n 1)
export ORVIX_QT_MINGW
version=$(sed -n 's/^project(Orvix VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
build=build-windows-mingw
stage=$build/stage
name=Orvix-$version-win64

echo "== programs"
cmake --preset windows-mingw >/dev/null
cmake --build --preset windows-mingw -j"$(nproc)"
rm -rf "$stage"
cmake --install "$build" >/dev/null

echo "== $name.zip"
rm -rf "$build/$name" "$build/$name.zip"
cp -r "$stage" "$build/$name"
(cd "$build" && zip -q -r -X "$name.zip" "$name")

echo "== $name-setup.exe"
# The uninstaller removes exactly what was installed: each file, then each folder, deepest first.
files=$build/uninstall-files.nsh
(
  cd "$stage"
  find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
  find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
) >"$files"
size_kb=$(du -sk "$stage" | cut -f1)
makensis -V2 -DVERSION="$version" -DSTAGE="$(realpath "$stage")" -DFILES="$(realpath "$files")" \
  -DSIZE_KB="$size_kb" -DOUTFILE="$(realpath "$build")/$name-setup.exe" packaging/windows/orvix.nsi
ls -l "$build/$name.zip" "$build/$name-setup.exe"

echo "== the settings file's text rules under Wine"
# A test that cannot seal Wine off is counted as skipped.
ctest --test-dir "$build" -R settings_text_win_test --output-on-failure

echo "== the program under Wine"
status=0
tests/win/program/run.sh "$build" || status=$?
if [ "$status" = 77 ]; then
  echo "the program's tests under Wine were skipped: Wine cannot be sealed off here"
elif [ "$status" != 0 ]; then
  exit "$status"
fi
