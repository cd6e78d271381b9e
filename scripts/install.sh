#!/usr/bin/env bash
# Copies the built VST3 and LV2 bundles into the user's plug-in folders, and
# the factory presets where VST3 hosts look for a user's presets.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
artefacts="$root/build/MorvekUnderwaterEffects_artefacts/Release"

install_bundle() {
    local bundle="$1" folder="$2"
    mkdir -p "$folder"
    rm -rf "$folder/$(basename "$bundle")"
    cp -R "$bundle" "$folder/"
    echo "installed $folder/$(basename "$bundle")"
}

install_bundle "$artefacts/VST3/Morvek Underwater Effects.vst3" "$HOME/.vst3"
install_bundle "$artefacts/LV2/Morvek Underwater Effects.lv2" "$HOME/.lv2"

presets="$HOME/.vst3/presets/QM/Morvek Underwater Effects"
mkdir -p "$presets"
cp "$root/data/host-presets/vst3/"*.vstpreset "$presets/"
echo "installed the factory presets in $presets"
