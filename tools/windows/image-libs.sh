#!/usr/bin/env bash
# Static libpng and libjpeg-turbo for one mingw target, built from Debian's
# own source packages (Debian ships no mingw builds of them; JUCE as Debian
# packages it decodes images with these system libraries).
#
#   tools/windows/image-libs.sh <triple> <cache folder>
#
# Installs into <cache>/<triple>/ and leaves a stamp there, keyed on the
# installed versions of the libraries and of the cross compiler: a second call
# does nothing until one of them is upgraded. The source packages are fetched
# into <cache>/sources through a private apt list, without touching the
# machine's apt configuration.
set -euo pipefail
. "$(dirname "$0")/../lib/common.sh"

triple=$1
cache=$2
prefix="$cache/$triple"
sources="$cache/sources"
stamp="$prefix/.image-libs"

# The sources follow the machine's own libraries; a build, those and the compiler.
sources_key=$(vantreel_package_versions libpng-dev libjpeg62-turbo-dev)
mingw=${triple%%-*}
mingw=${mingw//_/-}
key=$(echo "$sources_key"; vantreel_package_versions "gcc-mingw-w64-$mingw-posix" "mingw-w64-$mingw-dev" libz-mingw-w64-dev)

[ "$(cat "$stamp" 2>/dev/null)" = "$key" ] && exit 0

jobs=${VANTREEL_JOBS:-$(nproc)}
lock="$cache/.sources.lock"
mkdir -p "$sources"

# Both architectures may start at once: one fetch of the sources.
(
    flock 9
    if [ "$(cat "$sources/.fetched" 2>/dev/null)" != "$sources_key" ]; then
        find "$sources" -mindepth 1 -maxdepth 1 ! -name lists -exec rm -rf {} +
        mkdir -p "$sources/lists/partial"
        # The machine's Debian sources, as source-package entries only.
        list="$sources/sources.list"
        : > "$list"
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -e "$f" ] || continue
            sed 's/^Types: .*/Types: deb-src/' "$f" > "$sources/debian-src.sources"
        done
        apt_opts=(-o "Dir::Etc::SourceList=$list" -o "Dir::Etc::SourceParts=$sources"
                  -o "Dir::State::Lists=$sources/lists" -o "APT::Sandbox::User=root")
        if [ -e /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
            sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > "$list"
        fi
        apt-get "${apt_opts[@]}" -q update
        # Newest version first; a mirror may lack the newest one's files.
        for package in libpng1.6 libjpeg-turbo; do
            fetched=
            for version in $(apt-cache "${apt_opts[@]}" showsrc "$package" \
                             | sed -n 's/^Version: //p' | sort -Vru); do
                if (cd "$sources" && apt-get "${apt_opts[@]}" -q source --download-only "$package=$version"); then
                    fetched=$version
                    break
                fi
            done
            [ -n "$fetched" ] || { echo "no source of $package could be fetched" >&2; exit 1; }
        done
        echo "$sources_key" > "$sources/.fetched"
    fi
) 9>"$lock"

work="$cache/work-$triple"
rm -rf "$work" "$prefix"
mkdir -p "$work"

unpack() {   # <source package> -> folder
    local dsc
    dsc=$(find "$sources" -maxdepth 1 -name "$1_*.dsc" | sort -V | tail -1)
    dpkg-source --no-check -x "$dsc" "$work/$1" >/dev/null
    echo "$work/$1"
}

toolchain=(-DCMAKE_SYSTEM_NAME=Windows
           -DCMAKE_C_COMPILER="$triple-gcc-posix"
           -DCMAKE_RC_COMPILER="$triple-windres"
           -DCMAKE_FIND_ROOT_PATH="/usr/$triple"
           -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER
           -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY
           -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY
           -DCMAKE_BUILD_TYPE=Release
           -DCMAKE_INSTALL_PREFIX="$prefix")
case "$triple" in
    i686-*) toolchain+=(-DCMAKE_SYSTEM_PROCESSOR=x86 "-DCMAKE_C_FLAGS=-msse2 -mfpmath=sse") ;;
    *)      toolchain+=(-DCMAKE_SYSTEM_PROCESSOR=AMD64) ;;
esac
[ -n "${CMAKE_C_COMPILER_LAUNCHER:-}" ] && toolchain+=(-DCMAKE_C_COMPILER_LAUNCHER="$CMAKE_C_COMPILER_LAUNCHER")

png=$(unpack libpng1.6)
cmake -S "$png" -B "$work/png-build" "${toolchain[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR="/usr/$triple/include" -DZLIB_LIBRARY="/usr/$triple/lib/libz.a" >/dev/null
cmake --build "$work/png-build" -j"$jobs" >/dev/null
cmake --install "$work/png-build" >/dev/null

jpeg=$(unpack libjpeg-turbo)
cmake -S "$jpeg" -B "$work/jpeg-build" "${toolchain[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF >/dev/null
cmake --build "$work/jpeg-build" -j"$jobs" >/dev/null
cmake --install "$work/jpeg-build" >/dev/null

# JUCE compiles its JPEG code with JPEG_INTERNALS, which needs jpegint.h.
cp "$jpeg/jpegint.h" "$prefix/include/"

# libjpeg's Windows jconfig.h drops its `boolean` typedef once windows.h has
# been seen (rpcndr.h has its own, for C), but JUCE's C++ uses libjpeg's:
# keep it for C++ too. Same type either way.
sed -i 's/^#ifndef __RPCNDR_H__/#if !defined(__RPCNDR_H__) || defined(__cplusplus)/' "$prefix/include/jconfig.h"
grep -q 'defined(__cplusplus)' "$prefix/include/jconfig.h"

rm -rf "$work"
echo "$key" > "$stamp"
