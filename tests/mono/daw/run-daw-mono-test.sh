#!/usr/bin/env bash
# Real-host test of the mono plug-in: Ardour 7, headless, puts VantreelMono.so
# on a mono track, checks what it reads and reloads the session in a fresh
# process (the plug-in's chunk brings the edits back). No offline render:
# Ardour 7.3 aborts in its own export code in about one mono render in three,
# with or without the plug-in; the host tests measure the mono plug-in's audio.
# Reuses the stereo DAW test's Lua helpers.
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
daw_finish "mono DAW test"
