#!/usr/bin/env bash
# Builds and installs the plug-in, then renders the demo clip (or the given file)
# through it with the default sound. Usage: ./scripts/run.sh [input-file]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/build.sh" --target MorvekUnderwaterEffects_VST3 MorvekUnderwaterEffects_LV2 \
    MorvekUnderwaterEffects_Standalone morvek-render
"$root/scripts/install.sh"

# The default sound, then a few factory presets that show the range.
mkdir -p "$root/out"
render="$root/build/bin/morvek-render"
if [ $# -ge 1 ]; then
    input=("$1")
    name="$(basename "${1%.*}")"
else
    input=()
    name="demo"
fi
"$render" "${input[@]}" --dry "$root/out/$name-dry.wav" -o "$root/out/$name-underwater.wav"
for preset in "Deep Trench" "Surface Shimmer" "Whale Song" "Morvek's Lair"; do
    slug="$(echo "$preset" | tr -cd '[:alnum:] ' | tr ' ' '-' | tr '[:upper:]' '[:lower:]')"
    "$render" "${input[@]}" --preset "$preset" -o "$root/out/$name-$slug.wav" | sed 's/^processed: /preset:    /'
done

echo
echo "Plug-ins installed: ~/.vst3/Morvek Underwater Effects.vst3 and ~/.lv2/Morvek Underwater Effects.lv2"
echo "Standalone app:     \"$root/build/MorvekUnderwaterEffects_artefacts/Release/Standalone/Morvek Underwater Effects\""
