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
# daw_fail REASON: ends the test at once, saying why.
# daw_finish LABEL: the verdict.
#
# A failure is never silent: every way out with a non-zero status prints a
# reason line ("FAIL: ..."), and at the end the failed checks again with the
# folder the renders, sessions and step logs were copied to
# ($VANTREEL_DAW_KEEP/<test>-<time>, or the work folder itself, kept, when
# VANTREEL_DAW_KEEP is not set). VANTREEL_DAW_BUDGET (seconds) bounds the
# whole test below CTest's TIMEOUT, whose kill would leave no word.

daw_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$daw_dir/../../tools/lib/common.sh"
step_timeout=120
failed_steps=()
failed_checks=()      # "step: check" of every failed check
daw_reasons=()        # every reason line printed, for the summary at the end
daw_step=             # the step running, for a reason line that has no other
daw_last_error=       # the first command that failed under set -e
daw_label=$(basename "$0" .sh)
work=
work_is_temp=

# A command failing under set -e is named in the reason line.
set -E
trap '[ -n "$daw_last_error" ] || daw_last_error="$BASH_COMMAND (line $LINENO of ${BASH_SOURCE[0]##*/})"' ERR
trap daw_on_exit EXIT
trap 'daw_fail "stopped by a signal${daw_step:+ during step $daw_step}"' TERM INT HUP

daw_fail() {
    echo "FAIL: $*"
    daw_reasons+=("$*")
    exit 1
}

daw_on_exit() {
    local rc=$?
    trap - EXIT ERR
    if [ $rc -ne 0 ] && [ $rc -ne 77 ]; then
        if [ ${#daw_reasons[@]} -eq 0 ] && [ ${#failed_checks[@]} -eq 0 ]; then
            daw_reasons+=("$daw_label stopped (exit $rc)${daw_step:+ during step $daw_step}${daw_last_error:+ at: $daw_last_error}")
            echo "FAIL: ${daw_reasons[0]}"
        fi
        echo "---- why $daw_label failed"
        local line
        for line in "${failed_checks[@]}"; do echo "FAIL $line"; done
        for line in "${daw_reasons[@]}"; do echo "FAIL: $line"; done
        daw_keep
    fi
    if [ -n "$work_is_temp" ]; then rm -rf "$work"; fi
    exit $rc
}

# daw_keep: copies the work folder (without the throw-away HOME and the
# plug-in copy) where it survives the test, and says where.
daw_keep() {
    [ -n "$work" ] && [ -d "$work" ] || return 0
    local root=${VANTREEL_DAW_KEEP:-} dest
    if [ -n "$root" ] && [ -n "$work_is_temp" ]; then
        dest=$root/$daw_label-$(date +%Y%m%d-%H%M%S)-$$
        if mkdir -p "$dest" && tar -C "$work" --exclude=./home --exclude=./vst --exclude=./cores -cf - . | tar -C "$dest" -xf -; then
            echo "renders, sessions and step logs kept in: $dest"
            # The ten newest failures of this test are enough.
            ls -dt "$root/$daw_label"-* 2>/dev/null | tail -n +11 | xargs -r rm -rf
            return 0
        fi
        echo "NOTE cannot copy the work folder to $dest"
    fi
    work_is_temp=
    echo "renders, sessions and step logs kept in: $work"
}

daw_setup() {
    local plugin=$1 file_name=$2 work_arg=${3:-}

    lua_tool=$(command -v ardour7-lua || true)
    scanner=/usr/lib/ardour7/ardour-vst-scanner
    if [ -z "$lua_tool" ] || [ ! -x "$scanner" ]; then
        [ "${CI:-}" = true ] && daw_reasons+=("Ardour 7 is not installed")
        vantreel_cannot_set_up "Ardour 7 (Debian package 'ardour') is not installed"
    fi
    for tool in sox timeout gdb tar; do
        command -v "$tool" >/dev/null || daw_fail "'$tool' is required"
    done
    [ -f "$plugin" ] || daw_fail "plug-in not found: $plugin"

    if [ -n "$work_arg" ]; then
        work=$work_arg; rm -rf "$work"; mkdir -p "$work"
    else
        work=$(mktemp -d /tmp/vantreel-daw.XXXXXX)
        work_is_temp=1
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
        (cd "$cores" && ulimit -c unlimited && exec timeout -k 10 "$step_limit" "$@") >"$log" 2>&1 </dev/null || step_status=$?
        for core in "$cores"/*; do
            # an ELF file of type 4, a core
            [ "$(od -An -tu2 -j16 -N2 "$core" 2>/dev/null)" -eq 4 ] 2>/dev/null || continue
            CRASH_CORE=$core gdb -q -nx -batch -x "$daw_dir/crash-trace.py" >>"$log" 2>&1 </dev/null || true
        done
        rm -rf "$cores"
    else
        timeout -k 10 "$step_limit" gdb -q -nx -batch -x "$daw_dir/crash-trace.py" --args env "$@" \
            >"$log" 2>&1 </dev/null || step_status=$?
    fi
}

# set_step_limit NAME: step_limit, the time the step may take: step_timeout,
# or less when the test's budget (VANTREEL_DAW_BUDGET) has less left.
set_step_limit() {
    local budget=${VANTREEL_DAW_BUDGET:-0} left
    step_limit=$step_timeout
    [ "$budget" -gt 0 ] || return 0
    left=$(( budget - ($(date +%s) - start) ))
    if [ $left -lt 15 ]; then
        daw_fail "$1 not started: the test has used $(( budget - left )) s of its $budget s budget (its CTest TIMEOUT less a margin)"
    fi
    [ $left -ge $step_limit ] || step_limit=$left
}

run_step() {
    local name=$1; shift
    local log=$work/$name.log results=$work/$name.results t0 attempt=1 done_line lines why line
    t0=$(date +%s)
    daw_step=$name
    echo "== $name"
    # Ardour 7.3's Lua tool now and then aborts inside its own export code
    # (glibc reports heap corruption; it happens with the plug-in missing from
    # the session too, and memcheck shows no invalid access in the plug-in):
    # a step that crashed runs again, up to four runs in all, but only when
    # the crashed thread's backtrace shows no frame in the plug-in.
    while :; do
        set_step_limit "$name"
        rm -f "$results"
        VANTREEL_DAW_RESULTS=$results run_traced "$log" "$@"
        if ! grep -q '^CRASH ' "$log"; then
            case $step_status in 132|134|135|136|139)
                daw_reasons+=("$name crashed (exit $step_status) without a backtrace to tell whose crash it was")
                echo "FAIL: ${daw_reasons[-1]}" ;;
            esac
            break
        fi
        if crash_in_plugin "$log" "$name"; then
            daw_reasons+=("$name crashed in the plug-in; not run again")
            break
        fi
        if [ $attempt -ge 4 ]; then
            daw_reasons+=("$name crashed in all $attempt runs")
            echo "FAIL: ${daw_reasons[-1]}"
            break
        fi
        mv "$log" "$log.crashed-$attempt"
        [ ! -e "$results" ] || mv "$results" "$results.crashed-$attempt"
        attempt=$((attempt + 1))
        echo "   running $name again (run $attempt of 4)"
    done
    # The checks' own file when the step wrote one, else its log.
    lines=$log
    [ ! -s "$results" ] || lines=$results
    grep -E '^(ok|FAIL|NOTE) ' "$lines" || true
    while IFS= read -r line; do
        failed_checks+=("$name: ${line#FAIL }")
    done < <(grep -E '^FAIL ' "$lines" || true)
    done_line=$(grep -E '^STEP-DONE ' "$lines" || true)
    if [ $step_status -ne 0 ] || [ -z "$done_line" ]; then
        # The Lua error that ended the step, else the first error line of the
        # tool or Ardour (its complaints about missing MP3 encoders aside).
        why=$(grep -m1 -E '\.lua:[0-9]+:' "$log" ||
              grep -v -E 'Ignored format|No synth for' "$log" | grep -m1 -E '[Ee]rror|[Ff]ailed|cannot|[Aa]ssert|Abort' || true)
        local how="exit $step_status"
        if [ $step_status -eq 124 ] || [ $step_status -eq 137 ]; then
            how="timed out after $step_limit s"
            [ "$step_limit" -ge "$step_timeout" ] || how+=", the rest of the test's time budget"
        fi
        [ -n "$done_line" ] || how+=", without its STEP-DONE line"
        echo "   the last lines of its log ($name.log):"
        tail -n 60 "$log" | sed 's/^/    /'
        daw_fail "$name stopped ($how)${why:+: $why}"
    fi
    case $done_line in
        *failures=0) ;;
        *)
            failed_steps+=("$name")
            grep -q '^FAIL ' "$lines" || failed_checks+=("$name: $done_line, but no FAIL line to say which check")
            # What Ardour said besides the checks (an export's own error).
            if grep -v -q -E '^(ok|FAIL|NOTE|STEP-DONE) ' "$log"; then
                echo "   its log ($name.log) without the check lines, the last of them:"
                grep -v -E '^(ok|FAIL|NOTE|STEP-DONE) ' "$log" | tail -n 30 | sed 's/^/    /'
            fi
            ;;
    esac
    daw_step=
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
        daw_fail "checks failed in: ${failed_steps[*]} (${elapsed} s)"
    fi
    echo "PASS: $1 in ${elapsed} s"
}
