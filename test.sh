#!/bin/bash
# Installs what is missing (including a Firebird server for the shared-database tests),
# builds Tallwerk and runs the whole test suite. Exits non-zero on any failure.
set -eu
cd "$(dirname "$0")"
./tools/install-deps.sh --server
./tools/build.sh
# Tests that talk to a shared database need a server on 127.0.0.1; it runs for this
# test run only and is stopped when the run ends.
. ./tools/test-server.sh
start_test_server
trap stop_test_server EXIT INT TERM
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j2 --timeout 600
