# gdb script: the backtrace of a crashed DAW test step, from which the harness
# (daw-harness.sh) tells a crash of Ardour's from one in the plug-in.
#
#   CRASH_CORE=<core file> gdb -batch -nx -x crash-trace.py
#       reads a core file the step left;
#   gdb -batch -nx -x crash-trace.py --args CMD...
#       runs the step and every process it starts, and exits with the step's
#       own status (128 + the signal when one ended it).
#
# A crash is printed as its signal and the crashed thread's frames:
#
#   CRASH <signal>
#   CRASH-FRAME <tab> #<n> <tab> <pc> <tab> <object the pc lies in> <tab> <function or ??>
import os
import re

import gdb

CRASH_SIGNALS = {"SIGSEGV": 11, "SIGABRT": 6, "SIGBUS": 7, "SIGFPE": 8, "SIGILL": 4}
MAX_FRAMES = 64

for setting in ("pagination off", "confirm off", "debuginfod enabled off",
                # libraries' symbols are read for a backtrace only (reading them
                # for all that Ardour loads would slow every step by seconds),
                # and their own symbol tables name the frames well enough
                "auto-solib-add off", "auto-load off", "debug-file-directory"):
    gdb.execute("set " + setting)


def print_crash(signal):
    print("CRASH " + signal)
    gdb.execute("sharedlibrary", to_string=True)
    frame, n = gdb.newest_frame(), 0
    while frame is not None and n < MAX_FRAMES:
        pc = frame.pc()
        where = gdb.solib_name(pc) or gdb.current_progspace().filename or "??"
        print("CRASH-FRAME\t#%d\t0x%x\t%s\t%s" % (n, pc, where, frame.name() or "??"))
        try:
            frame, n = frame.older(), n + 1
        except gdb.error:
            break


def read_core(core):
    loaded = gdb.execute("core-file " + core, to_string=True)
    # The executable, for the frames in it and below: the name it was started as.
    auxv = gdb.execute("info auxv", to_string=True)
    program = re.search(r'^\d+\s+AT_EXECFN\s.*"(.*)"$', auxv, re.M)
    if program and os.path.isfile(program.group(1)):
        with open(program.group(1), "rb") as file:
            if file.read(4) == b"\x7fELF":
                gdb.execute("file " + program.group(1), to_string=True)
                gdb.execute("core-file " + core, to_string=True)
    signal = re.search(r"terminated with signal (\w+)", loaded)
    print_crash(signal.group(1) if signal else "a signal")


def run_step():
    for setting in (# as a run without gdb: address-space randomisation on
                    "disable-randomization off",
                    # children (the scanner under a shell) are followed too
                    "detach-on-fork off", "schedule-multiple on",
                    "print thread-events off", "print inferior-events off"):
        gdb.execute("set " + setting)
    gdb.execute("handle all nostop noprint pass", to_string=True)
    gdb.execute("handle " + " ".join(CRASH_SIGNALS) + " stop print", to_string=True)

    stops = []
    gdb.events.stop.connect(stops.append)
    status = {}   # inferior number -> exit status

    def on_exit(event):
        if hasattr(event, "exit_code"):
            code = event.exit_code
        else:   # ended by a signal that was passed on
            signal = gdb.convenience_variable("_exitsignal")
            code = 128 + int(signal) if signal is not None else 1
        status.setdefault(event.inferior.num, code)

    gdb.events.exited.connect(on_exit)

    gdb.execute("run", to_string=True)
    while True:
        crashes = [e for e in stops if isinstance(e, gdb.SignalEvent) and e.stop_signal in CRASH_SIGNALS]
        if crashes:
            signal = crashes[0].stop_signal
            print_crash(signal)
            for inferior in gdb.inferiors():
                if inferior.pid:
                    gdb.execute("kill inferiors %d" % inferior.num, to_string=True)
            return 128 + CRASH_SIGNALS[signal]
        stops.clear()
        live = [i for i in gdb.inferiors() if i.pid]
        if not live:
            return status.get(1, 1)
        gdb.execute("inferior %d" % live[0].num, to_string=True)
        gdb.execute("continue", to_string=True)


if os.environ.get("CRASH_CORE"):
    read_core(os.environ["CRASH_CORE"])
    gdb.execute("quit 0")
else:
    gdb.execute("quit %d" % run_step())
