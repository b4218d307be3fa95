#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (a build of its own, the sanitizers on) and runs
# each one for SECONDS (default 60) from its seed corpus in fuzz/corpus, the real form
# files and the session scripts of the tests, and messages of the session bus. New inputs
# go to a scratch corpus, not into the checkout; a crash leaves its input in the build
# directory and makes this script fail.
#
#   scripts/fuzz.sh [SECONDS]          BUILD_DIR=... overrides build/fuzz
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
seconds="${1:-60}"
build="${BUILD_DIR:-build/fuzz}"
jobs="$(nproc)"

cmake -S . -B "$build" \
  -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
  -DDP_BUILD_FUZZ=ON -DDP_BUILD_TESTS=OFF -DDP_BUILD_BENCH=OFF
cmake --build "$build" --target fuzz_formfile fuzz_script fuzz_session fuzz_text fuzz_render fuzz_bus -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1"
# Leaks of system libraries that live until exit; the file says which and why.
export LSAN_OPTIONS="suppressions=$PWD/tests/reliability/lsan.supp:print_suppressions=0"

# fuzz TARGET SEED_DIR...: the first directory is the scratch corpus that grows.
fuzz() {
  local target="$1"; shift
  local scratch="$build/corpus-$target"
  mkdir -p "$scratch" "$build/artifacts"
  echo "== fuzz_$target for ${seconds}s"
  # -timeout: one input may take 10 s at most (a hang); -rss_limit_mb: no input may make
  # the reader hold more than 2 GB; -max_len lets whole form files be mutated.
  "$build/fuzz/fuzz_$target" "$scratch" "$@" \
    -dict="fuzz/${dict:-$target}.dict" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1
}

forms="$build/seed-forms"
mkdir -p "$forms"
cp picker/Calpick.form help/Calhint.form demo/Calshow.form "$forms/"
fuzz formfile fuzz/corpus/formfile "$forms"
sessions=(fuzz/corpus/script tests/script/sessions tests/demo/sessions tests/help/sessions)
fuzz script "${sessions[@]}"
# Whole sessions share the script words and seeds.
dict=script fuzz session "${sessions[@]}"
fuzz text fuzz/corpus/text
dict=text fuzz render fuzz/corpus/render
fuzz bus fuzz/corpus/bus
