#!/usr/bin/env bash
# Installs the peer plug-ins and valgrind if missing, builds our LV2 and the
# comparison tools, and compares them in a plain lilv host and in JUCE's hosting.
# Usage: bench/compare-peers.sh [ROUNDS] [--no-instructions]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if ! dpkg -s dragonfly-reverb x42-plugins valgrind >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends dragonfly-reverb x42-plugins valgrind
fi

# HOME away from ~/.lv2, where an installed copy would shadow the built bundle.
home="$root/build/compare-peers-home"
mkdir -p "$home"
if ! "$root/scripts/build.sh" --target morvek-compare-peers >"$home/build.log" 2>&1; then
    cat "$home/build.log"
    exit 1
fi
cd "$home"
HOME="$home" "$root/build/bin/morvek-compare-peers" \
    "$root/build/MorvekUnderwaterEffects_artefacts/Release/LV2/Morvek Underwater Effects.lv2" "$@"
