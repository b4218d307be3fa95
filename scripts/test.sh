#!/usr/bin/env bash
# Builds everything and runs every test (unit suites, scripted sessions, golden images,
# the end-to-end window test under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/install-locales.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"
ctest --preset default -j "$(nproc)" "$@"
