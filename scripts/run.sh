#!/usr/bin/env bash
# Builds and starts the workstation.
#   scripts/run.sh           on the data folder of this machine
#   scripts/run.sh --demo    on a fresh temporary data folder (removed again at the end), with the
#                            ambient-sensor simulator serving on a loopback address in TCP mode, two
#                            simulated stand controllers (port 502, so as root only) and the sample skins
# The build takes TAMBEROLIN_JOBS jobs, by default half the cores: the machine stays usable meanwhile.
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
  jobs=${TAMBEROLIN_JOBS:-$(( ($(nproc) + 1) / 2 ))}
  cmake --build "$build" -j"$jobs" --target tamberolin dorvansim kelsim
fi

if [ "$demo" -eq 0 ]; then
  exec "$build/tamberolin" "$@"
fi

data=$(mktemp -d "${TMPDIR:-/tmp}/tamberolin-demo.XXXXXX")
pids=()
cleanup() {
  kill "${pids[@]}" 2>/dev/null || true
  wait "${pids[@]}" 2>/dev/null || true
  exec 3<&- 2>/dev/null || true
  rm -rf "$data"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
sensor=${DEMO_SENSOR_ADDRESS:-127.0.3.250}
export TAMBEROLIN_DATA_DIR=$data
cp -r "$here/resources/skins" "$data/Skins"
printf '[SETUP]\r\nUseTcp=1\r\nTcpAdr=%s\r\nTcpPort=4001\r\n[Skin]\r\nSkinDir=%s\r\n' "$sensor" "$data/Skins" \
  > "$data/Tamberolin.ini"

# The simulators read commands on their standard input: a pipe kept open until the program ends.
mkfifo "$data/.simulators"
exec 3<>"$data/.simulators"
# Starts a simulator in the background and waits (up to 10 s) for the word it prints when it serves.
simulator() {
  local out=$1 word=$2
  shift 2
  "$@" <&3 >"$data/$out" 2>&1 &
  pids+=("$!")
  for _ in $(seq 100); do grep -q "$word" "$data/$out" && return 0; sleep 0.1; done
  echo "demo: $out: no answer" >&2
}

simulator dorvansim.out READY "$build/tools/dorvansim" --tcp "$sensor:4001" --temperature 22.4 --humidity 41 --pressure 1008.5
echo "demo: data folder $data, ambient sensor on $sensor:4001"

# Two stands, each a controller on its own loopback address. Their clocks run with the real one, and like a
# real controller they are set to a point interval that fits the whole test into their 600 points.
if [ "$(id -u)" -eq 0 ]; then
  stands=(127.0.3.251 127.0.3.252)
  simulator kelsim.out ready "$build/tools/kelsim" --addr "${stands[0]}" --count 2 --interval auto --service
  . "$here/scripts/stand_list.sh"
  stand_list DEMO "${stands[@]}" > "$data/Stends.ini"
  echo "demo: stand controllers on ${stands[*]} port 502"
else
  echo "demo: stand controllers need port 502, so root; starting without stands"
fi
"$build/tamberolin" "$@"
