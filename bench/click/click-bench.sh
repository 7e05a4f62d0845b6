#!/usr/bin/env bash
# Click to frame: the program against bench/startup's plain window, which writes a key's frame to
# its line the plain way. Both run with real windows on a display of this script's own (Xvfb and
# openbox), each with a pseudo-terminal as its line, from copies in a scratch folder that holds
# their settings file (8 channels of 100 named keys), so nothing lands in the build tree.
# click_timer.py clicks their keys in turn and prints each one's click-to-frame times (min,
# median, p90, p99, max) and the ratios.
#
# Usage: bench/click/click-bench.sh [BUILD_DIR] [CLICKS]   (BUILD_DIR: build-test, CLICKS: 300)
#   CLICK_ROUNDS (10), CLICK_PAUSE (seconds between pointing at a key and clicking it, 0.15) and
#   CLICK_TIMES (a file for every click's time) pass through to click_timer.py.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build-test}")
clicks=${2:-300}
for f in app/Orvix bench/startup/plain_window; do
  [ -x "$build/$f" ] || { echo "click-bench: $build/$f missing: build it first" >&2; exit 1; }
done
for tool in Xvfb openbox xdotool python3; do
  command -v "$tool" >/dev/null || { echo "click-bench: $tool missing" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb=
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  [ -z "$xvfb" ] || wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp "$build/app/Orvix" "$build/bench/startup/plain_window" "$work/"
# Where the program would keep anything else of the user's: here too.
mkdir -m 0700 "$work/home" "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime

# GBK: 红外通道IR, 按键, IR通道, and a six-byte name; channel sections of 100 named keys.
awk -v s='\272\354\315\342\315\250\265\300IR' -v k='\260\264\274\374' \
  -v c='IR\315\250\265\300' -v n='\322\364\301\277\274\323abcdef' 'BEGIN {
  printf "[" c "]\r\n"; for (i = 0; i < 8; i++) printf i "=" n "\r\n"
  for (ch = 0; ch < 8; ch++) { printf "[" s ch "]\r\n"; for (j = 1; j <= 100; j++) printf k j "=" n "\r\n" }
}' >"$work/SaveIRpatch.ini"

# A display of our own, with a window manager, as a desktop has.
number=90
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
  number=$((number + 1))
done
export DISPLAY=:$number
Xvfb "$DISPLAY" -screen 0 1280x1100x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$number" ] && break
  sleep 0.1
done
[ -e "/tmp/.X11-unix/X$number" ] || { echo "click-bench: Xvfb did not start" >&2; exit 1; }
# Ends with the display.
openbox >/dev/null 2>&1 &
sleep 1
unset QT_QPA_PLATFORM

python3 "$here/click_timer.py" --orvix "$work/Orvix" --plain "$work/plain_window" \
  --clicks "$clicks" --rounds "${CLICK_ROUNDS:-10}" --pause "${CLICK_PAUSE:-0.15}" \
  --log "$work/programs.log" \
  ${CLICK_TIMES:+--times "$(realpath -m "$CLICK_TIMES")"} || {
  status=$?
  echo "click-bench: the programs said:" >&2
  cat "$work/programs.log" >&2
  exit "$status"
}
