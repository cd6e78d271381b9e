#!/usr/bin/env bash
# The Standalone from the keyboard alone, with real key events: the first
# control has the focus when the window opens, Tab visits every control in
# reading order (top to bottom by the design's top edges, then left to right)
# and Shift+Tab the other way round, the ring showing which one has it; the
# keys move the focused control as the user's guide says, and Enter flips the
# On switch, each change saved as the sound; Enter types a value; the bar's menu opens MIDI learn and Escape
# leaves it, the focus back where it was.
set -euo pipefail
standalone="$1"
reader="$2"
stops_lister="$3"
colour_box="$4"
source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/focus_ring.sh"
start_display

panel_colour=1c1c1c   # the MIDI-learn panel

list_focus_stops
start_app "$standalone"
window=$(app_window)

first=${names[0]}
expect_ring_on "$first" "on opening"

# Round the controls and back to the first, then backwards round again.
for ((i = 1; i <= count; i++)); do
    xdotool key Tab
    expect_ring_on "${names[i % count]}" "Tab number $i"
done
for ((i = count - 1; i >= 0; i--)); do
    xdotool key shift+Tab
    expect_ring_on "${names[i]}" "Shift+Tab back to number $i"
done
echo "ok: Tab and Shift+Tab run round $count controls in reading order: ${names[*]}"

saved_value() { "$reader" "$settings" 2>/dev/null | awk -v id="$1" '$1 == id { print $2 }'; }
saved_near() { awk -v v="$(saved_value "$1")" -v e="$2" 'BEGIN { d = v - e; exit !(v != "" && d * d < 1e-6) }'; }

# Per control, keys pressed in turn and the value each leaves, in the
# parameter's own units: fine steps of 1 % of the travel, coarse ones of 10 %,
# at least one entry of a choice; a skewed range moves as far on screen. Enter
# flips a switch: the On switch, right of the levels, the last stop.
cases=(
    "depth Home 0 Up 1 Right 2 Prior 12 Down 11 Next 1 End 100 Left 99 Delete 80 Home 0 BackSpace 80"
    "wavesRate End 20 Next 14.08 Home 0.01 Up 0.011 Prior 0.047 Delete 0.4"
    "slope Home 0 Up 1 Right 2 Next 1 End 2 Down 1 Home 0 Delete 1"
    "on Return 0 Return 1"
)
[ "${names[count - 1]}" = on ] || fail "the On switch is not the last stop: ${names[*]}"
for case in "${cases[@]}"; do
    read -r -a steps <<<"$case"
    id=${steps[0]}
    focus_on "$id"
    for ((s = 1; s < ${#steps[@]}; s += 2)); do
        key=${steps[s]} expected=${steps[s + 1]}
        xdotool key "$key"
        wait_for 10 saved_near "$id" "$expected" \
            || fail "$key on $id: saved $(saved_value "$id"), not $expected (after: ${steps[*]:1:s})"
    done
    echo "ok: $id: ${steps[*]:1}"
done

# Enter types a value; the control keeps the focus for the next key.
focus_on depth
xdotool key Return
xdotool type --delay 50 42
xdotool key Return
wait_for 10 saved_near depth 42 || fail "a value typed into depth was not kept (saved $(saved_value depth))"
expect_ring_on depth "after typing a value"
xdotool key Up
wait_for 10 saved_near depth 43 || fail "Up after typing a value did not move depth (saved $(saved_value depth))"
echo "ok: Enter on depth, 42, Enter sets 42 % and keeps the focus"

# The bar's menu: Enter opens it, the arrows reach "MIDI Learn...", Enter starts it.
learn_panel_shown() { "$colour_box" "$window" "$panel_colour" >/dev/null; }
learn_panel_gone() { ! learn_panel_shown; }
learn_panel_gone || fail "the MIDI-learn panel's colour shows before MIDI learn began"
focus_on "$first"
xdotool key Return
menu_items_before_learn=3   # Load Preset..., Reset to Default, then MIDI Learn... (no user presets)
for ((i = 0; i < menu_items_before_learn; i++)); do
    xdotool key Down
done
xdotool key Return
wait_for 10 learn_panel_shown || fail "Enter on the menu, Down three times and Enter showed no MIDI-learn panel"
expect_ring_on "" "with the MIDI-learn panel open, whose button has the focus"
xdotool key Escape
wait_for 10 learn_panel_gone || fail "Escape did not leave MIDI learn"
expect_ring_on "$first" "after Escape left MIDI learn"
end_app TERM
echo "ok: MIDI learn from the bar's menu by keys, and Escape leaves it with the focus back on the menu"
