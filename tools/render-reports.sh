#!/bin/sh
# Renders every delivered report template with sample data (60 rows) to PDF and turns each
# page into a PNG, to look at the printed lists.
#   tools/render-reports.sh [folder]     (default: build/report-pages/; BUILD_DIR overrides build/)
# The PDFs come from the template test, which writes them into $TALLWERK_REPORT_OUT.
set -eu
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
folder="${1:-$build/report-pages}"
./tools/install-deps.sh
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja
cmake --build "$build" --target test_reports_templates
mkdir -p "$folder"
folder="$(cd "$folder" && pwd)"
TALLWERK_REPORT_OUT="$folder" QT_QPA_PLATFORM=offscreen "$build/bin/test_reports_templates" \
    --gtest_filter='ReportTemplates.EveryTemplateRendersSampleDataToAPdfOfSeveralPages'
for pdf in "$folder"/*.pdf; do
    pdftoppm -png -r 100 "$pdf" "${pdf%.pdf}"
done
ls "$folder"
