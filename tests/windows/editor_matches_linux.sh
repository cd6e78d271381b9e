#!/usr/bin/env bash
# The Windows VST3's editor, opened under Wine by the Windows host, shows on
# the display as this build's own editor draws itself at the same size. The
# window grabbed from the display (xwd) may differ from it by MAX_MEAN levels
# on average, and in MAX_SHARE % of its pixels at most by more than 32 levels
# from every pixel around the same place: text is drawn there by another font
# engine. The pictures go to ARTEFACTS.
# Usage: editor_matches_linux.sh WINE_ROOT WINDOWS_VALIDATE UNPACKED_ZIP EDITOR_DIFFERENCE MAX_MEAN MAX_SHARE ARTEFACTS
set -euo pipefail
root="$1" validate="$2" unpacked="$3" editor_difference="$4" max_mean="$5" max_share="$6" artefacts="$7"
source "$(dirname "$0")/wine.sh"
use_wine "$root"
needs_windows_build "$validate" "$unpacked"
needs_display

work="$(mktemp -d)"
host=
trap '[ -z "$host" ] || kill "$host" 2>/dev/null || true; rm -rf "$work"' EXIT
: >"$work/out"
"$wine" "$validate" --vst3-in "$(windows_path "$unpacked")" --show-editor "$(windows_path "$work/close")" \
    >"$work/out" 2>"$work/err" </dev/null &
host=$!
output() { tr -d '\r' <"$work/out"; }
host_fails() { echo "$1"; output; tr -d '\r' <"$work/err" | tail -20; exit 1; }

shown() { output | grep -q '^editor shown: '; }
wait_for 60 shown || host_fails "the Windows host showed no editor in 60 s"
read -r width height < <(output | sed -n 's/^editor shown: \([0-9]*\) x \([0-9]*\)$/\1 \2/p')
window() { xdotool search --onlyvisible --name '^morvek-validate editor$' 2>/dev/null | head -1; }
window_shown() { [ -n "$(window)" ]; }
wait_for 30 window_shown || host_fails "no window of the Windows host's editor on the display $DISPLAY"
eval "$(xdotool getwindowgeometry --shell "$(window)")"
[ "$WIDTH x $HEIGHT" = "$width x $height" ] || host_fails "the window is $WIDTH x $HEIGHT, the editor in it $width x $height"

# The window is grabbed until it has been painted, or the deadline passes.
matches() {
    xwd -root -silent >"$work/grab.xwd" &&
        "$editor_difference" "$work/grab.xwd" "$X" "$Y" "$width" "$height" "$max_mean" "$max_share" "$artefacts" >"$work/figure"
}
wait_for 30 matches || host_fails "the Windows editor's window is not this build's editor: $(cat "$work/figure")"
echo "the Windows editor's window, $width x $height, against this build's editor: $(cat "$work/figure")"

touch "$work/close"
host_ended() { ! kill -0 "$host" 2>/dev/null; }
wait_for 30 host_ended || host_fails "the Windows host still ran 30 s after it was asked to close the editor"
wait "$host" || true
host=
crash="$(tr -d '\r' <"$work/err" | crash_report /dev/stdin)"
[ -z "$crash" ] || host_fails "the Windows host crashed: $crash"
[ "$(output | tail -1)" = "editor closed" ] || host_fails "the Windows host did not close its editor"
