#!/usr/bin/env bash
# Installs the peer plug-ins if missing, builds our LV2 and the comparison tool,
# and compares them. Usage: bench/compare-peers.sh [ROUNDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if ! dpkg -s dragonfly-reverb x42-plugins >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends dragonfly-reverb x42-plugins
fi

"$root/scripts/build.sh" --target morvek-compare-peers
# HOME away from ~/.lv2, where an installed copy would shadow the built bundle.
home="$root/build/compare-peers-home"
mkdir -p "$home"
HOME="$home" "$root/build/bin/morvek-compare-peers" \
    "$root/build/MorvekUnderwaterEffects_artefacts/Release/LV2/Morvek Underwater Effects.lv2" "${1:-5}"
