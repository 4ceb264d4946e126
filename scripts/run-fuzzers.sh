#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang in FUZZ_BUILD (default build-fuzz) and runs each for
# FUZZ_SECONDS (default 60), one after the other.
#
# Seeds are read from examples/, tests/data/ and tests/data/fuzz/ and never written; what the
# fuzzers learn is kept in FUZZ_BUILD/corpus/<harness>/ for the next run. A crash, a hang (a run
# longer than 20 s), a sanitizer report or a broken invariant leaves its input in
# FUZZ_BUILD/findings/<harness>/ and makes the script fail once every harness has run.
# To reproduce one:  FUZZ_BUILD/fuzz/<harness>_fuzzer FUZZ_BUILD/findings/<harness>/crash-...
#
# The dataset and Total Analysis harnesses may grow an input past the largest seed .zev file, so
# the full-capacity datasets of tests/data/fuzz/ (50 animals, 50 milkings, 3 replicates) are fuzzed
# whole; number texts stay short. FUZZ_DRY_RUN=1 prints each harness with its -max_len and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${FUZZ_BUILD:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
harnesses=(parse_dataset parse_number total_analysis csv_import)

largest_seed=$(find examples tests/data -type f -name '*.zev' -printf '%s\n' | sort -n | tail -1)
dataset_max_len=$((largest_seed + largest_seed / 4))
largest_table=$(find tests/data -type f -name '*.csv' -printf '%s\n' | sort -n | tail -1)
table_max_len=$(( ${largest_table:-0} + ${largest_table:-0} / 4 > 8192 ? ${largest_table:-0} + ${largest_table:-0} / 4 : 8192 ))
declare -A max_len=([parse_dataset]=$dataset_max_len [total_analysis]=$dataset_max_len [parse_number]=8192
  [csv_import]=$table_max_len)
if [ "${FUZZ_DRY_RUN:-0}" = 1 ]; then
  for h in "${harnesses[@]}"; do echo "$h -max_len=${max_len[$h]}"; done
  exit 0
fi

if ! command -v clang++ >/dev/null; then
  echo "run-fuzzers: clang++ is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCLEARANCE_BUILD_FUZZ=ON -DCLEARANCE_BUILD_GUI=OFF -DCLEARANCE_BUILD_TESTS=OFF -DCLEARANCE_BUILD_BENCH=OFF
cmake --build "$build" -j "$jobs" --target "${harnesses[@]/%/_fuzzer}"

failed=()
for h in "${harnesses[@]}"; do
  corpus="$build/corpus/$h"
  findings="$build/findings/$h"
  mkdir -p "$corpus" "$findings"
  echo "== $h: ${seconds} s"
  if ! "$build/fuzz/${h}_fuzzer" -max_total_time="$seconds" -max_len="${max_len[$h]}" -timeout=20 -rss_limit_mb=2048 \
      -dict=fuzz/zev.dict -artifact_prefix="$findings/" -print_final_stats=1 \
      "$corpus" examples tests/data tests/data/fuzz tests/data/csv 2>"$build/$h.log"; then
    failed+=("$h")
    grep -E "invariant broken|ERROR|runtime error|SUMMARY|Test unit written" "$build/$h.log" >&2 || tail -20 "$build/$h.log" >&2
  else
    grep -E "^stat::number_of_executed_units|^Done" "$build/$h.log" || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "run-fuzzers: findings in ${failed[*]} (inputs under $build/findings/, logs $build/<harness>.log)" >&2
  exit 1
fi
