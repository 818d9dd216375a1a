#!/usr/bin/env bash
# The 32-bit DLLs' run-time checks, once 32-bit programs can start
# (tools/windows/qemu-i386.sh): each test program runs once as a whole (a
# wine start under emulation takes seconds), editor tests included, one
# program at a time (they move wine's one desktop pointer); then the renders.
# Not through CTest, which would first ask every program for its test list,
# each a wine start under emulation.
#
#   x86-tests.sh <build-windows/x86>
set -euo pipefail

build=$1
here=$(cd "$(dirname "$0")" && pwd)

# Under emulation making the prefix sometimes fails (wine's helpers crash):
# then nothing here can run, which is reported as such, not as a failure of
# the plug-ins and never as passed.
if ! "$here/wine-prefix.sh" x86; then
    echo "skipped: the 32-bit wine prefix could not be made under qemu-i386 on this machine"
    exit 77
fi

# One wine session for all programs: under emulation its start (services,
# drivers) takes minutes, so it must not happen per program.
export WINEPREFIX=${VANTREEL_WINEPREFIX:-${VANTREEL_CACHE:-/var/cache/vantreel}/wine/x86-wow64}
/usr/lib/wine/wineserver64 -p
log=$(mktemp)
trap '/usr/lib/wine/wineserver64 -k 2>/dev/null || true; rm -f "$log"' EXIT
"$here/wine-run.sh" x86 wineboot </dev/null >/dev/null 2>&1 || true

# Not here: the allocation test, which skips itself on Windows anyway and
# whose skip path crashes the emulated wine client; and the cost-of-silence
# test, whose timings under emulation measure qemu.
excluded='*NoHeapCallsInProcessReplacing*:*SilenceAfterABurstCostsNoMoreThanTheBurst*'

# A 32-bit program that crashes under qemu still leaves wine with exit code
# 0: a run passes only when Google Test got to its closing line and it reads
# PASSED. Its output goes to a file, not a pipe: services wine starts on
# demand during a test keep the pipe open and a reader would wait on them.
status=0
for test in tests/alignment/alignment_tests tests/vst2/vst2_host_tests tests/mono/mono_host_tests; do
    echo "== $test.exe (x86)"
    ran=0
    (cd "$build" && "$here/wine-run.sh" x86 "$test.exe" --gtest_filter="-$excluded" --gtest_brief=1) \
        </dev/null >"$log" 2>&1 || ran=$?
    cat "$log"
    if [ $ran != 0 ] || ! grep -q '^\[  PASSED  \] [0-9]* tests\?\.' "$log" || grep -q '^\[  FAILED  \]' "$log"; then
        echo "FAILED: $test.exe"
        status=1
    fi
done

# Renders against the Linux build's (emulated x87 and SSE may round a last
# bit differently from the hardware the Linux build ran on: within 1e-6).
linux_build=${VANTREEL_LINUX_BUILD:-$(cd "$here/../.." && pwd)/build}
for plugin in Vantreel VantreelMono; do
    echo "== render of $plugin.dll (x86) against the Linux build's"
    "$here/compare-render.sh" x86 "$linux_build" "$plugin.so" "$build/tests/vst2/vantreel_render.exe" \
        "$build/plugins/$plugin.dll" 1e-6 || status=1
done
exit $status
