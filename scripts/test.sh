#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; the data tests run a second time under a
# comma-decimal locale, since files must carry dots whatever the user's locale.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
BUILD_DIR=$build bash "$here/scripts/setup.sh"
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest -j"$(nproc)" --output-on-failure --timeout 300

if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  export LOCPATH="$build/locale"
  mkdir -p "$LOCPATH"
  [ -d "$LOCPATH/ru_RU.UTF-8" ] || localedef -i ru_RU -f UTF-8 "$LOCPATH/ru_RU.UTF-8"
fi
LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 ctest -j"$(nproc)" -L data --output-on-failure --timeout 300
