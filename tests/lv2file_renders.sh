#!/usr/bin/env bash
# lv2file, a batch host that bounds no block length and offers no options,
# processes a file with the plug-in's default sound: the same sound as
# morvek-render's for that file, and not the dry input.
# Usage: lv2file_renders.sh BUNDLE_FOLDER PLUGIN_URI MORVEK_RENDER
set -euo pipefail
bundle_folder="$(dirname "$(realpath "$1")")" uri="$2" render="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

sox -n -r 48000 -c 2 -b 24 "$work/input.wav" synth 1 pluck 220 fade 0 1 0.2 gain -6
LV2_PATH="$bundle_folder" lv2file -i "$work/input.wav" -o "$work/lv2file.wav" "$uri" >"$work/log" 2>&1 \
    || { echo "lv2file failed:"; cat "$work/log"; exit 1; }
"$render" "$work/input.wav" --tail 0 --float -o "$work/render.wav" >/dev/null 2>&1

peak_of_difference() { sox -m -v 1 "$1" -v -1 "$2" -n stats 2>&1 | awk '/^Pk lev dB/ { print $4 }'; }
against_render="$(peak_of_difference "$work/lv2file.wav" "$work/render.wav")"
against_input="$(peak_of_difference "$work/lv2file.wav" "$work/input.wav")"
echo "lv2file's output against morvek-render's: $against_render dB; against the input: $against_input dB"
# lv2file writes 24-bit samples: their rounding is the only difference allowed.
awk -v r="$against_render" -v i="$against_input" 'BEGIN { exit !((r == "-inf" || r + 0 < -120) && i + 0 > -40) }'
