# Lantern Bay: `make run` builds and launches the game, `make test` builds and runs the tests.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench sanitize clean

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

# The suite under the sanitizers, each in its own build folder: AddressSanitizer and UndefinedBehaviorSanitizer over
# every test that needs no window, then ThreadSanitizer over the threaded network code (the HTTP client, the
# local service, the analytics sender). A report fails the test that met it.
SANITIZE_CONFIGURE = cmake -S . -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLB_BUILD_BENCH=OFF
THREADED_TESTS = lb_platform_playfab_tests lb_emulator_tests lb_platform_analyticssdk_tests
SANITIZE_OPTIONS = ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1 UBSAN_OPTIONS=print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/leaks.supp \
	TSAN_OPTIONS=second_deadlock_stack=1:die_after_fork=0

sanitize: deps
	@$(SANITIZE_CONFIGURE) -B build-asan -DLB_SANITIZE=address,undefined > build-asan.configure.log 2>&1 || (cat build-asan.configure.log; exit 1)
	@cmake --build build-asan -j $(JOBS) $(QUIET)
	cd build-asan && $(SANITIZE_OPTIONS) ctest --output-on-failure --no-tests=error -LE window -j $(JOBS)
	@$(SANITIZE_CONFIGURE) -B build-tsan -DLB_SANITIZE=thread > build-tsan.configure.log 2>&1 || (cat build-tsan.configure.log; exit 1)
	@cmake --build build-tsan -j $(JOBS) --target $(THREADED_TESTS) $(QUIET)
	cd build-tsan && $(SANITIZE_OPTIONS) ctest --output-on-failure --no-tests=error -E _NOT_BUILT -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR).configure.log build-asan build-asan.configure.log build-tsan build-tsan.configure.log
