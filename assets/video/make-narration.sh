#!/usr/bin/env bash
# Speaks one lesson narration in Mandarin with espeak-ng (voice cmn) and converts it with sox into
# the 44.1 kHz mono 16-bit WAV the package sounds use, levelled and with soft edges.
#   make-narration.sh OUT TEXT
set -euo pipefail
out=$1 text=$2
mkdir -p "$(dirname "$out")"
raw="$out.raw.wav"
espeak-ng -v cmn -s 140 -p 55 -w "$raw" "$text"
sox "$raw" -r 44100 -c 1 -b 16 "$out" norm -3 fade q 0.02 0 0.15 pad 0.2 0.4
rm -f "$raw"
