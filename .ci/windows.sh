#!/usr/bin/env bash
# CI step for Windows: cross-compile tolvane.exe and its tests with
# mingw-w64 (CMake preset windows) and run the whole test suite under wine.
# Installs what is missing first.  When the Linux release build is there
# (build/release/tolvane, made by `make test`), the Windows program's output
# is also compared with it, byte for byte, on every capture.  Its phases
# are announced and timed (.ci/phase.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
source .ci/phase.sh
source .ci/packages.sh
# Run alone, it closes with a table of its own phases; run by .ci/run,
# its phases are in the table there.
phase_table_at_exit

# cmake and make build; the posix-threads mingw-w64 compilers (C for
# GoogleTest's own project files); wine64 runs the programs; googletest is
# Debian's source package, built for Windows here.
packages=(cmake make g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 googletest)

JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}

build() {
  local reference=()
  if [ -x build/release/tolvane ]; then
    reference=(-DTOLVANE_REFERENCE_BINARY="$PWD/build/release/tolvane")
  fi
  cmake --preset windows "${reference[@]}"

  # The build tree's own wine prefix, set up once before anything runs in
  # it (the test discovery after the link is the first run).
  # wineboot's messages go to a log.  Without the package wine32 (i386),
  # which is not installed here, they include
  #   wine: failed to open L"C:\\windows\\syswow64\\rundll32.exe": c0000135
  # syswow64 holds wine's 32-bit programs: 64-bit programs such as
  # tolvane.exe do not need them.
  # wineboot, too, now and then fails on its own ("could not load
  # kernel32.dll", the prefix half made): a failed set-up is removed and
  # made again, up to three times.
  local prefix=$PWD/build/windows/wine-prefix
  if [ ! -f "$prefix/drive_c/windows/system32/kernel32.dll" ]; then
    local log=build/windows/wineboot.log attempt
    echo "setting up the wine prefix $prefix (wineboot's messages: $log)"
    for attempt in 1 2 3; do
      rm -rf -- "$prefix"
      if WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= wineboot --init >"$log" 2>&1 &&
         WINEPREFIX=$prefix wineserver --wait &&
         [ -f "$prefix/drive_c/windows/system32/kernel32.dll" ]; then
        break
      fi
      WINEPREFIX=$prefix wineserver --kill 2>/dev/null || true
      if ((attempt == 3)); then
        cat -- "$log"
        return 1
      fi
      echo "wineboot failed (attempt $attempt), setting the prefix up again:"
      sed 's/^/  /' -- "$log"
    done
  fi

  cmake --build --preset windows -j "$JOBS"
}

# wine now and then fails a start on its own: the scripts that run the
# program thousands of times retry such runs (tests/emulator_retry.sh,
# which notes each retry in build/windows/emulator-retries.log, listed
# here after the run), and a unit test that fails is run again, up to
# three times.
run_tests() {
  local retries=build/windows/emulator-retries.log status=0
  rm -f -- "$retries" build/windows/ctest-results.xml
  ctest --preset windows -j "$JOBS" --repeat until-pass:3 \
    --output-junit ctest-results.xml || status=$?
  bash tests/report_skipped.sh build/windows/ctest-results.xml
  if [ -s "$retries" ]; then
    echo "wine failed $(wc -l <"$retries") start(s) on its own; each was made again:"
    sed 's/^/  /' -- "$retries"
  fi
  return "$status"
}

phase "windows: install" install_packages --no-install-recommends "${packages[@]}"
phase "windows: build" build
phase "windows: tests under wine" run_tests
