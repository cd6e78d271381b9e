#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need.
# Idempotent and quiet when everything is already there.
# Usage: scripts/deps.sh [windows]   (windows: what the Windows cross-build needs)
set -euo pipefail

linux_packages=(
  cmake g++ pkg-config ccache juce-modules-source patch
  libx11-dev                  # a plain Xlib host in the tests
  libxtst-dev                 # a user's pointer and keys on the VST3's editor in the tests
  libjack-jackd2-dev          # the Standalone's JACK device (libjack is opened at run time)
  dpkg-dev file lintian desktop-file-utils man-db   # the Debian package: shlibdeps, and its checks
  strace                      # the package test sees which images the Standalone opens
  libgtest-dev libbenchmark-dev
  libstb-dev                  # the tests compare the Windows build's image formats with JUCE's
  xvfb xauth lilv-utils sox jalv jackd2 lv2file
  jack-tools xdotool          # the Standalone's tests: a JACK file player, pointer events on its window
  liblilv-dev lv2-dev sordi   # a plain LV2 host in the tests, and lv2_validate
  ardour                      # a real DAW in the tests, run headless
  clang libclang-rt-14-dev   # the sanitizer builds and the fuzz targets
  wine64 fonts-wine x11-apps  # the Windows build's tests: Wine, its own fonts, xwd to grab the display
)

windows_packages=(
  cmake ccache juce-modules-source patch   # juceaide runs on the build machine
  g++-mingw-w64-x86-64-posix  # the posix thread model: GCC 12's win32 one has no std::mutex
  libz-mingw-w64-dev          # JUCE's zlib, which Debian does not bundle
  libstb-dev                  # PNG and JPEG, which Debian's JUCE has only for Linux
)

case "${1:-linux}" in
  linux) packages=("${linux_packages[@]}") ;;
  windows) packages=("${windows_packages[@]}") ;;
  *) echo "usage: $0 [windows]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
