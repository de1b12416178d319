#!/usr/bin/env bash
# Builds and runs every test twice: in the normal build, then in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails the run. Last, the
# input fuzzer (clang) runs briefly over its committed seed inputs.
set -euo pipefail
cd "$(dirname "$0")/.."

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"

echo "== formatting"
scripts/check-format.sh

echo "== normal build"
scripts/build.sh build
(cd build && ctest --output-on-failure -j2)

echo "== sanitizer build"
scripts/build.sh build-asan -DSPACEBATTLE_SANITIZE=ON -DSPACEBATTLE_BENCHMARKS=OFF
# The layer probes only compile headers, which the normal build has proved: nothing of ours
# runs in them for the sanitizers to watch.
(cd build-asan && ctest --output-on-failure -j2 -LE layering)

echo "== fuzz build"
scripts/fuzz.sh --build-only
(cd build-fuzz && ctest --output-on-failure)
