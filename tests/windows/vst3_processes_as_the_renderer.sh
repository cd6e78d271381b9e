#!/usr/bin/env bash
# The Windows VST3 in the Windows host, both under Wine, processes the demo
# clip as the Windows renderer does at the same rate and block size: no
# sample differs by more than LIMIT. Prints the largest difference at each.
# Usage: vst3_processes_as_the_renderer.sh WINE_ROOT WINDOWS_VALIDATE UNPACKED_ZIP WINDOWS_RENDER SAMPLE_DIFFERENCE LIMIT
set -euo pipefail
root="$1" validate="$2" unpacked="$3" render="$4" sample_difference="$5" limit="$6"
source "$(dirname "$0")/wine.sh"
use_wine "$root"
needs_windows_build "$validate" "$unpacked" "$render"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
w() { windows_path "$work/$1"; }
status=0
for rate_and_block in "44100 512" "96000 77"; do
    read -r rate block <<<"$rate_and_block"
    on_windows "$root" 120 'processed: .*' "$render" -r "$rate" -b "$block" --tail 3 --float --dry "$(w dry.wav)" -o "$(w rendered.wav)" \
        >"$work/log" 2>&1 || fail "the Windows renderer: $(tail -5 "$work/log")"
    on_windows "$root" 120 'processed [0-9]+ samples .*' "$validate" --vst3-in "$(windows_path "$unpacked")" \
        --process "$(w dry.wav)" "$(w hosted.wav)" --block "$block" >"$work/log" 2>&1 || fail "the Windows host: $(tail -5 "$work/log")"
    echo -n "$rate Hz, blocks of $block: "
    "$sample_difference" "$work/hosted.wav" "$work/rendered.wav" "$limit" || status=1
done
exit "$status"
