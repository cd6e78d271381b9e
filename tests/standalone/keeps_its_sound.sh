#!/usr/bin/env bash
# The sound the user makes in the Standalone is kept in its settings file: a
# change is saved once it stops, and one made within a second of SIGTERM (a
# session manager, a logout) or SIGINT (the terminal) is saved as the app ends
# cleanly; a restart finds the sound.
set -euo pipefail
standalone="$1"
reader="$2"
source "$(dirname "$0")/session.sh"
start_display

saved_depth() { "$reader" "$settings" 2>/dev/null | awk '$1 == "depth" { print $2 }'; }

# Turns the "depth" control (the logo, centred at 960, 428 on the editor's
# 1920 x 1080 design) down by a wheel step; the editor fills the window's
# width, below JUCE's title bar.
turn_depth_down() {
    local window WIDTH HEIGHT
    window=$(app_window)
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
    local editor_height=$((WIDTH * 1080 / 1920))
    xdotool mousemove --window "$window" $((WIDTH / 2)) $((HEIGHT - editor_height + editor_height * 428 / 1080)) click 5
}

depth_saved_below() { awk -v saved="$(saved_depth)" -v bound="$1" 'BEGIN { exit !(saved != "" && saved < bound) }'; }

# A freshly shown window may miss the first pointer events, so the turn is
# repeated until the app has saved one by itself, which it does once the sound
# has been still for a moment.
turn_depth_until_saved_below() {
    local bound="$1"
    attempt() { turn_depth_down; wait_for 3 depth_saved_below "$bound"; }
    wait_for 30 attempt || fail "no turn of depth was saved while the app ran (the saved depth stays $(saved_depth))"
}

# The sound as the app keeps it untouched.
start_app "$standalone"
end_app TERM
untouched=$(saved_depth)
[ -n "$untouched" ] || fail "the settings file keeps no sound after SIGTERM"

for signal in TERM INT; do
    rm -f "$settings"
    start_app "$standalone"
    turn_depth_until_saved_below "$untouched"
    settled=$(saved_depth)
    turn_depth_down
    end_app "$signal"
    ended=$(saved_depth)
    depth_saved_below "$settled" || fail "SIG$signal within a second of a turn of depth lost it (saved $settled before, $ended after)"

    # Ended at once, the restarted app saves the sound it restored.
    start_app "$standalone"
    end_app "$signal"
    restored=$(saved_depth)
    echo "SIG$signal: depth $untouched untouched, saved $settled after a turn, $ended after a turn and SIG$signal, $restored after a restart"
    [ "$restored" = "$ended" ] || fail "SIG$signal: the restarted app did not find the saved sound (depth $ended saved, $restored after the restart)"
done
echo "ok: the sound is saved after changes and on SIGTERM and SIGINT, and a restart finds it"
