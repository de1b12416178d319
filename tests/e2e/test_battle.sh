#!/usr/bin/env bash
# A battle in the real game on an 800x600 16-bit X screen with sound going to a file:
# "Start" shows four ships with green names and red and green bars on black, player 1's fire
# key is heard as a "GunShot" in the sound file, and Escape returns to the menu.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

BLUE=(0 28 255)
SILVER=(192 192 192)
BLACK=(0 0 0)
GUNSHOT_PEAK=$((57 * 256)) # the recording's peak, scaled to the 16-bit output

# Peak of the 16-bit mono sound file from sample $2 on, over $3 samples.
audio_peak() {
    od -An -td2 -v -w2 -j $(($2 * 2)) -N $(($3 * 2)) "$1" |
        awk '{ v = $1 < 0 ? -$1 : $1; if (v > p) p = v } END { print p + 0 }'
}
audio_samples() { echo $(($(stat -c %s "$1") / 2)); }

e2e_start_xvfb 800x600x16
e2e_start_game
e2e_move 600 500
read -r start_left start_top <<<"$(e2e_button_corner Start)"
e2e_wait_rgb $((start_left + 72)) $((start_top + 22)) "${SILVER[@]}" menu >/dev/null

# --- Start: four ships with their labels on a black field.
e2e_click_button Start
e2e_move 795 595 # park the pointer in the corner
e2e_wait_rgb 700 20 "${BLACK[@]}" battle >/dev/null
sleep 0.3
shot=$(e2e_shot battle)
black=$(e2e_count_near "$shot" 0 0 0 0)
[ "$black" -gt $((800 * 600 * 85 / 100)) ] || e2e_fail "the field is not black ($black black pixels)"
# Bars are pure green and red lines, 2 pixels thick; names are green text.
green=$(e2e_count_near "$shot" 0 128 0 8)
[ "$green" -gt $((4 * 30 * 2)) ] || e2e_fail "too little green for four names and bars ($green)"
red=$(e2e_count_near "$shot" 255 0 0 8)
[ "$red" -gt 0 ] || e2e_fail "no red bar ends"

# --- Player 1 fires: silence until then, then a shot with the recording's peak.
audio=$(e2e_audio_file)
before=$(audio_samples "$audio")
[ "$(audio_peak "$audio" 0 "$before")" -eq 0 ] || e2e_fail "sound before anyone fired"
e2e_key_down shift
e2e_key_down d # and turn
sleep 1
e2e_key_up d
e2e_key_up shift
e2e_shot firing >/dev/null
sleep 0.5
after=$(audio_samples "$audio")
onset=$(od -An -td2 -v -w2 -j $((before * 2)) -N $(((after - before) * 2)) "$audio" |
    awk '$1 != 0 && !found { print NR - 1; found = 1 }')
[ -n "$onset" ] || e2e_fail "no sound after holding Shift for a second"
peak=$(audio_peak "$audio" $((before + onset)) 8604) # 195 ms at 44100 Hz
[ $((peak - GUNSHOT_PEAK)) -le 600 ] && [ $((GUNSHOT_PEAK - peak)) -le 600 ] ||
    e2e_fail "the first sound peaks at $peak, a GunShot at $GUNSHOT_PEAK"

# --- Escape back to the menu, pressed as a person does: down for about 120 ms (several
# frames), then up. The menu waits for the key to come up, so the game stays.
e2e_key_down Escape
sleep 0.12
e2e_key_up Escape
e2e_wait_rgb 5 5 "${BLUE[@]}" back >/dev/null
sleep 0.3
e2e_game_running || e2e_fail "the game ended instead of returning to the menu"
e2e_wait_rgb $((start_left + 72)) $((start_top + 22)) "${SILVER[@]}" menu-again >/dev/null

e2e_key_down Escape
e2e_wait_exit 10
e2e_key_up Escape
[ "$GAME_STATUS" -eq 0 ] || e2e_fail "Escape on the menu ended the game with status $GAME_STATUS"
e2e_log "passed; screenshots in $E2E_SHOTS"
