#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into build/.
# With MORVEK_WINDOWS_BUILD_DIR set (scripts/test.sh sets it), the tests of
# that Windows build (scripts/build-windows.sh) are registered too.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/deps.sh"

windows=()
[ -z "${MORVEK_WINDOWS_BUILD_DIR:-}" ] || windows=(-DMORVEK_WINDOWS_BUILD_DIR="$MORVEK_WINDOWS_BUILD_DIR")
# Lets a clone in another folder (as CI makes) reuse the compiler cache.
export CCACHE_BASEDIR="$root"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" "${windows[@]}" >/dev/null
cmake --build "$root/build" -j"${JOBS:-2}" "$@"
