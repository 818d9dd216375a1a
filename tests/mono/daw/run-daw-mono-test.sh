#!/usr/bin/env bash
# Real-host test of the mono plug-in: Ardour 7, headless, puts VantreelMono.so
# on a mono track, checks what it reads, reloads the session in a fresh
# process (the plug-in's chunk brings the edits back) and renders the track
# offline with Bypass on. Reuses the stereo DAW test's Lua helpers.
#
# usage: run-daw-mono-test.sh /abs/path/VantreelMono.so [work-dir]
# exit: 0 pass, 77 Ardour not installed (skip), anything else fail.
set -euo pipefail

plugin=${1:?usage: run-daw-mono-test.sh /abs/path/VantreelMono.so [work-dir]}
here=$(cd "$(dirname "$0")" && pwd)
daw_lua=$(cd "$here/../../daw/lua" && pwd)
export_presets=$(cd "$here/../../daw/export" && pwd)
mono_common=$here/mono_common.lua
step_timeout=120
rate=48000
len=$(( 2 * rate ))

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
    work=$(mktemp -d /tmp/vantreel-daw-mono.XXXXXX)
    trap 'rm -rf "$work"' EXIT
fi

export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
unset VST_PATH LADSPA_PATH VST3_PATH || true
export LV2_PATH=/nonexistent
mkdir -p "$XDG_CONFIG_HOME/ardour7/scripts" "$XDG_CONFIG_HOME/ardour7/export" "$work/vst"
cp "$daw_lua/test_signal.lua" "$XDG_CONFIG_HOME/ardour7/scripts/"
cp "$export_presets/"*.preset "$XDG_CONFIG_HOME/ardour7/export/"
cp "$plugin" "$work/vst/VantreelMono.so"
# Ardour trusts a scan-cache entry only when it is newer than the binary.
touch -d '2020-01-01 00:00:00' "$work/vst/VantreelMono.so"
export LXVST_PATH=$work/vst

start=$(date +%s)
failed_steps=()

# run_step NAME CMD...: as in the stereo DAW test.
run_step() {
    local name=$1; shift
    local log=$work/$name.log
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
}

session=$work/session
run_step scan bash -c 'LD_LIBRARY_PATH=/usr/lib/ardour7 "$1" -f -v "$2" &&
    ls "$XDG_CACHE_HOME"/ardour7/vst/*.v2i && echo "STEP-DONE scan failures=0"' scan "$scanner" "$work/vst/VantreelMono.so"
run_step build "$lua_tool" "$here/mono_build.lua" "$daw_lua" "$session" "$rate" "$len" "$mono_common"
run_step reload-render "$lua_tool" "$here/mono_reload_render.lua" "$daw_lua" "$session" "$work/renders" "$len" "$mono_common"

src=$(echo "$session"/interchange/*/audiofiles)
# The generator bounces two channels; the mono track plays the first.
input=$( (ls "$src"/input*%L.wav || ls "$src"/input*.wav) 2>/dev/null | head -1 || true)
[ -n "$input" ] || { echo "FAIL: bounced input file missing in $src"; exit 1; }
[ -s "$work/renders/bypass.wav" ] || { echo "FAIL: render missing"; exit 1; }
sox -V1 "$input" -t f32 -c 1 "$work/in.f32" remix 1
sox -V1 "$work/renders/bypass.wav" -t f32 "$work/bypass.f32"
run_step analyse "$lua_tool" "$here/mono_analyse.lua" "$work" "$len"

elapsed=$(( $(date +%s) - start ))
if [ ${#failed_steps[@]} -ne 0 ]; then
    echo "FAIL: checks failed in: ${failed_steps[*]} (${elapsed} s)"
    exit 1
fi
echo "PASS: mono DAW test in ${elapsed} s"
