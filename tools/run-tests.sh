#!/usr/bin/env bash
# Builds (incrementally) and runs the whole test suite: the release build's
# CTest suite (under a virtual X display when none is set), then the
# sanitizer, thread-sanitizer and fuzz legs.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVANTREEL_WERROR=ON
cmake --build build -j"$jobs"

run_ctest() { ctest --test-dir build --no-tests=error --output-on-failure -j"$jobs" "$@"; }

if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$(declare -f run_ctest); jobs=$jobs; run_ctest"
else
    run_ctest
fi

for leg in tools/ci/*.sh; do
    [ -e "$leg" ] || continue
    echo "== $leg"
    bash "$leg"
done
