# Shared by the DAW tests (sourced): a throw-away Ardour 7 environment with only
# our plug-in on its search path, and bounded, logged steps.
#
# daw_setup PLUGIN FILE_NAME [WORK_DIR]: checks the tools (exit 77 when Ardour
# is not installed), prepares the work folder, HOME and the plug-in copy; sets
# lua_tool, scanner, work, plugin_copy.
# run_step NAME CMD...: runs one step; a step must end with its STEP-DONE
# marker. Failed checks are collected and the next steps still run, while a
# step that keeps crashing, hangs or stops early ends the test at once.
# scan_plugin: fills Ardour's scan cache with our plug-in.
# daw_finish LABEL: the verdict.

daw_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
step_timeout=120
failed_steps=()

daw_setup() {
    local plugin=$1 file_name=$2 work_arg=${3:-}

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

    if [ -n "$work_arg" ]; then
        work=$work_arg; rm -rf "$work"; mkdir -p "$work"
    else
        work=$(mktemp -d /tmp/vantreel-daw.XXXXXX)
        trap 'rm -rf "$work"' EXIT
    fi

    export HOME=$work/home
    export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
    unset VST_PATH LADSPA_PATH VST3_PATH || true
    export LV2_PATH=/nonexistent
    mkdir -p "$XDG_CONFIG_HOME/ardour7/scripts" "$XDG_CONFIG_HOME/ardour7/export" "$work/vst"
    cp "$daw_dir/lua/test_signal.lua" "$XDG_CONFIG_HOME/ardour7/scripts/"
    cp "$daw_dir/export/"*.preset "$XDG_CONFIG_HOME/ardour7/export/"

    # Only our plug-in on the search path.
    plugin_copy=$work/vst/$file_name
    cp "$plugin" "$plugin_copy"
    # Ardour trusts a scan-cache entry only when it is strictly newer than the
    # binary, in whole seconds; the scanner stamps it with the current second,
    # so a binary built moments ago would be ignored. Date the copy in the past.
    touch -d '2020-01-01 00:00:00' "$plugin_copy"
    export LXVST_PATH=$work/vst

    start=$(date +%s)
}

run_step() {
    local name=$1; shift
    local log=$work/$name.log t0 rc=0 done_line
    t0=$(date +%s)
    echo "== $name"
    timeout -k 10 "$step_timeout" "$@" >"$log" 2>&1 || rc=$?
    # Ardour 7.3's Lua tool now and then aborts inside its own export code
    # (glibc reports heap corruption; it happens with the plug-in missing from
    # the session too, and memcheck shows no invalid access in the plug-in):
    # a crashed step runs again, up to four runs in all.
    local attempt=1
    while { [ $rc -eq 134 ] || [ $rc -eq 139 ]; } && [ $attempt -lt 4 ]; do
        echo "NOTE $name: Ardour stopped with exit $rc, running the step again"
        mv "$log" "$log.crashed-$attempt"
        attempt=$((attempt + 1))
        rc=0
        timeout -k 10 "$step_timeout" "$@" >"$log" 2>&1 || rc=$?
    done
    grep -E '^(ok|FAIL|NOTE) ' "$log" || true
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

scan_plugin() {
    run_step scan bash -c 'LD_LIBRARY_PATH=/usr/lib/ardour7 "$1" -f -v "$2" &&
        ls "$XDG_CACHE_HOME"/ardour7/vst/*.v2i && echo "STEP-DONE scan failures=0"' scan "$scanner" "$plugin_copy"
}

daw_finish() {
    local elapsed=$(( $(date +%s) - start ))
    if [ ${#failed_steps[@]} -ne 0 ]; then
        echo "FAIL: checks failed in: ${failed_steps[*]} (${elapsed} s)"
        exit 1
    fi
    echo "PASS: $1 in ${elapsed} s"
}
