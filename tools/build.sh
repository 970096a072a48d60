#!/bin/sh
# Configures (once) and builds into build/.
set -eu
cd "$(dirname "$0")/.."
# ccache, when present, lets checkouts of the same sources in other folders reuse the objects:
# paths under the folder above the checkout are hashed relative to it.
if command -v ccache >/dev/null 2>&1; then
    CCACHE_BASEDIR="$(cd .. && pwd)"
    CCACHE_NOHASHDIR=1
    export CCACHE_BASEDIR CCACHE_NOHASHDIR
    launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
else
    launcher=""
fi
if [ ! -f build/build.ninja ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $launcher
fi
cmake --build build -j2
