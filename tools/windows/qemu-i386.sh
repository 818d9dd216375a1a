#!/usr/bin/env bash
# Runs a command in which 32-bit x86 Linux programs (the 32-bit wine) can
# start, on a machine whose kernel runs no 32-bit programs: qemu-i386 is
# registered with binfmt_misc for the command's run only, and removed
# afterwards whatever happens.
#
#   qemu-i386.sh <command> [arguments]
#
# When neither the kernel nor qemu can run them here, that check cannot set
# itself up: skipped (exit 77), or failed under CI (vantreel_cannot_set_up in
# tools/lib/common.sh). Needs root to register the handler.
set -euo pipefail
. "$(dirname "$0")/../lib/common.sh"

probe() { "$vantreel_wine32_loader" --version >/dev/null 2>&1; }

binfmt=/proc/sys/fs/binfmt_misc
name="vantreel-i386-$$"
mounted_here=

if [ ! -x "$vantreel_wine32_loader" ]; then
    vantreel_cannot_set_up "the 32-bit wine is not installed (wine32:i386)"
fi

# The kernel, or a handler of the system's, runs them. A handler of another
# run of this script does not count: it goes when that run ends, perhaps in
# the middle of this one, so this run registers its own beside it.
if probe && ! compgen -G "$binfmt/vantreel-i386-*" >/dev/null; then
    exec "$@"
fi

qemu=$(command -v qemu-i386 || true)

if [ -z "$qemu" ]; then
    vantreel_cannot_set_up "32-bit programs do not run here and qemu-i386 (qemu-user) is not installed"
fi
if [ "$(id -u)" != 0 ]; then
    vantreel_cannot_set_up "32-bit programs do not run here, and registering qemu-i386 for them needs root"
fi

cleanup() {
    if [ -e "$binfmt/$name" ]; then
        echo -1 > "$binfmt/$name" || true
    fi
    # Unmounted again unless another run registered a handler meanwhile.
    local entry others=
    for entry in "$binfmt"/*; do
        case "${entry##*/}" in register|status) ;; *) others=1 ;; esac
    done
    if [ -n "$mounted_here" ] && [ -z "$others" ]; then
        umount "$binfmt" 2>/dev/null || true
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ ! -e "$binfmt/register" ]; then
    if ! mount -t binfmt_misc binfmt_misc "$binfmt" 2>/dev/null; then
        vantreel_cannot_set_up "32-bit programs do not run here and binfmt_misc cannot be mounted"
    fi
    mounted_here=1
fi

# 32-bit x86 ELF executables and shared objects (qemu's own pattern).
magic='\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00'
mask='\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
if ! echo ":$name:M::$magic:$mask:$qemu:F" > "$binfmt/register" 2>/dev/null; then
    vantreel_cannot_set_up "32-bit programs do not run here and qemu-i386 could not be registered"
fi

if ! probe; then
    vantreel_cannot_set_up "32-bit programs do not start even through qemu-i386"
fi

"$@"
