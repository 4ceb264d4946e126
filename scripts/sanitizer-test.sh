#!/usr/bin/env bash
# Builds the core and command-line tests with AddressSanitizer and UndefinedBehaviorSanitizer in a
# build folder of their own (ASAN_BUILD, default build-asan) and runs them. The GUI and the
# benchmarks are left out: the toolkit-free core is where the arithmetic and the parsing live, and
# leaving Qt out keeps the step short. Any report ends the process that met it, so its test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ASAN_BUILD:-build-asan}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# clang builds the instrumented tests in about 60 % of the time g++ takes; -O1 keeps them quick
# to compile and to run, -g1 is enough for line numbers in a report, Debug keeps the assertions.
# The compiler is fixed when the folder is first configured.
compiler=${ASAN_CXX:-clang++}
command -v "$compiler" >/dev/null || compiler=c++
CXX=$compiler cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DCLEARANCE_SANITIZE=ON -DCLEARANCE_BUILD_GUI=OFF -DCLEARANCE_BUILD_BENCH=OFF -DCLEARANCE_BUILD_TESTS=ON
cmake --build "$build" -j "$jobs"

# The command-line tests run the instrumented clearance binary and inherit these.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks inside the font library that cairo draws text with are the library's, not ours.
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0
cd "$build"
ctest --output-on-failure -j "$jobs" -LE proof
