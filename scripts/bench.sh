#!/usr/bin/env bash
# Builds the game and runs the benchmark program: a battle frame at full load against its floor,
# our frame draw against plain SDL blits, a menu frame, the mixer and the contact test, each
# printed as a ratio against its yardstick and target; then the start-up time and memory against
# a bare SDL2 program (scripts/startup-bench.sh). Exits non-zero when a target is missed.
# Extra arguments go to the benchmark (e.g. --benchmark_filter=Battle).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${SPACEBATTLE_BENCH_BUILD:-build}"
scripts/build.sh "$dir" -DSPACEBATTLE_BENCHMARKS=ON >/dev/null
# No screen and no sound are needed: the frames go to a 16-bit surface through SDL's software
# renderer, and nothing is played.
status=0
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$dir/bench/spacebattle_bench" "$@" || status=$?
# The start-up figures need an X server.
if command -v Xvfb >/dev/null; then
    SPACEBATTLE_BENCH_BUILD="$dir" scripts/startup-bench.sh || status=$?
fi
exit "$status"
