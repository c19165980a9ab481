#!/usr/bin/env bash
# Every figure of the frame, start-up and idle benches, each as the median of repeated runs
# (the machine is shared, so single runs are noisy).
#   bench/measure.sh [BUILD_DIR]      (default build/default; build it first with ./test)
# The window figures run under a virtual display (xvfb-run); the held shock is a mouse button
# held down on the shocker by xdotool, measured while a full battery lasts.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/default}"
reps="${REPS:-5}"
idle_seconds="${IDLE_SECONDS:-20}"
held_seconds="${HELD_SECONDS:-4}"
SETUP_EXTRA=xdotool "$root/tools/setup"

median() { sort -g | awk '{v[NR]=$1} END {if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

echo "== frame benches (median of $reps repetitions)"
"$build/bench/shocker/shocker_bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  --benchmark_filter='Shocking|Hint' 2>/dev/null | grep -E '_median|^-|Benchmark' || true
"$build/bench/render/render_bench" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
  2>/dev/null | grep -E '_median|Benchmark' || true

echo "== start to first frame, peak memory (10 runs each)"
"$build/bench/app/start_bench" --benchmark_filter=Headless 2>/dev/null | grep -E 'BM_|Benchmark' || true
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/app/start_bench" --benchmark_filter=Window 2>/dev/null \
  | grep -E 'BM_|Benchmark' || true

# CPU % of one core of the app in a window on the shocker screen, over $2 seconds; with $1
# "held" the shock button is held down meanwhile.
window_run() {
  local data
  data="$(mktemp -d)"
  # Past the first-start dialogs, straight to the shocker screen.
  printf 'prefs set %s int 1\nprefs set %s int 1\nprefs set %s int 1\nquit\n' \
    PermisionForFirstTime Light Vibration | "$build/app/shocker" --headless --script - --data-dir "$data" >/dev/null
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    "$1" --data-dir "$2" --scene SampleScene >/dev/null 2>&1 & pid=$!
    sleep 3
    if [ "$4" = held ]; then
      # The shocker sits at 501/960 of the picture from its top, in the middle.
      wid=$(xdotool search --pid $pid | head -1)
      eval "$(xdotool getwindowgeometry --shell "$wid")"
      xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * 501 / 960)) mousedown 1
      sleep 0.3
    fi
    t0=$(awk "{print \$14+\$15}" /proc/$pid/stat); s0=$(date +%s.%N)
    sleep "$3"
    t1=$(awk "{print \$14+\$15}" /proc/$pid/stat); s1=$(date +%s.%N)
    [ "$4" = held ] && xdotool mouseup 1
    kill $pid; wait $pid 2>/dev/null || true
    echo "$t0 $t1 $s0 $s1 $(getconf CLK_TCK)" | awk "{printf \"%.1f\n\", 100*(\$2-\$1)/\$5/(\$4-\$3)}"
  ' _ "$build/app/shocker" "$data" "$2" "$1"
  rm -rf "$data"
}
for what in rest held; do
  seconds=$idle_seconds
  [ "$what" = held ] && seconds=$held_seconds
  echo "== window on the shocker screen, $what, CPU over ${seconds} s ($reps runs)"
  runs=()
  for _ in $(seq "$reps"); do runs+=("$(window_run "$what" "$seconds")"); done
  echo "window $what CPU % of one core: runs ${runs[*]}; median $(printf '%s\n' "${runs[@]}" | median)"
done
