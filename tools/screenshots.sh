#!/bin/sh
# Builds Tallwerk and renders its main windows with demo data into PNG files.
#   tools/screenshots.sh [folder] [employees]     (default: screenshots/ and 40)
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh
./tools/build.sh
folder="${1:-screenshots}"
QT_QPA_PLATFORM=offscreen build/bin/tallwerk-screenshots "$folder" "${2:-40}"
