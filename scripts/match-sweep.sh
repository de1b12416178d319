#!/usr/bin/env bash
# Plays seeded four-seat matches of every mix of computer pilots and empty seats through the
# real game without a screen (build/tests/match-sweep) and reports whether each reached the
# menu by itself: 200 matches of first to 3 round wins from seed 1 unless told.
#   scripts/match-sweep.sh [MATCHES [FIRST-SEED [ROUNDS-TO-WIN]]]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build >/dev/null
start=$(date +%s)
status=0
build/tests/match-sweep "${1:-200}" "${2:-1}" "${3:-3}" || status=$?
echo "took $(($(date +%s) - start)) s"
exit "$status"
