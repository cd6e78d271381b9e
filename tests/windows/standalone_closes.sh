#!/usr/bin/env bash
# The Windows Standalone under Wine shows its window, ends with status 0 and no
# crash when asked to close (Wine's taskkill without /f sends WM_CLOSE), and
# keeps its settings under %APPDATA%: the first close writes them there, and a
# sound written into them before the next start is still there after its close
# (a start that had not read it would have saved its own sound over it).
# Usage: standalone_closes.sh WINE_ROOT STANDALONE_EXE SAVED_SOUND
set -euo pipefail
root="$1" standalone="$2" saved_sound="$3"
source "$(dirname "$0")/wine.sh"
use_wine "$root"
needs_windows_build "$standalone"
needs_display

work="$(mktemp -d)"
app=
trap '[ -z "$app" ] || kill "$app" 2>/dev/null || true; rm -rf "$work"' EXIT
appdata="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming"
settings_file() { find "$appdata" -name 'Morvek Underwater Effects.settings' 2>/dev/null | head -1; }
app_fails() { echo "FAIL: $1"; echo "the Standalone's output:"; tr -d '\r' <"$work/app.log" | tail -20; exit 1; }

window() { xdotool search --onlyvisible --name '^Morvek Underwater Effects$' 2>/dev/null | head -1; }
window_shown() { [ -n "$(window)" ]; }
app_ended() { ! kill -0 "$app" 2>/dev/null; }

# run_once: starts the app, waits for its window, closes it as Windows does.
run_once() {
    : >"$work/app.log"
    local started=$SECONDS status=0
    "$wine" "$standalone" >>"$work/app.log" 2>&1 </dev/null &
    app=$!
    wait_for 60 window_shown || app_fails "the Standalone showed no window within 60 s"
    echo "the window showed after $((SECONDS - started)) s"
    "$wine" taskkill /im "$(basename "$standalone")" >"$work/taskkill.log" 2>&1 || app_fails "taskkill failed: $(cat "$work/taskkill.log")"
    wait_for 30 app_ended || app_fails "the Standalone still ran 30 s after WM_CLOSE"
    wait "$app" || status=$?
    app=
    [ -z "$(crash_report "$work/app.log")" ] || app_fails "the Standalone crashed: $(crash_report "$work/app.log")"
    [ "$status" -eq 0 ] || app_fails "the Standalone ended with status $status after WM_CLOSE"
}

[ -z "$(settings_file)" ] || rm -f "$(settings_file)"
run_once
settings="$(settings_file)"
[ -n "$settings" ] || fail "no settings under %APPDATA% ($appdata) after the first close"
"$saved_sound" "$settings" >/dev/null || fail "the settings written, $settings, keep no sound"
echo "the first close wrote ${settings#"$WINEPREFIX/"}"

"$saved_sound" "$settings" depth=33 wet=70 || fail "cannot write a sound into $settings"
run_once
sound="$("$saved_sound" "$settings")"
grep -qx 'depth 33' <<<"$sound" && grep -qx 'wet 70' <<<"$sound" || fail "the sound written before the start was not kept; saved now: $sound"
echo "a sound written into them before a start was the sound kept at its close"
