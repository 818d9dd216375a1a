#!/usr/bin/env bash
# Makes the wine prefix of one architecture in the cache once (about 10 s for
# x64, longer under emulation for x86); later runs reuse it.
#
#   wine-prefix.sh x64|x86
set -euo pipefail

arch=$1
here=$(cd "$(dirname "$0")" && pwd)
cache=${VANTREEL_CACHE:-/var/cache/vantreel}
case "$arch" in
    x86) prefix=${VANTREEL_WINEPREFIX:-$cache/wine/x86-wow64} ;;   # see wine-run.sh
    *)   prefix=${VANTREEL_WINEPREFIX:-$cache/wine/$arch} ;;
esac

mkdir -p "$(dirname "$prefix")"
(
    flock 9
    if [ ! -e "$prefix/.ready" ]; then
        # A server left from an unfinished attempt would serve the new prefix.
        WINEPREFIX="$prefix" /usr/lib/wine/wineserver64 -k 2>/dev/null || true
        rm -rf "$prefix"
        # Under qemu some of wine's helper programs crash while the prefix is
        # made, and wineboot reports failure although the prefix is complete:
        # judge by what it made.
        "$here/wine-run.sh" "$arch" wineboot --init </dev/null || true
        # The session's services would idle on for minutes under emulation:
        # stop them (the server saves the registry as it goes).
        WINEPREFIX="$prefix" /usr/lib/wine/wineserver64 -k 2>/dev/null || true
        WINEPREFIX="$prefix" /usr/lib/wine/wineserver64 -w 2>/dev/null || true
        if [ ! -e "$prefix/drive_c/windows/system32/kernel32.dll" ] || [ ! -s "$prefix/system.reg" ] \
           || { [ "$arch" = x86 ] && [ ! -e "$prefix/drive_c/windows/syswow64/kernel32.dll" ]; }; then
            echo "the wine prefix $prefix could not be made" >&2
            exit 1
        fi
        touch "$prefix/.ready"
    fi
) 9>"$prefix.lock"
