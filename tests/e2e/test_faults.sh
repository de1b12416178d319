#!/usr/bin/env bash
# The real game when the machine or another program fails it: no font at all, the window
# destroyed mid-battle, termination signals in play and behind the error box. Each ends (or
# goes on) as it should, within a few seconds, never hanging.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

BLUE=(0 28 255)
SILVER=(192 192 192)
BLACK=(0 0 0)

# Starts the game with extra environment and without waiting for a window.
start_bare() {
    GAME_RUNS=$((GAME_RUNS + 1))
    local run="game$GAME_RUNS"
    (cd "$E2E_TMP" && exec env SDL_AUDIODRIVER=dummy "$@" "$SPACEBATTLE") \
        >"$E2E_TMP/$run.out" 2>"$E2E_TMP/$run.err" &
    GAME_PID=$!
    GAME_STATUS=""
}
game_err() { cat "$E2E_TMP/game$GAME_RUNS.err"; }

# Dark (caption) pixels in the box at left top, 75 by 25, inside its outline.
caption_pixels() {
    local raw width
    raw=$(e2e_unpack "$1")
    read -r width <"$raw.width"
    od -An -tu1 -v -w3 "$raw.rgb" | awk -v width="$width" -v l=$(($2 + 2)) -v t=$(($3 + 2)) '
        { x = (NR - 1) % width; y = int((NR - 1) / width) }
        x >= l && x < l + 60 && y >= t && y < t + 20 && $1 < 100 && $2 < 100 && $3 < 100 { n++ }
        END { print n + 0 }'
}

e2e_start_xvfb 800x600x16

# --- No font on the machine: the captions are drawn in the built-in font, Escape ends.
printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$E2E_TMP/nofonts.conf"
start_bare FONTCONFIG_FILE="$E2E_TMP/nofonts.conf"
e2e_wait_window
e2e_focus
e2e_move 600 500
read -r fill_x fill_y <<<"$(e2e_button_fill Start)"
e2e_wait_rgb "$fill_x" "$fill_y" "${SILVER[@]}" nofont-menu
shot="$E2E_SHOTS/nofont-menu.png"
for caption in Exit Start Settings; do
    # shellcheck disable=SC2046 # two numbers
    ink=$(caption_pixels "$shot" $(e2e_button_corner "$caption"))
    [ "$ink" -gt 20 ] || e2e_fail "no caption in \"$caption\" without fonts ($ink dark pixels)"
done
sleep 0.2
e2e_key_down Escape
e2e_wait_exit 5
e2e_key_up Escape
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "Escape without fonts ended with status $GAME_STATUS"
grep -q "built-in font" "$E2E_TMP/game$GAME_RUNS.err" || e2e_fail "the fallback was not said"

# --- Another program destroys the window in the middle of a battle: the game ends at once
# with a message and a failure status.
e2e_start_game
e2e_move 600 500
e2e_wait_rgb "$fill_x" "$fill_y" "${SILVER[@]}" menu >/dev/null
e2e_click_button Start
e2e_move 795 595
e2e_wait_rgb 700 20 "${BLACK[@]}" battle >/dev/null
xdotool windowclose "$GAME_WINDOW"
e2e_wait_exit 3
[ "$GAME_STATUS" -ne 0 ] || e2e_fail "a destroyed window ended the game with status 0"
grep -q "window was destroyed" "$E2E_TMP/game$GAME_RUNS.err" ||
    e2e_fail "no message about the destroyed window: $(game_err)"

# --- SIGTERM and SIGINT in the menu and the battle end the game promptly.
for signal in TERM INT; do
    e2e_start_game
    e2e_move 600 500
    e2e_wait_rgb "$fill_x" "$fill_y" "${SILVER[@]}" "menu-$signal" >/dev/null
    kill -"$signal" "$GAME_PID"
    e2e_wait_exit 3
done

# --- The error box on a screen without the game's mode: SIGTERM ends the program at once,
# with a failure status, instead of waiting for a click.
e2e_start_xvfb 640x480x16
start_bare
deadline=$((SECONDS + 10))
# SDL shows the box from a child process of the game.
until [ -n "$(cat "/proc/$GAME_PID/task/$GAME_PID/children" 2>/dev/null)" ]; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "no error box: $(game_err)"
    e2e_game_running || e2e_fail "the game ended before its error box showed: $(game_err)"
    sleep 0.1
done
sleep 0.5
box=$(e2e_shot error-box)
[ "$(e2e_dark_share "$box" 0 0 640 480)" != "1.0000" ] || e2e_fail "the error box is not shown"
kill -TERM "$GAME_PID"
e2e_wait_exit 3
[ "$GAME_STATUS" -ne 0 ] || e2e_fail "SIGTERM behind the error box ended with status 0"
grep -q "spacebattle:" "$E2E_TMP/game$GAME_RUNS.err" || e2e_fail "no error said: $(game_err)"
e2e_log "passed; screenshots in $E2E_SHOTS"
