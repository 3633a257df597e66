#!/usr/bin/env bash
# Runs the fuzz targets side by side, each for the given seconds, starting from its seeds in fuzz/corpus/;
# the inputs it finds go to a scratch copy. Any finding (crash, oracle failure, sanitizer report, time-out,
# memory above the limit) fails the run and is kept in $FUZZ_ARTIFACTS (default: a folder that is printed).
#   scripts/fuzz.sh [seconds] [fuzz_target...]     seconds default to 20; all targets by default
# The targets are built by scripts/test.sh in $FUZZ_BUILD_DIR (default build-asan).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
shift || true
bin=${FUZZ_BUILD_DIR:-$here/build-asan}/fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$bin"/fuzz_*; do [ -f "$t" ] && [ -x "$t" ] && targets+=("$(basename "$t")"); done
fi
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets in $bin" >&2; exit 1; }
work=$(mktemp -d)
artifacts=${FUZZ_ARTIFACTS:-$(mktemp -d)}
mkdir -p "$artifacts"
trap 'rm -rf "$work"' EXIT
export TZ=UTC ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  seeds=$here/fuzz/corpus/${t#fuzz_}
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work/$t"/
  "$bin/$t" "$work/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -malloc_limit_mb=512 \
    -artifact_prefix="$artifacts/$t-" >"$work/$t.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz: ${targets[$i]}: $(grep -o 'Done [0-9]* runs' "$work/${targets[$i]}.log" || echo done)"
  else
    failed=1
    echo "fuzz: ${targets[$i]} FAILED" >&2
    tail -n 60 "$work/${targets[$i]}.log" >&2
  fi
done
if [ $failed -ne 0 ]; then
  echo "fuzz: findings kept in $artifacts" >&2
  exit 1
fi
rm -rf "$artifacts"
