#!/usr/bin/env bash
# Plays seeded random battles (players at random keys, pilots, empty seats, matches) through the
# real game without a screen, going back 1 to 16 ticks after every tick and running them again
# (build/tests/rollback-sweep); each rerun tick must match the first run's digest and cues.
# 200 battles from seed 1, by every depth after every tick, unless told.
#   scripts/rollback-sweep.sh [BATTLES [FIRST-SEED [every|turn]]]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build >/dev/null
start=$(date +%s)
status=0
build/tests/rollback-sweep "${1:-200}" "${2:-1}" "${3:-every}" || status=$?
echo "took $(($(date +%s) - start)) s"
exit "$status"
