# Lantern Bay: `make run` builds and launches the game, `make test` builds and runs the tests.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) > $(BUILD_DIR).configure.log 2>&1 || (cat $(BUILD_DIR).configure.log; exit 1)

# The build's own progress, without make's Entering/Leaving directory lines.
BUILD = cmake --build $(BUILD_DIR) -j $(JOBS)
QUIET = -- --no-print-directory

build: configure
	@$(BUILD) $(QUIET)

# Only what the game needs, not the tests and benchmarks.
run: configure
	@$(BUILD) --target lanternbay $(QUIET)
	./$(BUILD_DIR)/src/app/lanternbay $(ARGS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure --no-tests=error -j $(JOBS)

bench: configure
	@$(BUILD) --target lanternbay-bench $(QUIET)
	./$(BUILD_DIR)/bench/lanternbay-bench $(ARGS)

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR).configure.log
