#!/usr/bin/env bash
# A state the Windows VST3 saves, in the Windows host under Wine, gives the
# Linux VST3 the same sound, and the other way round: a factory .vstpreset
# applied on one side, the state saved after processing, restored on the
# other; the restored side shows the same value texts and its samples differ
# by LIMIT at most. The Windows side takes its preset from the unpacked zip.
# Usage: vst3_states_cross_over.sh WINE_ROOT WINDOWS_VALIDATE UNPACKED_ZIP LINUX_VALIDATE LINUX_VST3 LINUX_RENDER
#                                  SAMPLE_DIFFERENCE LIMIT HOST_PRESETS
set -euo pipefail
root="$1" validate="$2" unpacked="$3" linux_validate="$4" linux_vst3="$5" linux_render="$6" sample_difference="$7" limit="$8"
host_presets="$9"
source "$(dirname "$0")/wine.sh"
use_wine "$root"
needs_windows_build "$validate" "$unpacked"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$linux_render" -r 48000 --tail 3 --float --dry "$work/dry.wav" -o "$work/unused.wav" >/dev/null 2>&1 || fail "the Linux renderer failed"

# on_side SIDE PROCESS_ARGUMENTS...: the side's host processes the dry clip into SIDE.wav, its sound's texts in SIDE.sound.
on_side() {
    local side="$1" status=0
    shift
    if [ "$side" = windows ]; then
        on_windows "$root" 120 'processed [0-9]+ samples .*' "$validate" --vst3-in "$(windows_path "$unpacked")" \
            --process "$(windows_path "$work/dry.wav")" "$(windows_path "$work/$side.wav")" --block 256 "$@" >"$work/$side.log" 2>&1 || status=$?
    else
        "$linux_validate" --vst3 "$linux_vst3" --process "$work/dry.wav" "$work/$side.wav" --block 256 "$@" >"$work/$side.log" 2>&1 || status=$?
    fi
    [ "$status" -eq 0 ] || fail "the $side host: $(tail -5 "$work/$side.log")"
    grep '^sound: ' "$work/$side.log" >"$work/$side.sound"
}

status=0
# cross PRESET FROM TO: PRESET applied on FROM, its state restored on TO.
cross() {
    local preset="$1" from="$2" to="$3" preset_file
    if [ "$from" = windows ]; then
        preset_file="$(find "$unpacked" -name "$preset.vstpreset" | head -1)"
        [ -n "$preset_file" ] || fail "no \"$preset.vstpreset\" in the zip"
        on_side windows --vstpreset "$(windows_path "$preset_file")" --save "$(windows_path "$work/state")"
    else
        on_side linux --vstpreset "$host_presets/$preset.vstpreset" --save "$work/state"
    fi
    on_side "$to" --restore "$([ "$to" = windows ] && windows_path "$work/state" || echo "$work/state")"
    diff -u "$work/$from.sound" "$work/$to.sound" || fail "\"$preset\" saved by the $from VST3 and restored by the $to VST3 is another sound"
    grep -q 'sound: .* = ' "$work/$to.sound" || fail "no sound shown"
    echo -n "\"$preset\", saved on $from, restored on $to: the same $(wc -l <"$work/$to.sound") values; "
    "$sample_difference" "$work/$to.wav" "$work/$from.wav" "$limit" || status=1
}
cross "117 - Hollow Bell" windows linux
cross "129 - Crystal Vortex" linux windows
exit "$status"
