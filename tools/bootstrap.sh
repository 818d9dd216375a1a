#!/usr/bin/env bash
# Installs the Debian packages the project needs and builds the plug-ins.
# Run as root on Debian 12 from the repository root.
set -euo pipefail
cd "$(dirname "$0")/.."

export DEBIAN_FRONTEND=noninteractive
# The 32-bit wine for testing the 32-bit Windows plug-ins.
dpkg --add-architecture i386
apt-get update -q
xargs -a tools/debian-packages.txt apt-get install -y -q --no-install-recommends

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"

echo
echo "Plug-ins built in $(pwd)/build/plugins:"
ls -1 build/plugins/*.so 2>/dev/null || true
echo "To use them in a host: mkdir -p ~/.vst && cp build/plugins/*.so ~/.vst/"
echo "The Windows plug-ins: tools/build-windows.sh"
