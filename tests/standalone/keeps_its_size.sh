#!/usr/bin/env bash
# The size the user gives the Standalone's window is kept: a restart opens it
# at that size, and so does a first start with no settings of its own (the
# last size chosen is kept beside the user's presets).
set -euo pipefail
standalone="$1"
source "$(dirname "$0")/session.sh"
start_display

size_of_window() { xdotool getwindowgeometry --shell "$(app_window)" | awk -F= '$1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 } END { print w "x" h }'; }
size_is() { [ "$(size_of_window)" = "$1" ]; }
size_is_not() { [ "$(size_of_window)" != "$1" ]; }
# The window takes its content's size again once the editor has settled on its shape.
size_settles() { local before; before=$(size_of_window); sleep 0.2; [ "$(size_of_window)" = "$before" ]; }

start_app "$standalone"
first=$(size_of_window)
# Dragging the window's corner, as a window manager passes it on.
xdotool windowsize "$(app_window)" 1500 900
wait_for 20 size_is_not "$first" || fail "the window kept $first after a resize"
wait_for 20 size_settles || fail "the window's size did not settle"
chosen=$(size_of_window)
end_app TERM

start_app "$standalone"
wait_for 20 size_is "$chosen" || fail "after a restart the window is $(size_of_window), not the $chosen chosen (first $first)"
end_app TERM

rm -f "$settings"
start_app "$standalone"
wait_for 20 size_is "$chosen" || fail "with no settings the window is $(size_of_window), not the last size chosen, $chosen"
end_app TERM
echo "ok: the window opened at $first, was resized to $chosen, and a restart and a first start open it at $chosen"
