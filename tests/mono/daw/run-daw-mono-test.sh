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
mono_common=$here/mono_common.lua
rate=48000
len=$(( 2 * rate ))

source "$here/../../daw/daw-harness.sh"
daw_setup "$plugin" VantreelMono.so "${2:-}"
scan_plugin

session=$work/session
run_step build "$lua_tool" "$here/mono_build.lua" "$daw_lua" "$session" "$rate" "$len" "$mono_common"
run_step reload "$lua_tool" "$here/mono_reload.lua" "$daw_lua" "$session" "$mono_common"
run_step render "$lua_tool" "$here/mono_render.lua" "$daw_lua" "$session" "$work/renders" "$len" "$mono_common"

src=$(echo "$session"/interchange/*/audiofiles)
# The generator bounces two channels; the mono track plays the first.
input=$( (ls "$src"/input*%L.wav || ls "$src"/input*.wav) 2>/dev/null | head -1 || true)
[ -n "$input" ] || { echo "FAIL: bounced input file missing in $src"; exit 1; }
[ -s "$work/renders/bypass.wav" ] || { echo "FAIL: render missing"; exit 1; }
sox -V1 "$input" -t f32 -c 1 "$work/in.f32" remix 1
sox -V1 "$work/renders/bypass.wav" -t f32 "$work/bypass.f32"
run_step analyse "$lua_tool" "$here/mono_analyse.lua" "$work" "$len"

daw_finish "mono DAW test"
