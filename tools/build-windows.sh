#!/usr/bin/env bash
# Builds the four Windows plug-ins (Vantreel and Vantreel Mono, 64- and
# 32-bit) from this tree with Debian's mingw-w64:
#
#   tools/build-windows.sh [x64] [x86]        (both when none is given)
#
# The DLLs land in build-windows/x64/plugins and build-windows/x86/plugins.
# Static libpng and libjpeg are built once per target from Debian's source
# packages and kept in the cache folder (tools/lib/common.sh), outside the
# clone, as is ccache's store when ccache is installed. Run
# tools/windows/test.sh to test the DLLs under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/lib/common.sh

cache=$VANTREEL_CACHE
jobs=${VANTREEL_JOBS:-$(nproc)}
archs=("$@")
[ ${#archs[@]} -gt 0 ] || archs=(x64 x86)

mkdir -p "$cache"
vantreel_use_ccache

for arch in "${archs[@]}"; do
    case "$arch" in
        x64) triple=x86_64-w64-mingw32; toolchain=cmake/toolchains/mingw-x86_64.cmake ;;
        x86) triple=i686-w64-mingw32;   toolchain=cmake/toolchains/mingw-i686.cmake ;;
        *) echo "unknown architecture $arch (x64 or x86)" >&2; exit 2 ;;
    esac

    VANTREEL_JOBS=$jobs tools/windows/image-libs.sh "$triple" "$cache"

    build="build-windows/$arch"
    cmake -S . -B "$build" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release \
        -DVANTREEL_WERROR=ON \
        -DVANTREEL_BUILD_BENCH=OFF \
        -DVANTREEL_WINDOWS_DEPS="$cache/$triple" \
        -DVANTREEL_LINUX_BUILD="${VANTREEL_LINUX_BUILD:-$(pwd)/build}" \
        "${vantreel_cmake_launcher[@]}"
    cmake --build "$build" -j"$jobs"
done

echo
for arch in "${archs[@]}"; do
    echo "Windows plug-ins ($arch) in $(pwd)/build-windows/$arch/plugins:"
    ls -1 "build-windows/$arch/plugins/"*.dll
done
