#!/usr/bin/env bash
# The setup program end to end. A file with bad lines: the messages at the top, Save asks before
# it writes over the file, then keeps the old one as .bak; the window at another size. The sound
# page's test shot, softer with the slider down; Quit with that change asks, and Stay stays. A
# window size typed digit by digit and stepped. Player 1's fire rebound to G by clicking and
# pressing, saved, the file holds it; Play saves, ends the setup program and starts the game
# with the file, and in a battle G fires (a shot is heard) while the old key, Left Shift, no
# longer does. Last, Quit with a change and Discard leaves the file as it was.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

SETUP=${SPACEBATTLE_SETUP:-$(dirname "$SPACEBATTLE")/spacebattle-setup}
[ -x "$SETUP" ] || e2e_fail "no $SETUP"

# Places in the setup window (800x600, the embedded font).
FIRE_BUTTON="160 115"
SAVE_BUTTON="67 571"
PLAY_BUTTON="195 571"
KEYS_PAGE="57 21"
SOUND_PAGE="273 21"
DISPLAY_PAGE="381 21"
CLASSIC_CHOICE="20 59"
WINDOW_CHOICE="20 123"
WIDTH_FIELD="215 155"
HEIGHT_FIELD="215 187"
WIDTH_PLUS="332 155"
QUIT_BUTTON="324 571"
# The question's buttons, on a window centred in the 800x600 setup window.
QUESTION_YES="241 325"
QUESTION_NO="399 325"
QUESTION_STAY="557 325"
TEST_BUTTON="490 59"
VOLUME_QUARTER="233 59"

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
audio_size() { stat -c %s "$(e2e_audio_file)" 2>/dev/null || echo 0; }
hold() {
    e2e_key_down "$1"
    sleep 0.6
    e2e_key_up "$1"
    sleep 0.4
}

# Starts the setup program on the file $1 and waits for its window.
start_setup() {
    GAME_RUNS=$((GAME_RUNS + 1))
    local run="game$GAME_RUNS" deadline=$((SECONDS + 20))
    (cd "$E2E_TMP" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/$run.raw" \
        exec "$SETUP" --settings "$1" --find "127.0.0.1:$((20000 + RANDOM % 20000))") >"$E2E_TMP/$run.out" 2>"$E2E_TMP/$run.err" &
    GAME_PID=$!
    setup_window=""
    until setup_window=$(xdotool search --onlyvisible --name '^Space Battle Setup$' 2>/dev/null | tail -n 1) &&
        [ -n "$setup_window" ]; do
        e2e_game_running || e2e_fail "the setup program ended before its window showed"
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "no setup window"
        sleep 0.1
    done
    xdotool windowfocus "$setup_window" 2>/dev/null || true
    sleep 0.5
}
# Waits for the setup program to end and checks its status.
expect_setup_exit() {
    local deadline=$((SECONDS + 10)) status=0
    while kill -0 "$GAME_PID" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the setup program did not end"
        sleep 0.1
    done
    wait "$GAME_PID" || status=$?
    GAME_PID=""
    [ "$status" = 0 ] || e2e_fail "the setup program ended with status $status"
}

e2e_start_xvfb 800x600x16

# --- A file with bad lines: named at the top and on standard error; in a smaller window the
# buttons stay at its foot; Save writes a clean file, Quit leaves.
bad="$E2E_TMP/bad/settings.toml"
mkdir -p "$(dirname "$bad")"
printf '[sound]\nvolume = 300\n[keys.player1]\nfire = "Warp"\n' >"$bad"
start_setup "$bad"
grep -q "settings.toml:2: sound.volume" "$E2E_TMP/game1.err" || e2e_fail "no message for line 2"
grep -q "settings.toml:4: keys.player1.fire" "$E2E_TMP/game1.err" || e2e_fail "no message for line 4"
shot=$(e2e_shot bad-file)
yellow=$(e2e_count_near "$shot" 255 230 76 29 0 0 800 80)
[ "$yellow" -gt 100 ] || e2e_fail "no messages at the top of the window ($yellow yellow pixels)"
xdotool windowsize "$setup_window" 640 480
sleep 0.5
shot=$(e2e_shot small-window)
size=$(xdotool getwindowgeometry "$setup_window" | sed -n 's/.*Geometry: //p')
[ "$size" = "640x480" ] || e2e_fail "the setup window is $size after resizing to 640x480"
silver=$(e2e_count_near "$shot" 192 192 192 29 0 440 800 30)
[ "$silver" -gt 2000 ] || e2e_fail "no buttons at the foot of the smaller window ($silver silver pixels)"
before=$(cat "$bad")
click_setup "67 451"
e2e_shot overwrite-question >/dev/null
[ "$(cat "$bad")" = "$before" ] || e2e_fail "Save wrote over a file it could not read without asking"
# "Save anyway", on the question centred in the 640x480 window.
click_setup "163 289"
grep -q "Warp\|300" "$bad" && e2e_fail "Save kept the bad lines: $(cat "$bad")"
[ "$(cat "$bad.bak")" = "$before" ] || e2e_fail "Save kept no backup of the file it wrote over"
grep -qx "volume = 100" "$bad" || e2e_fail "Save did not write the default volume: $(cat "$bad")"
grep -A1 '^\[keys.player1\]' "$bad" | grep -qx 'fire = "Left Shift"' ||
    e2e_fail "Save did not write player 1's default fire: $(cat "$bad")"
click_setup "324 451"
expect_setup_exit
e2e_log "bad file: named, saved clean after asking; the window resized"

# --- Rebinding, saving and playing.
file="$E2E_TMP/chosen/settings.toml"
start_setup "$file"
e2e_shot setup >/dev/null

# The sound page's test shot: heard at full volume, and softer once the slider is pulled down.
peak_after() {
    od -An -td2 -v -w2 -j "$1" "$(e2e_audio_file)" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }'
}
click_setup "$SOUND_PAGE"
start=$(audio_size)
click_setup "$TEST_BUTTON"
sleep 0.6
loud=$(peak_after "$start")
[ "$loud" -gt 8000 ] || e2e_fail "the test shot at volume 100 peaks at $loud"
click_setup "$VOLUME_QUARTER"
start=$(audio_size)
click_setup "$TEST_BUTTON"
sleep 0.6
soft=$(peak_after "$start")
e2e_shot sound-page >/dev/null
[ "$soft" -gt 0 ] && [ $((soft * 2)) -lt "$loud" ] ||
    e2e_fail "the test shot at a quarter of the slider peaks at $soft, at full volume $loud"

# Quit with the volume changed asks; Stay keeps the window and the change.
click_setup "$QUIT_BUTTON"
sleep 0.5
e2e_game_running || e2e_fail "Quit with unsaved changes ended the setup program without asking"
e2e_shot unsaved-question >/dev/null
click_setup "$QUESTION_STAY"
e2e_game_running || e2e_fail "Stay ended the setup program"

# A window size typed digit by digit, then stepped.
click_setup "$DISPLAY_PAGE"
click_setup "$WINDOW_CHOICE"
click_setup "$WIDTH_FIELD"
xdotool key ctrl+a
xdotool type --delay 60 1024
click_setup "$HEIGHT_FIELD"
xdotool key ctrl+a
xdotool type --delay 60 768
xdotool key Return
click_setup "$WIDTH_PLUS"
e2e_shot window-size >/dev/null
click_setup "$KEYS_PAGE"

click_setup "$FIRE_BUTTON"
xdotool key g
sleep 0.3
e2e_shot rebound >/dev/null
click_setup "$SAVE_BUTTON"
[ -f "$file" ] || e2e_fail "Save wrote no $file"
grep -A1 '^\[keys.player1\]' "$file" | grep -qx 'fire = "G"' ||
    e2e_fail "the file does not give player 1 fire G: $(cat "$file")"
grep -qx "volume = 100" "$file" && e2e_fail "the file kept volume 100 after the slider moved"
grep -A3 '^\[display\]' "$file" | tr '\n' ' ' | grep -q 'mode = "window" width = 1184 height = 768' ||
    e2e_fail "the window size typed and stepped is not in the file: $(cat "$file")"
e2e_log "saved: player 1 fires with G, a 1184x768 window; test shot peaks $loud, softer $soft"

# The game plays full screen here, with the window's size kept for later.
click_setup "$DISPLAY_PAGE"
click_setup "$CLASSIC_CHOICE"
click_setup "$PLAY_BUTTON"
expect_setup_exit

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

# --- Quit with a change, and Discard: the file stays as it was.
kept=$(cat "$file")
start_setup "$file"
click_setup "$DISPLAY_PAGE"
click_setup "$WINDOW_CHOICE"
click_setup "$QUIT_BUTTON"
sleep 0.5
e2e_game_running || e2e_fail "Quit with unsaved changes ended the setup program without asking"
click_setup "$QUESTION_NO"
expect_setup_exit
[ "$(cat "$file")" = "$kept" ] || e2e_fail "Discard changed the file"
e2e_log "passed: Quit with a change asks, Discard keeps the file"
