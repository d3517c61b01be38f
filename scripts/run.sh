#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tunora.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
scripts/setup.sh
scripts/build.sh build
exec build/src/app/tunora "$@"
