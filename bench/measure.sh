#!/usr/bin/env bash
# Every figure of the frame, damage, start-up and window benches, each as the median of
# repeated runs (the machine is shared, so single runs are noisy), for this build and, given a
# second build folder, for that one beside it in the same run.
#   bench/measure.sh [BUILD_DIR [EARLIER_BUILD_DIR]]   (default build/default; build it first)
# The window figures run under a virtual display (xvfb-run) large enough for a 1080x1920
# window; the held shock is a mouse button held down on the shocker by xdotool, measured
# while a full battery lasts. REPS, IDLE_SECONDS and HELD_SECONDS set the repetitions and
# the seconds each CPU figure is taken over.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/default}"
earlier="${2:-}"
reps="${REPS:-3}"
idle_seconds="${IDLE_SECONDS:-10}"
held_seconds="${HELD_SECONDS:-4}"
SETUP_EXTRA=xdotool "$root/tools/setup"
builds=("$build")
[ -n "$earlier" ] && builds+=("$earlier")

median() { sort -g | awk '{v[NR]=$1} END {if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'; }

echo "== machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) at the start"
echo "== builds: now $build${earlier:+, earlier $earlier}"

# The median real time (ms) of one benchmark of one binary, `filter` a full name.
bench_ms() {
  local binary="$1" filter="$2"
  shift 2
  "$binary" --benchmark_filter="^${filter}\$" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_format=csv "$@" 2>/dev/null | awk -F, '
      function ms() { return $3 * ($5 == "ms" ? 1 : $5 == "us" ? 0.001 : $5 == "ns" ? 1e-6 : 1000) }
      /_median"?,/ { median = ms() }
      NR > 1 && !/_(mean|median|stddev|cv)"?,/ { one = ms() }
      END { if (median != "") printf "%.3f\n", median; else if (one != "") printf "%.3f\n", one }'
}

# CPU % of one core of the app in a window of WIDTH x HEIGHT on SCENE over SECONDS; with
# "held" the shock button is held down meanwhile. Arguments: build scene width height what seconds.
window_run() {
  local app="$1/app/shocker" data
  data="$(mktemp -d)"
  # Past the first-start dialogs.
  printf 'prefs set %s int 1\nprefs set %s int 1\nprefs set %s int 1\nquit\n' \
    PermisionForFirstTime Light Vibration | "$app" --headless --script - --data-dir "$data" >/dev/null
  xvfb-run -a -s "-screen 0 1200x2000x24" bash -c '
    "$1" --data-dir "$2" --scene "$3" >/dev/null 2>&1 & pid=$!
    sleep 3
    wid=$(xdotool search --pid $pid | head -1)
    xdotool windowsize "$wid" "$4" "$5"
    sleep 1
    if [ "$6" = held ]; then
      # The shocker sits at 501/960 of the picture from its top, in the middle.
      eval "$(xdotool getwindowgeometry --shell "$wid")"
      xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * 501 / 960)) mousedown 1
      sleep 0.3
    fi
    t0=$(awk "{print \$14+\$15}" /proc/$pid/stat); s0=$(date +%s.%N)
    sleep "$7"
    t1=$(awk "{print \$14+\$15}" /proc/$pid/stat); s1=$(date +%s.%N)
    [ "$6" = held ] && xdotool mouseup 1
    kill $pid; wait $pid 2>/dev/null || true
    echo "$t0 $t1 $s0 $s1 $(getconf CLK_TCK)" | awk "{printf \"%.1f\n\", 100*(\$2-\$1)/\$5/(\$4-\$3)}"
  ' _ "$app" "$data" "$2" "$3" "$4" "$5" "$6"
  rm -rf "$data"
}
window_cpu() {
  local runs=() seconds="$idle_seconds"
  [ "$5" = held ] && seconds="$held_seconds"
  for _ in $(seq "$reps"); do runs+=("$(window_run "$1" "$2" "$3" "$4" "$5" "$seconds")"); done
  printf '%s\n' "${runs[@]}" | median
}

# One row: a label, a target, then the figure for each build (a command printing one number).
row() {
  local label="$1" target="$2"
  shift 2
  local figures=()
  for b in "${builds[@]}"; do figures+=("$("$@" "$b" | tail -1)"); done
  if [ -n "$earlier" ]; then
    printf '%-52s %-12s earlier %-10s now %s\n' "$label" "$target" "${figures[1]:-?}" "${figures[0]:-?}"
  else
    printf '%-52s %-12s now %s\n' "$label" "$target" "${figures[0]:-?}"
  fi
}

shock_one() { SHOCKER_RENDER_THREADS=1 bench_ms "$1/bench/shocker/shocker_bench" 'BM_ShockingFrame/1080/1920'; }
shock_all() { bench_ms "$1/bench/shocker/shocker_bench" 'BM_ShockingFrame/1080/1920'; }
damage_all() { bench_ms "$1/bench/render/damage_bench" 'BM_DamageAllChanged/16000'; }
damage_one() { bench_ms "$1/bench/render/damage_bench" 'BM_DamageOneOfOverlapping/4000'; }
whole_5k() { bench_ms "$1/bench/render/damage_bench" 'BM_WholeOverlappingFullScreen/images:5000/opaque:0'; }
whole_40k() { bench_ms "$1/bench/render/damage_bench" 'BM_WholeOverlappingFullScreen/images:40000/opaque:1'; }
scale_whole() { SDL_VIDEODRIVER=dummy bench_ms "$1/bench/shocker/window_bench" 'BM_WindowWhole/1080/1920'; }
window_exit() {
  xvfb-run -a -s "-screen 0 1280x1024x24" "$1/bench/app/start_bench" --benchmark_filter='^BM_WindowRunTwoFrames' \
    --benchmark_format=csv 2>/dev/null | awk -F, '/WindowRunTwoFrames/ {printf "%.3f\n", $3 / 1000}'
}
floor_exit() {
  xvfb-run -a -s "-screen 0 1280x1024x24" "$1/bench/app/start_bench" --benchmark_filter='^BM_SdlFloorTwoFrames' \
    --benchmark_format=csv 2>/dev/null | awk -F, '/SdlFloorTwoFrames/ {printf "%.3f\n", $3 / 1000}'
}
# The arc's share of a shocking frame at 1080x1920 on one thread: the frame with the
# electricity drawn against the same frame with it hidden. Arguments: build model look.
arc_share() {
  local on off
  on="$(SHOCKER_RENDER_THREADS=1 bench_ms "$1/bench/shocker/shocker_bench" "BM_ArcFrame/model:$2/skin:$3/arc:1")"
  off="$(SHOCKER_RENDER_THREADS=1 bench_ms "$1/bench/shocker/shocker_bench" "BM_ArcFrame/model:$2/skin:$3/arc:0")"
  awk -v on="$on" -v off="$off" 'BEGIN { if (on > 0) printf "%.1f\n", 100 * (on - off) / on }'
}
arc_0() { arc_share "$1" 0 0; }
arc_6() { arc_share "$1" 6 0; }
arc_6_skin() { arc_share "$1" 6 1; }
rest_menu() { bench_ms "$1/bench/scenes/rest_bench" 'BM_RestingFrame/0'; }
rest_list() { bench_ms "$1/bench/scenes/rest_bench" 'BM_RestingFrame/1'; }
cpu() { window_cpu "$5" "$1" "$2" "$3" "$4"; }

echo "== figure                                              target       (ms, s or % of one core; medians of $reps)"
row "shocking frame 1080x1920, one thread (ms)" "<= 2" shock_one
row "shocking frame 1080x1920, all threads (ms)" "<= 0.8" shock_all
row "arc's share of it, model 0 (%)" "report" arc_0
row "arc's share of it, model 6, widest (%)" "report" arc_6
row "arc's share of it, model 6 in its skin look (%)" "report" arc_6_skin
row "all 16,000 images changed (ms)" "<= 25" damage_all
row "one of 4,000 overlapping changed (ms)" "<= 2" damage_one
row "5,000 see-through full-screen images, whole (ms)" "linear" whole_5k
row "40,000 opaque full-screen images, whole (ms)" "linear" whole_40k
row "whole picture scaled to 1080x1920 (ms)" "~0.6" scale_whole
row "frame at rest on the menu, 540x960 (ms)" "-" rest_menu
row "frame at rest on a model list, 540x960 (ms)" "-" rest_list
row "window run start to exit, 2 frames (s)" "<= 0.12" window_exit
row "bare SDL2 software renderer, same run (s)" "floor" floor_exit
row "held shock, 1080x1920 window (%)" "<= 20" cpu SampleScene 1080 1920 held
row "idle shocker screen, 1080x1920 window (%)" "<= 5" cpu SampleScene 1080 1920 rest
row "idle shocker screen, 540x960 window (%)" "<= 3" cpu SampleScene 540 960 rest
row "held shock, 540x960 window (%)" "<= 10" cpu SampleScene 540 960 held
row "idle menu, 540x960 window (%)" "<= 0.5" cpu ChoseRegularOrSkin 540 960 rest
row "idle list, 540x960 window (%)" "<= 0.5" cpu ChoseGun1 540 960 rest
echo "== machine load $(cut -d' ' -f1-3 /proc/loadavg) at the end"
