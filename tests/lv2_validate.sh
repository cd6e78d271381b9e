#!/usr/bin/env bash
# The bundle's description must pass lv2_validate, and every one of its files must
# have been read: lv2_validate splits paths at spaces and skips what it cannot
# open, which also reports no error. One kind of error is accepted: the
# enumeration and toggled port properties on a parameter, which LV2 defines only
# for ports but JUCE's LV2 hosting reads on parameters to name their values.
# Usage: lv2_validate.sh BUNDLE_FOLDER
set -euo pipefail
cd "$1"
files=(*.ttl)
output="$(lv2_validate "${files[@]}" 2>&1)" || true
skipped="$(grep "Skipping file" <<<"$output" | grep -v " /usr/lib/lv2/" || true)"
[ -z "$skipped" ] || { echo "$skipped"; exit 1; }
grep -q "Found [0-9]* errors" <<<"$output" || { echo "$output" | tail -5; exit 1; }

# Each error is its line and the three lines of its statement.
errors="$(grep -A3 "^error:" <<<"$output" | grep -v "^--$" | paste - - - - || true)"
accepted='^error: Subject not in domain <http://lv2plug.in/ns/lv2core#Port>.*lv2core#portProperty.*lv2core#(enumeration|toggled)$'
refused="$(grep -Ev "$accepted" <<<"$errors" | grep . || true)"
echo "lv2_validate on ${files[*]}: $(grep -c . <<<"$errors" || true) errors, $(grep -c . <<<"$refused" || true) not from port properties on parameters"
[ -z "$refused" ] || { tr '\t' '\n' <<<"$refused"; exit 1; }
