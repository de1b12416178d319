#!/usr/bin/env bash
# The main menu and the settings screen of the real game on an 800x600 16-bit X screen:
# looks, hover and hold colours, Settings and Back, and both ways out (Escape, Exit).
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

BLUE=(0 28 255) # the menus' background, raw pixel value 255 read as 5-6-5
SILVER=(192 192 192)
GRAY=(128 128 128)
GREEN=(0 128 0)
RED=(255 0 0)

# Boxes by their top-left corner, from the game's own table; all are 75 by 25.
read -r -a EXIT_BOX <<<"$(e2e_button_corner Exit)"
read -r -a START_BOX <<<"$(e2e_button_corner Start)"
read -r -a SETTINGS_BOX <<<"$(e2e_button_corner Settings)"
read -r -a BACK_BOX <<<"$(e2e_button_corner Back)"
read -r -a PLAYER1_BOX <<<"$(e2e_button_corner Player1)"
[ "$(e2e_button_field Start 5)x$(e2e_button_field Start 6)" = 75x25 ] || e2e_fail "Start is not 75x25"
# A point inside a box, clear of its caption and of the pointer in these runs.
inside() { echo $(($1 + 72)) $(($2 + 22)); }
read -r -a EXIT_IN <<<"$(inside "${EXIT_BOX[@]}")"
read -r -a START_IN <<<"$(inside "${START_BOX[@]}")"
read -r -a SETTINGS_IN <<<"$(inside "${SETTINGS_BOX[@]}")"
read -r -a PLAYER1_IN <<<"$(inside "${PLAYER1_BOX[@]}")"

expect_box() { # shot left top R G B what: fill, whole outline, caption inside the box
    local shot=$1 left=$2 top=$3 what=$7
    e2e_expect_rgb "$shot" $((left + 72)) $((top + 22)) "$4" "$5" "$6" "$what fill"
    e2e_expect_rgb "$shot" "$left" "$top" "${GRAY[@]}" "$what outline"
    e2e_expect_rgb "$shot" $((left + 74)) $((top + 24)) "${GRAY[@]}" "$what outline"
    e2e_expect_rgb "$shot" $((left + 75)) $((top + 25)) "${BLUE[@]}" "$what surroundings"
    # Black letters where the caption goes, and none at the box's right end.
    local ink
    ink=$(e2e_dark_share "$shot" $((left + 5)) $((top + 5)) 60 14)
    e2e_greater "$ink" 0.03 || e2e_fail "$what has no caption (dark share $ink)"
    ink=$(e2e_dark_share "$shot" $((left + 66)) $((top + 2)) 7 21)
    [ "$ink" = 0.0000 ] || e2e_fail "$what caption runs over its box (dark share $ink)"
}

expect_gone() { # shot left top what
    e2e_expect_rgb "$1" $(($2 + 72)) $(($3 + 22)) "${BLUE[@]}" "$4 (should be gone)"
}

e2e_start_xvfb 800x600x16

# --- First run: look, hover, hold, Settings, Back, Escape.
e2e_start_game
e2e_move 600 500 # clear of every button
# Silver comes from the second frame on, once the menu's entry step has set the canvas.
e2e_wait_rgb "${EXIT_IN[@]}" "${SILVER[@]}" menu
shot="$E2E_SHOTS/menu.png"
for point in "0 0" "50 50" "400 200" "799 599" "250 312"; do
    read -r x y <<<"$point"
    e2e_expect_rgb "$shot" "$x" "$y" "${BLUE[@]}" background
done
expect_box "$shot" "${EXIT_BOX[@]}" "${SILVER[@]}" Exit
expect_box "$shot" "${START_BOX[@]}" "${SILVER[@]}" Start
expect_box "$shot" "${SETTINGS_BOX[@]}" "${SILVER[@]}" Settings
# The pointer picture is drawn over the frame where the pointer is, once the game has had the
# move (a slow start may show the menu first).
pointer_shown() { ! e2e_near "$(e2e_rgb "$(e2e_shot menu-pointer)" 600 500)" "${BLUE[*]}"; }
for _ in $(seq 100); do
    pointer_shown && break
    sleep 0.05
done
pointer_shown || e2e_fail "no pointer picture at the pointer"
e2e_expect_rgb "$shot" 620 500 "${BLUE[@]}" "beside the pointer"

e2e_move_to_button Start
e2e_wait_rgb "${START_IN[@]}" "${GREEN[@]}" hover
expect_box "$E2E_SHOTS/hover.png" "${EXIT_BOX[@]}" "${SILVER[@]}" "Exit while Start is hovered"
e2e_expect_rgb "$E2E_SHOTS/hover.png" "${SETTINGS_IN[@]}" "${SILVER[@]}" \
    "Settings while Start is hovered"

# Held on Start: red. Dragged off and released elsewhere: no battle.
e2e_mouse_down 1
e2e_wait_rgb "${START_IN[@]}" "${RED[@]}" held
e2e_move 250 200
e2e_wait_rgb "${START_IN[@]}" "${SILVER[@]}" dragged-off
e2e_mouse_up 1
sleep 0.3
shot=$(e2e_shot released-off)
e2e_expect_rgb "$shot" 50 50 "${BLUE[@]}" "menu background after a release off Start"
expect_box "$shot" "${START_BOX[@]}" "${SILVER[@]}" "Start after a release off it"

e2e_click_button Settings
e2e_wait_rgb "${PLAYER1_IN[@]}" "${SILVER[@]}" settings
shot="$E2E_SHOTS/settings.png"
expect_box "$shot" "${BACK_BOX[@]}" "${SILVER[@]}" Back
expect_box "$shot" "${PLAYER1_BOX[@]}" "${SILVER[@]}" Player1
expect_gone "$shot" "${START_BOX[@]}" Start
expect_gone "$shot" "${SETTINGS_BOX[@]}" Settings
e2e_expect_rgb "$shot" 50 50 "${BLUE[@]}" "settings background"

# "Back" lies where "Exit" is: the menu comes back with Exit hovered, and the game goes on.
e2e_click_button Back
e2e_wait_rgb "${PLAYER1_IN[@]}" "${BLUE[@]}" back
sleep 0.5
e2e_game_running || e2e_fail "Back ended the game"
shot=$(e2e_shot back-resting)
e2e_expect_rgb "$shot" "${EXIT_IN[@]}" "${GREEN[@]}" "Exit under the resting pointer"
expect_box "$shot" "${START_BOX[@]}" "${SILVER[@]}" "Start after Back"

e2e_key_down Escape
e2e_expect_exit 0
e2e_key_up Escape

# --- Second run: Exit.
e2e_start_game
e2e_move 600 500
e2e_wait_rgb "${EXIT_IN[@]}" "${SILVER[@]}" menu2
e2e_click_button Exit
e2e_expect_exit 0

e2e_log "passed; screenshots in $E2E_SHOTS"
