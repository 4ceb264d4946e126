# Thin wrapper over scripts/ and CMake; see README.md.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
EXAMPLE ?= examples/single_below_loq.zev

.PHONY: all deps configure build run test bench clean

all: build

deps:
	scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  $(BUILD)/clearance_gui; \
	else \
	  echo "No display found. Start the desktop application on a desktop with: $(BUILD)/clearance_gui"; \
	  echo "Running the command-line tool on $(EXAMPLE) instead:"; \
	  $(BUILD)/clearance analyze $(EXAMPLE); \
	fi

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf $(BUILD)
