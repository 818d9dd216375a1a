#!/usr/bin/env bash
# Fuzz leg: builds the libFuzzer target on the state-chunk reader in a clang
# tree of its own (juce_core only), replays the generated seed corpus, then
# fuzzes for a bounded time. Any crash, sanitizer report or broken property
# fails the leg; the reproducer is left in the build tree's fuzz/artifacts/.
#
#   tools/ci/fuzz.sh                 # 60 s
#   FUZZ_SECONDS=600 tools/ci/fuzz.sh
#
# Environment: VANTREEL_FUZZ_BUILD (build dir, default build-fuzz),
# FUZZ_SECONDS (default 60), JOBS (parallel build jobs, default nproc).
set -euo pipefail
cd "$(dirname "$0")/../.."
. tools/lib/common.sh
vantreel_use_ccache
src=$PWD
build=${VANTREEL_FUZZ_BUILD:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc)}

CC=${FUZZ_CC:-clang} CXX=${FUZZ_CXX:-clang++} cmake -S "$src" -B "$build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
    -DVANTREEL_FUZZ=ON \
    -DVANTREEL_BUILD_PLUGINS=OFF \
    -DVANTREEL_BUILD_BENCH=OFF \
    -DVANTREEL_WERROR=ON

cmake --build "$build" -j"$jobs" --target chunk_reader_fuzz chunk_fuzz_seeds

# Seeds, then one pass over them.
ctest --test-dir "$build" -L '^fuzz$' --no-tests=error --output-on-failure

fuzz_dir="$build/tests/fuzz"
corpus="$fuzz_dir/corpus"
artifacts="$fuzz_dir/artifacts"
mkdir -p "$corpus" "$artifacts"

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# New inputs go to corpus/; the generated seeds are read only.
"$fuzz_dir/chunk_reader_fuzz" \
    -max_total_time="$seconds" \
    -max_len=16384 \
    -timeout=10 \
    -rss_limit_mb=2048 \
    -print_final_stats=1 \
    -dict="$src/tests/fuzz/chunk.dict" \
    -artifact_prefix="$artifacts/" \
    "$corpus" "$fuzz_dir/seeds"
