# Helpers for network sessions between headless machines on 127.0.0.1: start a host, join it
# (straight or through a lossy, late relay), and compare what the machines played.
set -euo pipefail

REPLAY=${SPACEBATTLE_REPLAY:?set SPACEBATTLE_REPLAY to the spacebattle-replay program}
RELAY=${UDP_RELAY:?set UDP_RELAY to the udp-relay program}
WORK=$(mktemp -d /tmp/spacebattle-net.XXXXXX)
LIMIT=${LIMIT:-280} # seconds any machine or relay may run
PIDS=()

cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    if [ "${KEEP:-0}" = 1 ]; then echo "kept $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in "$WORK"/*.err; do [ -f "$log" ] && { echo "--- $log"; tail -5 "$log"; } >&2; done
    exit 1
}

# Waits (at most 10 s) for a line "port N" in FILE and prints N.
port_from() {
    local file=$1 n
    for n in $(seq 100); do
        if grep -q '^port ' "$file" 2>/dev/null; then awk '/^port /{print $2; exit}' "$file"; return; fi
        sleep 0.1
    done
    fail "no port in $file"
}

# host NAME SCRIPT ARGS...: starts a host on a free port; sets HOST_PORT.
host() {
    local name=$1 script=$2
    shift 2
    timeout "$LIMIT" "$REPLAY" "$script" --host 0 --state "$WORK/$name.state" "$@" \
        >"$WORK/$name.out" 2>"$WORK/$name.err" &
    PIDS+=($!)
    eval "${name}_PID=$!"
    HOST_PORT=$(port_from "$WORK/$name.out")
}

# relay NAME TO_PORT SEED [ARGS...]: a relay that loses 10% and delays 50-150 ms, unless ARGS
# say otherwise; sets RELAY_PORT.
relay() {
    local name=$1 to=$2 seed=$3
    shift 3
    "$RELAY" --to "$to" --listen 0 --drop 0.1 --delay 50-150 --seed "$seed" --seconds "$LIMIT" \
        "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" &
    PIDS+=($!)
    local n
    for n in $(seq 100); do
        RELAY_PORT=$(head -1 "$WORK/$name.out" 2>/dev/null || true)
        [ -n "$RELAY_PORT" ] && return
        sleep 0.1
    done
    fail "relay $name did not start"
}

# join NAME SCRIPT PORT ARGS...
join() {
    local name=$1 script=$2 port=$3
    shift 3
    timeout "$LIMIT" "$REPLAY" "$script" --join "127.0.0.1:$port" --state "$WORK/$name.state" "$@" \
        >"$WORK/$name.out" 2>"$WORK/$name.err" &
    PIDS+=($!)
    eval "${name}_PID=$!"
}

# finish NAME [EXPECTED_STATUS]: waits for a machine and checks how it ended. A joined machine
# behind a lossy relay may miss the host's goodbye and end by silence instead; that is fine
# once the battle is over, which the comparisons check.
finish() {
    local name=$1 expected=${2:-0} pid status=0
    pid=$(eval echo "\$${name}_PID")
    wait "$pid" || status=$?
    if [ "$status" = 3 ] && [ "$expected" = 0 ] && grep -q "Lost the host" "$WORK/$name.err" &&
        ! grep -q "disagree" "$WORK/$name.err"; then
        return
    fi
    [ "$status" = "$expected" ] || fail "$name ended with $status, not $expected"
}

# What a machine played: its battle ticks without the pointer, its own tick count and the
# digest of its pixels.
battle() {
    jq -c 'select(.screen == "gsBattle") | del(.tick, .digest, .mousePos, .mouseUpPos, .mouseIsDown)' \
        "$WORK/$1.state"
}

# same_lines A B MIN_TICKS LINES VERB: the two machines' LINES (a function of a machine's name,
# one line a battle tick, kept in $WORK/NAME.LINES) are the same for every tick both have, each
# at least MIN_TICKS; VERB says what the machines did with those ticks in the messages. A machine
# may stop a few ticks short of another when the host ends the session.
same_lines() {
    local lines=$4 verb=$5 a b common line
    "$lines" "$1" >"$WORK/$1.$lines"
    "$lines" "$2" >"$WORK/$2.$lines"
    a=$(wc -l <"$WORK/$1.$lines")
    b=$(wc -l <"$WORK/$2.$lines")
    [ "$a" -ge "$3" ] || fail "$1 $verb $a battle ticks, fewer than $3"
    [ "$b" -ge "$3" ] || fail "$2 $verb $b battle ticks, fewer than $3"
    common=$((a < b ? a : b))
    line=$(cmp <(head -n "$common" "$WORK/$1.$lines") <(head -n "$common" "$WORK/$2.$lines") |
        awk '{print $NF}' || true)
    [ -z "$line" ] || fail "$1 and $2 $verb different ticks from their battle tick $line"
}

# same_battles A B MIN_TICKS: the two machines played the same ticks, each at least MIN_TICKS.
same_battles() { same_lines "$1" "$2" "$3" battle played; }

# The number of times a cue was heard in a machine's battle.
cue_count() { jq -r '.cues[]' "$WORK/$1.battle" | grep -c "^$2\$" || true; }

figures() { grep 'session ticks' "$WORK/$1.err" | sed 's/.*session //'; }

# Keys that fire and turn left, for players 1 to 4.
ALL_PLAYERS_FIRE="keydown 16
keydown 65
keydown 72
keydown 74
keydown 96
keydown 37
keydown 107
keydown 100"

# host_script FILE TICKS: Start, every claimed player fires and turns for TICKS ticks, Escape
# (every machine returns to the menu), a moment on the menu, and the end of the session.
host_script() {
    cat >"$1" <<SCRIPT
run 1
move 110 310
mousedown left
mouseup left
run 1
move 700 550
$ALL_PLAYERS_FIRE
run $2
keydown 27
run 2
keyup 27
run 30
SCRIPT
}

# join_script FILE: a joined machine's players fire and turn until the host ends the session.
join_script() {
    printf '%s\nrun 1000000\n' "$ALL_PLAYERS_FIRE" >"$1"
}

# session_through_relay NAME SEED TICKS [RELAY_ARGS...]: a host and a joiner with no options,
# the joiner behind a relay seeded SEED; the host clicks Start on its first tick, as soon as the
# joiner is in. Both must play TICKS battle ticks alike.
session_through_relay() {
    local name=$1 seed=$2 ticks=$3
    shift 3
    host_script "$WORK/$name.replay" "$ticks"
    join_script "$WORK/$name-join.replay"
    host "${name}_host" "$WORK/$name.replay" --peers 2
    relay "${name}_relay" "$HOST_PORT" "$seed" "$@"
    join "${name}_joiner" "$WORK/$name-join.replay" "$RELAY_PORT"
    finish "${name}_host"
    finish "${name}_joiner"
    same_battles "${name}_host" "${name}_joiner" "$ticks"
}

# changing_keys KEYS...: script lines that press and let go of the keys in turns of different
# lengths, so that a guess that a player holds their keys goes wrong now and then.
changing_keys() {
    local n key
    for n in $(seq 12); do
        for key in "$@"; do
            printf 'keydown %s\nrun %d\nkeyup %s\nrun %d\n' "$key" $((7 + n % 5)) "$key" $((3 + n % 4))
        done
    done
}

# changing_host_script FILE TICKS KEYS...: Start, the host's player presses and lets go of KEYS
# for TICKS ticks, Escape, a moment on the menu, and the end of the session.
changing_host_script() {
    local file=$1 ticks=$2
    shift 2
    {
        printf 'run 1\nmove 110 310\nmousedown left\nmouseup left\nrun 1\nmove 700 550\n'
        changing_keys "$@"
        printf 'run %d\nkeydown 27\nrun 2\nkeyup 27\nrun 30\n' "$ticks"
    } >"$file"
}

# wait_journal NAME TICKS: until a machine's journal holds TICKS battle ticks, for at most 10 s.
wait_journal() {
    local n
    for n in $(seq 200); do
        [ "$(grep -c '^battle frame' "$WORK/$1.journal" 2>/dev/null)" -ge "$2" ] && return
        sleep 0.05
    done
}

# confirmed NAME: a machine's journal of confirmed battle ticks, "FRAME COMMANDS DIGEST".
confirmed() { awk '/^battle frame /{$1 = $2 = ""; print}' "$WORK/$1.journal"; }

# same_confirmed A B MIN_TICKS: the machines confirmed the same commands and shared digests for
# every battle tick both confirmed, each at least MIN_TICKS.
same_confirmed() { same_lines "$1" "$2" "$3" confirmed confirmed; }

# figure NAME KEY: one number of a machine's session figures.
figure() { figures "$1" | tr ' ' '\n' | awk -v key="$2" 'found {print; exit} $0 == key {found = 1}'; }

# rollback_session NAME SEED TICKS MACHINES [RELAY_ARGS...]: a host and MACHINES - 1 joiners,
# each joiner behind its own relay, all running ahead on guesses at 60 ticks a second, their
# players pressing and letting go of keys; every pair must confirm the same ticks, and every
# machine must have gone back over wrong guesses.
rollback_session() {
    local name=$1 seed=$2 ticks=$3 machines=$4 m
    shift 4
    local keys=("16 65" "72 74" "96 37" "107 100")
    changing_host_script "$WORK/$name.replay" "$ticks" ${keys[0]}
    host "${name}_host" "$WORK/$name.replay" --peers "$machines" --players 1 --rollback 8 \
        --realtime --journal "$WORK/${name}_host.journal"
    for m in $(seq 2 "$machines"); do
        { changing_keys ${keys[$((m - 1))]}; printf 'run 1000000\n'; } \
            >"$WORK/$name-join$m.replay"
        relay "${name}_relay$m" "$HOST_PORT" "$((seed * 10 + m))" "$@"
        join "${name}_joiner$m" "$WORK/$name-join$m.replay" "$RELAY_PORT" --players "$m" \
            --rollback 8 --realtime --journal "$WORK/${name}_joiner$m.journal"
    done
    finish "${name}_host"
    for m in $(seq 2 "$machines"); do finish "${name}_joiner$m"; done
    for m in $(seq 2 "$machines"); do same_confirmed "${name}_host" "${name}_joiner$m" "$ticks"; done
    local went_back=0
    for m in host $(seq 2 "$machines" | sed 's/^/joiner/'); do
        went_back=$((went_back + $(figure "${name}_$m" rollbacks)))
        [ "$(figure "${name}_$m" input_delay)" = 0 ] || fail "${name}_$m ran its players late"
        [ "$(figure "${name}_$m" press_to_tick_most)" = 0 ] ||
            fail "${name}_$m's keys acted $(figure "${name}_$m" press_to_tick_most) ticks late"
    done
    # Over a late link every machine guesses wrong now and then; on a quick one some may not.
    [ "$went_back" -gt 0 ] || fail "$name: no machine ever went back"
    if [ "${EVERY_MACHINE_GOES_BACK:-1}" = 1 ]; then
        for m in host $(seq 2 "$machines" | sed 's/^/joiner/'); do
            [ "$(figure "${name}_$m" rollbacks)" -gt 0 ] || fail "${name}_$m never went back"
        done
    fi
}
