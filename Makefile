# Thin wrapper around CMake. `make` builds into build/, `make run` starts
# kopra in run/, `make test` runs the whole suite. What a target needs and
# the machine lacks is installed first (tools/ensure-deps).
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
# CI (CI=true) builds with warnings as errors.
WERROR := $(if $(filter true 1,$(CI)),-DKOPRA_WERROR=ON,)
CMAKE_BUILD := cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

.PHONY: all build run run-mirtle test asan fuzz bench deps clean

all: build

deps:
	@tools/ensure-deps build

$(BUILD)/CMakeCache.txt:
	@tools/ensure-deps build
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR)

build: $(BUILD)/CMakeCache.txt
	@$(CMAKE_BUILD)

# The program comes up on a clean terminal: the build speaks only when it
# fails.
run run-mirtle:
	@mkdir -p $(BUILD) run
	@$(MAKE) --no-print-directory build >$(BUILD)/make-run.log 2>&1 || \
	  { cat $(BUILD)/make-run.log; exit 1; }
	@cd run && ../$(BUILD)/$(if $(filter run-mirtle,$@),mirtle,kopra)

test:
	@tools/ensure-deps test
	@$(MAKE) --no-print-directory build
	@tools/run-tests $(BUILD) $(JOBS)

asan:
	@tools/ensure-deps test
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKOPRA_SANITIZE=ON
	cmake --build build-asan -j $(JOBS) -- --no-print-directory
	@tools/run-tests build-asan $(JOBS)

fuzz:
	@tools/ensure-deps fuzz
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKOPRA_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target index_fuzz -- --no-print-directory
	build-fuzz/index/index_fuzz -max_total_time=$${FUZZ_SECONDS:-60} index/testdata/corpus
	@JOBS=$(JOBS) tools/fuzz-coverage

# Reconfigures so that a library installed just now is found.
bench:
	@tools/ensure-deps bench
	@tools/ensure-deps build
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR) >/dev/null
	@$(CMAKE_BUILD)
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b || exit 1; done

clean:
	rm -rf $(BUILD) build-asan build-fuzz build-cov
