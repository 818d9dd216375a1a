#!/usr/bin/env bash
# Makes the wine prefix of one architecture in the cache (about 10 s for x64,
# longer under emulation for x86); later runs reuse it until wine is upgraded
# (the installed wine packages' versions are its stamp).
#
#   wine-prefix.sh x64|x86
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/common.sh"

arch=$1
prefix=$(vantreel_wine_prefix "$arch")
# shellcheck disable=SC2046   # one package a word
key=$(vantreel_package_versions $(vantreel_wine_packages "$arch"))

mkdir -p "$(dirname "$prefix")"
(
    flock 9
    if [ "$(cat "$prefix/.ready" 2>/dev/null)" != "$key" ]; then
        # A server left from an unfinished attempt would serve the new prefix.
        WINEPREFIX="$prefix" "$vantreel_wine_server" -k 2>/dev/null || true
        rm -rf "$prefix"
        # Under qemu some of wine's helper programs crash while the prefix is
        # made, and wineboot reports failure although the prefix is complete:
        # judge by what it made.
        "$here/wine-run.sh" "$arch" wineboot --init </dev/null || true
        # The session's services would idle on for minutes under emulation:
        # stop them (the server saves the registry as it goes).
        WINEPREFIX="$prefix" "$vantreel_wine_server" -k 2>/dev/null || true
        WINEPREFIX="$prefix" "$vantreel_wine_server" -w 2>/dev/null || true
        if [ ! -e "$prefix/drive_c/windows/system32/kernel32.dll" ] || [ ! -s "$prefix/system.reg" ] \
           || { [ "$arch" = x86 ] && [ ! -e "$prefix/drive_c/windows/syswow64/kernel32.dll" ]; }; then
            echo "the wine prefix $prefix could not be made" >&2
            exit 1
        fi
        echo "$key" > "$prefix/.ready"
    fi
) 9>"$prefix.lock"
