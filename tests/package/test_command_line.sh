#!/usr/bin/env bash
# --help, --version and an unknown option with no display at all: they must answer before
# SDL starts (a program that opened the display here would fail with status 1).
# Environment: SPACEBATTLE (the game binary), SPACEBATTLE_VERSION (the project's version).
set -euo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the game with the arguments given, no display and the X11 driver forced; sets status.
run() {
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        "$SPACEBATTLE" "$@" >"$tmp/out" 2>"$tmp/err" || status=$?
}
expect_in() { # file text
    grep -qF -- "$2" "$1" || { cat "$1" >&2; fail "$(basename "$1") lacks '$2'"; }
}

run --help
[ "$status" = 0 ] || { cat "$tmp/err" >&2; fail "--help exited with $status"; }
[ ! -s "$tmp/err" ] || { cat "$tmp/err" >&2; fail "--help wrote to standard error"; }
for text in "Usage: spacebattle" "--help" "--version" "Player 1  Shift" \
    "Player 4  Keypad +" "Report bugs at https://"; do
    expect_in "$tmp/out" "$text"
done

run --version
[ "$status" = 0 ] || fail "--version exited with $status"
[ "$(cat "$tmp/out")" = "spacebattle $SPACEBATTLE_VERSION" ] ||
    fail "--version printed '$(cat "$tmp/out")'"

run --no-such-option
[ "$status" = 2 ] || fail "an unknown option exited with $status, want 2"
[ ! -s "$tmp/out" ] || fail "an unknown option wrote to standard output"
expect_in "$tmp/err" "unknown option '--no-such-option'"
expect_in "$tmp/err" "Usage: spacebattle"

# And the check above means something: without an option the game does try the display.
run
[ "$status" = 1 ] || fail "with no display and no option the game exited with $status, want 1"

# The setup program: --help without a display, a bad command line refused with status 2 and
# the usage, and without a display it fails rather than hangs.
SPACEBATTLE=$(dirname "$SPACEBATTLE")/spacebattle-setup
run --help
[ "$status" = 0 ] || fail "spacebattle-setup --help exited with $status"
expect_in "$tmp/out" "usage: spacebattle-setup [--settings FILE]"
while IFS='|' read -r args message; do
    read -r -a argv <<<"$args"
    run "${argv[@]}"
    [ "$status" = 2 ] || fail "spacebattle-setup $args exited with $status, want 2"
    expect_in "$tmp/err" "$message"
    expect_in "$tmp/err" "usage: spacebattle-setup"
done <<'CASES'
--no-such-option|unknown option '--no-such-option'
--settings|--settings needs a FILE
--settings a.toml --window|unknown option '--window'
-x|unknown option '-x'
CASES
run --settings ""
[ "$status" = 2 ] || fail "spacebattle-setup --settings '' exited with $status, want 2"
run --settings "$tmp/settings.toml"
[ "$status" = 1 ] || fail "spacebattle-setup with no display exited with $status, want 1"
expect_in "$tmp/err" "spacebattle-setup: cannot start SDL"
[ ! -e "$tmp/settings.toml" ] || fail "spacebattle-setup wrote a file it was not asked to save"
echo "passed"
