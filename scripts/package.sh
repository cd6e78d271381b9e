#!/usr/bin/env bash
# Builds the Debian package build/morvek-underwater-effects_<version>_<arch>.deb
# from a Release build (packaging/ says what it holds), and prints its path.
# Install it with: sudo apt-get install ./build/morvek-underwater-effects_*.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

BUILD_TYPE=Release "$root/scripts/build.sh" --target morvek_package_contents
cd "$root/build"
cpack -G DEB | grep "package: .* generated" | sed 's/.*package: \(.*\) generated.*/\1/'
