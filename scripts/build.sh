#!/usr/bin/env bash
# Builds the programs (release build in build/): Orvix, orvix-sim, orvix-send (with the names module
# it loads when a name is used) and orvixd, side by side in build/app/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVIX_BENCH=OFF >/dev/null
cmake --build build --target Orvix orvix-sim orvix-send orvix-send-names orvixd -j"$(nproc)"
