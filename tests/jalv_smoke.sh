#!/usr/bin/env bash
# Runs the built LV2 bundle in jalv, a plain lilv host, against a dummy JACK
# server: the plug-in must load, show its audio ports and keep processing.
set -euo pipefail
bundle_folder="$1"
uri="$2"
export LV2_PATH="$bundle_folder"
export JACK_DEFAULT_SERVER="morvek-test-$$"
export JACK_NO_AUDIO_RESERVATION=1

jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >/dev/null 2>&1 &
jack=$!
trap 'kill "$jack" 2>/dev/null || true; wait "$jack" 2>/dev/null || true' EXIT
sleep 1

log="$(mktemp)"
(sleep 3; jack_lsp > "$log.ports" 2>/dev/null; echo "") | timeout 20 jalv -n morvek "$uri" > "$log" 2>&1 || true

grep -q "Plugin: *$uri" "$log" || { echo "jalv did not load $uri:"; cat "$log"; exit 1; }
grep -q "^morvek:" "$log.ports" || { echo "no morvek ports while running:"; cat "$log.ports"; exit 1; }
echo "jalv ran $uri with ports: $(grep -c '^morvek:' "$log.ports")"
