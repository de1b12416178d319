#!/usr/bin/env bash
# spacebattle-replay run as a user would, on what goes wrong: output that cannot be written,
# a folder given as the script, shots with no frame, hostile words in a script. Each case is
# the arguments, the exit status wanted, and text its message must hold. No screen needed.
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

REPLAY=${SPACEBATTLE_REPLAY:-$(dirname "${SPACEBATTLE:-.}")/spacebattle-replay}
[ -x "$REPLAY" ] || e2e_fail "no $REPLAY"

menu="$E2E_TMP/menu.replay"
printf 'run 3\nshot menu\n' >"$menu"
empty="$E2E_TMP/empty.replay"
: >"$empty"
early="$E2E_TMP/early.replay"
printf '# nothing shown yet\nshot early\nrun 1\n' >"$early"
late="$E2E_TMP/late.replay"
printf 'run 2\nkeydown 27\nrun 3\nshot late\n' >"$late"
hostile="$E2E_TMP/hostile.replay"
printf 'run 1\n\033]0;owned\007 \000x\n' >"$hostile"
huge="$E2E_TMP/huge.replay"
{ printf 'run 1\nrun '; head -c 2000000 /dev/zero | tr '\0' '9'; printf '\n'; } >"$huge"

root=$(cd "$(dirname "$0")/../.." && pwd)

# name | status | message holds | arguments...
cases=(
    "state-to-full-disk|1|cannot write /dev/full: No space left on device|$menu --state /dev/full"
    "audio-to-full-disk|1|cannot write /dev/full: No space left on device|$empty --audio /dev/full"
    "folder-as-script|2|cannot read $E2E_TMP|$E2E_TMP"
    "missing-script|2|cannot read $E2E_TMP/none|$E2E_TMP/none"
    "endless-device|2|cannot read /dev/zero: it is not a file or a pipe|/dev/zero"
    "shot-before-any-frame|1|early.replay:2: shot 'early': no frame has been shown yet|$early"
    "shot-after-the-close|1|late.replay:4: shot 'late': the game has already closed|$late"
    "hostile-words|2|hostile.replay:2: unknown command '\\x1b]0;owned\\x07'|$hostile"
    "two-megabyte-number|2|huge.replay:2: not a whole number: '99999999999999999999999999999999'...|$huge"
    "sync-test-battle|0|ticks run again, all as first run|$root/tests/data/fourplayer.replay --sync-test 16"
    "sync-test-screenshot|0|ticks run again, all as first run|$root/docs/screenshot.replay --sync-test 8"
    "fine|0||$menu --state $E2E_TMP/state.jsonl --shots $E2E_TMP/shots --audio $E2E_TMP/menu.wav"
)

for entry in "${cases[@]}"; do
    IFS='|' read -r name want holds args <<<"$entry"
    status=0
    # shellcheck disable=SC2086 # the arguments are split on purpose
    "$REPLAY" $args >"$E2E_TMP/$name.out" 2>"$E2E_TMP/$name.err" || status=$?
    message=$(cat "$E2E_TMP/$name.err")
    [ "$status" = "$want" ] || e2e_fail "$name: status $status, want $want; said: $message"
    if [ -n "$holds" ]; then
        grep -qF -- "$holds" "$E2E_TMP/$name.err" || e2e_fail "$name: said \"$message\", want \"$holds\""
        [ "$(wc -l <"$E2E_TMP/$name.err")" -eq 1 ] || e2e_fail "$name: more than one line: $message"
        [ "$(wc -c <"$E2E_TMP/$name.err")" -lt 300 ] || e2e_fail "$name: a message of $(wc -c <"$E2E_TMP/$name.err") bytes"
        LC_ALL=C grep -q '[^[:print:]]' "$E2E_TMP/$name.err" && e2e_fail "$name: unprintable bytes in: $message"
    fi
    e2e_log "$name: status $status"
done

# The fine run wrote everything it was asked for.
[ "$(wc -l <"$E2E_TMP/state.jsonl")" -eq 3 ] || e2e_fail "the state log does not hold 3 ticks"
[ -s "$E2E_TMP/shots/menu.png" ] || e2e_fail "no shot"
# 3 frame periods of mono 16-bit sound at 44100 Hz after a 44-byte header.
[ "$(stat -c %s "$E2E_TMP/menu.wav")" -eq $((44 + 3 * 735 * 2)) ] || e2e_fail "the sound file's size"
# Ctrl-C (SIGINT, which a shell leaves ignored in a job it starts in the background) and
# SIGTERM end a long run at once, with the state log whole to its last line.
printf 'run 1000000\n' >"$E2E_TMP/long.replay"
for sig in INT TERM; do
    "$REPLAY" "$E2E_TMP/long.replay" --state "$E2E_TMP/long-$sig.jsonl" 2>"$E2E_TMP/long-$sig.err" &
    pid=$!
    sleep 1
    kill -s "$sig" "$pid"
    deadline=$((SECONDS + 3))
    while kill -0 "$pid" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || { kill -9 "$pid"; e2e_fail "SIG$sig did not end the run"; }
        sleep 0.05
    done
    status=0
    wait "$pid" || status=$?
    want=$((128 + $(kill -l "$sig")))
    [ "$status" = "$want" ] || e2e_fail "SIG$sig: status $status, want $want: $(cat "$E2E_TMP/long-$sig.err")"
    [ "$(tail -c 2 "$E2E_TMP/long-$sig.jsonl")" = "}" ] ||
        e2e_fail "SIG$sig: the state log ends mid-line"
    e2e_log "SIG$sig: ended with status $status after $(wc -l <"$E2E_TMP/long-$sig.jsonl") ticks"
done
e2e_log "passed"
