#!/usr/bin/env bash
# Builds everything and runs every test under ctest, with a virtual display
# for the tests that open windows.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/build.sh"

cd "$root/build"
xvfb-run -a -s '-screen 0 2560x1600x24' ctest --output-on-failure -j"${JOBS:-2}" "$@"
