#!/usr/bin/env bash
# orvix-send against the least a shell needs to put the same two frames on the same line:
# bash -c 'printf ... > LINE'. Both write "channel 3 key 37" to orvix-sim's pseudo-terminal, in
# turn, round after round, so that a busy machine slows both alike. Prints each one's time per
# run (median and quartiles over the rounds, wall clock), the ratio of the two per round, and
# their processor time per run.
#
# Usage: bench/send/send-bench.sh [BUILD_DIR] [ROUNDS] [RUNS_PER_ROUND]   (BUILD_DIR: build-test)
set -euo pipefail

build=$(realpath "${1:-build-test}")
rounds=${2:-40}
runs=${3:-10}
send=$build/app/orvix-send
sim=$build/app/orvix-sim
for program in "$send" "$sim"; do
  [ -x "$program" ] || { echo "send-bench: $program missing: build it first" >&2; exit 1; }
done

scratch=$(mktemp -d)
sim_pid=
cleanup() {
  [ -z "$sim_pid" ] || kill "$sim_pid" 2>/dev/null || true
  [ -z "$sim_pid" ] || wait "$sim_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

# The simulator reads every frame, so no write ever waits for room on the line.
"$sim" --link "$scratch/line" --settings "$scratch/none.ini" >"$scratch/sim.out" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do
  [ -e "$scratch/line" ] && break
  sleep 0.05
done
[ -e "$scratch/line" ] || { echo "send-bench: orvix-sim made no line" >&2; exit 1; }
line=$(readlink -f "$scratch/line")

frames='\x3e\x00\x00\x00\x00\x03\x03\x0d\x3e\x25\x01\x00\x00\x00\x00\x0d'
"$send" --port "$line" channel 3 key 37 || { echo "send-bench: orvix-send failed" >&2; exit 1; }
bash -c "printf '$frames' > '$line'"

# The processor time of this shell's ended children so far, in clock ticks (user + system).
tick_ms=$((1000 / $(getconf CLK_TCK)))
children_ticks() {
  local stat
  read -r -a stat </proc/$$/stat
  ticks=$((stat[15] + stat[16]))
}

# Wall time per run in microseconds (EPOCHREALTIME: no process started to read the clock).
: >"$scratch/times"
cpu_send=0 cpu_printf=0
for _ in $(seq "$rounds"); do
  children_ticks
  c0=$ticks
  t0=${EPOCHREALTIME/[.,]/}
  for ((i = 0; i < runs; ++i)); do "$send" --port "$line" channel 3 key 37; done
  t1=${EPOCHREALTIME/[.,]/}
  children_ticks
  c1=$ticks
  for ((i = 0; i < runs; ++i)); do bash -c "printf '$frames' > '$line'"; done
  t2=${EPOCHREALTIME/[.,]/}
  children_ticks
  cpu_send=$((cpu_send + c1 - c0)) cpu_printf=$((cpu_printf + ticks - c1))
  echo "$(((t1 - t0) / runs)) $(((t2 - t1) / runs))" >>"$scratch/times"
done

# One line of the table: label, then the median and quartiles of column c (1: orvix-send,
# 2: printf, 3: their ratio), in milliseconds but for the ratio.
row() {
  awk -v c="$2" '{ print c == 3 ? $1 / $2 : $c / 1000 }' "$scratch/times" | LC_ALL=C sort -g |
    awk -v label="$1" -v unit="$([ "$2" = 3 ] || echo ms)" '{ v[NR] = $1 } END {
      printf "%-12s %6.2f %-2s [%.2f .. %.2f]\n", label, v[int((NR - 1) * 0.5) + 1], unit,
        v[int((NR - 1) * 0.25) + 1], v[int((NR - 1) * 0.75) + 1] }'
}
echo "$rounds rounds of $runs runs each; median [quartiles] per run"
row orvix-send 1
row "bash printf" 2
row ratio 3
# Processor time is less disturbed by other load than wall time; its clock ticks are coarse, so
# only the sum over all rounds is told.
awk -v s="$cpu_send" -v p="$cpu_printf" -v t="$tick_ms" -v n=$((rounds * runs)) 'BEGIN {
  printf "processor time per run (user + system): orvix-send %.2f ms, bash printf %.2f ms, " \
    "ratio %.2f\n", s * t / n, p * t / n, (p > 0 ? s / p : 0) }'
