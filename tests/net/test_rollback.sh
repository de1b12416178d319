#!/usr/bin/env bash
# Machines that run ahead on guesses of each other's commands, 100 ms apart each way and then
# also losing a tenth of the datagrams, as two and as four: every machine confirms the same
# commands and shared digests for every tick, runs its own players on the tick they pressed,
# and goes back over the guesses that proved wrong.
source "$(dirname "$0")/lib.sh"
TICKS=${TICKS:-360}

rollback_session two 1 "$TICKS" 2 --drop 0 --delay 100-100
rollback_session lossy 2 "$TICKS" 2 --drop 0.1 --delay 100-100
rollback_session four 3 "$TICKS" 4 --drop 0.1 --delay 100-100
for m in two_host two_joiner2 lossy_joiner2 four_joiner4; do
    echo "$m: rollbacks $(figure "$m" rollbacks), deepest $(figure "$m" deepest_rollback)," \
        "ticks run again $(figure "$m" ticks_run_again), late cues $(figure "$m" late_cues)"
done
echo "PASS: two and four machines confirmed $TICKS ticks alike while running ahead"
