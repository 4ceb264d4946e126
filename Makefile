# Thin wrapper over scripts/ and CMake; see README.md.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLE ?= examples/single_below_loq.zev

.PHONY: all deps configure build run test proof sanitize fuzz bench package e2e python r web web-test clean

all: build

deps:
	scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/clearance-gui; \
	else \
	  echo "No display found. Start the desktop application on a desktop with: $(BUILD)/clearance-gui"; \
	  echo "Running the command-line tool on $(EXAMPLE) instead:"; \
	  $(BUILD)/clearance analyze $(EXAMPLE); \
	fi

# The tests, the page's tests (the WebAssembly regression corpus under Node, the page in headless
# Chromium), then the core and command-line tests again under ASan and UBSan.
test: build web
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE proof
	CLEARANCE_BUILD=$(BUILD) node --test web/tests/
	ASAN_BUILD=$(ASAN_BUILD) JOBS=$(JOBS) scripts/sanitizer-test.sh

# The replayed quantile search against the full one on 10^7 random arguments (all CPUs, about 10 s
# on 8).
proof: build
	cd $(BUILD) && ctest --output-on-failure -L proof

# The page: $(BUILD)/web holds index.html, its script and style and the core as WebAssembly; serve it
# with any static server (python3 -m http.server -d $(BUILD)/web).
web: deps
	scripts/build-web.sh $(BUILD) $(JOBS)

web-test: build web
	CLEARANCE_BUILD=$(BUILD) node --test web/tests/

sanitize: deps
	ASAN_BUILD=$(ASAN_BUILD) JOBS=$(JOBS) scripts/sanitizer-test.sh

# Each libFuzzer harness for FUZZ_SECONDS (make fuzz FUZZ_SECONDS=600 for a longer run).
fuzz: deps
	FUZZ_BUILD=$(FUZZ_BUILD) FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) scripts/run-fuzzers.sh

# The Python module: $(BUILD)/python/clearance*.so with its type stubs (PYTHONPATH=$(BUILD)/python).
python: configure
	cmake --build $(BUILD) -j $(JOBS) --target clearance_python

# The R package, installed into $(BUILD)/r-lib (R_LIBS=$(BUILD)/r-lib, then library(clearance)).
r: configure
	cmake --build $(BUILD) -j $(JOBS) --target clearance_r

package: build
	cd $(BUILD) && cpack -G DEB

# The real application in Xvfb: opens an example, runs the Total Analysis, saves screenshots.
e2e: build
	tests/e2e/run.sh $(BUILD)

# Each benchmark program, then the table of this run against bench/baseline.json.
bench: build
	@rm -rf $(BUILD)/bench/results && mkdir -p $(BUILD)/bench/results
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; \
	  $$b --benchmark_out=$(BUILD)/bench/results/$$(basename $$b).json --benchmark_out_format=json || exit 1; done
	@echo; $(BUILD)/bench/bench_report bench/baseline.json $(BUILD)/bench/results/*.json

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
	rm -rf web/node_modules
