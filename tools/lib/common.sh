# Shared by the scripts in tools/ and .ci/run; sourced, not run:
#
#   . "$(dirname "$0")/lib/common.sh"        (from tools/; adjust the path)
#
# Each fact the scripts share lives here once: the cache folder, ccache's
# set-up, the Debian packages' installation, the virtual display, the wine
# programs and prefixes, and the test programs of a build tree.
# shellcheck shell=bash disable=SC2034   # the variables are for the scripts sourcing this

vantreel_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Compiler output, the Windows image libraries and the wine prefixes are kept
# here, outside the clone, for later runs.
export VANTREEL_CACHE=${VANTREEL_CACHE:-/var/cache/vantreel}

# "package=version" per package, "package=none" when not installed: the key of
# a cache stamp, so that an upgrade of what went into the cached thing makes it
# again.
vantreel_package_versions() {
    local package version
    for package in "$@"; do
        version=$(dpkg-query -W -f='${Version}' "$package" 2>/dev/null) || version=
        echo "$package=${version:-none}"
    done
}

# ccache for every compiler CMake runs, when installed. The launcher variables
# are read when a build tree is first configured; the CMake arguments in
# vantreel_cmake_launcher also switch an existing tree over.
vantreel_cmake_launcher=()
vantreel_use_ccache() {
    command -v ccache >/dev/null || return 0
    mkdir -p "$VANTREEL_CACHE"
    export CCACHE_DIR=${CCACHE_DIR:-$VANTREEL_CACHE/ccache}
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$vantreel_root}
    export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-10G}
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
    vantreel_cmake_launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
}

# vantreel_cannot_set_up <why>: ends a check that cannot set itself up on
# this machine. Outside CI it is skipped: "skipped: <why>" and exit 77 (CTest's
# "skipped"; tools/run-tests.sh lists these lines in its summary). Under CI
# (CI=true, as .ci/run sets), which installs everything the checks need, it
# fails instead, saying why: a green run must not stand for checks that never
# ran.
vantreel_cannot_set_up() {
    if [ "${CI:-}" = true ]; then
        echo "FAILED: $1 (CI=true: a check that cannot set itself up fails)"
        exit 1
    fi
    echo "skipped: $1"
    exit 77
}

# The Debian packages of tools/debian-packages.txt (as root), the 32-bit ones
# (the 32-bit wine for the 32-bit Windows plug-ins) included.
vantreel_install_packages() {
    export DEBIAN_FRONTEND=noninteractive
    dpkg --add-architecture i386
    apt-get update -q
    xargs -a "$vantreel_root/tools/debian-packages.txt" apt-get install -y -q --no-install-recommends
}

# A virtual display for editor tests and wine when DISPLAY is unset: Xvfb
# picks a free display itself and names it once it takes connections; the
# display must then answer a client too. Exports DISPLAY and stops the server
# when the calling shell exits (this sets that shell's EXIT trap).
vantreel_xvfb_pid=
vantreel_start_xvfb() {
    [ -z "${DISPLAY:-}" ] || return 0
    local fd number=
    exec {fd}< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
    vantreel_xvfb_pid=$!
    trap 'kill "$vantreel_xvfb_pid" 2>/dev/null || true' EXIT
    # The pipe stays open: Xvfb's standard output.
    read -r -t 60 -u "$fd" number || true
    if [ -z "$number" ] || ! xdpyinfo -display ":$number" >/dev/null 2>&1; then
        echo "Xvfb did not start${number:+ or :$number does not answer xdpyinfo (x11-utils)}" >&2
        return 1
    fi
    export DISPLAY=":$number"
}

# Wine: the 64-bit loader and server run both Windows builds' programs (the
# 32-bit ones through the 32-bit loader of the same wine; tools/windows).
vantreel_wine_loader=/usr/lib/wine/wine64
vantreel_wine_server=/usr/lib/wine/wineserver64
vantreel_wine32_loader=/usr/lib/wine/wine

# vantreel_wine_prefix x64|x86: the cached prefix of an architecture, or
# VANTREEL_WINEPREFIX. x86 is a 64-bit prefix with its 32-bit half (WoW64;
# see tools/windows/wine-run.sh).
vantreel_wine_prefix() {
    case "$1" in
        x64) echo "${VANTREEL_WINEPREFIX:-$VANTREEL_CACHE/wine/x64}" ;;
        x86) echo "${VANTREEL_WINEPREFIX:-$VANTREEL_CACHE/wine/x86-wow64}" ;;
        *) echo "unknown architecture $1 (x64 or x86)" >&2; return 2 ;;
    esac
}

# The wine packages a prefix of an architecture is made with (its stamp's key).
vantreel_wine_packages() {
    case "$1" in
        x64) echo wine wine64 libwine:amd64 ;;
        x86) echo wine wine64 libwine:amd64 wine32:i386 libwine:i386 ;;
    esac
}

# The CTest suite of a Windows build read from its CTest files without
# running anything: its programs list their tests only under wine, when CTest
# runs (cmake/Windows.cmake).
#
# vantreel_test_programs <build tree>: its GoogleTest programs, one path a
# line. Each gtest_discover_tests() call leaves an include file naming one.
vantreel_test_programs() {
    local build=$1 included
    find "$build" -name CTestTestfile.cmake -exec sed -n 's/^include("\(.*\)")$/\1/p' {} + \
        | while read -r included; do
              if [ -e "$included" ]; then
                  sed -n 's/^ *TEST_EXECUTABLE \[==\[\(.*\)\]==\]$/\1/p' "$included"
              fi
          done \
        | sort -u
}

# vantreel_plain_tests <build tree>: its other tests (add_test), one a line:
# the folder CTest runs it in, its name and its command's words, separated by
# tabs.
vantreel_plain_tests() {
    local file
    find "$1" -name CTestTestfile.cmake | sort | while read -r file; do
        sed -n 's/^add_test(\[=\[\(.*\)\]=\] "\(.*\)")$/\1\t\2/p' "$file" \
            | sed "s|\" \"|\t|g; s|^|${file%/*}\t|"
    done
}
