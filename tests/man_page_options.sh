#!/usr/bin/env bash
# The manual page lists exactly the options the program's --help prints, each
# with the same short and long spelling, so that neither can drift from the other.
# Usage: man_page_options.sh MANUAL_PAGE PROGRAM
set -euo pipefail
page="$1" program="$2"

# An option's head starts a line of its own, a little indented ("  -o, --output",
# "      --dry"); descriptions and their continuation lines are indented further.
option_heads() { { grep -Eo '^ {1,8}(-[A-Za-z], )?--[a-z][a-z-]*' || true; } | sed 's/^ *//' | sort; }

warnings="$(mktemp)"
trap 'rm -f "$warnings"' EXIT
from_help="$("$program" --help | option_heads)"
from_page="$(MANWIDTH=100 man --warnings -l "$page" 2>"$warnings" | sed -n '/^OPTIONS/,/^[A-Z]/p' | option_heads)"
[ ! -s "$warnings" ] || { echo "man reports:"; cat "$warnings"; exit 1; }
[ -n "$from_help" ] || { echo "$program --help printed no options"; exit 1; }

if [ "$from_help" != "$from_page" ]; then
    echo "--help and $(basename "$page") differ (< only in --help, > only in the page):"
    diff <(echo "$from_help") <(echo "$from_page") | grep '^[<>]'
    exit 1
fi
echo "$(basename "$page") lists the $(grep -c . <<<"$from_help") options of --help"
