#!/usr/bin/env bash
# Renders orvix.svg to the committed PNGs at the hicolor sizes. Run it after changing the drawing
# (needs rsvg-convert: apt-get install librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" orvix.svg --output "orvix-$size.png"
done
