#!/usr/bin/env bash
# --help, --version and an unknown option of the three programs with no display at all: they
# must answer before SDL starts (a program that opened the display here would fail with status
# 1). The game's --help shows the keys of the settings file it would read; every program's
# version is debian/changelog's.
# Environment: SPACEBATTLE (the game binary), SPACEBATTLE_VERSION (the project's version),
# SPACEBATTLE_SOURCE (the source tree).
set -euo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

game=$SPACEBATTLE
replay=$(dirname "$SPACEBATTLE")/spacebattle-replay
setup=$(dirname "$SPACEBATTLE")/spacebattle-setup
mkdir -p "$tmp/config"

# Runs a program with the arguments given, no display, the X11 driver forced and an empty
# settings folder; sets status.
run() {
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
        XDG_CONFIG_HOME="$tmp/config" "$@" >"$tmp/out" 2>"$tmp/err" || status=$?
}
expect_in() { # file text
    grep -qF -- "$2" "$1" || { cat "$1" >&2; fail "$(basename "$1") lacks '$2'"; }
}
expect_quiet_success() { # what
    [ "$status" = 0 ] || { cat "$tmp/err" >&2; fail "$1 exited with $status"; }
    [ ! -s "$tmp/err" ] || { cat "$tmp/err" >&2; fail "$1 wrote to standard error"; }
}

changelog_version=$(dpkg-parsechangelog -l "$SPACEBATTLE_SOURCE/debian/changelog" -S Version)
[ "$changelog_version" = "$SPACEBATTLE_VERSION" ] ||
    fail "debian/changelog says $changelog_version, CMake's project() $SPACEBATTLE_VERSION"

# --help and --version of each program, alone and after other options.
while IFS='|' read -r program args expected; do
    read -r -a argv <<<"$args"
    run "$(dirname "$SPACEBATTLE")/$program" "${argv[@]}"
    expect_quiet_success "$program $args"
    expect_in "$tmp/out" "$expected"
done <<CASES
spacebattle|--help|Usage: spacebattle [OPTION]...
spacebattle|--window --help|Usage: spacebattle [OPTION]...
spacebattle|--version|spacebattle $SPACEBATTLE_VERSION
spacebattle-replay|--help|Usage: spacebattle-replay SCRIPT [OPTION]...
spacebattle-replay|--help|Script lines
spacebattle-replay|--version|spacebattle-replay $SPACEBATTLE_VERSION
spacebattle-replay|--state s.jsonl --version|spacebattle-replay $SPACEBATTLE_VERSION
spacebattle-setup|--help|Usage: spacebattle-setup [OPTION]...
spacebattle-setup|--version|spacebattle-setup $SPACEBATTLE_VERSION
spacebattle-setup|--settings a.toml --help|Usage: spacebattle-setup [OPTION]...
CASES
for program in spacebattle spacebattle-replay spacebattle-setup; do
    run "$(dirname "$SPACEBATTLE")/$program" --version
    [ "$(cat "$tmp/out")" = "$program $SPACEBATTLE_VERSION" ] ||
        fail "$program --version printed '$(cat "$tmp/out")'"
done

# The game's help: with no settings file, the classic keys, said so.
run "$game" --help
for text in "--help" "--version" "Keys, with no settings file:" "Player 1  Shift" \
    "Player 4  Keypad +" "spacebattle/settings.toml"; do
    expect_in "$tmp/out" "$text"
done
# The usual settings file's keys, then another file's through --settings.
mkdir -p "$tmp/config/spacebattle"
printf '[keys]\npreset = "laptop"\n' >"$tmp/config/spacebattle/settings.toml"
run "$game" --help
expect_quiet_success "--help with a settings file"
expect_in "$tmp/out" "Keys, from $tmp/config/spacebattle/settings.toml:"
expect_in "$tmp/out" "Player 3  Ctrl"
expect_in "$tmp/out" "Player 4  Return"
printf '[keys.player1]\nfire = "Space"\n' >"$tmp/other.toml"
run "$game" --settings "$tmp/other.toml" --help
expect_quiet_success "--settings FILE --help"
expect_in "$tmp/out" "Keys, from $tmp/other.toml:"
expect_in "$tmp/out" "Player 1  Space"
expect_in "$tmp/out" "Player 4  Keypad +"
rm "$tmp/config/spacebattle/settings.toml"

run "$game" --no-such-option
[ "$status" = 2 ] || fail "an unknown option exited with $status, want 2"
[ ! -s "$tmp/out" ] || fail "an unknown option wrote to standard output"
expect_in "$tmp/err" "unknown option '--no-such-option'"
expect_in "$tmp/err" "Usage: spacebattle"

# And the check above means something: without an option the game does try the display.
run "$game"
[ "$status" = 1 ] || fail "with no display and no option the game exited with $status, want 1"

# The replay refuses a bad command line with status 2 and its usage.
run "$replay" --no-such-option
[ "$status" = 2 ] || fail "spacebattle-replay --no-such-option exited with $status, want 2"
expect_in "$tmp/err" "unknown option '--no-such-option'"
expect_in "$tmp/err" "Usage: spacebattle-replay"

# The setup program: a bad command line refused with status 2 and the usage, and without a
# display it fails rather than hangs.
while IFS='|' read -r args message; do
    read -r -a argv <<<"$args"
    run "$setup" "${argv[@]}"
    [ "$status" = 2 ] || fail "spacebattle-setup $args exited with $status, want 2"
    expect_in "$tmp/err" "$message"
    expect_in "$tmp/err" "Usage: spacebattle-setup"
done <<'CASES'
--no-such-option|unknown option '--no-such-option'
--settings|--settings needs a value: FILE
--settings a.toml --window|unknown option '--window'
-x|unexpected argument '-x'
CASES
run "$setup" --settings ""
[ "$status" = 2 ] || fail "spacebattle-setup --settings '' exited with $status, want 2"
run "$setup" --settings "$tmp/settings.toml"
[ "$status" = 1 ] || fail "spacebattle-setup with no display exited with $status, want 1"
expect_in "$tmp/err" "spacebattle-setup: cannot start SDL"
[ ! -e "$tmp/settings.toml" ] || fail "spacebattle-setup wrote a file it was not asked to save"
echo "passed"
