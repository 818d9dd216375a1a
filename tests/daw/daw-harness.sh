# Shared by the DAW tests (sourced): a throw-away Ardour 7 environment with only
# our plug-in on its search path, and bounded, logged steps.
#
# daw_setup PLUGIN FILE_NAME [WORK_DIR]: checks the tools (exit 77 when Ardour
# is not installed, a failure under CI), prepares the work folder, HOME and
# the plug-in copy; sets lua_tool, scanner, work, plugin_copy, daw_trace.
# run_step NAME CMD...: runs one step; a step must end with its STEP-DONE
# marker. Failed checks are collected and the next steps still run, while a
# step that crashes in the plug-in, keeps crashing elsewhere, hangs or stops
# early ends the test at once.
# scan_plugin: fills Ardour's scan cache with our plug-in.
# daw_finish LABEL: the verdict.

daw_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$daw_dir/../../tools/lib/common.sh"
step_timeout=120
failed_steps=()

daw_setup() {
    local plugin=$1 file_name=$2 work_arg=${3:-}

    lua_tool=$(command -v ardour7-lua || true)
    scanner=/usr/lib/ardour7/ardour-vst-scanner
    if [ -z "$lua_tool" ] || [ ! -x "$scanner" ]; then
        vantreel_cannot_set_up "Ardour 7 (Debian package 'ardour') is not installed"
    fi
    for tool in sox timeout gdb; do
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

    # A crashed step's backtrace comes from its core file where the kernel
    # writes one into the crashed process's working folder (core_pattern
    # without a pipe or a folder); elsewhere, or with VANTREEL_DAW_TRACE=gdb,
    # every step runs under gdb, a second or two slower.
    if [ "${VANTREEL_DAW_TRACE:-}" != gdb ] && [[ $(cat /proc/sys/kernel/core_pattern) != *[/\|]* ]] &&
       (ulimit -c unlimited) 2>/dev/null; then
        daw_trace=core
    else
        daw_trace=gdb
    fi
    echo "crashed steps are traced by: $daw_trace"

    start=$(date +%s)
}

# run_traced LOG CMD...: runs one step's command into LOG and sets step_status
# to its exit status. When a process of it crashed, LOG ends with the crashed
# thread's backtrace (crash-trace.py), from a core file or from gdb running
# the command (daw_setup chooses).
run_traced() {
    local log=$1 cores=$work/cores core; shift
    step_status=0
    if [ "$daw_trace" = core ]; then
        rm -rf "$cores"; mkdir -p "$cores"
        (cd "$cores" && ulimit -c unlimited && exec timeout -k 10 "$step_timeout" "$@") >"$log" 2>&1 </dev/null || step_status=$?
        for core in "$cores"/*; do
            # an ELF file of type 4, a core
            [ "$(od -An -tu2 -j16 -N2 "$core" 2>/dev/null)" -eq 4 ] 2>/dev/null || continue
            CRASH_CORE=$core gdb -q -nx -batch -x "$daw_dir/crash-trace.py" >>"$log" 2>&1 </dev/null || true
        done
        rm -rf "$cores"
    else
        timeout -k 10 "$step_timeout" gdb -q -nx -batch -x "$daw_dir/crash-trace.py" --args env "$@" \
            >"$log" 2>&1 </dev/null || step_status=$?
    fi
}

run_step() {
    local name=$1; shift
    local log=$work/$name.log t0 attempt=1 done_line
    t0=$(date +%s)
    echo "== $name"
    # Ardour 7.3's Lua tool now and then aborts inside its own export code
    # (glibc reports heap corruption; it happens with the plug-in missing from
    # the session too, and memcheck shows no invalid access in the plug-in):
    # a step that crashed runs again, up to four runs in all, but only when
    # the crashed thread's backtrace shows no frame in the plug-in.
    while :; do
        run_traced "$log" "$@"
        if ! grep -q '^CRASH ' "$log"; then
            case $step_status in 132|134|135|136|139)
                echo "FAIL: $name crashed (exit $step_status) without a backtrace to tell whose crash it was" ;;
            esac
            break
        fi
        crash_in_plugin "$log" "$name" && break
        if [ $attempt -ge 4 ]; then
            echo "FAIL: $name crashed in all $attempt runs"
            break
        fi
        mv "$log" "$log.crashed-$attempt"
        attempt=$((attempt + 1))
        echo "   running $name again (run $attempt of 4)"
    done
    grep -E '^(ok|FAIL|NOTE) ' "$log" || true
    done_line=$(grep -E '^STEP-DONE ' "$log" || true)
    if [ $step_status -ne 0 ] || [ -z "$done_line" ]; then
        [ $step_status -eq 124 ] && echo "FAIL: $name timed out after ${step_timeout}s"
        echo "FAIL: $name stopped (exit $step_status); its log:"
        sed 's/^/    /' "$log"
        exit 1
    fi
    case $done_line in
        *failures=0) ;;
        *) failed_steps+=("$name") ;;
    esac
    echo "   ($name: $(( $(date +%s) - t0 )) s)"
}

# crash_in_plugin LOG NAME: prints the crash in LOG (crash-trace.py's lines)
# with its top frames; true, after saying so, when a frame of the crashed
# thread lies in our plug-in (the object mapped from the copy Ardour loads).
crash_in_plugin() {
    local log=$1 name=$2 ours n object function
    ours=$(realpath "$plugin_copy")
    echo "NOTE $name: $(sed -n 's/^CRASH //p' "$log"), top frames of the crashed thread:"
    grep '^CRASH-FRAME' "$log" | head -8 | cut -f2- | sed 's/\t/  /g; s/^/       /'
    while IFS=$'\t' read -r _ n _ object function; do
        if [ "$(realpath -m "$object")" = "$ours" ]; then
            echo "FAIL: $name crashed in the plug-in: frame $n $function in $object; not run again"
            return 0
        fi
    done < <(grep '^CRASH-FRAME' "$log")
    return 1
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
