#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice:
# a normal build with warnings as errors, and one with AddressSanitizer and
# UndefinedBehaviorSanitizer; then a short run of each fuzzer.
#
# A test that skips fails the run, unless it is listed in allowed_skips below
# with its reason: a skip is a check that did not happen.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
scripts/setup.sh

# "test name: why skipping it is right on some machines", one per line.
allowed_skips=(
)

export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

# Runs ctest in build folder $1 and fails on a failed test, on no test at
# all, and on a skipped test that allowed_skips does not name.
run_tests() {
    local dir="$1" log status=0
    log="$(mktemp "${TMPDIR:-/tmp}/tunora-ctest.XXXXXX")"
    ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" 2>&1 | tee "$log" || status=$?
    local skipped
    skipped="$(sed -n 's/^[[:space:]]*[0-9]* - \([^ ]*\) (Skipped)$/\1/p' "$log")"
    rm -f "$log"
    [ "$status" -eq 0 ] || return "$status"
    local name unexpected=()
    for name in $skipped; do
        printf '%s\n' "${allowed_skips[@]}" | grep -q "^$name:" || unexpected+=("$name")
    done
    if [ ${#unexpected[@]} -gt 0 ]; then
        # ctest shows no output for a skipped test: its own log has the reasons.
        grep -h -A1 '^SKIP   :' "$dir/Testing/Temporary/LastTest.log" >&2 || true
        echo "test.sh: these tests skipped, which counts as a failure (see their SKIP lines above): ${unexpected[*]}" >&2
        return 1
    fi
}

echo "== Stage 1: build and test (warnings are errors)"
scripts/build.sh build-ci -DTUNORA_WERROR=ON -DTUNORA_BUILD_TESTS=ON
run_tests build-ci

echo "== Stage 2: build and test with AddressSanitizer and UndefinedBehaviorSanitizer"
(
    # Leaks are left to the fuzz stage: Qt's plug-ins and fonts keep
    # allocations to the end on purpose, which would drown the tests' own.
    export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    BUILD_TYPE=Debug scripts/build.sh build-asan -DTUNORA_WERROR=ON -DTUNORA_SANITIZE=ON \
        -DTUNORA_BUILD_TESTS=ON -DTUNORA_BUILD_BENCH=OFF
    run_tests build-asan
)

echo "== Stage 3: a short run of each fuzzer"
scripts/fuzz-smoke.sh "${FUZZ_SECONDS:-30}"
