#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang in build-fuzz and runs each one
# briefly from the seed corpus. A finding (crash, sanitizer report, failed
# check) stops the script with a non-zero status and leaves the input in
# build-fuzz/artifacts/.
#
#   scripts/fuzz-smoke.sh [SECONDS_PER_HARNESS]     (default 45)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-${FUZZ_SECONDS:-45}}"
build="$here/build-fuzz"
harnesses=(frontpage stationwalk pagecount playlist radiobrowser icymetadata oggpage ypxml)

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTUNORA_BUILD_FUZZ=ON -DTUNORA_BUILD_TESTS=OFF -DTUNORA_BUILD_BENCH=OFF -DTUNORA_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${harnesses[@]/#/fuzz_}"

mkdir -p "$build/artifacts"
# The fuzz stage's own sanitizer options, whatever the caller's: leaks count.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for h in "${harnesses[@]}"; do
  echo "== fuzz_$h for ${seconds}s"
  # New inputs go to the scratch corpus; the seeds in the repo stay as they are.
  work="$build/corpus/$h"
  mkdir -p "$work"
  log="$build/fuzz_$h.log"
  status=0
  # A harness's own dictionary when it has one, else the directory's.
  dict="$here/fuzz/$h.dict"
  [ -f "$dict" ] || dict="$here/fuzz/directory.dict"
  "$build/fuzz/fuzz_$h" "$work" "$here/fuzz/corpus/$h" \
    -dict="$dict" -max_total_time="$seconds" -max_len=65536 \
    -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$h-" >"$log" 2>&1 || status=$?
  grep -E '^(Done [0-9]+ runs|stat::number_of_executed_units)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzz_$h found something (status $status); see $build/artifacts/"
    exit "$status"
  fi
done
echo "== fuzzing found nothing"
