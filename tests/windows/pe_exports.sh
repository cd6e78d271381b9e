#!/usr/bin/env bash
# A Windows DLL must export exactly the entry points given, nothing else.
# Usage: pe_exports.sh OBJDUMP DLL SYMBOL...
set -euo pipefail
objdump="$1"
binary="$2"
shift 2
command -v "$objdump" >/dev/null || { echo "$objdump is missing: scripts/deps.sh windows installs it"; exit 1; }
[ -f "$binary" ] || { echo "missing: $binary"; exit 1; }
expected="$(printf '%s\n' "$@" | sort)"
# The names of the export table, one per line after its heading, up to a blank line.
actual="$("$objdump" -p "$binary" | awk '/^\[Ordinal\/Name Pointer\] Table/ { inside = 1; next } inside && NF == 0 { inside = 0 }
                                         inside { print $NF }' | sort)"
if [ "$actual" != "$expected" ]; then
    echo "$(basename "$binary") exports $(echo "$actual" | grep -c . || true) names; expected: $*"
    diff <(echo "$expected") <(echo "$actual") | head -20
    exit 1
fi
echo "$(basename "$binary") exports only: $*"
