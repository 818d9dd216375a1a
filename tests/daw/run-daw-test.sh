#!/usr/bin/env bash
# Real-host test: Ardour 7, headless (its Lua session tool on the dummy audio
# backend), loads the built Vantreel.so, checks what it reads, saves, reloads in
# a fresh process and renders audio offline. Every Ardour step runs in its own
# process with a bounded time, in a throw-away HOME so no user or CI cache is
# read or left behind.
#
# usage: run-daw-test.sh /abs/path/Vantreel.so [work-dir]
# exit: 0 pass, 77 Ardour not installed (skip), anything else fail.
set -euo pipefail

plugin=${1:?usage: run-daw-test.sh /abs/path/Vantreel.so [work-dir]}
here=$(cd "$(dirname "$0")" && pwd)
lua_dir=$here/lua
step_timeout=120

lua_tool=$(command -v ardour7-lua || true)
scanner=/usr/lib/ardour7/ardour-vst-scanner
if [ -z "$lua_tool" ] || [ ! -x "$scanner" ]; then
    echo "SKIP: Ardour 7 (Debian package 'ardour') is not installed"
    exit 77
fi
for tool in sox timeout; do
    command -v "$tool" >/dev/null || { echo "FAIL: '$tool' is required"; exit 1; }
done
[ -f "$plugin" ] || { echo "FAIL: plug-in not found: $plugin"; exit 1; }

if [ -n "${2:-}" ]; then
    work=$2; rm -rf "$work"; mkdir -p "$work"
else
    work=$(mktemp -d /tmp/vantreel-daw.XXXXXX)
    trap 'rm -rf "$work"' EXIT
fi

export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
unset VST_PATH LADSPA_PATH VST3_PATH || true
export LV2_PATH=/nonexistent
mkdir -p "$XDG_CONFIG_HOME/ardour7/scripts" "$XDG_CONFIG_HOME/ardour7/export" "$work/vst"
cp "$lua_dir/test_signal.lua" "$XDG_CONFIG_HOME/ardour7/scripts/"
cp "$here/export/"*.preset "$XDG_CONFIG_HOME/ardour7/export/"
# Only our plug-in on the search path.
cp "$plugin" "$work/vst/Vantreel.so"
# Ardour trusts a scan-cache entry only when it is strictly newer than the
# binary, in whole seconds; the scanner stamps it with the current second, so a
# binary built moments ago would be ignored. Date the copy in the past.
touch -d '2020-01-01 00:00:00' "$work/vst/Vantreel.so"
export LXVST_PATH=$work/vst

start=$(date +%s)

failed_steps=()

# run_step NAME CMD...: bounded run with its log kept. A step must end with its
# STEP-DONE marker; failed checks are collected and the next steps still run,
# while a step that crashes, hangs or stops early ends the test at once.
run_step() {
    local name=$1; shift
    local log=$work/$name.log t0
    t0=$(date +%s)
    echo "== $name"
    local rc=0
    timeout -k 10 "$step_timeout" "$@" >"$log" 2>&1 || rc=$?
    grep -E '^(ok|FAIL|NOTE) ' "$log" || true
    local done_line
    done_line=$(grep -E '^STEP-DONE ' "$log" || true)
    if [ $rc -ne 0 ] || [ -z "$done_line" ]; then
        [ $rc -eq 124 ] && echo "FAIL: $name timed out after ${step_timeout}s"
        echo "FAIL: $name stopped (exit $rc); its log:"
        sed 's/^/    /' "$log"
        exit 1
    fi
    case $done_line in
        *failures=0) ;;
        *) failed_steps+=("$name") ;;
    esac
    echo "   ($name: $(( $(date +%s) - t0 )) s)"
}

# Ardour reads plug-ins from its scan cache; the scanner fills it.
run_step scan bash -c 'LD_LIBRARY_PATH=/usr/lib/ardour7 "$1" -f -v "$2" &&
    ls "$XDG_CACHE_HOME"/ardour7/vst/*.v2i && echo "STEP-DONE scan failures=0"' scan "$scanner" "$work/vst/Vantreel.so"
to_raw() {
    [ -s "$1" ] || { echo "FAIL: audio file missing: $1"; exit 1; }
    sox -V1 "$1" -t f32 "$2"
}

# One pass at a host rate. Below 88.2 kHz the plug-in oversamples and reports
# 184 samples of latency, from 88.2 kHz up 8: the first pass checks everything,
# the second the identity, latency and bypass alignment at the other rate.
run_pass() {
    local rate=$1 full=$2
    local len=$(( 2 * rate ))      # two one-second cycles of the test signal
    local session=$work/session-$rate renders=$work/renders-$rate raw=$work/raw-$rate
    local sfx="@$rate"
    mkdir -p "$raw"

    run_step "build$sfx" "$lua_tool" "$lua_dir/build_session.lua" "$lua_dir" "$session" "$rate" "$len"
    if [ "$full" = full ]; then
        run_step "reload$sfx" "$lua_tool" "$lua_dir/reload_session.lua" "$lua_dir" "$session" vantreel
        # The same session without Ardour's own copies of the parameter values
        # (its Controllable nodes): only the plug-in's chunk can bring the edits back.
        awk '/<Processor [^>]*type="lxvst"/ { inside = 1 }
             inside && /<Controllable / { dropped++; next }
             /<\/Processor>/ { inside = 0 }
             { print }
             END { if (dropped != 21) { print "expected 21 parameter nodes, found " dropped > "/dev/stderr"; exit 1 } }' \
            "$session/vantreel.ardour" >"$session/chunk-only.ardour" ||
            { echo "FAIL: cannot derive the chunk-only session"; exit 1; }
        run_step "reload-chunk-only$sfx" "$lua_tool" "$lua_dir/reload_session.lua" "$lua_dir" "$session" chunk-only
    fi
    run_step "render-bypass$sfx" "$lua_tool" "$lua_dir/render.lua" "$lua_dir" "$session" "$renders" bypass "$len"
    to_raw "$renders/bypass.wav" "$raw/bypass.f32"
    if [ "$full" = full ]; then
        run_step "render-comp$sfx" "$lua_tool" "$lua_dir/render.lua" "$lua_dir" "$session" "$renders" comp "$len" "14=0"
        to_raw "$renders/comp.wav" "$raw/comp.f32"
        run_step "programs$sfx" "$lua_tool" "$lua_dir/programs.lua" "$lua_dir" "$session" delta
        run_step "reload-delta$sfx" "$lua_tool" "$lua_dir/reload_delta.lua" "$lua_dir" "$session" delta
    fi

    local src in_l in_r
    src=$(echo "$session"/interchange/*/audiofiles)
    in_l=$(ls "$src"/input*%L.wav 2>/dev/null | head -1 || true)
    in_r=$(ls "$src"/input*%R.wav 2>/dev/null | head -1 || true)
    if [ -z "$in_l" ] || [ -z "$in_r" ]; then
        echo "FAIL: bounced input files missing in $src"; exit 1
    fi
    to_raw "$in_l" "$raw/in_l.f32"
    to_raw "$in_r" "$raw/in_r.f32"
    run_step "analyse$sfx" "$lua_tool" "$lua_dir/analyse.lua" "$lua_dir" "$raw" "$rate" "$len" "$session/vantreel.ardour"
}

run_pass 48000 full
run_pass 96000 short

elapsed=$(( $(date +%s) - start ))
if [ ${#failed_steps[@]} -ne 0 ]; then
    echo "FAIL: checks failed in: ${failed_steps[*]} (${elapsed} s)"
    exit 1
fi
echo "PASS: DAW test in ${elapsed} s"
