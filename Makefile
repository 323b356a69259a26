# Thin wrapper over CMake presets; see README.md.
JOBS ?= $(shell nproc)

.PHONY: demo test bench build build-asan clean docs

build:
	cmake --preset default >/dev/null
	cmake --build --preset default -j $(JOBS)

build-asan:
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

demo: build
	@if [ -x build/example/demo ]; then ./build/example/demo; else ./build/tests/surface_probe; fi

test: build build-asan
	ctest --test-dir build --output-on-failure -j $(JOBS)
	ctest --test-dir build-asan -L unit --output-on-failure -j $(JOBS)

bench: build
	@for b in build/bench/*_bench; do [ -x "$$b" ] && "$$b"; done; true

# API documentation into build/docs/html (needs doxygen); warnings fail it.
docs:
	cmake --preset default >/dev/null
	cmake --build --preset default --target docs

clean:
	rm -rf build build-asan
