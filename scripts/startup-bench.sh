#!/usr/bin/env bash
# The game's start against a bare SDL2 program with the same window sequence, under Xvfb at
# 800x600x16: time from exec to the first frame shown, and the memory held a second later in
# the menu. Targets: at most 1.5x the bare program's start, at most 30 MiB resident.
# Usage: scripts/startup-bench.sh [RUNS]   (builds build/ unless SPACEBATTLE_BENCH_BUILD names one)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-10}"
dir="${SPACEBATTLE_BENCH_BUILD:-build}"
scripts/build.sh "$dir" -DSPACEBATTLE_BENCHMARKS=ON >/dev/null
display=":$((200 + RANDOM % 100))"
Xvfb "$display" -screen 0 800x600x16 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    DISPLAY="$display" xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
# No sound device on either side: the game's start, not the sound server's, is measured.
DISPLAY="$display" SDL_AUDIODRIVER=dummy "$dir/bench/startup_bench" "$runs" 1.5 30 \
    -- "$dir/spacebattle" -- "$dir/bench/bare_window"
