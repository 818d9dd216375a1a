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

source "$here/daw-harness.sh"
daw_setup "$plugin" Vantreel.so "${2:-}"

# Ardour reads plug-ins from its scan cache; the scanner fills it.
scan_plugin

to_raw() {
    local out
    [ -s "$1" ] || daw_fail "audio file missing: $1 (written by the step before)"
    out=$(sox -V1 "$1" -t f32 "$2" 2>&1) || daw_fail "sox cannot convert $1: $out"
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
            daw_fail "cannot derive the chunk-only session from $session/vantreel.ardour"
        run_step "reload-chunk-only$sfx" "$lua_tool" "$lua_dir/reload_session.lua" "$lua_dir" "$session" chunk-only
    fi
    run_step "render-bypass$sfx" "$lua_tool" "$lua_dir/render.lua" "$lua_dir" "$session" "$renders" bypass "$len"
    to_raw "$renders/bypass.wav" "$raw/bypass.f32"
    if [ "$full" = full ]; then
        # Shortest releases: Ardour pre-rolls the export through the plug-in, so
        # the first quiet part must not depend on how far that pre-roll got.
        run_step "render-comp$sfx" "$lua_tool" "$lua_dir/render.lua" "$lua_dir" "$session" "$renders" comp "$len" "14=0" "5=0" "6=0"
        to_raw "$renders/comp.wav" "$raw/comp.f32"
        run_step "programs$sfx" "$lua_tool" "$lua_dir/programs.lua" "$lua_dir" "$session" delta
        run_step "reload-delta$sfx" "$lua_tool" "$lua_dir/reload_delta.lua" "$lua_dir" "$session" delta
    fi

    local src in_l in_r
    src=$(echo "$session"/interchange/*/audiofiles)
    in_l=$(ls "$src"/input*%L.wav 2>/dev/null | head -1 || true)
    in_r=$(ls "$src"/input*%R.wav 2>/dev/null | head -1 || true)
    if [ -z "$in_l" ] || [ -z "$in_r" ]; then
        daw_fail "bounced input files missing in $src"
    fi
    to_raw "$in_l" "$raw/in_l.f32"
    to_raw "$in_r" "$raw/in_r.f32"
    run_step "analyse$sfx" "$lua_tool" "$lua_dir/analyse.lua" "$lua_dir" "$raw" "$rate" "$len" "$session/vantreel.ardour"
}

run_pass 48000 full
run_pass 96000 short

daw_finish "DAW test"
