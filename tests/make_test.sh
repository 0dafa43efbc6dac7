#!/usr/bin/env bash
# One half of `make test`: configures, builds and tests one preset,
#   bash tests/make_test.sh <preset> <jobs>
# from the source tree's root.
#
# The terminal gets a line as each phase begins, the output of a phase
# that failed, the output of each test that failed, ctest's summary, and
# the list of skipped tests and left-out checks (report_skipped.sh).
# Everything each phase printed goes to build/test-<preset>.log, which the
# last line names.
set -u

if (($# != 2)); then
  echo "usage: $0 <preset> <jobs>" >&2
  exit 2
fi
preset=$1
jobs=$2
mkdir -p build
log=build/test-$preset.log
: >"$log"

# Runs one phase, its output appended to the log behind a line naming it;
# when it fails, that output is shown, less the lines that match the
# phase's pattern of lines that tell nothing (the build's progress).
phase() {
  local name=$1 drop=$2
  shift 2
  echo "$preset: $name"
  echo "==== $preset: $name: $*" >>"$log"
  local start
  start=$(wc -l <"$log")
  "$@" >>"$log" 2>&1
  local status=$?
  if ((status != 0)); then
    tail -n +"$((start + 1))" -- "$log" | { [[ -n $drop ]] && grep -Ev -- "$drop" || cat; }
    echo "$preset: $name failed (status $status); the whole log is $log"
  fi
  return "$status"
}

phase configure '' cmake --preset "$preset" || exit
phase build '^\[ *[0-9]+%\] (Building|Linking|Built)' \
  cmake --build --preset "$preset" -j "$jobs" || exit

# The tests' output is shown as it comes, but for the lines of each test
# that began or passed (or was skipped: the list below tells why).
echo "$preset: ctest"
echo "==== $preset: ctest" >>"$log"
rm -f "build/$preset/ctest-results.xml"
ctest --preset "$preset" -j "$jobs" --output-on-failure --output-junit ctest-results.xml 2>&1 |
  tee -a "$log" |
  grep --line-buffered -Ev -e '^ *Start +[0-9]+: ' \
    -e '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*(Passed|\*\*\*Skipped) +[0-9.]+ sec$' \
    -e '^Test project '
status=${PIPESTATUS[0]}
bash tests/report_skipped.sh "build/$preset/ctest-results.xml" | tee -a "$log"
echo "$preset: the whole log is $log"
exit "$status"
