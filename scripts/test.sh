#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; the data tests (and the skin list's order) run a
# second time under a comma-decimal locale, since files must carry dots whatever the user's locale.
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
LC_ALL=ru_RU.UTF-8 LANG=ru_RU.UTF-8 ctest -j"$(nproc)" -R '^(data\.|ui\.SkinFolder\.)' --output-on-failure --timeout 300

# The thread tests once more under ThreadSanitizer, in a build folder of their own; only they and
# the simulator they start are built there.
tsan=${TSAN_BUILD_DIR:-$build-tsan}
tsan_tests=(comm_test_Sync comm_test_UMainThread comm_test_Load archive_test_UFArchive archive_test_HandOverQueue archive_test_ArchiveView)
cmake -S "$here" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMBEROLIN_TSAN=ON >/dev/null
cmake --build "$tsan" -j"$(nproc)" --target kelsim "${tsan_tests[@]}"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$here/tests/comm/tsan.supp"
for t in "${tsan_tests[@]}"; do
  "$tsan/tests/$t" --gtest_brief=1
done

# The whole suite once more, built by clang with address and undefined-behaviour checks (every report
# ends its test with a failure), and the fuzz targets, each run briefly from its seeds.
asan=${ASAN_BUILD_DIR:-$build-asan}
cmake -S "$here" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTAMBEROLIN_ASAN=ON -DTAMBEROLIN_FUZZ=ON >/dev/null
cmake --build "$asan" -j"$(nproc)"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1"
(cd "$asan" && ctest -j"$(nproc)" --output-on-failure --timeout 300)
FUZZ_BUILD_DIR=$asan bash "$here/scripts/fuzz.sh" 20
