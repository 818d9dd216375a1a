#!/usr/bin/env bash
# Runs a program of the Windows cross builds under wine; CTest's emulator for
# their test programs (cmake/toolchains).
#
#   wine-run.sh x64|x86 <program.exe> [arguments]
#
# x64: wine64 directly. x86: wine64 too, whose 32-bit loader on a machine
# whose kernel runs no 32-bit programs needs qemu-i386 registered for them
# (tools/windows/qemu-i386.sh does that around a run).
#
# The prefixes live in the cache (tools/lib/common.sh) and are made once by
# tools/windows/wine-prefix.sh.
set -euo pipefail
. "$(dirname "$0")/../lib/common.sh"

arch=$1
shift

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

case "$arch" in
    x64)
        WINEPREFIX=$(vantreel_wine_prefix x64)
        # /usr/bin/wine prefers the 32-bit loader, which a 64-bit-only kernel
        # cannot start even for 64-bit programs.
        export WINEPREFIX WINELOADER=$vantreel_wine_loader WINESERVER=$vantreel_wine_server
        exec "$vantreel_wine_loader" "$@"
        ;;
    x86)
        # A 64-bit prefix with its 32-bit half (WoW64), served by the native
        # 64-bit wine server: wine64 starts a 32-bit program through the
        # 32-bit loader, which alone runs under qemu-i386 on a kernel without
        # 32-bit support. A 32-bit-only prefix would need the 32-bit server
        # under emulation too, and making one that way fails here.
        WINEPREFIX=$(vantreel_wine_prefix x86)
        export WINEPREFIX WINELOADER=$vantreel_wine_loader WINESERVER=$vantreel_wine_server
        # qemu-user keeps the low 4 GB for the 32-bit guest's own mappings.
        export QEMU_RESERVED_VA=${QEMU_RESERVED_VA:-0xf7000000}
        # wine's Direct3D without OpenGL: JUCE's vertical-blank thread opens
        # DXGI, whose OpenGL set-up on Mesa crashes under emulation when the
        # context is deleted. Set here rather than in the prefix's registry so
        # that every cached prefix, made before or after, runs with it.
        export WINE_D3D_CONFIG=${WINE_D3D_CONFIG:-renderer=no3d}
        exec "$vantreel_wine_loader" "$@"
        ;;
    *)
        echo "usage: $0 x64|x86 <program> [arguments]" >&2
        exit 2
        ;;
esac
