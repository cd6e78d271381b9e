# Sourced by the Standalone's tests: a home and a display of the test's own,
# the app started and ended by a signal, every wait polled with a deadline.
source "$(dirname "${BASH_SOURCE[0]}")/../wait_for.sh"

work="$(mktemp -d)"
background=()
app=
trap 'for pid in "${background[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"' EXIT

fail() { echo "$*"; [ ! -s "$work/app.log" ] || { echo "the Standalone's output:"; tail -20 "$work/app.log"; }; exit 1; }

# ALSA offers a device, as on a computer with a sound card (this one has none),
# and the settings file starts empty.
export HOME="$work/home"
mkdir -p "$HOME"
echo 'pcm.!default { type null }' > "$HOME/.asoundrc"
settings="$HOME/.config/Morvek Underwater Effects.settings"

# A display of its own: pointer events must reach this app's window, not
# another test's.
start_display() {
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    background+=($!)
    wait_for 30 test -s "$work/display" || fail "Xvfb did not start"
    export DISPLAY=":$(head -1 "$work/display")"
}

app_window() { xdotool search --onlyvisible --name '^Morvek Underwater Effects$' 2>/dev/null | head -1; }
window_shown() { [ -n "$(app_window)" ]; }

# start_app STANDALONE: runs the app until its window shows.
start_app() {
    "$1" >>"$work/app.log" 2>&1 &
    app=$!
    background+=("$app")
    wait_for 60 window_shown || fail "the Standalone showed no window"
}

app_exited() { ! ps -o stat= -p "$app" | grep -qv Z; }

# end_app SIGNAL: the app must end by itself, cleanly, soon after the signal.
end_app() {
    kill -s "$1" "$app"
    wait_for 20 app_exited || fail "the Standalone still runs 20 s after $1"
    local status=0
    wait "$app" || status=$?
    [ "$status" -eq 0 ] || fail "the Standalone ended with status $status after $1"
}

client="Morvek Underwater Effects"

# start_jack RATE: a JACK server of the test's own on the dummy driver, which
# the app chooses over ALSA's device. Long periods: on a busy machine a late
# cycle of the dummy driver drops or repeats audio.
start_jack() {
    export JACK_DEFAULT_SERVER="morvek-standalone-$$" JACK_NO_AUDIO_RESERVATION=1
    jackd --no-realtime -t 10000 -n "$JACK_DEFAULT_SERVER" -d dummy -r "$1" -p 2048 >"$work/jackd.log" 2>&1 &
    background+=($!)
    wait_for 30 jack_lsp >/dev/null 2>&1 || fail "the dummy JACK server did not start"
}

# The input unmuted, as the user does in the app's settings: JUCE mutes it at
# first against feedback from a microphone to the speakers.
unmute_input() {
    mkdir -p "$(dirname "$settings")"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="shouldMuteInput" val="0"/>\n</PROPERTIES>\n' > "$settings"
}

client_ports() { jack_lsp 2>/dev/null | grep -c "^$client:\(in\|out\)_[12]$"; }
ports_registered() { [ "$(client_ports)" -eq 4 ]; }
wait_for_client() {
    wait_for 30 ports_registered || fail "no native JACK client \"$client\" with two inputs and two outputs; the server's ports:"$'\n'"$(jack_lsp)"
}

# play_into_app FILE: plays the file into the running app's inputs, from now until its end.
play_into_app() {
    JACK_PLAY_CONNECT_TO="$client:in_%d" jack-play "$1" >>"$work/play.log" 2>&1 &
    player=$!
    background+=("$player")
    playing_into_app() { jack_lsp -c "$client:in_2" 2>/dev/null | grep -q '^ .*play'; }
    wait_for 30 playing_into_app || fail "jack-play did not connect to the Standalone:"$'\n'"$(jack_lsp -c)"
}

# record_app SECONDS FILE: what the app plays out.
record_app() { timeout 60 jack_rec -f "$2" -d "$1" "$client:out_1" "$client:out_2" >/dev/null; }
