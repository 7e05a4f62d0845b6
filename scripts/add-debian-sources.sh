#!/usr/bin/env bash
# Adds deb-src entries for the archives and suites the machine's deb entries use (deb822 files in
# /etc/apt/sources.list.d/ and one-line entries alike), then updates the package lists, so that
# `apt-get source` finds Debian's sources. Does nothing when such entries are there already.
set -euo pipefail
target=/etc/apt/sources.list.d/orvix-deb-src.sources
[ -f "$target" ] && exit 0
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
entries=$(
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # Each stanza of Debian's own archive, with its type turned into deb-src.
    awk 'BEGIN { RS = ""; ORS = "\n\n" } /Types:[^\n]*deb/ && /debian\.org/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
  done
)
[ -n "$entries" ] || { echo "no Debian archive entry found to add sources for" >&2; exit 1; }
printf '%s\n' "$entries" | "${sudo[@]}" tee "$target" >/dev/null
"${sudo[@]}" apt-get update -qq
