#!/usr/bin/env bash
# The Windows VST3, loaded from the unpacked zip by the Windows host under
# Wine, has the Linux VST3's parameters: the same IDs, names, labels, steps,
# defaults and ranges, in the same order.
# Usage: vst3_lists_the_linux_parameters.sh WINE_ROOT WINDOWS_VALIDATE UNPACKED_ZIP LINUX_VALIDATE LINUX_VST3
set -euo pipefail
root="$1" validate="$2" unpacked="$3" linux_validate="$4" linux_vst3="$5"
source "$(dirname "$0")/wine.sh"
use_wine "$root"
needs_windows_build "$validate" "$unpacked"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
on_windows "$root" 120 'listed [0-9]+ parameters' "$validate" --vst3-in "$(windows_path "$unpacked")" --list-parameters >"$work/windows" 2>"$work/err" \
    || fail "the Windows host: $(tail -5 "$work/err")"
"$linux_validate" --vst3 "$linux_vst3" --list-parameters >"$work/linux" || fail "the Linux host: $(tail -5 "$work/linux")"
diff -u "$work/linux" "$work/windows" || fail "the Windows VST3's parameters are not the Linux VST3's"
tail -1 "$work/linux" | grep -q '^listed [1-9]' || fail "no parameters listed"
echo "the Windows VST3 lists the Linux VST3's parameters: $(tail -1 "$work/linux")"
