#!/usr/bin/env bash
# Builds the Debian package spacebattle_<version>_<arch>.deb into the current folder's
# build-package/ and prints its path. Install it with: apt install ./build-package/spacebattle_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-package
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSPACEBATTLE_TESTS=OFF -DSPACEBATTLE_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)"
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$PWD/$dir"/spacebattle_*.deb
