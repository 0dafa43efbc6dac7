# A thin front to the CMake presets.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# The makes that CMake's build runs below this one would each announce
# their directory ("Entering directory"), burying the build's own lines.
MAKEFLAGS += --no-print-directory

.PHONY: demo test test-asan test-release build clean package install uninstall

# Where `make install` installs and `make uninstall` removes from, as
# usual: PREFIX (/usr/local by default), under DESTDIR when it is set.
PREFIX ?= /usr/local

build:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

# The converter alone, not the tests and fuzz replayers that `build`
# makes too.  The configuration's report goes to a log in the build tree;
# what it warns of or fails on still reaches the terminal, and so does its
# one line about GoogleTest.
demo:
	@mkdir -p build/release
	@cmake --preset release >build/release/configure.log || \
	  { cat build/release/configure.log; exit 1; }
	@sed -n 's/^-- \(GoogleTest not found\)/\1/p' build/release/configure.log
	cmake --build --preset release --target tolvane -j $(JOBS)
	./build/release/tolvane examples/sample.log

# The sanitizer build, then the release build; each can be run alone.
# The asan configuration stops at once when GoogleTest is missing.  Each
# prints a line per phase, the output of whatever failed, ctest's summary
# and every skipped test with its reason, which ctest itself does not
# show; the whole output is in build/test-asan.log and
# build/test-release.log (tests/make_test.sh).
test:
	@$(MAKE) test-asan
	@$(MAKE) test-release

test-asan test-release: test-%:
	@bash tests/make_test.sh $* $(JOBS)

# The Debian package, build/release/tolvane_1.0.0_<arch>.deb.
package: build
	cpack --preset release

# The installation records what it wrote, with each file's checksum, in
# PREFIX/share/tolvane/installed-files; the uninstall removes the files
# that are still as written and the folders the installation made, when
# empty (cmake/uninstall.cmake), and needs no build tree.  An existing
# build tree is not configured again: under sudo that would leave its
# files to root.
install:
	@test -f build/release/CMakeCache.txt || cmake --preset release
	cmake --build --preset release -j $(JOBS)
	DESTDIR='$(DESTDIR)' cmake --install build/release --prefix '$(PREFIX)'

uninstall:
	DESTDIR='$(DESTDIR)' cmake -D PREFIX='$(PREFIX)' -P cmake/uninstall.cmake

clean:
	rm -rf build

# Speed and memory figures on generated captures (needs python3; not a
# test): bench/run --help tells the options, BENCH_ARGS passes them.
.PHONY: bench
bench: build
	bench/run --binary build/release/tolvane $(BENCH_ARGS)
