#!/usr/bin/env bash
# The hand-drawn SVG icon must show the same picture as the PNGs make_icon draws: renders it at
# two sizes and compares each with the PNG of that size.
# Usage: compare_icon.sh SVG PNG_DIR
set -euo pipefail
svg=$1
pngs=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for size in 48 256; do
    rsvg-convert -w "$size" -h "$size" "$svg" -o "$scratch/svg.png"
    # compare prints "absolute (normalised)" and exits 1 whenever the images differ at all.
    error=$(compare -metric RMSE "$scratch/svg.png" "$pngs/tockmere-$size.png" null: 2>&1 || true)
    normalised=$(sed -n 's/.*(\(.*\)).*/\1/p' <<<"$error")
    [ -n "$normalised" ] || { echo "compare failed: $error"; exit 1; }
    echo "$size px: RMSE $normalised"
    awk -v e="$normalised" 'BEGIN { exit !(e < 0.03) }' || { echo "the SVG icon differs from tockmere-$size.png"; exit 1; }
done
