#!/usr/bin/env bash
# Builds and starts the workstation.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
BUILD_DIR=$build bash "$here/scripts/setup.sh"
cmake --build "$build" -j"$(nproc)"
exec "$build/tamberolin" "$@"
