#!/usr/bin/env bash
# Makes the README's pictures: the editor and its preset browser in real
# windows (under Xvfb), and spectrograms of the demo clip, dry and through a
# few presets, on a logarithmic frequency axis.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh" --target morvek_editor_tests morvek-render morvek-spectrogram

docs="$root/docs"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$docs/images"

artefacts="$root/build/test-artefacts"
# The tests that keep the pictures, in a home of their own as ctest gives them.
mkdir -p "$scratch/home"
HOME="$scratch/home" xvfb-run -a -s '-screen 0 2560x1600x24' "$root/build/gui/bin/morvek_editor_tests" \
    --gtest_filter='EditorWindowTest.OpensInARealWindowAndDrawsIt:PresetBrowserTest.CoversTheWindowAtEverySizeWithItsControlsApart' >/dev/null
cp "$artefacts/editor-window.png" "$docs/editor.png"
cp "$artefacts/preset-browser-768x432.png" "$artefacts/preset-browser-1920x1079.png" "$docs/images/"

render="$root/build/bin/morvek-render"
spectrogram="$root/build/bin/morvek-spectrogram"
"$render" --tail 3 --dry "$scratch/dry.wav" -o "$scratch/default.wav" >/dev/null 2>&1
"$spectrogram" "$scratch/dry.wav" "$docs/spectrogram-dry.png" "Demo clip, dry"
"$spectrogram" "$scratch/default.wav" "$docs/spectrogram-default.png" "Default sound"
for preset in "Deep Trench" "Surface Shimmer" "Whale Song"; do
    slug="$(echo "$preset" | tr ' ' '-' | tr '[:upper:]' '[:lower:]')"
    "$render" --tail 3 --preset "$preset" -o "$scratch/$slug.wav" >/dev/null 2>&1
    "$spectrogram" "$scratch/$slug.wav" "$docs/spectrogram-$slug.png" "$preset"
done
echo "pictures written to $docs"
