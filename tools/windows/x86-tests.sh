#!/usr/bin/env bash
# The 32-bit DLLs' run-time checks, once 32-bit programs can start
# (tools/windows/qemu-i386.sh): the build's CTest suite, each test program
# run once as a whole (a wine start under emulation takes seconds), editor
# tests included, one program at a time (they move wine's one desktop
# pointer); then its other tests (the DLLs' exports and imports, their renders
# against the Linux build's) as CTest has them. Not through CTest, which would
# first ask every program for its test list, each a wine start under
# emulation; the suite is read from the build's CTest files instead, so a new
# suite runs here too.
#
#   x86-tests.sh <build-windows/x86>
set -euo pipefail

build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/common.sh"

mapfile -t programs < <(vantreel_test_programs "$build")
if [ ${#programs[@]} = 0 ]; then
    echo "FAILED: no test programs in $build's CTest files"
    exit 1
fi

# Under emulation making the prefix sometimes fails (wine's helpers crash),
# so it is tried three times; after that nothing here can run, which is
# reported as such, not as a failure of the plug-ins and never as passed
# (under CI it fails the leg).
made=0
for attempt in 1 2 3; do
    if "$here/wine-prefix.sh" x86; then made=1; break; fi
    echo "making the 32-bit wine prefix failed (attempt $attempt of 3)"
done
if [ $made = 0 ]; then
    vantreel_cannot_set_up "the 32-bit wine prefix could not be made under qemu-i386 on this machine"
fi

# One wine session for all programs: under emulation its start (services,
# drivers) takes minutes, so it must not happen per program.
WINEPREFIX=$(vantreel_wine_prefix x86)
export WINEPREFIX
"$vantreel_wine_server" -p
log=$(mktemp)
trap '"$vantreel_wine_server" -k 2>/dev/null || true; rm -f "$log"' EXIT
"$here/wine-run.sh" x86 wineboot </dev/null >/dev/null 2>&1 || true

# Not here: the allocation test, which skips itself on Windows anyway and
# whose skip path crashes the emulated wine client; and the cost-of-silence
# test, whose timings under emulation measure qemu.
excluded='*NoHeapCallsInProcessReplacing*:*SilenceAfterABurstCostsNoMoreThanTheBurst*'

# A 32-bit program that crashes under qemu still leaves wine with exit code
# 0: a run passes only when Google Test got to its closing line and it reads
# PASSED. Its output goes to a file, not a pipe: services wine starts on
# demand during a test keep the pipe open and a reader would wait on them.
# Each program has a time limit, as CTest gives every test one: a deadlock
# fails naming the program rather than holding the run.
limit=${VANTREEL_X86_PROGRAM_TIMEOUT:-1200}
status=0
for program in "${programs[@]}"; do
    test=${program#"$build"/}
    echo "== $test (x86)"
    ran=0
    # In its own folder, as CTest runs it.
    (cd "$(dirname "$program")" \
        && timeout --kill-after=30 "$limit" "$here/wine-run.sh" x86 "$program" --gtest_filter="-$excluded" --gtest_brief=1) \
        </dev/null >"$log" 2>&1 || ran=$?
    cat "$log"
    if [ $ran = 124 ] || [ $ran = 137 ]; then
        echo "FAILED: $test did not finish within $limit s"
        status=1
    elif [ $ran != 0 ] || ! grep -q '^\[  PASSED  \] [0-9]* tests\?\.' "$log" || grep -q '^\[  FAILED  \]' "$log"; then
        echo "FAILED: $test"
        status=1
    fi
done

# Exit 77 is CTest's "skipped" for them (cmake/WindowsHostTests.cmake).
while IFS=$'\t' read -r -a test; do
    echo "== ${test[1]}"
    result=0
    (cd "${test[0]}" && timeout --kill-after=30 "$limit" "${test[@]:2}" </dev/null) || result=$?
    case $result in
        0) ;;
        77) echo "skipped: ${test[1]}" ;;
        124|137) echo "FAILED: ${test[1]} did not finish within $limit s"; status=1 ;;
        *) echo "FAILED: ${test[1]}"; status=1 ;;
    esac
done < <(vantreel_plain_tests "$build")
exit $status
