#!/usr/bin/env bash
# The Standalone where a JACK server runs (the dummy driver, at 44.1 kHz): it
# must choose JACK over ALSA's device, as a native client of its own name, and
# what is played into it must come out with the effect's sound as morvek-render
# makes it at the server's rate (not silence, not the dry signal).
set -euo pipefail
standalone="$1"
renderer="$2"
source "$(dirname "$0")/session.sh"

rate=44100
start_display
start_jack "$rate"
unmute_input
start_app "$standalone"
wait_for_client

# Noise, long enough to play throughout the recording.
sox -n -r "$rate" -c 2 -b 24 "$work/noise.wav" synth 30 whitenoise gain -12
play_into_app "$work/noise.wav"
record_app 4 "$work/played.wav"

sox "$work/noise.wav" "$work/clip.wav" trim 0 4
"$renderer" --tail 0 -o "$work/rendered.wav" "$work/clip.wav" >/dev/null 2>&1

# Level of the whole band and of the band above 3 kHz, from 1 s to 3 s in, when
# the reverb has filled; the effect's depth filter darkens the sound.
level() { sox "$1" -n trim 1 2 "${@:2}" stats 2>&1 | awk '/^RMS lev dB/ { print $4 }'; }
measure() { local all high; all=$(level "$1"); high=$(level "$1" sinc 3000); echo "$all $(awk -v a="$all" -v h="$high" 'BEGIN { print h - a }')"; }
read -r dry_level dry_tilt < <(measure "$work/clip.wav")
read -r played_level played_tilt < <(measure "$work/played.wav")
read -r rendered_level rendered_tilt < <(measure "$work/rendered.wav")
played_rate=$(soxi -r "$work/played.wav")
echo "dB level, high band minus level: dry $dry_level, $dry_tilt; through JACK $played_level, $played_tilt; rendered $rendered_level, $rendered_tilt; recorded at $played_rate Hz"

[[ "$played_level" =~ ^-?[0-9.]+$ ]] && awk -v p="$played_level" 'BEGIN { exit !(p > -60) }' \
    || fail "the Standalone's output is silent"
# The level as morvek-render's, and far darker than the dry noise (the rendered
# tilt is about 25 dB below the dry one; clicks from a late cycle brighten it a little).
awk -v p="$played_level" -v r="$rendered_level" -v pt="$played_tilt" -v dt="$dry_tilt" \
    'BEGIN { d = p - r; exit !(d * d <= 9 && pt < dt - 6) }' \
    || fail "the output through JACK does not sound as morvek-render's (within 3 dB in level, 6 dB darker than the dry signal)"
echo "ok: a native JACK client of the server at $rate Hz, with the effect's sound"
