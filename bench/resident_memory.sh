#!/usr/bin/env bash
# Resident memory of the running program a few seconds after start, with the
# main window shown (offscreen) and the front page of the sample directory read.
# Usage: bench/resident_memory.sh BUILD_DIR
set -euo pipefail
build="${1:-build}"
export QT_QPA_PLATFORM=offscreen HOME="$(mktemp -d)"
"$build/sampledir/tunora-sampledir" --port 0 > "$HOME/addr" &
dir_pid=$!
trap 'kill $dir_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s "$HOME/addr" ] && break; sleep 0.1; done
export TUNORA_DIRECTORY_URL="$(head -1 "$HOME/addr")"
export TUNORA_UPDATE_FEED_URL="$TUNORA_DIRECTORY_URL/tunora/updates.xml"
"$build/src/app/tunora" & app_pid=$!
sleep "${SETTLE_SECONDS:-5}"
grep -E 'VmRSS|VmHWM' "/proc/$app_pid/status"
kill -TERM "$app_pid"; wait "$app_pid" || true
