#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice:
# a normal build with warnings as errors, and one with AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

echo "== Stage 1: build and test (warnings are errors)"
scripts/build.sh build-ci -DTUNORA_WERROR=ON
ctest --test-dir build-ci --output-on-failure -j "$jobs"

echo "== Stage 2: build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
BUILD_TYPE=Debug scripts/build.sh build-asan -DTUNORA_WERROR=ON -DTUNORA_SANITIZE=ON -DTUNORA_BUILD_BENCH=OFF
ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE nosanitize

echo "== Stage 3: a short run of each fuzzer"
scripts/fuzz-smoke.sh "${FUZZ_SECONDS:-30}"
