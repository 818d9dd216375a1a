#!/usr/bin/env bash
# Sanitizer legs, each a build tree of its own in which every target (JUCE
# included) is instrumented:
#  - AddressSanitizer + UndefinedBehaviorSanitizer: engine, parameters, processor and
#    host tests of both builds (the host tests load the instrumented plug-ins);
#  - ThreadSanitizer: the threading tests of the processor, and of the plug-in
#    binary in the test host (the plug-in instrumented too).
#
#   tools/ci/sanitizers.sh [asan|tsan]      (both when none is given)
#
# Environment: JOBS (parallel jobs, default nproc), CC/CXX (gcc by default).
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/lib/common.sh
vantreel_use_ccache
src=$PWD
jobs=${JOBS:-$(nproc)}

# leg <build dir> <sanitizers> <ctest labels...>: the test programs of those
# labels (their test-programs-<label> targets, cmake/Tests.cmake) are built
# and run.
leg()
{
    local build=$1 sanitizers=$2
    shift 2
    local labels targets=()
    labels="^($(IFS='|'; echo "$*"))\$"
    for label in "$@"; do
        targets+=("test-programs-$label")
    done

    # -O1 keeps the instrumented JUCE build short and the stack traces readable.
    cmake -S "$src" -B "$build" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
        -DVANTREEL_SANITIZE="$sanitizers" \
        -DVANTREEL_WERROR=ON \
        -DVANTREEL_BUILD_BENCH=OFF
    cmake --build "$build" -j"$jobs" --target "${targets[@]}"
    ctest --test-dir "$build" -L "$labels" --no-tests=error --output-on-failure -j"$jobs"
}

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export TSAN_OPTIONS="halt_on_error=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"

which=${1:-all}

if [ "$which" = all ] || [ "$which" = asan ]; then
    leg build-asan "address;undefined" engine parameters processor vst2 mono
fi

if [ "$which" = all ] || [ "$which" = tsan ]; then
    leg build-tsan "thread" tsan
fi
