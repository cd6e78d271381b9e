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
