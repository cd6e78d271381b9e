#!/usr/bin/env bash
# Builds everything, for Linux and for Windows, and runs every test under
# ctest, with a virtual display for the tests that open windows. The Windows
# build's tests find it through MORVEK_WINDOWS_BUILD_DIR.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/build-windows.sh" --target all morvek-validate
MORVEK_WINDOWS_BUILD_DIR="$root/build-windows" "$root/scripts/build.sh"

cd "$root/build"
xvfb-run -a -s '-screen 0 2560x1600x24' ctest --output-on-failure -j"${JOBS:-2}" "$@"
