#!/bin/sh
# Installs what is missing, builds Tallwerk into build/ and starts it with the given arguments.
# The program folder (settings, Daten/, Reports/ ...) is var/ in the repository unless
# TALLWERK_HOME names another one.
set -eu
cd "$(dirname "$0")"
./tools/install-deps.sh
./tools/build.sh
export TALLWERK_HOME="${TALLWERK_HOME:-$PWD/var}"
mkdir -p "$TALLWERK_HOME"
exec build/bin/tallwerk "$@"
