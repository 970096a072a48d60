#!/bin/sh
# Installs what is missing, builds Tallwerk into build/ and starts it with the given arguments.
# The program folder (settings, Daten/, Reports/ ...) is var/ in the repository unless
# TALLWERK_HOME names another one.
#
# ./run.sh --demo [--employees N] [--seed S] [--month JJJJ-MM] [--state I] first fills the
# database with demo data (tools/demo.cpp) and then starts the program without arguments;
# a database that already holds employees is left as it is.
set -eu
cd "$(dirname "$0")"
./tools/install-deps.sh
./tools/build.sh
export TALLWERK_HOME="${TALLWERK_HOME:-$PWD/var}"
mkdir -p "$TALLWERK_HOME"
if [ "${1:-}" = "--demo" ]; then
    shift
    status=0
    build/bin/tallwerk-demo "$@" || status=$?
    # 2: the database holds employees already; the program starts with them.
    [ "$status" -eq 0 ] || [ "$status" -eq 2 ] || exit "$status"
    exec build/bin/tallwerk
fi
exec build/bin/tallwerk "$@"
