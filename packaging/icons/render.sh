#!/usr/bin/env bash
# Renders orvix.svg to the committed PNGs at the hicolor sizes. Run it after changing the drawing
# and the Windows icon (needs rsvg-convert and icotool: apt-get install librsvg2-bin icoutils).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" orvix.svg --output "orvix-$size.png"
done
# The Windows icon: every size in one file, the largest stored as PNG (needs icotool: icoutils).
icotool --create --output orvix.ico orvix-16.png orvix-24.png orvix-32.png orvix-48.png \
  orvix-64.png orvix-128.png --raw=orvix-256.png
