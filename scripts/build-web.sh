#!/usr/bin/env bash
# Builds the page into BUILD/web: the core as WebAssembly (web/CMakeLists.txt, with Debian's
# emscripten), the page's own files, the bundled examples and pdf-lib from npm. Static files only;
# serve the folder with any static server, e.g. python3 -m http.server -d build/web.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build}")
jobs=${2:-2}
wasm="$build/web-build"
out="$build/web"

# Debian's emscripten needs acorn from node-acorn, found through NODE_PATH when the node on the
# path is not Debian's own.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

scripts/fetch-libcsv-source.sh "$build/web-deps/libcsv"
mkdir -p "$build/web-deps/include"
for lib in CLI nlohmann fmt; do ln -sfn "/usr/include/$lib" "$build/web-deps/include/$lib"; done
if [ ! -f "$wasm/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  emcmake cmake -S web -B "$wasm" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DLIBCSV_DIR="$build/web-deps/libcsv" -DHOST_HEADERS="$build/web-deps/include" "${launcher[@]}" >/dev/null
fi
cmake --build "$wasm" -j "$jobs"

# The npm packages exactly as package-lock.json has them.
if [ ! -f web/node_modules/.package-lock.json ] || ! cmp -s web/package-lock.json web/node_modules/.clearance-lock; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.clearance-lock)
fi

rm -rf "$out"
mkdir -p "$out/examples"
cp web/page/* "$out/"
cp "$wasm/clearance_web.js" "$wasm/clearance_web.wasm" "$out/"
cp web/node_modules/pdf-lib/dist/pdf-lib.min.js "$out/"
cp examples/*.zev "$out/examples/"
# The Examples menu lists the bundled files.
(cd examples && ls *.zev) | python3 -c 'import json,sys; print(json.dumps([l.strip() for l in sys.stdin if l.strip()]))' \
  >"$out/examples/index.json"
echo "web page in $out ($(du -sb "$out" | cut -f1) bytes)"
