#!/usr/bin/env bash
# Builds the Debian package spacebattle_<version>_<arch>.deb (in build-package/, without the
# tests or the benchmark), copies it to the top of the source tree and prints its path.
# Install it with: sudo apt install ./spacebattle_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build-package
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSPACEBATTLE_TESTS=OFF -DSPACEBATTLE_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)"
rm -f "$dir"/spacebattle_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(basename "$dir"/spacebattle_*.deb)
cp "$dir/$deb" .
echo "$PWD/$deb"
