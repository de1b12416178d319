#!/usr/bin/env bash
# Runs the real game under Xvfb (800x600x16) for a fixed time in the main menu and then in a
# battle with keys held, and reports the CPU time the game's process used (user + system, all
# its threads, from /proc/PID/stat) as a share of one core. The loop must pace itself to the
# display's refresh rather than spin: each share should stay under 10%.
#
#   scripts/cpu-usage.sh [SECONDS]     # seconds per phase, default 10
#
# SPACEBATTLE may name the game binary; otherwise build/ is built and its game used.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
limit_percent=10

if [ -z "${SPACEBATTLE:-}" ]; then
    scripts/build.sh build >/dev/null
    SPACEBATTLE=$PWD/build/spacebattle
fi
export SPACEBATTLE

# shellcheck source=../tests/e2e/lib.sh
source tests/e2e/lib.sh

clock_ticks=$(getconf CLK_TCK)

# User plus system time of a process so far, in clock ticks. The fields after the command
# name, which is in parentheses, start with the state (field 3): utime and stime are 14 and 15.
cpu_ticks() { sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }

failed=0
# Measures the game and the X server over $seconds and prints one line for phase $1.
measure() {
    local phase=$1 game0 game1 x0 x1 t0 t1
    game0=$(cpu_ticks "$GAME_PID")
    x0=$(cpu_ticks "$XVFB_PID")
    t0=$(date +%s.%N)
    sleep "$seconds"
    e2e_game_running || e2e_fail "the game ended during the $phase"
    game1=$(cpu_ticks "$GAME_PID")
    x1=$(cpu_ticks "$XVFB_PID")
    t1=$(date +%s.%N)
    local line
    line=$(awk -v g="$((game1 - game0))" -v x="$((x1 - x0))" -v hz="$clock_ticks" \
        -v t0="$t0" -v t1="$t1" -v phase="$phase" -v limit="$limit_percent" 'BEGIN {
            wall = t1 - t0
            share = 100 * g / hz / wall
            printf "%-7s game %5.1f%% of one core (%.2f s CPU in %.1f s), Xvfb %5.1f%%  %s\n",
                phase, share, g / hz, wall, 100 * x / hz / wall, share < limit ? "ok" : "OVER"
        }')
    echo "$line"
    case "$line" in *OVER) failed=1 ;; esac
}

e2e_start_xvfb 800x600x16
e2e_start_game
e2e_wait_rgb 50 50 0 28 255 menu # the menu's blue
e2e_move 400 450
measure menu

e2e_click 130 310 # "Start"
e2e_wait_rgb 50 50 0 0 0 battle
# Player 1 speeds up, turns and fires; player 2 fires; player 3 turns; player 4 slows down.
held=(w d Shift_L h Left KP_5)
for key in "${held[@]}"; do e2e_key_down "$key"; done
measure battle
for key in "${held[@]}"; do e2e_key_up "$key"; done

# Escape leaves the battle and, still held, closes the game from the menu.
e2e_key_down Escape
e2e_expect_exit 0
e2e_key_up Escape
exit "$failed"
