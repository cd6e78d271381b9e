#!/usr/bin/env bash
# Finding a sound in the Standalone with real key events: Tab to the preset
# name, Enter opens the browser; the words typed narrow its list, so that Down
# tries the first preset whose name holds them and the next Down the second;
# Escape after trying them brings back the sound from before the browser
# opened, Enter keeps the one tried, each time with the focus back on the
# name; the star key stars the preset selected, into the user's favourites,
# and after a restart the favourites' filter lists it.
set -euo pipefail
standalone="$1"
reader="$2"
stops_lister="$3"
colour_box="$4"
catalogue="$5"
source "$(dirname "$0")/session.sh"
source "$(dirname "$0")/focus_ring.sh"
start_display

favourites="$HOME/Documents/QM Morvek Presets/Favourites.txt"

# holding WORD N: "INDEX NAME" of the catalogue's Nth preset whose name holds WORD, in any case.
holding() {
    awk -F'"' -v word="$1" -v n="$2" '
        /"index":/ { i = $3; gsub(/[^0-9]/, "", i) }
        /"name":/ && index(tolower($4), word) && --n == 0 { print i, $4; exit }' "$catalogue"
}
read -r first first_name <<<"$(holding trench 1)"
read -r second second_name <<<"$(holding trench 2)"
[ -n "$first" ] && [ -n "$second" ] || fail "the catalogue holds no two presets named with \"trench\""

# The sound the settings keep: every value, then "INDEX NAME" of its preset.
saved_sound() { "$reader" "$settings" 2>/dev/null && "$reader" "$settings" --preset 2>/dev/null; }
saved_preset() { "$reader" "$settings" --preset 2>/dev/null; }
saved_preset_is() { local index name; read -r index name <<<"$(saved_preset)"; [ "$index" = "$1" ] && [[ "$name" == *"$2" ]]; }
expect_saved_preset() { wait_for 10 saved_preset_is "$1" "$2" || fail "$3: the saved preset is \"$(saved_preset)\", not $1 \"$2\""; }
sound_is() { [ "$(saved_sound)" = "$1" ]; }

# An edited default sound to come back to.
mkdir -p "$(dirname "$settings")"
"$reader" "$settings" depth=33 wet=12 || fail "could not keep a sound in the settings"
before=$(saved_sound)

list_focus_stops
start_app "$standalone"
window=$(app_window)
expect_ring_on "${names[0]}" "on opening"

open_browser() {
    focus_on Preset
    xdotool key Return
    expect_ring_on "" "$1: Enter on the preset name, the browser's search field taking the focus"
}

open_browser "to try presets"
xdotool type --delay 50 trench
xdotool key Down
expect_saved_preset "$first" "$first_name" "trench typed, then Down"
xdotool key Down
expect_saved_preset "$second" "$second_name" "trench typed, then Down twice"
xdotool key Escape
wait_for 10 sound_is "$before" || fail "Escape after trying two presets kept"$'\n'"$(saved_sound)"$'\n'"not the sound from before"$'\n'"$before"
expect_ring_on Preset "after Escape"
echo "ok: \"trench\" typed, Down tried $first_name, Down $second_name, Escape brought back the sound from before"

open_browser "to keep one"
xdotool type --delay 50 trench
xdotool key Down Return
expect_saved_preset "$first" "$first_name" "trench typed, then Down and Enter"
expect_ring_on Preset "after Enter kept $first_name"
echo "ok: \"trench\" typed, Down and Enter kept $first_name"

# The browser opens on the preset playing; the star key stars it.
open_browser "to star the preset playing"
xdotool key ctrl+d
starred() { [ -f "$favourites" ] && tr -d '\r' <"$favourites" | grep -qx "factory:$first_name"; }
wait_for 10 starred || fail "Ctrl+D on $first_name left the favourites as: $(cat "$favourites" 2>/dev/null)"
xdotool key Escape
expect_ring_on Preset "after Escape"
# The bar's arrows keep working: Down on the name steps to the next preset.
xdotool key Down
expect_saved_preset "$((first + 1))" "" "Down on the preset name"
end_app TERM
echo "ok: Ctrl+D starred $first_name into $(basename "$favourites")"

# After a restart, the favourites' filter (Shift+Tab from the search field:
# Keep, Cancel, the filter) lists the star alone: Down tries it, Keep keeps it.
start_app "$standalone"
window=$(app_window)
expect_ring_on "${names[0]}" "on opening again"
open_browser "after a restart"
xdotool key shift+Tab shift+Tab shift+Tab Return
# The filter applies once the button's click comes round, maybe after a key
# sent with it: Down until the star is tried. Unfiltered, Down never reaches
# it, which lies before the preset playing.
try_the_first_listed() { xdotool key Down; wait_for 3 saved_preset_is "$first" "$first_name"; }
wait_for 20 try_the_first_listed || fail "with the favourites' filter on, Down tried $(saved_preset), not $first_name"
xdotool key Tab Tab Return
expect_ring_on Preset "after Keep"
saved_preset_is "$first" "$first_name" || fail "Keep changed the preset to $(saved_preset)"
end_app TERM
echo "ok: after a restart the favourites' filter listed $first_name, and Down and Keep chose it"
