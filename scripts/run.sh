#!/usr/bin/env bash
# Builds the program (release build in build/) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVIX_TESTS=OFF -DORVIX_BENCH=OFF >/dev/null
cmake --build build --target Orvix -j"$(nproc)"
exec build/app/Orvix
