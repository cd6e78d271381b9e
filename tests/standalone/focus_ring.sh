# Sourced by the Standalone's keyboard tests after session.sh, with
# $stops_lister and $colour_box set: where the focus ring is, and Tab to a
# control. The reading order is worked out here from the design bounds.

ring_colour=4ab0f0    # the focus ring's line

# list_focus_stops: the reading order into $work/order as "NAME CENTRE_X
# CENTRE_Y" lines, top to bottom, then left to right; its names into $names.
list_focus_stops() {
    HOME="$HOME" "$stops_lister" | sort -k3,3n -k2,2n -s \
        | awk '{ print $1, $2 + $4 / 2, $3 + $5 / 2 }' > "$work/order"
    count=$(wc -l < "$work/order")
    [ "$count" -gt 20 ] || fail "the editor lists no controls: $(cat "$work/order")"
    mapfile -t names < <(awk '{ print $1 }' "$work/order")
}

# The control the ring surrounds in $window: the stop whose design centre lies
# nearest the ring's centre. The editor fills the window's width, below JUCE's title bar.
ringed() {
    local box WIDTH HEIGHT
    box=$("$colour_box" "$window" "$ring_colour") || return 0
    eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=')"
    read -r x y w h <<<"$box"
    awk -v cx="$((x + w / 2))" -v cy="$((y + h / 2))" -v W="$WIDTH" -v H="$HEIGHT" '
        BEGIN { scale = W / 1920; top = H - W * 1080 / 1920; best = 1e9 }
        { dx = $2 - cx / scale; dy = $3 - (cy - top) / scale; d = dx * dx + dy * dy; if (d < best) { best = d; name = $1 } }
        END { if (best < 400) print name }' "$work/order"
}
ringed_is() { [ "$(ringed)" = "$1" ]; }
expect_ring_on() { wait_for 10 ringed_is "$1" || fail "$2: the ring is on \"$(ringed)\", not on \"$1\""; }

# focus_on NAME: Tab from the control that has the focus on to NAME.
index_of() { local i; for ((i = 0; i < count; i++)); do [ "${names[i]}" != "$1" ] || { echo "$i"; return; }; done; }
focus_on() {
    local from to i
    from=$(index_of "$(ringed)") to=$(index_of "$1")
    [ -n "$from" ] || fail "no control has the ring before Tab to $1"
    for ((i = from; i != to; i = (i + 1) % count)); do
        xdotool key Tab
    done
    expect_ring_on "$1" "Tab from ${names[from]} to $1"
}
