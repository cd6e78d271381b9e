#!/usr/bin/env bash
# Each Windows binary given imports only DLLs that Windows itself has, as a
# user's machine has nothing else: no compiler run-time (libstdc++, libgcc,
# winpthread) and no library of the build machine (zlib). Lists the imports.
# Usage: imports_only_system_dlls.sh OBJDUMP BINARY...
set -euo pipefail
objdump="$1"
shift
command -v "$objdump" >/dev/null || { echo "$objdump is missing: scripts/deps.sh windows installs it"; exit 1; }

# In System32 of every Windows from 7 on.
system_dlls=(advapi32.dll bcrypt.dll comctl32.dll comdlg32.dll crypt32.dll d2d1.dll d3d11.dll dsound.dll dwmapi.dll
    dwrite.dll dxgi.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ntdll.dll ole32.dll oleaut32.dll opengl32.dll psapi.dll
    rpcrt4.dll secur32.dll setupapi.dll shell32.dll shlwapi.dll user32.dll userenv.dll uxtheme.dll version.dll wininet.dll
    winmm.dll winspool.drv ws2_32.dll wsock32.dll)

failed=0
for binary in "$@"; do
    [ -f "$binary" ] || { echo "missing: $binary"; failed=1; continue; }
    imports="$("$objdump" -p "$binary" | sed -n 's/^\tDLL Name: //p')"
    [ -n "$imports" ] || { echo "$(basename "$binary"): no import table found"; failed=1; continue; }
    echo "$(basename "$binary") imports: $(echo $imports)"
    for dll in $imports; do
        if ! printf '%s\n' "${system_dlls[@]}" | grep -qixF "$dll"; then
            echo "  $dll is not a Windows system DLL"
            failed=1
        fi
    done
done
exit $failed
