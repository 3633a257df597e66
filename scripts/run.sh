#!/usr/bin/env bash
# Builds and starts the workstation.
#   scripts/run.sh           on the data folder of this machine
#   scripts/run.sh --demo    on a fresh temporary data folder, with the ambient-sensor simulator
#                            serving on a loopback address in TCP mode and the sample skins
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
demo=0
if [ "${1:-}" = "--demo" ]; then
  demo=1
  shift
fi
if [ "${TAMBEROLIN_NO_BUILD:-0}" != 1 ]; then
  BUILD_DIR=$build bash "$here/scripts/setup.sh"
  cmake --build "$build" -j"$(nproc)" --target tamberolin dorvansim
fi

if [ "$demo" -eq 0 ]; then
  exec "$build/tamberolin" "$@"
fi

data=$(mktemp -d "${TMPDIR:-/tmp}/tamberolin-demo.XXXXXX")
sensor=${DEMO_SENSOR_ADDRESS:-127.0.3.250}
export TAMBEROLIN_DATA_DIR=$data
cp -r "$here/resources/skins" "$data/Skins"
printf '[SETUP]\r\nUseTcp=1\r\nTcpAdr=%s\r\nTcpPort=4001\r\n[Skin]\r\nSkinDir=%s\r\n' "$sensor" "$data/Skins" \
  > "$data/Tamberolin.ini"

# The simulator reads commands on its standard input; keep it open until the program ends.
coproc SIM { exec "$build/tools/dorvansim" --tcp "$sensor:4001" --temperature 22.4 --humidity 41 --pressure 1008.5; }
sim_pid=$SIM_PID
trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
read -r -t 10 line <&"${SIM[0]}" || true
echo "demo: data folder $data, ambient sensor on $sensor:4001 (${line:-no answer})"
"$build/tamberolin" "$@"
