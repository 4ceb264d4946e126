#!/usr/bin/env bash
# Builds the example program as another project would, both ways, and runs it on a study:
#   run.sh CLEARANCE_SOURCE_DIR WORK_DIR STUDY.zev
# 1. with the sources through add_subdirectory; 2. with find_package after cmake --install of a
# library-only build into a staging prefix. Each build must print the same lines.
set -euo pipefail
src=$(cd "$1" && pwd)
work=$2
study=$3
example=$src/examples/library
rm -rf "$work" && mkdir -p "$work"
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi

cmake -S "$example" -B "$work/sub" "${generator[@]}" -DCLEARANCE_SOURCE="$src" >"$work/sub.log" 2>&1 ||
  { cat "$work/sub.log"; exit 1; }
cmake --build "$work/sub" >>"$work/sub.log" 2>&1 || { cat "$work/sub.log"; exit 1; }
# As a part of another project nothing of the windows or the tests is built.
if [ -e "$work/sub/clearance/clearance-gui" ] || [ -e "$work/sub/clearance/tests" ]; then
  echo "FAIL: the subproject built the program or its tests"; exit 1
fi

cmake -S "$src" -B "$work/lib" "${generator[@]}" -DCLEARANCE_BUILD_PROGRAM=OFF -DCLEARANCE_BUILD_GUI=OFF \
  -DCLEARANCE_BUILD_TESTS=OFF -DCLEARANCE_BUILD_BENCH=OFF >"$work/lib.log" 2>&1 || { cat "$work/lib.log"; exit 1; }
cmake --build "$work/lib" >>"$work/lib.log" 2>&1 || { cat "$work/lib.log"; exit 1; }
cmake --install "$work/lib" --prefix "$work/prefix" >>"$work/lib.log" 2>&1 || { cat "$work/lib.log"; exit 1; }
cmake -S "$example" -B "$work/found" "${generator[@]}" -DCMAKE_PREFIX_PATH="$work/prefix" >"$work/found.log" 2>&1 ||
  { cat "$work/found.log"; exit 1; }
cmake --build "$work/found" >>"$work/found.log" 2>&1 || { cat "$work/found.log"; exit 1; }

# pkg-config gives what a Makefile needs to build the same program.
pc_dir=$(dirname "$(find "$work/prefix" -name clearance.pc)")
pc_flags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs clearance) || { echo "FAIL: pkg-config clearance"; exit 1; }
c++ -o "$work/pc_example" "$example/withdrawal_times.cpp" $pc_flags

"$work/sub/withdrawal_times" "$study" >"$work/sub.out"
"$work/found/withdrawal_times" "$study" >"$work/found.out"
"$work/pc_example" "$study" >"$work/pc.out"
cmp "$work/sub.out" "$work/found.out" || { echo "FAIL: the two builds differ"; exit 1; }
cmp "$work/sub.out" "$work/pc.out" || { echo "FAIL: the pkg-config build differs"; exit 1; }
cat "$work/sub.out"
