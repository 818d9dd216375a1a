#!/usr/bin/env bash
# Static checks of one plug-in DLL, read from its PE headers:
#  - exports exactly VSTPluginMain (x64), or VSTPluginMain and main at the
#    same address (x86);
#  - imports Windows' own DLLs only (run-times linked statically).
#
#   check-dll.sh x64|x86 <file.dll>
set -euo pipefail

arch=$1
dll=$2

case "$arch" in
    x64) objdump=x86_64-w64-mingw32-objdump; expected="VSTPluginMain" ;;
    x86) objdump=i686-w64-mingw32-objdump;   expected="VSTPluginMain main" ;;
    *) echo "usage: $0 x64|x86 <dll>" >&2; exit 2 ;;
esac

headers=$("$objdump" -p "$dll")

# The export table's name lines: "[ n] +base[ n] 0001 name" etc. differ
# between binutils versions; take the "[Ordinal/Name Pointer] Table" part.
exports=$(awk '/\[Ordinal\/Name Pointer\] Table/ {on=1; next} on && /^$/ {on=0} on {print $NF}' <<<"$headers" | sort)
addresses=$(awk '/^Export Address Table/ {on=1; next} on && /^$/ {on=0} on && /Export RVA/ {print $(NF-2)}' <<<"$headers" | sort -u)
imports=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | tr '[:upper:]' '[:lower:]' | sort -u)

status=0
echo "$dll ($(stat -c %s "$dll") bytes)"
echo "  exports: $(tr '\n' ' ' <<<"$exports")"
echo "  imports: $(tr '\n' ' ' <<<"$imports")"
echo "  export addresses: $(tr '\n' ' ' <<<"$addresses")"

if [ "$(tr '\n' ' ' <<<"$exports" | xargs)" != "$(tr ' ' '\n' <<<"$expected" | sort | tr '\n' ' ' | xargs)" ]; then
    echo "  FAIL: exports should be exactly: $expected"
    status=1
fi

if [ "$(wc -l <<<"$addresses")" != 1 ]; then
    echo "  FAIL: the exports are not one function: $(tr '\n' ' ' <<<"$addresses")"
    status=1
fi

# Windows' own DLLs (msvcrt.dll is the system C library every Windows has).
system_dlls=" kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll ole32.dll oleaut32.dll comdlg32.dll
 comctl32.dll imm32.dll shlwapi.dll version.dll winmm.dll wininet.dll ws2_32.dll wsock32.dll rpcrt4.dll
 msvcrt.dll dxgi.dll d2d1.dll dwrite.dll opengl32.dll crypt32.dll setupapi.dll uxtheme.dll dwmapi.dll
 winspool.drv shcore.dll "
system_dlls=$(tr '\n' ' ' <<<"$system_dlls")
for dll_name in $imports; do
    if [[ "$system_dlls" != *" $dll_name "* ]]; then
        echo "  FAIL: imports $dll_name, which is not part of Windows"
        status=1
    fi
done

[ $status = 0 ] && echo "  ok"
exit $status
