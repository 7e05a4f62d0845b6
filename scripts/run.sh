#!/usr/bin/env bash
# Builds the programs (scripts/build.sh) and starts Orvix, passing on its options (--port NAME).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
exec build/app/Orvix "$@"
