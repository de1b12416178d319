#!/usr/bin/env bash
# The settings file on the real game. A bad file: the game names the bad line on standard
# error, starts on the defaults, plays and leaves the file as it was. A file with other keys
# (the laptop layout, player 1 firing with Space and turning right with G): Space and G drive
# player 1's ship, the recording starts with the keys, and it replays into the same screens,
# shots and last frame on a machine with no settings file. A window with its size from the file.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

REPLAY=${SPACEBATTLE_REPLAY:-$(dirname "$SPACEBATTLE")/spacebattle-replay}
[ -x "$REPLAY" ] || e2e_fail "no $REPLAY"

menu_up() {
    read -r start_left start_top <<<"$(e2e_button_corner Start)"
    e2e_wait_rgb $((start_left + 72)) $((start_top + 22)) 192 192 192 "$1" >/dev/null
}
escape() {
    e2e_key_down Escape
    sleep 0.12
    e2e_key_up Escape
}

e2e_start_xvfb 800x600x16

# --- A bad file, in the usual place.
mkdir -p "$XDG_CONFIG_HOME/spacebattle"
bad="$XDG_CONFIG_HOME/spacebattle/settings.toml"
printf '[sound]\nvolume = 300\n[keys.player1]\nfire = "Warp"\n' >"$bad"
before=$(md5sum <"$bad")
e2e_start_game
e2e_move 600 500
menu_up bad-file-menu
escape
e2e_expect_exit 0 10
grep -q "settings.toml:2: sound.volume" "$E2E_TMP/game1.err" || e2e_fail "no message for line 2"
grep -q "settings.toml:4: keys.player1.fire: no key is called \"Warp\"" "$E2E_TMP/game1.err" ||
    e2e_fail "no message for line 4"
[ "$(md5sum <"$bad")" = "$before" ] || e2e_fail "the game changed the settings file"
rm "$bad"

# --- Other keys, named with --settings.
mine="$E2E_TMP/mine.toml"
printf '[keys]\npreset = "laptop"\n[keys.player1]\nfire = "Space"\nright = "G"\n' >"$mine"
recording="$E2E_TMP/laptop.replay"
export SPACEBATTLE_LAST_FRAME="$E2E_TMP/live-last.bmp"
e2e_start_game --settings "$mine" --record "$recording"
e2e_move 600 500
menu_up menu
e2e_click_button Start
e2e_move 795 595
e2e_wait_rgb 700 20 0 0 0 battle >/dev/null
e2e_key_down space
e2e_key_down g
sleep 1
e2e_key_up g
e2e_key_up space
e2e_shot laptop-keys >/dev/null
sleep 0.3
escape
e2e_wait_rgb 5 5 0 28 255 menu-again >/dev/null
sleep 0.3
escape
e2e_expect_exit 0 10
unset SPACEBATTLE_LAST_FRAME
grep -q "spacebattle:" "$E2E_TMP/game2.err" && e2e_fail "messages for a good file: $(cat "$E2E_TMP/game2.err")"
head -n 5 "$recording" | grep -q '^keys 1 32 87 83 65 71$' ||
    e2e_fail "the recording does not start with player 1's keys: $(head -n 5 "$recording")"
grep -q '^keys 3 17 38 40 37 39$' "$recording" || e2e_fail "player 3's laptop keys are not recorded"

# --- Played back where there is no settings file.
state="$E2E_TMP/state.jsonl"
"$REPLAY" "$recording" --state "$state" --last-frame "$E2E_TMP/replay-last.bmp" \
    2>"$E2E_TMP/replay.err" || e2e_fail "spacebattle-replay failed: $(cat "$E2E_TMP/replay.err")"
screens=$(sed 's/.*"screen":"\([a-zA-Z]*\)".*/\1/' "$state" | uniq | tr '\n' ' ')
[ "$screens" = "gsMainMenu gsBattle gsMainMenu " ] || e2e_fail "the replay's screens: $screens"
shots=$(grep -c '"cues":\[[^]]*"GunShot"' "$state" || true)
[ "$shots" -ge 1 ] || e2e_fail "Space fired no shot in the replay"
angles=$(grep '"screen":"gsBattle"' "$state" |
    sed 's/.*"class":"TShipSprite"[^}]*"angle":\([0-9-]*\)[^}]*"player":1}.*/\1/;t;d' | sort -u | wc -l)
[ "$angles" -gt 1 ] || e2e_fail "G never turned player 1 in the replay"
convert "$E2E_TMP/live-last.bmp" "$E2E_SHOTS/live-last.png"
cmp -s "$E2E_TMP/live-last.bmp" "$E2E_TMP/replay-last.bmp" ||
    e2e_fail "the replay's last frame differs from the live game's"

# --- A window of the file's size.
printf '[display]\nmode = "window"\nwidth = 640\nheight = 480\n' >"$mine"
e2e_start_game --settings "$mine"
e2e_move 300 300
size=$(xdotool getwindowgeometry "$GAME_WINDOW" | sed -n 's/.*Geometry: //p')
e2e_shot window >/dev/null
[ "$size" = "640x480" ] || e2e_fail "the window is $size, the file asks for 640x480"
escape
e2e_expect_exit 0 10
e2e_log "passed: $shots GunShot cues from Space, player 1 turned with G; a 640x480 window"
