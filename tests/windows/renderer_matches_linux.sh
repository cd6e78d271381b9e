#!/usr/bin/env bash
# The Windows renderer, under Wine, makes the Linux renderer's samples: both
# render the same case now, as 32-bit float, and no sample may differ by more
# than LIMIT. Prints the largest difference.
# Usage: renderer_matches_linux.sh WINE_ROOT LINUX_RENDER WINDOWS_RENDER SAMPLE_DIFFERENCE LIMIT RENDER_ARGUMENT...
set -euo pipefail
root="$1" linux_render="$2" windows_render="$3" sample_difference="$4" limit="$5"
shift 5
source "$(dirname "$0")/wine.sh"
use_wine "$root"
needs_windows_build "$windows_render"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$linux_render" "$@" --float -o "$work/linux.wav" >"$work/linux.log" 2>&1 || fail "the Linux renderer failed: $(cat "$work/linux.log")"
on_windows "$root" 120 'processed: .*' "$windows_render" "$@" --float -o "$(windows_path "$work/windows.wav")" \
    >"$work/windows.log" 2>&1 || fail "the Windows renderer: $(tail -5 "$work/windows.log")"
echo "morvek-render $*"
"$sample_difference" "$work/windows.wav" "$work/linux.wav" "$limit"
