#!/usr/bin/env bash
# The menu full screen at the desktop's own resolution on the screens players have: wherever the
# enlargement falls, the menu's plain blue areas stay one colour (no stripes at the seams) and
# the Exit button's silver fill too.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

# How many colours a W x H area at X Y of a screenshot holds.
colours() { # shot x y w h
    convert "$1" -crop "$4x$5+$2+$3" +repage -unique-colors -format "%w" info:
}

for geometry in 1280x800 1366x768 1600x900 1280x1024 1680x1050 1920x1200 1600x901 1333x1000; do
    IFS=x read -r width height <<<"$geometry"
    e2e_start_xvfb "${geometry}x24"
    e2e_start_game --fullscreen=desktop
    # The field as the game places it: the largest 4:3 that fits, centred.
    if ((width * 3 > height * 4)); then
        fh=$height fw=$((height * 4 / 3))
    else
        fw=$width fh=$((width * 3 / 4))
    fi
    fx=$(((width - fw) / 2)) fy=$(((height - fh) / 2))
    at() { echo $((fx + $1 * fw / 800)) $((fy + $2 * fh / 600)); } # surface -> screen
    e2e_move "$fx" "$fy" # the pointer in the top-left corner, out of the areas looked at
    read -r ex ey <<<"$(e2e_button_fill Exit)"
    e2e_wait_rgb $(at "$ex" "$ey") 192 192 192 "menu-$geometry" >/dev/null
    shot="$E2E_SHOTS/menu-$geometry.png"
    # The right half and the lowest third of the menu hold nothing but blue.
    read -r rx ry <<<"$(at 400 0)"
    read -r bx by <<<"$(at 0 350)"
    right=$(colours "$shot" "$rx" "$ry" $((fx + fw - rx)) "$fh")
    bottom=$(colours "$shot" "$bx" "$by" "$fw" $((fy + fh - by)))
    [ "$right" = 1 ] || e2e_fail "$geometry: the menu's right half has $right colours (see $shot)"
    [ "$bottom" = 1 ] || e2e_fail "$geometry: the menu's lowest third has $bottom colours (see $shot)"
    e2e_log "$geometry: plain areas of one colour"
    kill "$GAME_PID"
    e2e_wait_exit 5
done
e2e_log "passed; screenshots in $E2E_SHOTS"
