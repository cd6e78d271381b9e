#!/usr/bin/env bash
# The built LV2 and VST3 in Ardour, run headless in a project at 96 BPM: each on
# a track, parameters set through Ardour (the LFO and the swell synced to the
# tempo), and the LV2 once more with a factory preset chosen from Ardour's
# preset list; exported several times in a row, saved, reopened and exported
# again. Every export must equal morvek-render's output for the same settings
# or preset at the same tempo.
# Usage: ardour_test.sh WORK_FOLDER LV2_BUNDLE VST3_BUNDLE MORVEK_RENDER [EXPORTS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$1" lv2="$(realpath "$2")" vst3="$(realpath "$3")" render="$4"
export MORVEK_EXPORTS="${5:-10}"

# Ardour finds plug-ins in the home folder only (a VST3 once its scanner has
# cached it), so HOME is a folder of the build holding links to the bundles.
rm -rf "$work"
mkdir -p "$work/home/.lv2" "$work/home/.vst3" "$work/home/.config/ardour7/export"
ln -s "$lv2" "$work/home/.lv2/"
ln -s "$vst3" "$work/home/.vst3/"
cp "$here/float-wav.preset" "$work/home/.config/ardour7/export/"
export HOME="$work/home"
# Debian 12's Ardour 7.3 corrupts its heap while exporting on processors with
# AVX-512, with no plug-in loaded at all. Its PBD library takes this variable as
# a mask over the processor features it found: 127 clears AVX-512F (0x80).
export ARDOUR_FPU_FLAGS=127
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q "$work/home/.vst3/$(basename "$vst3")"
export MORVEK_VST3_ID="$(sed -n 's/.*<VST3Info.* uid="\([0-9A-F]*\)".*/\1/p' "$HOME"/.cache/ardour7/vst/*.v3i | head -1)"

# The project's tempo, which the renderer's song plays at too.
export MORVEK_BPM=96

# Plucks and a chord, then silence: the tail is the plug-in's alone.
export MORVEK_INPUT="$work/input.wav"
sox -n -r 48000 -c 2 -e floating-point -b 32 "$MORVEK_INPUT" synth 2 pluck 110 sawtooth 330 fade 0 2 0.3 gain -10
"$render" "$MORVEK_INPUT" -o "$work/reference.wav" --float --tail 3 --bpm "$MORVEK_BPM" \
    --set wet=77 --set mix=90 --set depth=60 --set resonance=45 --set spaceMode=3 --set slope=2 \
    --set wavesDepth=70 --set lfoDepth=80 --set lfoShape=Triangle \
    --set lfoSync=on --set lfoDivision=1/4 --set wavesSync=on --set wavesDivision=1/2 >/dev/null
# A factory preset, its LFO and swell then synced (see session.lua).
export MORVEK_FACTORY_PRESET="003 - Deep Trench"
"$render" "$MORVEK_INPUT" -o "$work/reference-preset.wav" --float --tail 3 --bpm "$MORVEK_BPM" \
    --preset "${MORVEK_FACTORY_PRESET#* - }" --set lfoSync=on --set wavesSync=on >/dev/null
export MORVEK_INPUT_FRAMES="$(soxi -s "$MORVEK_INPUT" 2>/dev/null)"
export MORVEK_EXPORT_FRAMES="$(soxi -s "$work/reference.wav" 2>/dev/null)"
export MORVEK_SESSION="$work/session"

status=0
for phase in create export reopen; do
    echo "== $phase"
    if ! MORVEK_PHASE=$phase ardour7-lua "$here/session.lua" >"$work/$phase.log" 2>&1 || ! grep -q "DONE $phase" "$work/$phase.log"; then
        echo "Ardour failed in '$phase':"; grep -v -e "Ignored format" -e "call-slot" -e "call slot" "$work/$phase.log" | tail -20
        exit 1
    fi
done

# The peak of the difference from the renderer's output, in dB (sox reads 32-bit
# samples: -inf means no difference it can see, about -190 dB and below).
for exported in "$MORVEK_SESSION"/export/*.wav; do
    frames="$(soxi -s "$exported" 2>/dev/null)"
    reference="$work/reference.wav"
    [[ "$(basename "$exported")" != preset-* ]] || reference="$work/reference-preset.wav"
    peak="$(sox -m -v 1 "$exported" -v -1 "$reference" -n stats 2>&1 | awk '/^Pk lev dB/ { print $4 }')"
    verdict="$(awk -v p="$peak" -v f="$frames" -v n="$MORVEK_EXPORT_FRAMES" 'BEGIN { print (f == n && (p == "-inf" || p + 0 <= -120)) ? "ok" : "DIFFERS" }')"
    printf '%-20s %7s frames, difference peak %6s dB: %s\n' "$(basename "$exported")" "$frames" "$peak" "$verdict"
    [ "$verdict" = ok ] || status=1
done
count="$(ls "$MORVEK_SESSION"/export/*.wav | wc -l)"
[ "$count" -eq $((3 * MORVEK_EXPORTS + 3)) ] || { echo "expected $((3 * MORVEK_EXPORTS + 3)) exports, found $count"; status=1; }
exit $status
