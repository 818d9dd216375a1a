#!/usr/bin/env bash
# The same signal through a Windows DLL (under wine) and through this tree's
# Linux build of the same plug-in: the renders must agree to <limit>
# (0: bit for bit).
#
#   compare-render.sh x64|x86 <linux build> <linux plug-in name> <render.exe> <dll> <limit>
#
# Skipped (exit 77) when there is no Linux build to compare with; under CI
# that fails (vantreel_cannot_set_up in tools/lib/common.sh).
set -euo pipefail

arch=$1 linux_build=$2 linux_name=$3 render_exe=$4 dll=$5 limit=$6
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../lib/common.sh"

linux_render="$linux_build/tests/vst2/vantreel_render"
linux_plugin="$linux_build/plugins/$linux_name"
if [ -z "$linux_build" ] || [ ! -x "$linux_render" ] || [ ! -e "$linux_plugin" ]; then
    vantreel_cannot_set_up "no Linux build with vantreel_render and $linux_name (set VANTREEL_LINUX_BUILD)"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The plug-in writes its settings file under HOME.
mkdir -p "$work/home"
HOME="$work/home" "$linux_render" "$linux_plugin" "$work/linux.raw"
"$here/wine-run.sh" "$arch" "$render_exe" "$dll" "$work/windows.raw"
"$linux_render" --compare "$work/linux.raw" "$work/windows.raw" "$limit"
