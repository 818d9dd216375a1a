#!/usr/bin/env bash
# Tests the Windows plug-ins of tools/build-windows.sh under wine:
#
#   tools/windows/test.sh x64|x86
#
# x64: the whole CTest suite of build-windows/x64 under wine64 (host tests of
#   both DLLs with the editor, alignment, exports and imports, renders against
#   the Linux build in VANTREEL_LINUX_BUILD, bit for bit).
# x86: through qemu-i386 and the 32-bit wine, the CTest suite of
#   build-windows/x86 as tools/windows/x86-tests.sh runs it (host tests with
#   the editor, alignment, exports and imports, renders within 1e-6). When
#   this machine cannot run 32-bit programs even through qemu, those print
#   "skipped: <why>" and are not counted as passed; the exports and imports,
#   which need no 32-bit program, are checked all the same. Under CI
#   (CI=true) that fails the leg instead (vantreel_cannot_set_up).
#
# Needs an X display (DISPLAY) for wine. Prefixes are kept in the cache
# (tools/lib/common.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/lib/common.sh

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
        WINEPREFIX=$(vantreel_wine_prefix x64)
        export WINEPREFIX
        "$vantreel_wine_server" -p
        trap '"$vantreel_wine_server" -k 2>/dev/null || true' EXIT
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
        # under the 32-bit wine first. A build without any fails here even
        # where 32-bit programs cannot run.
        if [ -z "$(vantreel_test_programs "$build")" ]; then
            echo "FAILED: no test programs in the CTest files of $build" >&2
            exit 1
        fi
        status=0
        tools/windows/qemu-i386.sh bash "$here/x86-tests.sh" "$build" || status=$?
        # 77: they could not set themselves up, never under CI (where that is
        # a failure, status 1).
        if [ $status = 77 ]; then
            for dll in "$build"/plugins/*.dll; do
                "$here/check-dll.sh" x86 "$dll"
            done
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
