#!/usr/bin/env bash
# Renders the test chart with a real 28-minute curve offscreen into a PNG for people to look at:
#   scripts/chart_picture.sh [out.png]      (default: <build>/chart_picture.png)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
out=$(realpath -m "${1:-$build/chart_picture.png}")
[ -f "$build/build.ninja" ] || [ -f "$build/Makefile" ] || cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target ui_test_UFrChart -j4 >/dev/null
QT_QPA_PLATFORM=offscreen CHART_PICTURE_OUT="$out" "$build/tests/ui_test_UFrChart" \
  --gtest_filter='*PictureShowsCurvesThresholdsAndAxes' >/dev/null
echo "$out"
