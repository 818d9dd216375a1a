#!/usr/bin/env bash
# Installs the Debian packages the project needs and builds the plug-ins.
# Run as root on Debian 12 from the repository root.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/lib/common.sh

vantreel_install_packages
vantreel_use_ccache

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release "${vantreel_cmake_launcher[@]}"
cmake --build build -j"$(nproc)"

echo
echo "Plug-ins built in $(pwd)/build/plugins:"
ls -1 build/plugins/*.so 2>/dev/null || true
echo "To use them in a host: mkdir -p ~/.vst && cp build/plugins/*.so ~/.vst/"
echo "The Windows plug-ins: tools/build-windows.sh"
