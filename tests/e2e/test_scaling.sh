#!/usr/bin/env bash
# The game on large 24-bit screens with a window manager (openbox), as on today's desktops: the
# menu enlarged to the screen's height with its shape kept, centred, with dim marks at the
# field's edges; a click on the enlarged "Start" starts the battle; --window opens a window
# that Alt+Enter turns full screen and back while the battle goes on; --fullscreen=desktop
# shows the same enlarged picture.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

BLUE=(0 28 255)
BLACK=(0 0 0)
EDGE=(56 56 56)

command -v openbox >/dev/null || e2e_fail "openbox is missing; run scripts/setup.sh"

start_screen() { # geometry: Xvfb with openbox managing its windows
    e2e_start_xvfb "$1"
    openbox --sm-disable >"$E2E_TMP/openbox.log" 2>&1 &
    local deadline=$((SECONDS + 10))
    # openbox owns the WM_S0 selection once it manages the screen.
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "openbox did not start"
        sleep 0.1
    done
}

window_geometry() { # prints "WIDTH HEIGHT X Y" of the game's client area on the screen
    e2e_find_window
    xwininfo -id "$GAME_WINDOW" |
        awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
             /^  Width/ {w = $NF} /^  Height/ {h = $NF} END {print w, h, x, y}'
}

# Escape leaves the battle, and a fresh press closes the game from the menu.
leave_and_exit() { # x y: a point that shows the menu's blue
    e2e_key_down Escape
    local deadline=$((SECONDS + 10))
    while e2e_game_running; do
        shot=$(e2e_shot leaving)
        e2e_near "$(e2e_rgb "$shot" "$1" "$2")" "${BLUE[*]}" && break
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "Escape did not leave the battle"
        sleep 0.05
    done
    e2e_key_up Escape
    if e2e_game_running; then
        sleep 0.2
        e2e_key_down Escape
        e2e_wait_exit 10
        e2e_key_up Escape
    else
        e2e_wait_exit 1
    fi
    [ "$GAME_STATUS" -eq 0 ] || e2e_fail "Escape ended the game with status $GAME_STATUS"
}

# Whether two screenshots differ inside a W x H area at X Y.
area_changed() { # shot1 shot2 x y w h
    local differing
    differing=$(compare -metric AE -extract "$5x$6+$3+$4" "$1" "$2" null: 2>&1 || true)
    [ "${differing%% *}" != 0 ]
}

for geometry in 1920x1080x24 2560x1440x24; do
    IFS=x read -r width height _ <<<"$geometry"
    field=$((height * 4 / 3))    # the field fills the height
    left=$(((width - field) / 2)) # centred
    whole=$((height / 600))       # the whole-number part of the enlargement: the marks' width
    at() { echo $((left + $1 * height / 600)) $(($2 * height / 600)); } # surface -> screen
    name=${geometry%x24}

    # --- Full screen: the menu over the whole height, marks just outside the field.
    start_screen "$geometry"
    e2e_start_game
    read -r gw gh gx gy <<<"$(window_geometry)"
    [ "$gw x $gh" = "$width x $height" ] || e2e_fail "full screen window is ${gw}x$gh"
    e2e_move $((width - 2)) $((height - 2)) # the pointer out of the field
    # The first frame can come before the menu has set its colours: wait for a silver "Exit".
    read -r ex ey <<<"$(at $(e2e_button_fill Exit))"
    e2e_wait_rgb "$ex" "$ey" 192 192 192 "menu-$name" >/dev/null
    shot="$E2E_SHOTS/menu-$name.png"
    for point in "$left 0" "$((left + field - 1)) 0" "$left $((height - 1))" \
        "$((left + field - 1)) $((height - 1))" "$((width / 2)) $((height / 2))"; do
        read -r x y <<<"$point"
        e2e_expect_rgb "$shot" "$x" "$y" "${BLUE[@]}" "field"
    done
    for x in $((left - 1)) $((left - whole)) $((left + field)) $((left + field + whole - 1)); do
        e2e_expect_rgb "$shot" "$x" $((height / 2)) "${EDGE[@]}" "edge mark" 6
    done
    e2e_expect_rgb "$shot" $((left - whole - 1)) $((height / 2)) "${BLACK[@]}" "left of the mark"
    e2e_expect_rgb "$shot" $((left + field + whole)) $((height / 2)) "${BLACK[@]}" "right of the mark"
    e2e_expect_rgb "$shot" 0 0 "${BLACK[@]}" "screen corner"
    # "Exit" drawn enlarged: silver inside, blue just beyond its lower right corner.
    e2e_expect_rgb "$shot" "$ex" "$ey" 192 192 192 "enlarged Exit"
    read -r x y <<<"$(at $(($(e2e_button_field Exit 3) + $(e2e_button_field Exit 5) + 1)) \
        $(($(e2e_button_field Exit 4) + $(e2e_button_field Exit 6) + 1)))"
    e2e_expect_rgb "$shot" "$x" "$y" "${BLUE[@]}" "beside the enlarged Exit"
    # The pointer over the enlarged "Start" lights it; a click starts the battle.
    read -r x y <<<"$(at $(e2e_button_centre Start))"
    e2e_move "$x" "$y"
    read -r hx hy <<<"$(at $(e2e_button_fill Start))"
    e2e_wait_rgb "$hx" "$hy" 0 128 0 "hover-$name" >/dev/null
    xdotool click 1
    read -r bx by <<<"$(at 400 550)"
    e2e_wait_rgb "$bx" "$by" "${BLACK[@]}" "battle-$name" >/dev/null
    e2e_expect_rgb "$E2E_SHOTS/battle-$name.png" $((left - 1)) 5 "${EDGE[@]}" "battle's edge mark" 6
    read -r mx my <<<"$(at 50 50)"
    leave_and_exit "$mx" "$my"

    # --- A window: 4:3 at 80% of the screen's height (no whole multiple comes close on these
    # screens), the picture enlarged sharply into it.
    win_h=$((height * 4 / 5))
    win_w=$((win_h * 4 / 3))
    # Surface pixel -> the centre of its enlarged area in the window, on the screen.
    win() { echo $((gx + (2 * $1 + 1) * win_h / 1200)) $((gy + (2 * $2 + 1) * win_h / 1200)); }
    e2e_start_game --window
    read -r gw gh gx gy <<<"$(window_geometry)"
    [ "$gw x $gh" = "$win_w x $win_h" ] || e2e_fail "window is ${gw}x$gh, want ${win_w}x$win_h"
    [ "$(xdotool getwindowname "$GAME_WINDOW")" = GameForm ] || e2e_fail "window title"
    e2e_move $(win 5 500)
    e2e_wait_rgb $((gx + 5)) $((gy + 5)) "${BLUE[@]}" "window-$name" >/dev/null
    read -r sx sy <<<"$(e2e_button_centre Start)"
    e2e_click $(win "$sx" "$sy")
    e2e_wait_rgb $(win 400 550) "${BLACK[@]}" "window-battle-$name" >/dev/null
    held=(w d Shift_L h Left KP_5) # ships speed up, turn and fire: the picture keeps changing
    for key in "${held[@]}"; do e2e_key_down "$key"; done

    xdotool key alt+Return
    deadline=$((SECONDS + 10))
    until [ "$(window_geometry | cut -d' ' -f1,2)" = "$width $height" ]; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "Alt+Enter did not make the window full screen"
        sleep 0.1
    done
    e2e_focus
    sleep 0.5
    first=$(e2e_shot "alt-enter-full-$name")
    sleep 0.5
    second=$(e2e_shot "alt-enter-full-later-$name")
    e2e_expect_rgb "$second" "$bx" "$by" "${BLACK[@]}" "battle field, full screen"
    e2e_expect_rgb "$second" $((left - 1)) 5 "${EDGE[@]}" "edge mark, full screen" 6
    area_changed "$first" "$second" "$left" 0 "$field" "$height" ||
        e2e_fail "the battle stood still after Alt+Enter"

    xdotool key alt+Return
    deadline=$((SECONDS + 10))
    until [ "$(window_geometry | cut -d' ' -f1,2)" = "$win_w $win_h" ]; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "Alt+Enter did not bring the window back"
        sleep 0.1
    done
    e2e_focus
    read -r gw gh gx gy <<<"$(window_geometry)"
    sleep 0.5
    first=$(e2e_shot "alt-enter-window-$name")
    sleep 0.5
    second=$(e2e_shot "alt-enter-window-later-$name")
    e2e_expect_rgb "$second" $(win 400 550) "${BLACK[@]}" "battle field, window again"
    area_changed "$first" "$second" "$gx" "$gy" "$gw" "$gh" ||
        e2e_fail "the battle stood still after the second Alt+Enter"
    for key in "${held[@]}"; do e2e_key_up "$key"; done
    leave_and_exit $(win 50 50)

    # --- Full screen at the desktop's own resolution: the same enlarged picture.
    e2e_start_game --fullscreen=desktop
    read -r gw gh gx gy <<<"$(window_geometry)"
    [ "$gw x $gh" = "$width x $height" ] || e2e_fail "desktop full screen is ${gw}x$gh"
    e2e_move $((width - 2)) $((height - 2))
    e2e_wait_rgb "$left" 0 "${BLUE[@]}" "desktop-$name" >/dev/null
    e2e_expect_rgb "$E2E_SHOTS/desktop-$name.png" $((left - 1)) 5 "${EDGE[@]}" "edge mark" 6
    e2e_expect_rgb "$E2E_SHOTS/desktop-$name.png" $((left + field - 1)) $((height - 1)) \
        "${BLUE[@]}" "field's last pixel"
    leave_and_exit "$mx" "$my"
done
e2e_log "passed; screenshots in $E2E_SHOTS"
