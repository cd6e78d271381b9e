#!/usr/bin/env bash
# Makes the README's pictures: the editor in a real window (under Xvfb) and
# spectrograms of the demo clip, dry and through a few presets.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh" --target morvek_editor_tests morvek-render

docs="$root/docs"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$docs"

xvfb-run -a -s '-screen 0 2560x1600x24' "$root/build/gui/bin/morvek_editor_tests" \
    --gtest_filter='EditorWindowTest.*' >/dev/null
cp "$root/build/test-artefacts/editor-window.png" "$docs/editor.png"

render="$root/build/bin/morvek-render"
"$render" --tail 3 --dry "$scratch/dry.wav" -o "$scratch/default.wav" >/dev/null 2>&1
spectrogram() {
    sox "$1" -n remix 1,2 rate 24k spectrogram -x 900 -y 300 -z 90 -t "$2" -o "$3"
}
spectrogram "$scratch/dry.wav" "Demo clip, dry" "$docs/spectrogram-dry.png"
spectrogram "$scratch/default.wav" "Default sound" "$docs/spectrogram-default.png"
for preset in "Deep Trench" "Surface Shimmer" "Whale Song"; do
    slug="$(echo "$preset" | tr ' ' '-' | tr '[:upper:]' '[:lower:]')"
    "$render" --tail 3 --preset "$preset" -o "$scratch/$slug.wav" >/dev/null 2>&1
    spectrogram "$scratch/$slug.wav" "$preset" "$docs/spectrogram-$slug.png"
done
echo "pictures written to $docs"
