#!/usr/bin/env bash
# Self-test of daw-harness.sh's handling of crashed steps, without Ardour: a
# tiny library (crash-fixture.c) stands in for the plug-in, preloaded into a
# step's process. A step that crashes in it fails at once, naming the frame;
# one that crashes elsewhere (a shell killing itself with SIGABRT, with the
# fixture loaded but not on its stack) runs again, up to four runs. Both ways
# of taking the backtrace are tried: core files (where the kernel writes them
# where the harness looks) and gdb running the step.
#
# usage: harness-selftest.sh /abs/path/libdaw_crash_fixture.so
# exit: 0 pass, 77 Ardour not installed (skip), anything else fail.
set -euo pipefail

fixture=${1:?usage: harness-selftest.sh /abs/path/libdaw_crash_fixture.so}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/daw-harness.sh"
daw_setup "$fixture" fixture.so

modes=(gdb)
[ "$daw_trace" = core ] && modes=(core gdb)
failures=0

# expect NAME STATUS PATTERN... -- CMD...: run_step NAME CMD... must end with
# STATUS and print lines matching every PATTERN ("!PATTERN": none matching).
expect() {
    local name=$1 status=$2 out rc=0 pattern bad=; shift 2
    local patterns=()
    while [ "$1" != -- ]; do patterns+=("$1"); shift; done
    shift
    out=$(run_step "$name" "$@" 2>&1) || rc=$?
    [ $rc = "$status" ] || bad="exit $rc, expected $status"
    for pattern in "${patterns[@]}"; do
        if [[ $pattern == !* ]]; then
            ! grep -qE -- "${pattern#!}" <<<"$out" || bad+="${bad:+; }matches ${pattern#!}"
        else
            grep -qE -- "$pattern" <<<"$out" || bad+="${bad:+; }misses $pattern"
        fi
    done
    if [ -n "$bad" ]; then
        echo "FAIL: $name, traced by $daw_trace: $bad; its output:"
        sed 's/^/    /' <<<"$out"
        failures=$((failures + 1))
    else
        local said
        said=$(grep -oE 'crashed in the plug-in: .*|run [0-9] of 4|crashed in all .*' <<<"$out" | tail -1 ||
               grep -E '^FAIL' <<<"$out" | tail -1 || true)
        echo "ok   $name, traced by $daw_trace: $said"
    fi
}

ours="crashed in the plug-in: frame #[0-9]+ crash[^ ]* in $plugin_copy; not run again"
shell_abort=(env LD_PRELOAD="$plugin_copy" bash -c '[ -e "$1" ] || { touch "$1"; kill -ABRT $$; }
             echo "STEP-DONE once failures=0"' once "$work/crashed-once")
for daw_trace in "${modes[@]}"; do
    for how in abort null; do
        expect "in-plugin-$how" 1 "$ours" '#[0-9]+ .*fixture.so' '!running .* again' -- \
            env VANTREEL_FIXTURE_CRASH=$how LD_PRELOAD="$plugin_copy" true
    done
    rm -f "$work/crashed-once"
    expect elsewhere-once 0 'SIGABRT, top frames' '#[0-9]+ .*bash' 'running elsewhere-once again \(run 2 of 4\)' \
        '!run 3 of 4' -- "${shell_abort[@]}"
done
# How often a step runs does not depend on how it is traced.
daw_trace=${modes[0]}
expect elsewhere-always 1 'running elsewhere-always again \(run 4 of 4\)' 'crashed in all 4 runs' \
    '!in the plug-in' -- env LD_PRELOAD="$plugin_copy" bash -c 'kill -ABRT $$'

# Failures that say why: a check line that Ardour's own output would hide in
# the log comes from the step's results file; a step that stops names its error
# line; one that the test's time budget no longer allows does not start.
expect hidden-check 0 '^FAIL render: export ran$' -- bash -c \
    'printf "ardour: noise without a newline"; printf "FAIL render: export ran\nSTEP-DONE x failures=1\n" |
     tee -a "$VANTREEL_DAW_RESULTS"'
expect no-marker 1 'FAIL: no-marker stopped \(exit 0, without its STEP-DONE line\): render.lua:9: cannot load session' -- \
    bash -c 'echo "render.lua:9: cannot load session"'
VANTREEL_DAW_BUDGET=10 expect over-budget 1 'FAIL: over-budget not started: the test has used' -- true

[ $failures = 0 ] || daw_fail "$failures cases of the harness self-test"
echo "PASS: DAW harness self-test in $(( $(date +%s) - start )) s"
