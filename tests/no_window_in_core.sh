#!/usr/bin/env bash
# The processor and its presets live without a window: nothing in plugin/ or
# presets/ includes a header of ui/, which reaches them only through the
# processor's interface (the editor is made in ui/).
# Usage: no_window_in_core.sh SOURCE_ROOT
set -euo pipefail
root="$1"
found="$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](\.\./)*ui/' "$root/plugin" "$root/presets" || true)"
if [ -n "$found" ]; then
    echo "plugin/ and presets/ include the window's headers:"
    echo "$found"
    exit 1
fi
echo "plugin/ and presets/ include nothing of ui/"
