#!/usr/bin/env bash
# Tests the Windows plug-ins of tools/build-windows.sh under wine:
#
#   tools/windows/test.sh x64|x86
#
# x64: the whole CTest suite of build-windows/x64 under wine64 (host tests of
#   both DLLs with the editor, alignment, exports and imports, renders against
#   the Linux build in VANTREEL_LINUX_BUILD, bit for bit).
# x86: exports and imports statically; then, through qemu-i386 and the 32-bit
#   wine, the alignment and host tests with the editor and the renders
#   (within 1e-6). When this machine cannot run 32-bit programs even through
#   qemu, those print "skipped: <why>" and are not counted as passed.
#
# Needs an X display (DISPLAY) for wine. Prefixes are kept in VANTREEL_CACHE.
set -euo pipefail
cd "$(dirname "$0")/../.."

arch=$1
build="build-windows/$arch"
jobs=${VANTREEL_JOBS:-$(nproc)}
here=tools/windows

if [ -z "${DISPLAY:-}" ]; then
    echo "wine needs an X display: set DISPLAY (CI starts Xvfb)" >&2
    exit 1
fi

case "$arch" in
    x64)
        "$here/wine-prefix.sh" x64
        # One wine server for the whole run instead of one per test program.
        export WINEPREFIX=${VANTREEL_WINEPREFIX:-${VANTREEL_CACHE:-/var/cache/vantreel}/wine/x64}
        /usr/lib/wine/wineserver64 -p
        trap '/usr/lib/wine/wineserver64 -k 2>/dev/null || true' EXIT
        # Start the session's own processes (services, desktop) now, outside
        # any test: they live on with the server, and a test that started
        # them would keep CTest waiting on their output.
        tools/windows/wine-run.sh x64 wineboot </dev/null >/dev/null 2>&1
        # The editor tests move wine's one desktop pointer (a wheel step goes
        # where the pointer is): they run one at a time, after the others.
        status=0
        ctest --test-dir "$build" --no-tests=error --output-on-failure -j"$jobs" -E 'Vst2Editor\.' || status=$?
        ctest --test-dir "$build" --no-tests=error --output-on-failure -R 'Vst2Editor\.' || status=$?
        exit $status
        ;;
    x86)
        # Not through CTest: it would ask every test program for its list
        # under the 32-bit wine first.
        for dll in "$build"/plugins/*.dll; do
            "$here/check-dll.sh" x86 "$dll"
        done
        status=0
        tools/windows/qemu-i386.sh bash "$here/x86-tests.sh" "$build" || status=$?
        if [ $status = 77 ]; then
            echo "x86 run-time checks: SKIPPED (see the reason above); exports and imports were checked"
            exit 0
        fi
        exit $status
        ;;
    *)
        echo "usage: $0 x64|x86" >&2
        exit 2
        ;;
esac
