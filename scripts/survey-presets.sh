#!/usr/bin/env bash
# Surveys the factory presets: renders each one and the default sound, prints a
# row per preset, the catalogue's spread and its goals, and draws the README's
# feature maps into docs/preset-map.png. About 5 minutes on two cores; exits 1
# when a goal is missed. Other arguments go to the tool (--presets 3,8,10).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh" --target morvek-survey-presets
if [ $# -eq 0 ]; then
    set -- --map "$root/docs/preset-map.png"
fi
exec "$root/build/bin/morvek-survey-presets" "$@"
