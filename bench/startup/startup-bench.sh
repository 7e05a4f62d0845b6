#!/usr/bin/env bash
# Start-up against two Qt windows: bench/startup's bare window (nothing drawn) and its plain window
# (the same kind of widgets and texts, the settings read whole and scanned). The program and each
# anchor are started under the offscreen platform and ended at their first frame, in turn, with
# their time and peak memory; for no settings file, a typical one, and files of 1 MB and 50 MB. The program opens COM1
# as at any start: here a pseudo-terminal, in a mount namespace of this script's own whose /dev
# holds no serial device of the machine (so nothing may reach its console).
#
# Usage: bench/startup/startup-bench.sh [BUILD_DIR] [RUNS]   (BUILD_DIR: build-test by default)
#
# With STARTUP_CALLGRIND=DIR, the plain window and the program run once per case under callgrind
# instead, up to their first frame: DIR gets a profile of each (caseN-PROGRAM.out) and a table of
# their totals (totals.txt), instruction counts that a loaded machine does not change. The 50 MB
# cases are left out.
set -euo pipefail

build=$(realpath "${1:-build-test}")
runs=${2:-11}
for f in app/Orvix bench/startup/bare_window bench/startup/plain_window \
  bench/startup/libfirst_frame_exit.so \
  bench/startup/startup_timer; do
  [ -e "$build/$f" ] || { echo "startup-bench: $build/$f missing: build it first" >&2; exit 1; }
done

if [ "${ORVIX_STARTUP_INSIDE:-}" = "" ]; then
  here=$(readlink /proc/self/ns/mnt)
  for namespace in "unshare --mount --propagation private" \
    "unshare --map-root-user --mount --propagation private"; do
    if $namespace true 2>/dev/null; then
      exec $namespace env ORVIX_STARTUP_INSIDE="$here" "$0" "$build" "$runs"
    fi
  done
  echo "startup-bench: no private mount namespace here (unshare refused); nothing run" >&2
  exit 1
fi
if [ "$(readlink /proc/self/ns/mnt)" = "$ORVIX_STARTUP_INSIDE" ] ||
  awk '$5 == "/dev" || $5 == "/"' /proc/self/mountinfo | grep -q 'shared:'; then
  echo "startup-bench: not in a private mount namespace; /dev left alone" >&2
  exit 1
fi

# A /dev of a few nodes and a pseudo-terminal instance of its own; lock files stay in here too.
nodes=(null zero random urandom)
stage=$(mktemp -d)
for node in "${nodes[@]}"; do
  touch "$stage/$node"
  mount --bind "/dev/$node" "$stage/$node"
done
mount -t tmpfs -o mode=0755,size=64k orvix-dev /dev
for node in "${nodes[@]}"; do
  touch "/dev/$node"
  mount --bind "$stage/$node" "/dev/$node"
  umount "$stage/$node"
done
rm -r "$stage"
mkdir /dev/pts /dev/shm
mount -t devpts -o newinstance,ptmxmode=0666 orvix-pts /dev/pts
ln -s pts/ptmx /dev/ptmx
mount -t tmpfs -o mode=1777 orvix-shm /dev/shm
ln -s /proc/self/fd /dev/fd
mount -t tmpfs -o mode=0755 orvix-lock /run/lock
if [ -e /dev/ttyS0 ] || [ -e /dev/console ]; then
  echo "startup-bench: /dev is not sealed" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build/app/Orvix" "$work/Orvix"
# The anchors next to the program: the plain window reads the same settings file.
cp "$build/bench/startup/bare_window" "$build/bench/startup/plain_window" "$work/"
settings="$work/SaveIRpatch.ini"

# GBK: 红外通道IR, 按键, IR通道, and a six-byte name.
section='\272\354\315\342\315\250\265\300IR'
key='\260\264\274\374'
channels='IR\315\250\265\300'
name='\322\364\301\277\274\323abcdef'

# Channel sections of 100 keys up to about $1 bytes ($1 = 0: the eight channels only).
keys_file() {
  awk -v bytes="$1" -v s="$section" -v k="$key" -v c="$channels" -v n="$name" 'BEGIN {
    printf "[" c "]\r\n"; for (i = 0; i < 8; i++) printf i "=" n "\r\n"
    size = 0; f = 1000
    while (size + 2200 < bytes) { line = sprintf("[" s "%d]\r\n", f++); printf line; size += 2200
      for (j = 1; j <= 100; j++) printf k j "=" n "\r\n" }
    for (ch = 0; ch < 8; ch++) { printf "[" s ch "]\r\n"; for (j = 1; j <= 100; j++) printf k j "=" n "\r\n" }
  }' >"$settings"
}

# Empty channel sections only, up to $1 bytes.
sections_file() {
  awk -v bytes="$1" -v s="$section" 'BEGIN {
    for (i = 0; size < bytes; i++) { line = sprintf("[" s "%d]\r\n", i); printf "%s", line; size += length(line) }
  }' >"$settings"
}

callgrind=${STARTUP_CALLGRIND:+$(realpath -m "$STARTUP_CALLGRIND")}
if [ -n "$callgrind" ]; then
  mkdir -p "$callgrind"
  : >"$callgrind/totals.txt"
fi
case_number=0

# Runs a program of $work under callgrind, the time limit and the preloaded library passing
# through; startup_timer starts it as it starts the program itself.
wrap_callgrind() {
  local program=$1 profile=$2
  printf '#!/bin/sh\nexec valgrind --tool=callgrind --callgrind-out-file=%s %s\n' \
    "$profile" "$work/$program" >"$work/cg-$program"
  chmod +x "$work/cg-$program"
}

run_case() {
  local label=$1
  case_number=$((case_number + 1))
  if [ -n "$callgrind" ]; then
    [ "$label" = "${label#50 MB}" ] || return 0
    local program
    for program in plain_window Orvix; do
      wrap_callgrind "$program" "$callgrind/case$case_number-$program.out"
    done
    "$build/bench/startup/startup_timer" --runs 1 --warmup 0 --com1 /dev/COM1 \
      --preload "$build/bench/startup/libfirst_frame_exit.so" \
      "$work/cg-plain_window" "$work/cg-Orvix" >/dev/null
    local plain orvix
    plain=$(awk '/^totals:/ { print $2 }' "$callgrind/case$case_number-plain_window.out")
    orvix=$(awk '/^totals:/ { print $2 }' "$callgrind/case$case_number-Orvix.out")
    printf '%-40s plain %12s  Orvix %12s  Orvix/plain %.3f\n' "case$case_number: $label" \
      "$plain" "$orvix" "$(awk -v o="$orvix" -v p="$plain" 'BEGIN { print o / p }')" |
      tee -a "$callgrind/totals.txt"
    return 0
  fi
  local mib=0
  [ -f "$settings" ] && mib=$(awk -v b="$(stat -c %s "$settings")" 'BEGIN { printf "%.2f", b / 1048576 }')
  local anchor
  for anchor in bare_window plain_window; do
    echo "== $label (settings file: $mib MiB); A: $anchor, B: the program"
    "$build/bench/startup/startup_timer" --runs "$runs" --com1 /dev/COM1 --allow-mib "$mib" \
      --preload "$build/bench/startup/libfirst_frame_exit.so" \
      "$work/$anchor" "$work/Orvix"
  done
}

rm -f "$settings"
run_case "no settings file"
keys_file 0
run_case "typical: 8 channels of 100 named keys"
keys_file $((1 << 20))
run_case "1 MB of key names"
keys_file $((50 << 20))
run_case "50 MB of key names"
sections_file $((50 << 20))
run_case "50 MB of empty sections"
