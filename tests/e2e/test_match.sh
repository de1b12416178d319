#!/usr/bin/env bash
# A match in the real game: two players at the keyboard and two hard computer pilots
# (--match 2 --pilots 3:hard,4:hard, rounds of at most 30 s). The pilots' ships are named so;
# rounds end, by the last ship or by the time limit when the two hard pilots circle each other,
# and the standings show over the field, the next round starts with fresh ships, the match
# ends on the result page, and the menu comes back by itself.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

BLUE=(0 28 255)
SILVER=(192 192 192)
BLACK=(0 0 0)
PANEL_EDGE=(171 300)   # the standings' silver frame, on the field's black
RESULT_PANEL=(500 300) # the result's silver panel, where the menu shows its blue

e2e_start_xvfb 800x600x16
e2e_start_game --match 2 --round-seconds 30 --pilots 3:hard,4:hard
e2e_move 600 500
read -r start_left start_top <<<"$(e2e_button_corner Start)"
e2e_wait_rgb $((start_left + 72)) $((start_top + 22)) "${SILVER[@]}" menu >/dev/null

# --- Round 1: the round's title in silver over the black field; four ships.
e2e_click_button Start
e2e_move 795 595
e2e_wait_rgb 700 20 "${BLACK[@]}" round1 >/dev/null
sleep 0.3
shot=$(e2e_shot round1)
title=$(e2e_count_near "$shot" 192 192 192 8 330 15 140 40)
[ "$title" -gt 40 ] || e2e_fail "no round title in silver at the top ($title pixels)"
# Player 1 flies and fires a little; player 2 sits still.
e2e_key_down shift
e2e_key_down d
sleep 1.5
e2e_key_up d
e2e_key_up shift

# --- The round ends and the standings show: a silver frame, green rows.
e2e_wait_rgb "${PANEL_EDGE[@]}" "${SILVER[@]}" standings 120 >/dev/null
sleep 0.5
shot=$(e2e_shot standings)
rows=$(e2e_count_near "$shot" 0 128 0 8 195 255 430 100)
[ "$rows" -gt 200 ] || e2e_fail "no green standings rows ($rows pixels)"

# --- The next round: the frame goes and fresh ships fly (or, had one player won twice
# already, the result shows; with two round wins needed, a second round always comes).
e2e_wait_rgb "${PANEL_EDGE[@]}" "${BLACK[@]}" round2 10 >/dev/null
shot=$(e2e_shot round2)
e2e_expect_rgb "$shot" 5 5 "${BLACK[@]}" "the field of round 2"

# --- Rounds go on until a player has two; then the result page over the menus' blue.
deadline=$((SECONDS + 240))
while true; do
    shot=$(e2e_shot waiting)
    if e2e_near "$(e2e_rgb "$shot" 5 5)" "${BLUE[*]}" &&
        e2e_near "$(e2e_rgb "$shot" "${RESULT_PANEL[@]}")" "${SILVER[*]}"; then
        break
    fi
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "no result page within 240 s"
    e2e_game_running || e2e_fail "the game ended during the match"
    sleep 0.2
done
sleep 0.3
shot=$(e2e_shot result)
text=$(e2e_count_near "$shot" 0 0 0 8 175 165 450 260)
[ "$text" -gt 300 ] || e2e_fail "no black text on the result page ($text pixels)"

# --- The menu comes back by itself, and works.
e2e_wait_rgb "${RESULT_PANEL[@]}" "${BLUE[@]}" menu-again 10 >/dev/null
e2e_wait_rgb $((start_left + 72)) $((start_top + 22)) "${SILVER[@]}" menu-again >/dev/null
e2e_game_running || e2e_fail "the game ended instead of returning to the menu"

e2e_key_down Escape
e2e_wait_exit 10
e2e_key_up Escape
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "Escape on the menu ended the game with status $GAME_STATUS"
e2e_log "passed; screenshots in $E2E_SHOTS"
