# Thin wrapper over CMake presets; see README.md.
JOBS ?= $(shell nproc)

.PHONY: demo test bench build build-asan build-tsan build-clang clean docs build-fuzz fuzz fuzz-smoke

build:
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

build-asan:
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

# The tests and programs with threads, under ThreadSanitizer (tests/CMakeLists.txt
# names the tests, the tsan build preset the programs they need).
build-tsan:
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)

# The same code built by clang, so that it stays portable (its unit tests run in make test).
build-clang:
	@command -v clang++ >/dev/null || { echo "the clang build needs clang++ (Debian: clang)"; exit 1; }
	cmake --preset clang >/dev/null
	cmake --build --preset clang -j $(JOBS)

demo: build
	@if [ -x build/example/demo ]; then ./build/example/demo; else ./build/tests/surface_probe; fi

test: build build-asan build-tsan build-clang
	ctest --test-dir build --output-on-failure -j $(JOBS)
	ctest --test-dir build-asan -L unit --output-on-failure -j $(JOBS)
	ctest --test-dir build-clang -L unit --output-on-failure -j $(JOBS)
	ctest --test-dir build-tsan -L 'unit|e2e' --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory fuzz-smoke
	@command -v doxygen >/dev/null || echo "make test: doxygen is not installed (Debian package: doxygen), so the API docs check was skipped"

# Benchmarks in a tree of their own (build-bench, RelWithDebInfo like make
# demo, tests not built); prints one table and keeps it in build-bench/bench-table.md.
bench:
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWIDGETS_BUILD_TESTS=OFF >/dev/null
	cmake --build build-bench -j $(JOBS)
	python3 bench/report.py --build build-bench --out build-bench/bench-table.md

# API documentation into build/docs/html (needs doxygen); warnings fail it.
docs:
	cmake --preset default >/dev/null
	cmake --build --preset default --target widgets_docs

# libFuzzer targets (fuzz/*_fuzz.cpp), built with clang in build-fuzz.
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 3

build-fuzz:
	@command -v clang++ >/dev/null || { echo "fuzzing needs clang++ and libFuzzer (Debian: clang libclang-rt-14-dev)"; exit 1; }
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

# Each target for FUZZ_SECONDS on its corpus; prints executions, coverage, failures.
fuzz: build-fuzz
	fuzz/run_fuzzers.sh build-fuzz $(FUZZ_SECONDS)

# A few seconds of each target, so that every one keeps building and running.
fuzz-smoke: build-fuzz
	fuzz/run_fuzzers.sh build-fuzz $(FUZZ_SMOKE_SECONDS)

clean:
	rm -rf build build-asan build-tsan build-clang build-fuzz
