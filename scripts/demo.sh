#!/usr/bin/env bash
# Installs what the demo needs, builds it (build/demo: no tests, benchmarks or manual
# pages) and opens its window (without a display it writes a screenshot).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh demo
cmake --preset demo
cmake --build --preset demo -j "$(nproc)" --target calshow
exec build/demo/apps/calshow "$@"
