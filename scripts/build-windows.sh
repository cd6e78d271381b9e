#!/usr/bin/env bash
# Installs what is missing, then cross-builds the renderer, the VST3 and the
# Standalone for 64-bit Windows into build-windows/, and zips them:
# build-windows/morvek-underwater-effects-<version>-windows-x64.zip.
# Arguments go to `cmake --build`, as with scripts/build.sh (scripts/test.sh
# adds the test harnesses: --target all morvek-validate).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/deps.sh" windows

# The cross toolchain searches only its own root, which hides Debian's
# multiarch CMake folder: JUCE's package is named by its folder.
juce_dir="$(dirname "$(dpkg -L juce-modules-source | grep '/JUCEConfig\.cmake$')")"

# Lets a clone in another folder (as CI makes) reuse the compiler cache.
export CCACHE_BASEDIR="$root"
cmake -S "$root" -B "$root/build-windows" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" \
    -DCMAKE_TOOLCHAIN_FILE="$root/packaging/windows/mingw-w64-x86_64.cmake" -DJUCE_DIR="$juce_dir" >/dev/null
cmake --build "$root/build-windows" -j"${JOBS:-2}" "$@"
