#!/usr/bin/env bash
# Runs the real game under Xvfb (800x600x16, or the geometry given) for a fixed time in the main
# menu and then in a battle with keys held, and reports the CPU time the game's process used (user + system, all
# its threads, from /proc/PID/stat) as a share of one core. The loop must pace itself to the
# display's refresh rather than spin: each share should stay under 10%.
#
#   scripts/cpu-usage.sh [SECONDS] [GEOMETRY]   # seconds per phase, default 10; e.g. 1920x1080x24
#
# On a screen larger than 800x600 the game's picture is enlarged to the screen's height, so the
# pointer goes where the enlarged buttons are.
#
# SPACEBATTLE may name the game binary; otherwise build/ is built and its game used.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-10}
geometry=${2:-800x600x16}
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

IFS=x read -r width height _ <<<"$geometry"
# Where surface pixel X Y shows: the picture as large as fits with its shape kept, centred.
if [ $((width * 600)) -gt $((height * 800)) ]; then
    field_width=$((height * 800 / 600)) field_height=$height
else
    field_width=$width field_height=$((width * 600 / 800))
fi
at() {
    echo $(((width - field_width) / 2 + $1 * field_width / 800)) \
        $(((height - field_height) / 2 + $2 * field_height / 600))
}

e2e_start_xvfb "$geometry"
e2e_start_game
read -r x y <<<"$(at 50 50)"
e2e_wait_rgb "$x" "$y" 0 28 255 menu # the menu's blue
read -r px py <<<"$(at 400 450)"
e2e_move "$px" "$py"
measure menu

read -r px py <<<"$(at $(e2e_button_centre Start))"
e2e_click "$px" "$py"
e2e_wait_rgb "$x" "$y" 0 0 0 battle
# Player 1 speeds up, turns and fires; player 2 fires; player 3 turns; player 4 slows down.
held=(w d Shift_L h Left KP_5)
for key in "${held[@]}"; do e2e_key_down "$key"; done
measure battle
for key in "${held[@]}"; do e2e_key_up "$key"; done

# Escape leaves the battle; a fresh press closes the game from the menu.
e2e_key_down Escape
e2e_wait_rgb "$x" "$y" 0 28 255 back
e2e_key_up Escape
sleep 0.2
e2e_key_down Escape
e2e_expect_exit 0
e2e_key_up Escape
exit "$failed"
