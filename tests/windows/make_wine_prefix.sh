#!/usr/bin/env bash
# Makes the Wine prefix the Windows build's tests share, once, in ROOT: a home
# of its own, whose Documents folder the prefix's links to; no crash dialog (on
# a display it would hold a crashed program open until its test's timeout);
# and windows left unmanaged, since the tests' displays have no window
# manager: Wine would wait 2 s for one to confirm each window hidden, 10 s for
# the Standalone to close. A prefix made earlier with those settings is kept.
# Usage: make_wine_prefix.sh ROOT
set -euo pipefail
root="$1"
source "$(dirname "$0")/wine.sh"
[ -x "$wine" ] || skip "Wine is not installed ($wine; scripts/deps.sh installs wine64)"

documents_linked() { [ "$(readlink "$1/drive_c/users/$(id -un)/Documents")" = "$root/home/Documents" ]; }
# has_setting PREFIX KEY VALUE_LINE: the user registry's KEY (as user.reg writes it) holds the line.
has_setting() { grep -A3 -F "[$2]" "$1/user.reg" | grep -qxF "$3"; }
crash_dialog_off() { has_setting "$1" 'Software\\Wine\\WineDbg' '"ShowCrashDialog"=dword:00000000'; }
unmanaged() { has_setting "$1" 'Software\\Wine\\X11 Driver' '"Managed"="N"'; }
if [ -d "$root/prefix" ] && documents_linked "$root/prefix" && crash_dialog_off "$root/prefix" && unmanaged "$root/prefix"; then
    echo "kept the prefix in $root/prefix"
    exit 0
fi

rm -rf "$root/prefix" "$root/home"
mkdir -p "$root/home/Documents"
export HOME="$root/home" WINEPREFIX="$root/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
timeout 120 "$wine" wineboot --init >"$root/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -5 "$root/wineboot.log")"
timeout 60 "$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >>"$root/wineboot.log" 2>&1 \
    || fail "reg add failed: $(tail -5 "$root/wineboot.log")"
timeout 60 "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >>"$root/wineboot.log" 2>&1 \
    || fail "reg add failed: $(tail -5 "$root/wineboot.log")"
# The registry reaches its files when the prefix's server ends.
timeout 60 /usr/lib/wine/wineserver -w || fail "the prefix's wineserver did not end"

documents_linked "$WINEPREFIX" || fail "the prefix's Documents is $(readlink "$WINEPREFIX/drive_c/users/$(id -un)/Documents"), not $HOME/Documents"
crash_dialog_off "$WINEPREFIX" || fail "ShowCrashDialog is not 0 in the prefix's registry"
unmanaged "$WINEPREFIX" || fail "Managed is not N in the prefix's registry"
echo "made the prefix in $WINEPREFIX"
