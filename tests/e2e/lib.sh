# shellcheck shell=bash
# Shared helpers for end-to-end runs of the real game under Xvfb, driven with xdotool and
# checked with screenshots. Source it from a test script:
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_start_xvfb 800x600x16
#   e2e_start_game
#   e2e_wait_rgb 50 50 0 28 255 menu   # waits for the menu's blue, screenshot menu.png
#   e2e_click_button Exit
#   e2e_expect_exit 0
#
# Environment: SPACEBATTLE (the game binary, required), SPACEBATTLE_BUILD (screenshots go to
# $SPACEBATTLE_BUILD/shots/<test>/ unless E2E_SHOTS is set), E2E_KEEP=1 keeps the temp dir.
# Everything started here is stopped when the script exits, however it exits.

set -euo pipefail

E2E_NAME=$(basename "${BASH_SOURCE[1]:-$0}" .sh)
E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/spacebattle-e2e.XXXXXX")
E2E_SHOTS=${E2E_SHOTS:-${SPACEBATTLE_BUILD:-$E2E_TMP}/shots/$E2E_NAME}
XVFB_PID=""
GAME_PID=""
GAME_WINDOW=""
GAME_STATUS="" # the exit status of the last run, for the test scripts
GAME_RUNS=0

# The game reads no settings file of the machine's: each test starts from none.
export XDG_CONFIG_HOME="$E2E_TMP/config"

mkdir -p "$E2E_SHOTS"
rm -f "$E2E_SHOTS"/*.png

e2e_log() { echo "[$E2E_NAME] $*" >&2; }

e2e_cleanup() {
    local status=$?
    e2e_stop_xvfb
    if [ "${E2E_KEEP:-0}" = 1 ]; then e2e_log "kept $E2E_TMP"; else rm -rf "$E2E_TMP"; fi
    exit "$status"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM

# Reports why the test failed, with what the game wrote, and ends the script.
e2e_fail() {
    e2e_log "FAIL: $*"
    local log
    for log in "$E2E_TMP"/game*.err "$E2E_TMP"/game*.out; do
        [ -s "$log" ] && { e2e_log "--- $(basename "$log")"; sed 's/^/    /' "$log" >&2; }
    done
    e2e_log "screenshots: $E2E_SHOTS"
    exit 1
}

# Starts a virtual X server with one screen of the given geometry, e.g. 800x600x16, on a free
# display number (the server picks it), and points DISPLAY at it.
e2e_start_xvfb() {
    local geometry=$1 numberFile="$E2E_TMP/display" tries=0
    e2e_stop_xvfb
    for tool in Xvfb xdotool import convert identify od xdpyinfo; do
        command -v "$tool" >/dev/null || e2e_fail "$tool is missing; run scripts/setup.sh"
    done
    rm -f "$numberFile" # a second server in one test must not read the first one's number
    Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset \
        3>"$numberFile" >"$E2E_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    # The number is written once the server accepts clients.
    until grep -q '^[0-9][0-9]*$' "$numberFile" 2>/dev/null; do
        kill -0 "$XVFB_PID" 2>/dev/null || { cat "$E2E_TMP/xvfb.log" >&2; e2e_fail "Xvfb died"; }
        tries=$((tries + 1))
        [ "$tries" -lt 200 ] || e2e_fail "Xvfb did not start"
        sleep 0.05
    done
    local number
    read -r number <"$numberFile"
    export DISPLAY=":$number"
    xdpyinfo >/dev/null || e2e_fail "cannot reach Xvfb on $DISPLAY"
    e2e_log "Xvfb $geometry on $DISPLAY"
}

# Stops the X server started last, and the game with it if it still runs.
e2e_stop_xvfb() {
    if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
        kill "$GAME_PID" 2>/dev/null || true
        # A game held in a modal message box does not answer TERM; give it 5 s.
        local tries=0
        while kill -0 "$GAME_PID" 2>/dev/null && [ "$tries" -lt 50 ]; do
            sleep 0.1
            tries=$((tries + 1))
        done
        kill -KILL "$GAME_PID" 2>/dev/null || true
        wait "$GAME_PID" 2>/dev/null || true
    fi
    GAME_PID=""
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    XVFB_PID=""
}

# Starts the game (with the arguments given, if any) with sound going to a file, waits for its
# window and makes sure the window has the input focus (the frame timer only runs while the
# game is the active application).
e2e_start_game() {
    [ -x "${SPACEBATTLE:-}" ] || e2e_fail "SPACEBATTLE does not name the game binary"
    GAME_RUNS=$((GAME_RUNS + 1))
    local run="game$GAME_RUNS"
    (cd "$E2E_TMP" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_TMP/$run.raw" \
        exec "$SPACEBATTLE" "$@") >"$E2E_TMP/$run.out" 2>"$E2E_TMP/$run.err" &
    GAME_PID=$!
    GAME_STATUS=""
    e2e_wait_window
    e2e_focus
}

# The sound the current run has written so far, as raw samples.
e2e_audio_file() { echo "$E2E_TMP/game$GAME_RUNS.raw"; }

e2e_wait_window() {
    local deadline=$((SECONDS + 20))
    GAME_WINDOW=""
    while [ -z "$GAME_WINDOW" ]; do
        e2e_game_running || e2e_fail "the game ended before its window showed"
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "no GameForm window"
        e2e_find_window
        [ -n "$GAME_WINDOW" ] || sleep 0.1
    done
}

# The game's window as it is now; SDL may replace a window by a new one for its renderer.
e2e_find_window() {
    GAME_WINDOW=$(xdotool search --onlyvisible --name '^GameForm$' 2>/dev/null | tail -n 1 || true)
}

# With no window manager, SDL gives its window the input focus itself when it shows it.
# Should anything else hold the focus, hand it over with a plain XSetInputFocus
# (windowactivate needs a window manager and does nothing here).
e2e_focus() {
    local deadline=$((SECONDS + 10)) focused
    while true; do
        e2e_find_window
        focused=$(xdotool getwindowfocus -f 2>/dev/null || true)
        [ -n "$GAME_WINDOW" ] && [ "$focused" = "$GAME_WINDOW" ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "the game window never got the focus"
        [ -z "$GAME_WINDOW" ] || xdotool windowfocus "$GAME_WINDOW" 2>/dev/null || true
        sleep 0.1
    done
}

e2e_game_running() { [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; }

# Waits up to $1 seconds (default 10) for the game to end; sets GAME_STATUS to its exit status.
# shellcheck disable=SC2034 # GAME_STATUS is for the test scripts
e2e_wait_exit() {
    local deadline=$((SECONDS + ${1:-10}))
    while e2e_game_running; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            e2e_shot timeout >/dev/null || true
            e2e_fail "the game did not end within ${1:-10} s"
        fi
        sleep 0.1
    done
    GAME_STATUS=0
    wait "$GAME_PID" || GAME_STATUS=$?
    GAME_PID=""
}

# Waits up to $2 seconds (default 10) for the game to end, and fails unless it ended with $1.
e2e_expect_exit() {
    e2e_wait_exit "${2:-10}"
    [ "$GAME_STATUS" = "$1" ] || e2e_fail "the game ended with status $GAME_STATUS, want $1"
}

# Pointer and keys, in screen pixels and X key names.
e2e_move() { xdotool mousemove --sync "$1" "$2"; }
e2e_mouse_down() { xdotool mousedown "${1:-1}"; }
e2e_mouse_up() { xdotool mouseup "${1:-1}"; }
# A press and release at one point (button 1 left, 2 middle, 3 right).
e2e_click() {
    e2e_move "$1" "$2"
    xdotool click "${3:-1}"
}
# The game reads keys as held, so a key must stay down across at least one frame.
e2e_key_down() { xdotool keydown "$1"; }
e2e_key_up() { xdotool keyup "$1"; }

# The menu buttons come from the table the game draws them from, as printed by
# `spacebattle-replay --print-buttons`: one line a button, "SCREEN CAPTION LEFT TOP WIDTH HEIGHT
# CENTRE_X CENTRE_Y" in surface pixels (the surface's top-left is the screen's on an 800x600
# screen).
e2e_buttons() {
    local replay=${SPACEBATTLE_REPLAY:-$(dirname "${SPACEBATTLE:-.}")/spacebattle-replay}
    [ -x "$replay" ] || replay=${SPACEBATTLE_BUILD:-build}/spacebattle-replay
    [ -x "$replay" ] || e2e_fail "no spacebattle-replay to list the buttons"
    "$replay" --print-buttons || e2e_fail "$replay --print-buttons failed"
}

# Prints field $2 (3 left, 4 top, 5 width, 6 height, 7 centre x, 8 centre y) of button $1.
e2e_button_field() {
    local value
    value=$(e2e_buttons | awk -v caption="$1" -v field="$2" '$2 == caption { print $field }')
    [ -n "$value" ] || e2e_fail "no menu button \"$1\""
    echo "$value"
}

# Prints "LEFT TOP" of button $1, or "X Y" of its centre.
e2e_button_corner() { echo "$(e2e_button_field "$1" 3) $(e2e_button_field "$1" 4)"; }
e2e_button_centre() { echo "$(e2e_button_field "$1" 7) $(e2e_button_field "$1" 8)"; }
# Prints "X Y" of a point of button $1's fill that no caption reaches (near its lower right).
e2e_button_fill() {
    local left top
    read -r left top <<<"$(e2e_button_corner "$1")"
    echo "$((left + $(e2e_button_field "$1" 5) - 3)) $((top + $(e2e_button_field "$1" 6) - 3))"
}

# Clicks (or only moves to, with e2e_move_to_button) the middle of button $1; $2 $3 is where the
# surface's top-left lies on the screen (default 0 0).
e2e_click_button() {
    local centre
    centre=$(e2e_button_centre "$1")
    read -r x y <<<"$centre"
    e2e_click $((x + ${2:-0})) $((y + ${3:-0}))
}
e2e_move_to_button() {
    local centre
    centre=$(e2e_button_centre "$1")
    read -r x y <<<"$centre"
    e2e_move $((x + ${2:-0})) $((y + ${3:-0}))
}

# Takes a screenshot of the whole screen as $E2E_SHOTS/<name>.png and prints its path.
e2e_shot() {
    local file="$E2E_SHOTS/$1.png"
    rm -f "$E2E_TMP/$1.rgb"
    import -window root "$file" || e2e_fail "screenshot $1 failed"
    echo "$file"
}

# Unpacks a screenshot to raw 8-bit RGB once (<tmp>/<name>.rgb, its width in <name>.width) and
# prints the raw file's path without its extension.
e2e_unpack() {
    local shot=$1 name=${1##*/}
    local raw="$E2E_TMP/${name%.png}"
    if [ ! -s "$raw.rgb" ]; then
        convert "$shot" -depth 8 -write "rgb:$raw.rgb" -format '%w' info: >"$raw.width" ||
            e2e_fail "cannot read $shot"
    fi
    echo "$raw"
}

# Prints "R G B" (0..255) of pixel X Y of a screenshot.
e2e_rgb() {
    local x=$2 y=$3 raw width
    raw=$(e2e_unpack "$1")
    read -r width <"$raw.width"
    local r g b
    read -r r g b <<<"$(od -An -tu1 -v -j $(((y * width + x) * 3)) -N3 "$raw.rgb")"
    echo "$r $g $b"
}

# Whether "R G B" $1 lies within $3 (default 8) of "R G B" $2 in every channel; screens of
# 16 bits per pixel keep only 5 or 6 bits of each.
e2e_near() {
    local -a seen wanted
    read -r -a seen <<<"$1"
    read -r -a wanted <<<"$2"
    local tolerance=${3:-8} i diff
    for i in 0 1 2; do
        diff=$((seen[i] - wanted[i]))
        [ "${diff#-}" -le "$tolerance" ] || return 1
    done
}

# Fails unless pixel X Y of a screenshot is near R G B.
e2e_expect_rgb() {
    local shot=$1 x=$2 y=$3 want="$4 $5 $6" what=${7:-pixel} got
    got=$(e2e_rgb "$shot" "$x" "$y")
    e2e_near "$got" "$want" || e2e_fail "$what at ($x, $y) of $(basename "$shot"): got $got, want $want"
}

# Takes screenshots until pixel X Y is near R G B, keeping the last as <name>.png; fails after
# $8 seconds (default 10). Frames come at the display's refresh, so this never waits long.
e2e_wait_rgb() {
    local x=$1 y=$2 want="$3 $4 $5" name=$6 deadline=$((SECONDS + ${7:-10})) shot got
    while true; do
        shot=$(e2e_shot "$name")
        got=$(e2e_rgb "$shot" "$x" "$y")
        e2e_near "$got" "$want" && return 0
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "waiting for $want at ($x, $y) for $name: still $got"
        e2e_game_running || e2e_fail "the game ended while waiting for $name"
        sleep 0.05
    done
}

# The share (0..1) of dark pixels (luma below 30%) in a W x H area at X Y of a screenshot.
e2e_dark_share() {
    local x=$2 y=$3 w=$4 h=$5 raw width
    raw=$(e2e_unpack "$1")
    read -r width <"$raw.width"
    od -An -tu1 -v -w3 -j $((y * width * 3)) -N $((h * width * 3)) "$raw.rgb" |
        awk -v width="$width" -v x="$x" -v w="$w" '
            { column = (NR - 1) % width }
            column >= x && column < x + w {
                all++
                if (0.2126 * $1 + 0.7152 * $2 + 0.0722 * $3 < 0.3 * 255) dark++
            }
            END { printf "%.4f\n", all ? dark / all : 0 }'
}

# e2e_count_near SHOT R G B TOLERANCE [X Y W H]: how many pixels of a screenshot (or of that
# area of it) lie within TOLERANCE of R G B in every channel.
e2e_count_near() {
    local raw width
    raw=$(e2e_unpack "$1")
    read -r width <"$raw.width"
    od -An -tu1 -v -w3 "$raw.rgb" | awk -v r="$2" -v g="$3" -v b="$4" -v t="$5" \
        -v width="$width" -v x0="${6:-0}" -v y0="${7:-0}" -v w="${8:-100000}" -v h="${9:-100000}" '
        function d(a, b) { return a > b ? a - b : b - a }
        { x = (NR - 1) % width; y = int((NR - 1) / width) }
        x >= x0 && x < x0 + w && y >= y0 && y < y0 + h &&
            d($1, r) <= t && d($2, g) <= t && d($3, b) <= t { n++ }
        END { print n + 0 }'
}

# Whether decimal $1 is greater than decimal $2.
e2e_greater() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
