#!/bin/bash
# The whole program's processor time as a test shop meets it: the workstation under a virtual X server
# with a window manager, its stands on simulated controllers (idle, or all testing), against a libmodbus
# client built as the program is (a thread per stand, the same reads once a second: the poll's two and,
# while a test runs, the new curve points') polling the same controllers, in the same run; both per poll.
#   bench/program_cpu.sh [stands, default 64] [seconds, default 30] [--testing]
# Root only (the controllers listen on port 502); it runs in a network namespace of its own.
set -eu
if [ "${1:-}" != --inside ]; then
  [ "$(id -u)" -eq 0 ] || { echo "program_cpu: the controllers need port 502: run as root" >&2; exit 1; }
  exec unshare -n "$0" --inside "$@"
fi
shift
stands=${1:-64} seconds=${2:-30} testing=${3:-}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAMBEROLIN_BUILD:-$root/build}
ip link set lo up
data=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; wait 2>/dev/null; rm -rf "$data"' EXIT

. "$root/scripts/stand_list.sh"
ips=$(for i in $(seq 0 $((stands - 1))); do echo "127.0.$((4 + i / 250)).$((1 + i % 250))"; done)
stand_list S $ips > "$data/Stends.ini"
mkfifo "$data/.controllers"
exec 3<>"$data/.controllers"
addresses=()
for b in $(seq 0 $(((stands - 1) / 250))); do
  n=$((stands - 250 * b)); [ "$n" -gt 250 ] && n=250
  addresses+=(--addr "127.0.$((4 + b)).1" --count "$n")
done
"$build/tools/kelsim" "${addresses[@]}" --interval auto --log ${testing:+--start} <&3 > "$data/kelsim.out" 2>&1 &
pids+=($!)
# The X server takes a display number nobody uses and tells it.
Xvfb -displayfd 4 -screen 0 1600x1000x24 4> "$data/display" > /dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do grep -q ready "$data/kelsim.out" && [ -s "$data/display" ] && break; sleep 0.1; done
display=:$(cat "$data/display")
# The program starts once openbox manages the screen (a window mapped before may never be shown, and
# an unshown window costs no painting); the shell it starts in tells its process number.
TAMBEROLIN_DATA_DIR=$data DISPLAY=$display "$root/scripts/wm.sh" sh -c 'echo $$ > "$0"; exec "$1"' "$data/app" \
  "$build/tamberolin" > "$data/program.out" 2>&1 &
pids+=($!)
for _ in $(seq 600); do [ -s "$data/app" ] && break; sleep 0.05; done
[ -s "$data/app" ] || { echo "program_cpu: the program did not start"; cat "$data/program.out"; exit 1; } >&2
app=$(cat "$data/app")
pids+=($app)
# Every link up and the window drawn; a test past its stabilisation (20 s), so that its points are read
# as they come, as the reference reads them.
sleep "$([ -n "$testing" ] && echo 25 || echo 15)"

# Nanoseconds on the processor: of all the program's threads, and of its GUI thread; polls and requests
# as the controllers saw them (a poll's input read starts at register 0).
run_ns() { cat /proc/"$app"/task/*/schedstat | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
gui_ns() { awk '{ print $1 }' /proc/"$app"/task/"$app"/schedstat; }
polls() { grep -c 'fn=4 start=0 count=16' "$data/kelsim.out" || true; }
requests() { grep -c ' fn=' "$data/kelsim.out" || true; }
# The program and the reference take turns, slice by slice, so that a change in the machine's load
# weighs on both alike; the sums of the slices are compared.
slices=3 slice=$(awk -v s="$seconds" 'BEGIN { printf "%.1f", s / 3 }')
a=0 g=0 p=0 q=0 t=0 rcpu=0 rn=0 rp=0 rq=0
for i in $(seq "$slices"); do
  a0=$(run_ns) g0=$(gui_ns) p0=$(polls) q0=$(requests) t0=$(date +%s%N)
  sleep "$slice"
  a1=$(run_ns) g1=$(gui_ns) p1=$(polls) q1=$(requests) t1=$(date +%s%N)
  a=$((a + a1 - a0)) g=$((g + g1 - g0)) p=$((p + p1 - p0)) q=$((q + q1 - q0)) t=$((t + t1 - t0))
  # The reference polls the same controllers while the program is stopped.
  kill -STOP "$app"
  out=$("$build/bench/bench_stand_cpu" --reference "$slice" $ips 2>&1) || true
  echo "$out" >> "$data/reference.out"
  p2=$(polls) q2=$(requests)
  kill -CONT "$app"
  read -r us n < <(echo "$out" | sed -n 's/.*: \([0-9.]*\) us CPU per poll (\([0-9]*\) polls).*/\1 \2/p')
  [ -n "${n:-}" ] || { cat "$data/reference.out"; exit 1; }
  rcpu=$(awk -v c="$rcpu" -v us="$us" -v n="$n" 'BEGIN { printf "%.1f", c + us * n }')
  rn=$((rn + n)) rp=$((rp + p2 - p1)) rq=$((rq + q2 - q1))
  # Back at its pace (a test's points of the stopped time read) before the program's next slice.
  [ "$i" -lt "$slices" ] && sleep 3
done
# Requests per poll show that both read the same (the reference's count takes in its start-ups).
awk -v a="$a" -v g="$g" -v p="$p" -v t="$t" -v n="$stands" -v rcpu="$rcpu" -v mode="${testing:+testing}" \
    -v q="$q" -v rp="$rp" -v rq="$rq" -v rn="$rn" 'BEGIN {
  t /= 1e9
  per = p ? a / 1000 / p : 0
  ref = rn ? rcpu / rn : 0
  printf "%d stands%s: program %.2f %% of a core (GUI thread %.2f %%, %.1f us per poll), %d polls, %.1f us per poll;", \
    n, (mode ? ", testing" : ", idle"), 100 * a / 1e9 / t, 100 * g / 1e9 / t, (p ? g / 1000 / p : 0), p, per
  printf " libmodbus client, thread per stand, %d polls, %.1f us per poll; ratio %.2f;", rn, ref, (ref > 0 ? per / ref : 0)
  printf " requests per poll %.2f and %.2f\n", (p ? q / p : 0), (rp ? rq / rp : 0)
}'
