#!/usr/bin/env bash
# Builds and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build
exec build/spacebattle
