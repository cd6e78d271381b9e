#!/usr/bin/env bash
# The Debian package as a user meets it, made by cpack from this build tree:
# its name, fields and files, lintian's verdict, and the plug-ins and programs
# working from an unpacked copy. The Standalone needs a display (xvfb-run).
# Usage: package_test.sh BUILD_FOLDER VERSION LV2_URI
set -euo pipefail
build="$1" version="$2" uri="$3"
package=morvek-underwater-effects
work="$(mktemp -d)"
standalone=
trap '[ -z "$standalone" ] || kill -- "-$standalone" 2>/dev/null || true; rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

source "$(dirname "$0")/wait_for.sh"

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || { tail -20 "$work/cpack.log"; exit 1; }
deb="$(echo "$work"/out/*.deb)"
expected="${package}_${version}_$(dpkg --print-architecture).deb"
[ "$(basename "$deb")" = "$expected" ] || fail "the package is $(basename "$deb"), not $expected"

# The fields apt reads: the library dependencies are computed from the binaries.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = "$package" ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), the project is $version"
for library in libc6 libstdc++6 libfreetype6 libasound2; do
    grep -q "\b$library\b" <<<"$(field Depends)" || fail "Depends lacks $library: $(field Depends)"
done
grep -q "libjack" <<<"$(field Recommends)" || fail "Recommends no JACK library: $(field Recommends)"

# Every entry belongs to root, files are 0644 or 0755, directories 0755.
odd_entries="$(dpkg-deb -c "$deb" | grep -Ev '^(-rw-r--r--|-rwxr-xr-x|drwxr-xr-x|lrwxrwxrwx) root/root ' || true)"
[ -z "$odd_entries" ] || fail "entries with other modes or owners:"$'\n'"$odd_entries"

root="$work/root"
dpkg-deb -x "$deb" "$root"
# What the package promises, each with the test it must pass; links are followed,
# so a Resources link must reach the images inside the package.
while read -r check path; do
    test "$check" "$root/$path" || fail "$path is missing (test $check)"
done <<EOF
-x usr/bin/morvek-render
-x usr/bin/$package
-f usr/share/man/man1/morvek-render.1.gz
-f usr/share/man/man1/$package.1.gz
-f usr/lib/lv2/Morvek Underwater Effects.lv2/manifest.ttl
-f usr/lib/lv2/Morvek Underwater Effects.lv2/presets.ttl
-f usr/share/vst3/presets/QM/Morvek Underwater Effects/005 - Morvek's Lair.vstpreset
-f usr/lib/lv2/Morvek Underwater Effects.lv2/libMorvek Underwater Effects.so
-f usr/lib/lv2/Morvek Underwater Effects.lv2/Resources/Morvek_Base.png
-f usr/lib/vst3/Morvek Underwater Effects.vst3/Contents/$(uname -m)-linux/Morvek Underwater Effects.so
-f usr/lib/vst3/Morvek Underwater Effects.vst3/Contents/Resources/Morvek_Base.png
-d usr/lib/$package/Resources/Filmstrips
-f usr/share/applications/$package.desktop
-f usr/share/icons/hicolor/scalable/apps/$package.svg
-f usr/share/doc/$package/copyright
-f usr/share/doc/$package/changelog.gz
-f usr/share/doc/$package/README.md.gz
EOF

# The desktop entry is valid and starts a program and shows an icon the package holds.
desktop="$root/usr/share/applications/$package.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $package.desktop"
[ -x "$root/usr/bin/$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")" ] || fail "the desktop entry's Exec is not in the package"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$(sed -n 's/^Icon=//p' "$desktop").svg" ] || fail "the desktop entry's Icon is not in the package"

# Kept info-level tags are explained in docs/developers.md; warnings and errors fail.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || fail "lintian failed:"$'\n'"$(cat "$work/lintian.log")"
! grep -E '^[EW]: ' "$work/lintian.log" || fail "lintian reports errors or warnings"

# lilv finds the plug-in in the unpacked lib/lv2, and nowhere else.
LV2_PATH="$root/usr/lib/lv2" lv2info "$uri" >"$work/lv2info.log" 2>&1 || true
grep -Eq "Name: +Morvek Underwater Effects" "$work/lv2info.log" || fail "lv2info did not find $uri:"$'\n'"$(cat "$work/lv2info.log")"
grep -Eq "Binary: +file://$root/usr/lib/lv2/" "$work/lv2info.log" || fail "lv2info found another copy: $(grep Binary: "$work/lv2info.log")"
grep -q "250 - Endless Maelstrom" "$work/lv2info.log" || fail "lv2info lists no factory preset"

# The renderer renders the demo clip and names the package's version.
render="$root/usr/bin/morvek-render"
[ "$("$render" --version)" = "morvek-render $version" ] || fail "morvek-render --version says '$("$render" --version)', the package is $version"
HOME="$work" "$render" --tail 0.5 -o "$work/demo.wav" >"$work/render.log" 2>&1 || fail "morvek-render failed: $(cat "$work/render.log")"
[ -s "$work/demo.wav" ] && soxi "$work/demo.wav" >/dev/null 2>&1 || fail "morvek-render wrote no readable demo.wav"

# The Standalone, started by name through PATH from another folder as the
# desktop entry starts it, must open its images beside its real file.
if [ -z "${DISPLAY:-}" ]; then
    fail "the Standalone needs a display: run under xvfb-run"
else
    mkdir -p "$work/home" "$work/elsewhere"
    (cd "$work/elsewhere" && HOME="$work/home" PATH="$root/usr/bin:$PATH" \
        exec setsid strace -f -qq -e trace=openat -o "$work/opened" "$package") >"$work/standalone.log" 2>&1 &
    standalone=$!
    images="$root/usr/lib/$package/Resources/"
    images_opened() { grep -F "\"$images" "$work/opened" 2>/dev/null | grep -q '\.png", O_RDONLY[^)]*) = [0-9]'; }
    wait_for 60 images_opened || fail "the Standalone opened none of its images in $images:"$'\n'"$(grep -F Resources "$work/opened" | head -5; tail -5 "$work/standalone.log")"
fi

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "$expected: fields, $(dpkg-deb -c "$deb" | wc -l) entries, lintian, lv2info, the renderer and the Standalone's images: ok"
