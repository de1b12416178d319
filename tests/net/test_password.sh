#!/usr/bin/env bash
# A host that asks a password: joiners with no word, a wrong one, one in another case and one
# with a trailing space each end with "Wrong password", and the host counts them; the right word
# then plays a battle with it. The word is in no machine's output.
source "$(dirname "$0")/lib.sh"
TICKS=${TICKS:-120}
WORD='Rose bud'

host_script "$WORK/host.replay" "$TICKS"
join_script "$WORK/join.replay"
host host "$WORK/host.replay" --peers 2 --password "$WORD"

n=0
for word in '' 'rosebud' 'rose bud' 'Rose bud ' 'Rose'; do
    n=$((n + 1))
    if [ -z "$word" ]; then
        join "wrong$n" "$WORK/join.replay" "$HOST_PORT"
    else
        join "wrong$n" "$WORK/join.replay" "$HOST_PORT" --password "$word"
    fi
    finish "wrong$n" 1
    [ "$(cat "$WORK/wrong$n.err")" = "spacebattle-replay: Wrong password" ] ||
        fail "joiner '$word' did not end with exactly \"Wrong password\": $(cat "$WORK/wrong$n.err")"
done

join right "$WORK/join.replay" "$HOST_PORT" --password "$WORD"
finish host
finish right
same_battles host right "$TICKS"
figures host | grep -q ' wrong_passwords 5 ' || fail "the host counted not 5 wrong words: $(figures host)"
figures right | grep -q ' wrong_passwords 0 ' || fail "the joiner counts no wrong words"
# Neither the word nor any of the wrong ones is written anywhere.
for word in "$WORD" 'rosebud' 'rose bud'; do
    if grep -rlF -- "$word" "$WORK"/*.out "$WORK"/*.err "$WORK"/*.state; then
        fail "the word '$word' is in an output"
    fi
done
echo "host:  $(figures host)"
echo "PASS: five wrong words refused and counted, the right one played $TICKS ticks"
