# A thin front to the CMake presets.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: demo test build clean package

build:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

demo: build
	./build/release/tolvane examples/sample.log

test:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS)

# The Debian package, build/release/tolvane_1.0.0_<arch>.deb.
package: build
	cpack --preset release

clean:
	rm -rf build

# Speed and memory figures on generated captures (needs python3; not a
# test): bench/run --help tells the options, BENCH_ARGS passes them.
.PHONY: bench
bench: build
	bench/run --binary build/release/tolvane $(BENCH_ARGS)
