#!/usr/bin/env bash
# Builds (incrementally) and runs the whole test suite:
#  1. the Linux release build;
#  2. then, in parallel as far as the cores allow, the legs:
#       linux        the release build's CTest suite
#       asan, tsan   sanitizer builds (tools/ci/sanitizers.sh)
#       fuzz         the chunk reader under libFuzzer (tools/ci/fuzz.sh)
#       windows-x64  the 64-bit DLLs built and tested under wine (tools/windows)
#       windows-x86  the 32-bit DLLs built, checked, and tested under qemu + wine
# A failed leg fails the run and its log is shown; each leg's wall time is
# printed at the end. Logs stay in build-logs/.
#
# Compiler output is cached with ccache (when installed) and the Windows image
# libraries and wine prefixes are kept in the cache folder (tools/lib/common.sh:
# VANTREEL_CACHE, default /var/cache/vantreel), outside the clone, for later
# runs.
# VANTREEL_LEGS selects legs (e.g. "linux windows-x64"); default all.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/lib/common.sh

cores=$(nproc)
mkdir -p "$VANTREEL_CACHE"
vantreel_use_ccache

# Longest first: the 32-bit Windows leg runs under emulation.
read -r -a legs <<<"${VANTREEL_LEGS:-windows-x86 asan windows-x64 tsan linux fuzz}"

# Legs that run at once, and build jobs for each: compiling JUCE takes about
# a gigabyte per job, so the legs share the cores rather than each taking all.
parallel=${VANTREEL_PARALLEL_LEGS:-$(( cores >= 4 ? cores / 2 : 2 ))}
(( parallel > ${#legs[@]} )) && parallel=${#legs[@]}
leg_jobs=$(( cores / parallel ))
(( leg_jobs < 1 )) && leg_jobs=1

logs="build-logs"
rm -rf "$logs"
mkdir -p "$logs"

# Editor tests and wine draw into windows: a virtual display when none is set.
vantreel_start_xvfb

run_leg() {   # <name>: the leg's commands
    local jobs=$leg_jobs
    case "$1" in
        linux)       ctest --test-dir build --no-tests=error --output-on-failure -j"$jobs" ;;
        asan)        JOBS=$jobs tools/ci/sanitizers.sh asan ;;
        tsan)        JOBS=$jobs tools/ci/sanitizers.sh tsan ;;
        fuzz)        JOBS=$jobs tools/ci/fuzz.sh ;;
        windows-x64) VANTREEL_JOBS=$jobs tools/build-windows.sh x64 && VANTREEL_JOBS=$jobs tools/windows/test.sh x64 ;;
        windows-x86) VANTREEL_JOBS=$jobs tools/build-windows.sh x86 && VANTREEL_JOBS=$jobs tools/windows/test.sh x86 ;;
        *) echo "unknown leg $1" >&2; return 2 ;;
    esac
}

start=$(date +%s)

# 1. The Linux build, on every core: the other legs compare against it.
if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVANTREEL_WERROR=ON "${vantreel_cmake_launcher[@]}" \
       && cmake --build build -j"$cores"; } > "$logs/linux-build.log" 2>&1; then
    cat "$logs/linux-build.log"
    echo "FAILED: Linux build"
    exit 1
fi
build_time=$(( $(date +%s) - start ))
echo "Linux build: ${build_time} s"

# 2. The legs, at most $parallel at once.
declare -A leg_of started took result
queue=("${legs[@]}")
running=0

start_next() {
    local leg=${queue[0]}
    queue=("${queue[@]:1}")
    echo "started: $leg"
    started[$leg]=$(date +%s)
    ( set +e; run_leg "$leg" > "$logs/$leg.log" 2>&1 ) &
    leg_of[$!]=$leg
    running=$(( running + 1 ))
}

while (( ${#queue[@]} > 0 || running > 0 )); do
    while (( ${#queue[@]} > 0 && running < parallel )); do
        start_next
    done

    set +e
    wait -n -p done_pid
    status=$?
    set -e
    leg=${leg_of[$done_pid]}
    running=$(( running - 1 ))
    took[$leg]=$(( $(date +%s) - ${started[$leg]} ))
    result[$leg]=$status

    if [ $status = 0 ]; then
        echo "passed: $leg (${took[$leg]} s)"
    else
        echo "FAILED: $leg (${took[$leg]} s); its log:"
        sed 's/^/    /' "$logs/$leg.log"
    fi
done

failed=0
echo
echo "Wall times (${cores} cores, up to ${parallel} legs at once, ${leg_jobs} build jobs each):"
printf '  %-12s %5d s\n' "linux build" "$build_time"
for leg in "${legs[@]}"; do
    printf '  %-12s %5d s  %s\n' "$leg" "${took[$leg]}" "$([ "${result[$leg]}" = 0 ] && echo passed || echo FAILED)"
    [ "${result[$leg]}" = 0 ] || failed=1
done
printf '  %-12s %5d s\n' "total" "$(( $(date +%s) - start ))"

# Skipped checks are reported as such, never as passed.
grep -h "^skipped:\|SKIPPED" "$logs"/*.log 2>/dev/null | sort -u | sed 's/^/  /' || true

# Every CTest run of every leg, added up: "N tests failed out of M" lines,
# and the tests CTest lists as not run.
echo
awk '/tests passed, [0-9]+ tests? failed out of [0-9]+/ { failed += $(NF-5); total += $NF }
     /\(Skipped\)$/ { skipped++ }
     END { printf "ctest: %d passed, %d failed, %d skipped\n", total - failed - skipped, failed, skipped }' \
    "$logs"/*.log

exit $failed
