# Set-up, build, run and test. Every target installs what the machine lacks first.
PORT ?= 8023
JOBS ?= $(shell nproc)
BUILD_TYPE ?= Release
# Seconds each fuzz target runs under `make fuzz` (`make test` gives each 20).
FUZZ_SECONDS ?= 180

.PHONY: all deps test-deps fuzz-deps build build-asan build-fuzz run test unit-test e2e-test fuzz \
	fuzz-test bench clean

all: build

deps:
	@scripts/install-deps.sh

test-deps:
	@scripts/install-deps.sh --test

fuzz-deps:
	@scripts/install-deps.sh --fuzz

build: deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null
	@cmake --build build -j$(JOBS)

# Unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
build-asan: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUDOKU_SANITIZE=ON -DSUDOKU_BENCH=OFF >/dev/null
	@cmake --build build-asan -j$(JOBS)

# libFuzzer targets (clang, with ASan and UBSan) built from only the sources they test.
build-fuzz: fuzz-deps
	@cmake -S tests/fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
	@cmake --build build-fuzz -j$(JOBS) >/dev/null

run: build
	./build/sudoku-solver $(PORT)

unit-test: build build-asan
	cd build-asan && ctest --output-on-failure --no-tests=error --timeout 300 -j$(JOBS)
	cd build && ctest --output-on-failure --no-tests=error --timeout 300 -j$(JOBS)

e2e-test: test-deps build
	cd tests/e2e && node --test --test-concurrency=4 *.test.mjs

# Every fuzz target side by side: a few minutes each here, a short bounded run in `test`.
fuzz: build-fuzz
	@tests/fuzz/run.sh $(FUZZ_SECONDS)

fuzz-test: build-fuzz
	@tests/fuzz/run.sh 20

test: unit-test fuzz-test e2e-test

bench: test-deps build
	scripts/run-benchmarks.sh

clean:
	rm -rf build build-asan build-fuzz
