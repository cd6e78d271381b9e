#!/usr/bin/env bash
# Makes the Wine prefix the Windows build's tests share, once, in ROOT: a home
# of its own, whose Documents folder the prefix's links to, and no crash
# dialog (on a display it would hold a crashed program open until its test's
# timeout). A prefix made earlier with those settings is kept.
# Usage: make_wine_prefix.sh ROOT
set -euo pipefail
root="$1"
source "$(dirname "$0")/wine.sh"
[ -x "$wine" ] || skip "Wine is not installed ($wine; scripts/deps.sh installs wine64)"

documents_linked() { [ "$(readlink "$1/drive_c/users/$(id -un)/Documents")" = "$root/home/Documents" ]; }
crash_dialog_off() { grep -A3 '^\[Software\\\\Wine\\\\WineDbg\]' "$1/user.reg" | grep -q '^"ShowCrashDialog"=dword:00000000$'; }
if [ -d "$root/prefix" ] && documents_linked "$root/prefix" && crash_dialog_off "$root/prefix"; then
    echo "kept the prefix in $root/prefix"
    exit 0
fi

rm -rf "$root/prefix" "$root/home"
mkdir -p "$root/home/Documents"
export HOME="$root/home" WINEPREFIX="$root/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
timeout 120 "$wine" wineboot --init >"$root/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -5 "$root/wineboot.log")"
timeout 60 "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >>"$root/wineboot.log" 2>&1 \
    || fail "reg add failed: $(tail -5 "$root/wineboot.log")"
# The registry reaches its files when the prefix's server ends.
timeout 60 /usr/lib/wine/wineserver -w || fail "the prefix's wineserver did not end"

documents_linked "$WINEPREFIX" || fail "the prefix's Documents is $(readlink "$WINEPREFIX/drive_c/users/$(id -un)/Documents"), not $HOME/Documents"
crash_dialog_off "$WINEPREFIX" || fail "ShowCrashDialog is not 0 in the prefix's registry"
echo "made the prefix in $WINEPREFIX"
