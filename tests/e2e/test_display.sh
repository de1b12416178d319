#!/usr/bin/env bash
# The game window on real X servers: full screen at 800x600, the 800x600 surface enlarged onto a
# larger 24-bit screen with the pointer mapped onto it, the error for a screen too small, and
# a clean failure with no X server at all.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

BLUE=(0 28 255)
BLACK=(0 0 0)
GREEN=(0 128 0)
MESSAGE="Display mode cannot be changed (800x600 16bit)"

window_geometry() { # prints "WIDTHxHEIGHT+X+Y" of the game's visible window
    local window
    window=$(xdotool search --onlyvisible --name '^GameForm$' | tail -n 1)
    xwininfo -id "$window" | awk '/-geometry/ {print $2}'
}

# --- No X server: a message and a non-zero exit, not a crash.
status=0
DISPLAY=":999" SDL_AUDIODRIVER=dummy "$SPACEBATTLE" >"$E2E_TMP/nox.out" 2>"$E2E_TMP/nox.err" || status=$?
[ "$status" -eq 1 ] || e2e_fail "with no X server the game exited with $status, want 1"
grep -q "cannot open the display" "$E2E_TMP/nox.err" || e2e_fail "no message without an X server"

# --- 800x600 at 16 bits: the very mode asked for, full screen, frames presented.
e2e_start_xvfb 800x600x16
e2e_start_game
[ "$(window_geometry)" = "800x600+0+0" ] || e2e_fail "window is $(window_geometry), want 800x600+0+0"
window=$(xdotool search --onlyvisible --name '^GameForm$' | tail -n 1)
[ "$(xdotool getwindowname "$window")" = GameForm ] || e2e_fail "window title"
# The window carries the game's own 64-pixel icon (width and height lead the ARGB data).
icon=$(xprop -id "$window" _NET_WM_ICON | grep -m 1 "Icon (" || true)
[[ "$icon" == *"Icon (64 x 64)"* ]] || e2e_fail "the window has no 64x64 icon: ${icon:0:80}"
e2e_move 600 500
e2e_wait_rgb 5 5 "${BLUE[@]}" full-800x600 >/dev/null
shot="$E2E_SHOTS/full-800x600.png"
e2e_expect_rgb "$shot" 795 595 "${BLUE[@]}" "bottom-right corner"
e2e_key_down Escape # held: the game samples keys once a frame
e2e_wait_exit 10
e2e_key_up Escape
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "Escape ended the game with status $GAME_STATUS"
kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null || true; XVFB_PID=""

# --- 1024x768 at 24 bits: that mode is taken and the surface enlarged to fill it (1.28x).
e2e_start_xvfb 1024x768x24
e2e_start_game
[ "$(window_geometry)" = "1024x768+0+0" ] || e2e_fail "window is $(window_geometry), want 1024x768+0+0"
e2e_move 1020 20
e2e_wait_rgb 5 5 "${BLUE[@]}" enlarged >/dev/null
shot="$E2E_SHOTS/enlarged.png"
e2e_expect_rgb "$shot" 0 0 "${BLUE[@]}" "first screen pixel"
e2e_expect_rgb "$shot" 1023 767 "${BLUE[@]}" "last screen pixel"
# The pointer over "Start" lights it: screen pixels map onto the surface's.
read -r start_x start_y <<<"$(e2e_button_centre Start)"
read -r start_left start_top <<<"$(e2e_button_corner Start)"
e2e_move $((start_x * 128 / 100)) $((start_y * 128 / 100))
e2e_wait_rgb $(((start_left + 72) * 128 / 100)) $(((start_top + 22) * 128 / 100)) "${GREEN[@]}" \
    enlarged-hover >/dev/null
e2e_key_down Escape # held: the game samples keys once a frame
e2e_wait_exit 10
e2e_key_up Escape
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "Escape ended the game with status $GAME_STATUS"
kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null || true; XVFB_PID=""

# --- 640x480 only: the error box, dismissed with Return as a user would, then a failed exit.
e2e_start_xvfb 640x480x24
(cd "$E2E_TMP" && SDL_AUDIODRIVER=dummy exec "$SPACEBATTLE") >"$E2E_TMP/game-small.out" \
    2>"$E2E_TMP/game-small.err" &
GAME_PID=$!
box=""
deadline=$((SECONDS + 20))
while [ -z "$box" ]; do
    e2e_game_running || e2e_fail "the game ended without showing its error box"
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "no error box"
    # The box is a plain X window that xdotool's name search does not see.
    box=$(xwininfo -root -tree | awk '/"Space Battle"/ {print $1; exit}' || true)
    [ -n "$box" ] || sleep 0.1
done
e2e_shot error-box >/dev/null
sleep 0.5
e2e_game_running || e2e_fail "the game ended before the box was dismissed"
xdotool windowfocus --sync "$box" key Return
e2e_wait_exit 10
[ "$GAME_STATUS" -ne 0 ] || e2e_fail "a failed display set-up exited with status 0"
[ "$GAME_STATUS" -lt 128 ] || e2e_fail "the game died of a signal ($GAME_STATUS)"
grep -qF "$MESSAGE" "$E2E_TMP/game-small.err" || e2e_fail "standard error lacks \"$MESSAGE\""
e2e_log "ok"
