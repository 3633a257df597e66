#!/usr/bin/env bash
# Builds and starts the workstation.
#   --demo  starts it on a fresh data folder with two simulated stands (127.0.0.2, 127.0.0.3)
#           and a simulated ambient sensor (serial-to-TCP on 127.0.0.4:4001).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
BUILD_DIR=$build bash "$here/scripts/setup.sh"
cmake --build "$build" -j"$(nproc)"

if [[ "${1:-}" != "--demo" ]]; then
  exec "$build/tamberolin" "$@"
fi
shift
demo=$(mktemp -d /tmp/tamberolin-demo.XXXXXX)
export TAMBEROLIN_DATA_DIR=$demo
printf '[0]\r\nNumber=1\r\nIp=127.0.0.2\r\nSerNum=DEMO-001\r\nType=%s\r\n[1]\r\nNumber=2\r\nIp=127.0.0.3\r\nSerNum=DEMO-002\r\n' \
  "$(printf '\xd1\xf2\xe0\xed\xe4\xe0\xf0\xf2')" >"$demo/Stends.ini"   # "Стандарт" in Windows-1251
printf '[SETUP]\r\nUseTcp=1\r\nTcpAdr=127.0.0.4\r\nTcpPort=4001\r\n' >"$demo/Tamberolin.ini"
# Stand 1 runs a 30-minute type in 90 s once "Старт" is pressed; stand 2 starts a 2-minute test at
# its controller at once, run in 30 s.
"$build/tools/kelsim" --addr 127.0.0.2 --speed 20 </dev/null >/dev/null &
sims=($!)
"$build/tools/kelsim" --addr 127.0.0.3 --speed 4 --params 2,22,50,10,1 --start </dev/null >/dev/null &
sims+=($!)
"$build/tools/dorvansim" --tcp 127.0.0.4:4001 </dev/null >/dev/null &
sims+=($!)
trap 'kill "${sims[@]}" 2>/dev/null || true' EXIT
echo "Demo data folder: $demo"
"$build/tamberolin" "$@"
