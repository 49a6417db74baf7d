# Set-up, build, run and test. Every target installs what the machine lacks first.
PORT ?= 8023
JOBS ?= $(shell nproc)
BUILD_TYPE ?= Release

.PHONY: all deps test-deps build build-asan run test unit-test e2e-test bench clean

all: build

deps:
	@scripts/install-deps.sh

test-deps:
	@scripts/install-deps.sh --test

build: deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) >/dev/null
	@cmake --build build -j$(JOBS)

# Unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
build-asan: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUDOKU_SANITIZE=ON -DSUDOKU_BENCH=OFF >/dev/null
	@cmake --build build-asan -j$(JOBS)

run: build
	./build/sudoku-solver $(PORT)

unit-test: build build-asan
	cd build-asan && ctest --output-on-failure --no-tests=error --timeout 300 -j$(JOBS)
	cd build && ctest --output-on-failure --no-tests=error --timeout 300 -j$(JOBS)

e2e-test: test-deps build
	cd tests/e2e && node --test --test-concurrency=4 *.test.mjs

test: unit-test e2e-test

bench: test-deps build
	scripts/run-benchmarks.sh

clean:
	rm -rf build build-asan
