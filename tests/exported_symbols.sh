#!/usr/bin/env bash
# A plug-in binary must export exactly the entry points given, nothing else.
# Usage: exported_symbols.sh BINARY SYMBOL...
set -euo pipefail
binary="$1"
shift
expected="$(printf '%s\n' "$@" | sort)"
actual="$(nm -D --defined-only "$binary" | awk '{ print $NF }' | sort)"
if [ "$actual" != "$expected" ]; then
    echo "$(basename "$binary") exports $(echo "$actual" | wc -l) symbols; expected: $*"
    diff <(echo "$expected") <(echo "$actual") | head -20
    exit 1
fi
echo "$(basename "$binary") exports only: $*"
