#!/usr/bin/env bash
# Makes the wine prefix of one architecture in the cache once (about 10 s for
# x64, longer under emulation for x86); later runs reuse it.
#
#   wine-prefix.sh x64|x86
set -euo pipefail

arch=$1
here=$(cd "$(dirname "$0")" && pwd)
cache=${VANTREEL_CACHE:-/var/cache/vantreel}
prefix=${VANTREEL_WINEPREFIX:-$cache/wine/$arch}

mkdir -p "$(dirname "$prefix")"
(
    flock 9
    if [ ! -e "$prefix/.ready" ]; then
        # A server left from an unfinished attempt would serve the new prefix.
        WINEPREFIX="$prefix" /usr/lib/wine/wineserver64 -k 2>/dev/null || true
        rm -rf "$prefix"
        "$here/wine-run.sh" "$arch" wineboot --init </dev/null
        WINEPREFIX="$prefix" /usr/lib/wine/wineserver64 -w
        touch "$prefix/.ready"
    fi
) 9>"$prefix.lock"
