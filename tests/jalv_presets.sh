#!/usr/bin/env bash
# Factory presets chosen in jalv's console (`preset URI`) change the sound as
# they change morvek-render's: noise played through jalv under a dummy JACK
# server, recorded after each preset, must differ in level from preset to
# preset as the renderer's output of the same noise does, within 1 dB.
# Usage: jalv_presets.sh LV2_BUNDLE_FOLDER LV2_URI MORVEK_RENDER
set -euo pipefail
export LV2_PATH="$(realpath "$1")"
uri="$2" render="$3"
export JACK_DEFAULT_SERVER="morvek-presets-$$"
export JACK_NO_AUDIO_RESERVATION=1
work="$(mktemp -d)"
background=()
source "$(dirname "$0")/wait_for.sh"
# The clients end before the server, last started first, so that the server
# can unregister itself: a server killed under its clients leaves its entry in
# JACK's registry, and too many such entries keep any new server from starting.
# A client that ignores SIGTERM (jalv, once its server has gone) is killed outright.
cleanup() {
    exec 3>&- 2>/dev/null || true
    for ((i = ${#background[@]} - 1; i >= 0; i--)); do
        pid="${background[i]}"
        kill "$pid" 2>/dev/null || true
        wait_for 10 eval '! kill -0 '"$pid"' 2>/dev/null' || kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL $*"; echo "--- jalv:"; cat "$work/jalv.log" 2>/dev/null || true; exit 1; }

rate=48000
# Long periods and a long client timeout: on a busy machine a late cycle of the
# dummy driver would otherwise drop the client or click.
jackd --no-realtime -t 10000 -n "$JACK_DEFAULT_SERVER" -d dummy -r "$rate" -p 2048 >"$work/jackd.log" 2>&1 &
background+=($!)
wait_for 30 jack_lsp >/dev/null 2>&1 || fail "the dummy JACK server did not start"

# jalv quits when its standard input ends: a pipe held open feeds it commands.
# Its console writes through stdio: line-buffered, so that answers can be awaited.
mkfifo "$work/stdin"
stdbuf -oL jalv -n morvek "$uri" <"$work/stdin" >"$work/jalv.log" 2>&1 &
background+=($!)
exec 3>"$work/stdin"
ports() { [ "$(jack_lsp 2>/dev/null | grep -c '^morvek:audio_\(in\|out\)_[12]$')" -eq 4 ]; }
wait_for 30 ports || fail "jalv shows no audio ports"

sox -n -r "$rate" -c 2 -b 24 "$work/noise.wav" synth 300 whitenoise gain -12
JACK_PLAY_CONNECT_TO="morvek:audio_in_%d" jack-play "$work/noise.wav" >"$work/play.log" 2>&1 &
background+=($!)
playing() { jack_lsp -c morvek:audio_in_2 2>/dev/null | grep -q '^ .*play'; }
wait_for 30 playing || fail "jack-play did not connect to jalv"

# RMS level in dB of a file from 2 s on, once the hall has filled, over
# several cycles of each preset's modulation.
seconds=12
level() { sox "$1" -n trim 2 stats 2>&1 | awk '/^RMS lev dB/ { print $4 }'; }

# jalv's console (1.6.6, Debian 12) finds a preset's state only once `presets`
# has loaded the presets' data (fixed in jalv 1.6.8): list them first, as a user must.
echo presets >&3
sox "$work/noise.wav" "$work/clip.wav" trim 0 "$seconds"
presets=(3 5 10)
declare -A heard rendered
applied_count=0
for number in "${presets[@]}"; do
    id="$(printf '%03d' "$number")"
    echo "preset $uri:factory-preset-$id" >&3
    # The console prints the controls once it has applied the preset.
    applied() { [ "$(grep -c '_wet = ' "$work/jalv.log")" -ge "$1" ]; }
    applied_count=$((applied_count + 1))
    wait_for 30 applied "$applied_count" || fail "jalv did not answer 'preset' for $id"
    timeout 60 jack_rec -f "$work/heard-$id.wav" -d "$seconds" morvek:audio_out_1 morvek:audio_out_2 >/dev/null 2>&1 \
        || fail "could not record jalv's output"
    heard[$id]="$(level "$work/heard-$id.wav")"
    "$render" "$work/clip.wav" -o "$work/rendered-$id.wav" --tail 0 --preset "$number" >/dev/null 2>&1
    rendered[$id]="$(level "$work/rendered-$id.wav")"
    echo "preset $id: $(printf '%6s' "${heard[$id]}") dB through jalv, $(printf '%6s' "${rendered[$id]}") dB rendered"
done

# Level differences between presets, jalv's against the renderer's.
status=0
first="$(printf '%03d' "${presets[0]}")"
for number in "${presets[@]:1}"; do
    id="$(printf '%03d' "$number")"
    verdict="$(awk -v h="${heard[$id]}" -v hf="${heard[$first]}" -v r="${rendered[$id]}" -v rf="${rendered[$first]}" \
        'BEGIN { d = (h - hf) - (r - rf); printf "%+.2f dB", d; exit !(d * d <= 1) }')" || status=1
    echo "preset $id against $first: the difference in level through jalv strays $verdict from the renderer's"
done
[ "$status" -eq 0 ] || fail "jalv's presets do not change the sound as the renderer's do"
echo "ok: jalv's console applies the factory presets"
