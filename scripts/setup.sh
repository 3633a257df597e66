#!/usr/bin/env bash
# Installs the Debian packages the workstation and its tests need (when missing) and configures the build.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
packages=(
  g++ cmake ninja-build pkg-config
  clang libclang-rt-14-dev llvm
  qt6-base-dev libqt6opengl6-dev libxkbcommon-dev qt6-charts-dev
  libzip-dev libxlsxwriter-dev libzint-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libmodbus-dev
  python3 python3-pymodbus python3-serial python3-serial-asyncio python3-openpyxl socat openssl
  locales xvfb xauth imagemagick poppler-utils zbar-tools unzip openbox xdotool x11-utils
  qt6-translations-l10n
  fonts-dejavu-core fonts-liberation2
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "setup: missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
build=${BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} >/dev/null
echo "setup: configured $build"
