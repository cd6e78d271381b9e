#!/usr/bin/env bash
# Unpacks the Windows build's zip afresh, as a user does, for the tests that
# take the plug-in from it.
# Usage: unpack_zip.sh ZIP FOLDER
set -euo pipefail
zip="$1" folder="$2"
source "$(dirname "$0")/wine.sh"
needs_windows_build "$zip"
rm -rf "$folder"
mkdir -p "$folder"
(cd "$folder" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
find "$folder" -name '*.vst3' -type f | grep -q . || fail "no VST3 module in $zip"
echo "unpacked $(basename "$zip") into $folder"
