#!/usr/bin/env bash
# Builds the game and measures what docs/performance.md reports: the benchmarks, an hour of the
# endless run headless (wall time and peak memory) and the two-hour soak. Numbers only; nothing
# here passes or fails on a figure.
#   scripts/bench.sh            everything (a few minutes)
#   scripts/bench.sh quick      the hour and the soak only
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${MORVALON_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=RelWithDebInfo
game="$build/morvalon"
cd "$root"

echo "== one hour of EndlessSpace, headless (three runs)"
for run in 1 2 3; do
  /usr/bin/time -f "   whole process: %e s wall, peak memory %M kB" \
    "$game" --headless --assets "$root/assets" --script "$root/bench/scripts/endless_hour.txt" 2>&1 |
    grep -E "elapsed|time =|whole process" | tail -3 | tr '\n' ' '
  echo
done

echo "== two hours, the speed put back every ten minutes"
"$game" --headless --assets "$root/assets" --script "$root/bench/scripts/soak_two_hours.txt" | paste - - - -

[ "${1:-}" = quick ] && exit 0
echo "== benchmarks"
"$build/bench/morvalon_bench" --benchmark_min_time=0.5 --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true
