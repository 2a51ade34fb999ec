# Thin wrapper around CMake. `make` builds into build/, `make run` starts
# kopra in run/, `make test` runs the whole suite.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build

.PHONY: all build run run-mirtle test asan fuzz bench deps clean

all: build

deps:
	@tools/ensure-deps

# CI (CI=true) builds with warnings as errors.
WERROR := $(if $(filter true 1,$(CI)),-DKOPRA_WERROR=ON,)

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR)

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@mkdir -p run
	cd run && ../$(BUILD)/kopra

run-mirtle: build
	@mkdir -p run
	cd run && ../$(BUILD)/mirtle

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

asan: | deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKOPRA_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

fuzz: | deps
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKOPRA_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target index_fuzz
	build-fuzz/index/index_fuzz -max_total_time=$${FUZZ_SECONDS:-60} index/testdata/corpus

bench: build
	$(BUILD)/bench/index_bench
	$(BUILD)/bench/report_bench

clean:
	rm -rf $(BUILD) build-asan build-fuzz
