#!/usr/bin/env bash
# The setup program end to end: player 1's fire rebound to G by clicking and pressing, saved,
# the file holds it; Play saves, ends the setup program and starts the game with the file, and
# in a battle G fires (a shot is heard) while the old key, Left Shift, no longer does.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

SETUP=${SPACEBATTLE_SETUP:-$(dirname "$SPACEBATTLE")/spacebattle-setup}
[ -x "$SETUP" ] || e2e_fail "no $SETUP"

# Places in the setup window (800x600, the embedded font): player 1's fire, Save, Play.
FIRE_BUTTON="160 115"
SAVE_BUTTON="67 571"
PLAY_BUTTON="195 571"

setup_window=""
click_setup() {
    xdotool mousemove --window "$setup_window" $1
    sleep 0.2 # the interface sees the pointer over the button before the press
    xdotool click 1
    sleep 0.3
}
# True when the run's sound has anything but silence after byte $1.
sound_after() {
    tail -c +"$(($1 + 1))" "$(e2e_audio_file)" | od -An -v -tx1 | awk '/[1-9a-f]/ { f = 1 } END { exit !f }'
}
audio_size() { stat -c %s "$(e2e_audio_file)"; }
hold() {
    e2e_key_down "$1"
    sleep 0.6
    e2e_key_up "$1"
    sleep 0.4
}

e2e_start_xvfb 800x600x16
file="$E2E_TMP/chosen/settings.toml"
GAME_RUNS=1
(cd "$E2E_TMP" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/game1.raw" \
    exec "$SETUP" --settings "$file") >"$E2E_TMP/game1.out" 2>"$E2E_TMP/game1.err" &
GAME_PID=$!
deadline=$((SECONDS + 20))
until setup_window=$(xdotool search --onlyvisible --name '^Space Battle Setup$' 2>/dev/null | tail -n 1) &&
    [ -n "$setup_window" ]; do
    e2e_game_running || e2e_fail "the setup program ended before its window showed"
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "no setup window"
    sleep 0.1
done
xdotool windowfocus "$setup_window" 2>/dev/null || true
sleep 0.5
e2e_shot setup >/dev/null

click_setup "$FIRE_BUTTON"
xdotool key g
sleep 0.3
e2e_shot rebound >/dev/null
click_setup "$SAVE_BUTTON"
[ -f "$file" ] || e2e_fail "Save wrote no $file"
grep -A1 '^\[keys.player1\]' "$file" | grep -qx 'fire = "G"' ||
    e2e_fail "the file does not give player 1 fire G: $(cat "$file")"
e2e_log "saved: player 1 fires with G"

setup_pid=$GAME_PID
click_setup "$PLAY_BUTTON"
deadline=$((SECONDS + 10))
while kill -0 "$setup_pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the setup program did not end after Play"
    sleep 0.1
done
wait "$setup_pid" || e2e_fail "the setup program ended with status $?"

# The game, started by the setup program: take it over as the run's game.
deadline=$((SECONDS + 20))
GAME_WINDOW=""
while [ -z "$GAME_WINDOW" ]; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "Play started no game"
    e2e_find_window
    [ -n "$GAME_WINDOW" ] || sleep 0.1
done
GAME_PID=$(xdotool getwindowpid "$GAME_WINDOW")
[ -n "$GAME_PID" ] || e2e_fail "no process for the game's window"
tr '\0' ' ' </proc/"$GAME_PID"/cmdline | grep -qF -- "--settings $file" ||
    e2e_fail "the game was not started with the file: $(tr '\0' ' ' </proc/"$GAME_PID"/cmdline)"
e2e_focus
e2e_move 600 500
read -r start_left start_top <<<"$(e2e_button_corner Start)"
e2e_wait_rgb $((start_left + 72)) $((start_top + 22)) 192 192 192 menu >/dev/null
e2e_click_button Start
e2e_move 795 595
e2e_wait_rgb 700 20 0 0 0 battle >/dev/null
sleep 0.5

before=$(audio_size)
hold shift
sleep 0.3
e2e_shot old-key >/dev/null
sound_after "$before" && e2e_fail "Left Shift still fires"
before=$(audio_size)
hold g
e2e_shot new-key >/dev/null
sound_after "$before" || e2e_fail "G fired no shot"

e2e_key_down Escape
sleep 0.12
e2e_key_up Escape
e2e_wait_rgb 5 5 0 28 255 menu-again >/dev/null
sleep 0.3
e2e_key_down Escape
sleep 0.12
e2e_key_up Escape
deadline=$((SECONDS + 10))
while kill -0 "$GAME_PID" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the game did not end"
    sleep 0.1
done
GAME_PID=""
e2e_log "passed: rebound by clicking and pressing, saved, played; G fires, Left Shift does not"
