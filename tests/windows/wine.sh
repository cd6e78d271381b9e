# Sourced by the tests of the Windows build: Wine in the build tree's prefix,
# with a home of its own. A test that cannot run says why and exits with 77,
# which ctest reports as skipped.
source "$(dirname "${BASH_SOURCE[0]}")/../wait_for.sh"

wine=/usr/lib/wine/wine64
skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }

# use_wine ROOT: the prefix that make_wine_prefix.sh made in ROOT.
use_wine() {
    [ -x "$wine" ] || skip "Wine is not installed ($wine; scripts/deps.sh installs wine64)"
    export HOME="$1/home" WINEPREFIX="$1/prefix" WINEDEBUG=-all
    # No Mono or Gecko: their installers would ask on the display.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    [ -f "$WINEPREFIX/user.reg" ] || skip "no Wine prefix in $WINEPREFIX (the wine_prefix test makes it)"
}

# needs_windows_build FILE...: skips unless the Windows build made them.
needs_windows_build() {
    local file
    for file in "$@"; do
        [ -e "$file" ] || skip "no Windows build: $file is missing (scripts/build-windows.sh makes it)"
    done
}

# A Unix path as a Windows program takes it: Wine's Z: drive is the root.
windows_path() { printf 'Z:%s' "$(realpath -m "$1")"; }

# What Wine prints when a program dies of an exception it did not handle.
crash_report() { grep -m1 -E '^wine: Unhandled|^Unhandled exception' "$1" || true; }

# on_windows ROOT SECONDS COMPLETION PROGRAM.exe [ARGUMENT...]: run_under_wine.sh,
# the program's output on stdout, Wine's and the verdict on stderr.
on_windows() { "$(dirname "${BASH_SOURCE[0]}")/run_under_wine.sh" "$@"; }

# For the tests that show windows: the run's virtual display (scripts/test.sh runs ctest under xvfb-run).
needs_display() { [ -n "${DISPLAY:-}" ] || skip "no display: run the tests under xvfb-run, as scripts/test.sh does"; }
