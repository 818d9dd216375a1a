#!/usr/bin/env bash
# ASan/UBSan leg: a second build tree with every target (JUCE included) built
# under AddressSanitizer and UndefinedBehaviorSanitizer; builds only the unit
# and host test executables (and the plug-in they load) and runs their tests.
#
#   tools/ci/sanitizers.sh            # build tree: build-sanitize/
#
# Environment: VANTREEL_SANITIZE_BUILD (build dir), CC/CXX (gcc by default),
# JOBS (parallel jobs, default nproc).
set -euo pipefail
cd "$(dirname "$0")/../.."
src=$PWD
build=${VANTREEL_SANITIZE_BUILD:-build-sanitize}
jobs=${JOBS:-$(nproc)}

# -O1 keeps the instrumented JUCE build short and the stack traces readable;
# RelWithDebInfo gets none of JUCE's per-configuration flags.
cmake -S "$src" -B "$build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_PROJECT_Vantreel_INCLUDE="$src/cmake/Sanitizers.cmake" \
    -DVANTREEL_SANITIZE="address;undefined" \
    -DVANTREEL_WERROR=ON \
    -DVANTREEL_BUILD_BENCH=OFF

# Unit tests of the engine and the processor, and the host tests (which pull
# in the plug-in itself). Editor tests and benchmarks stay out.
wanted=(engine_tests vantreel_processor_tests vantreel_processor_threading_tests vst2_host_tests)
available=$(cmake --build "$build" --target help)
targets=()
for t in "${wanted[@]}"; do
    if grep -qE "(^|[ .])$t( |$)" <<<"$available"; then
        targets+=("$t")
    else
        echo "sanitizers.sh: no target $t in this tree, skipped"
    fi
done

cmake --build "$build" -j"$jobs" --target "${targets[@]}"

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
if [ -f "$src/tools/ci/lsan.supp" ]; then
    export LSAN_OPTIONS="suppressions=$src/tools/ci/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi

ctest --test-dir "$build" -L '^(engine|processor|vst2)$' --output-on-failure -j"$jobs"
