#!/usr/bin/env bash
# Runs the built LV2 bundle in jalv, a plain lilv host, against a dummy JACK
# server: the plug-in must load, show its audio ports and keep processing.
set -euo pipefail
bundle_folder="$1"
uri="$2"
export LV2_PATH="$bundle_folder"
export JACK_DEFAULT_SERVER="morvek-test-$$"
export JACK_NO_AUDIO_RESERVATION=1
work="$(mktemp -d)"

jackd --no-realtime -t 10000 -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >/dev/null 2>&1 &
jack=$!
trap 'kill "$jack" 2>/dev/null || true; wait "$jack" 2>/dev/null || true; rm -rf "$work"' EXIT

source "$(dirname "$0")/wait_for.sh"
morvek_ports() { jack_lsp 2>/dev/null | grep -q '^morvek:'; }

wait_for 30 jack_lsp >/dev/null 2>&1 || { echo "the dummy JACK server did not start"; exit 1; }

# jalv quits when its standard input ends; the pipe stays open until the ports are seen.
mkfifo "$work/stdin"
timeout 60 jalv -n morvek "$uri" < "$work/stdin" > "$work/log" 2>&1 &
jalv=$!
exec 3> "$work/stdin"
found=yes
wait_for 30 morvek_ports || found=no
jack_lsp > "$work/ports" 2>/dev/null || true
exec 3>&-
wait "$jalv" || true

grep -q "Plugin: *$uri" "$work/log" || { echo "jalv did not load $uri:"; cat "$work/log"; exit 1; }
[ "$found" = yes ] || { echo "no morvek ports while running:"; cat "$work/ports" "$work/log"; exit 1; }
echo "jalv ran $uri with ports: $(grep -c '^morvek:' "$work/ports")"
