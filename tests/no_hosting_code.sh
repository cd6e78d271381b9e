#!/usr/bin/env bash
# A plug-in binary carries no plug-in hosting code: JUCE's VST3 and LV2 hosting
# and the LV2 libraries it brings serve the test and benchmark programs only.
# Reads every symbol of the unstripped binary, not only what it exports; a
# hosting name that the compiler folded into a body the plug-in itself uses
# (an identical one-line function) names no code of its own and is not counted.
# Usage: no_hosting_code.sh BINARY
set -euo pipefail
binary="$1"
hosting=' (lilv|serd|sord|sratom|zix)_|VST3PluginFormat|LV2PluginFormat'
found="$(nm -C "$binary" | awk -v pattern="$hosting" '
    NF >= 3 { line[NR] = $0; address[NR] = $1; if ($0 !~ pattern) used[$1] = 1 }
    END { for (i in line) if (line[i] ~ pattern && !(address[i] in used)) print line[i] }')"
if [ -n "$found" ]; then
    echo "$(basename "$binary") carries $(echo "$found" | wc -l) symbols of hosting code, among them:"
    echo "$found" | head -10
    exit 1
fi
echo "$(basename "$binary") carries no hosting code"
