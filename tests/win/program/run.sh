#!/usr/bin/env bash
# The Windows program under Wine with a real window: Orvix.exe from the portable folder and from
# the installer, on a display of its own with a window manager, COM1 on a pseudo-terminal whose
# bytes are recorded. Screenshots land in BUILD/wine-shots.
#
# Usage: run.sh BUILD
#   BUILD: the folder scripts/windows.sh built into (stage/, the installer, the tests' COM line
#   holder tests/win/host/orvix_wine_lines).
# Exits 0 when every check held, 1 at the first that did not, 77 when Wine cannot be sealed off.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:?usage: run.sh BUILD}")
sealed=$here/../sealed-wine.sh
lines=$build/tests/win/host/orvix_wine_lines
prefix=$build/wine-window-prefix
export ORVIX_WINE_SHOTS=$build/wine-shots
# Wine hands the environment to Windows programs: the test command's Qt platform is not theirs.
unset QT_QPA_PLATFORM
setup=$(ls "$build"/Orvix-*-win64-setup.exe | head -n 1)
rm -rf "$ORVIX_WINE_SHOTS"
mkdir -p "$ORVIX_WINE_SHOTS"

# A display of our own, with a window manager: boxes, focus and placement show only there.
number=90
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
  number=$((number + 1))
done
export ORVIX_WINE_DISPLAY=:$number
Xvfb "$ORVIX_WINE_DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$number" ] && break
  sleep 0.1
done
DISPLAY=$ORVIX_WINE_DISPLAY openbox >/dev/null 2>&1 &

# The prefix, once; Wine has no CJK font of its own, so the Chinese texts get Debian's.
"$sealed" "$prefix" true
cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$prefix/drive_c/windows/Fonts/"

# The portable copy: settings beside Orvix.exe.
rm -rf "$prefix/drive_c/OrvixPortable"
cp -r "$build/stage" "$prefix/drive_c/OrvixPortable"
cp "$setup" "$prefix/drive_c/orvix-setup.exe"

steps=$here/steps.sh
echo "-- portable copy, COM1 on a line"
"$lines" "$prefix" -- "$sealed" "$prefix" "$steps" portable
echo "-- portable copy, no COM1"
rm -f "$prefix/dosdevices/com1" "$prefix/dosdevices/com2"
"$sealed" "$prefix" "$steps" no-com1
echo "-- installer, installed copy, uninstaller"
"$lines" "$prefix" -- "$sealed" "$prefix" "$steps" installed
echo "Windows program tests under Wine passed; screenshots in $ORVIX_WINE_SHOTS"
