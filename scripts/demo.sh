#!/usr/bin/env bash
# Builds the demo and opens its window (without a display it writes a screenshot).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)" --target calshow
exec build/default/apps/calshow "$@"
