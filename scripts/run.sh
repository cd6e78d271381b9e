#!/usr/bin/env bash
# Builds and installs the plug-in, then renders the demo clip (or the given file)
# through it with the default sound. Usage: ./scripts/run.sh [input-file]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/build.sh" --target MorvekUnderwaterEffects_VST3 MorvekUnderwaterEffects_LV2 \
    MorvekUnderwaterEffects_Standalone morvek-render
"$root/scripts/install.sh"

mkdir -p "$root/out"
if [ $# -ge 1 ]; then
    name="$(basename "${1%.*}")"
    "$root/build/bin/morvek-render" "$1" --dry "$root/out/$name-dry.wav" -o "$root/out/$name-underwater.wav"
else
    "$root/build/bin/morvek-render" --dry "$root/out/demo-dry.wav" -o "$root/out/demo-underwater.wav"
fi
