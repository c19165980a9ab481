#!/usr/bin/env bash
# ./run builds the app and what it needs at run time (its cooked sprites and sounds), and no
# test or benchmark: the commands a from-scratch build for ./run would run, as tools/build lists
# them, hold the app's link and cooking steps and no test or benchmark output.
set -euo pipefail
root="$1"
commands="$(SHOCKER_BUILD_LIST=1 "$root/run" 2>/dev/null)"
fail() { echo "run_builds_the_app_alone: $*" >&2; exit 1; }
has() { grep -qE -- "$1" <<<"$commands" || fail "no command matching '$1' in ./run's build"; }
has '-o app/shocker( |$)'
has 'rsvg-convert .*sprites/shocker\.png'
has 'tools/synth/synth .*/cooked/sounds'
if grep -nE -- '-o (tests|bench)/' <<<"$commands" | head -5 >&2; then
  fail "./run builds tests or benchmarks (above)"
fi
echo "./run builds $(wc -l <<<"$commands") commands, none of them a test or a benchmark"
