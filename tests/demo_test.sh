#!/usr/bin/env bash
# Runs `make demo` on a fresh copy of the source tree and checks it:
#   bash demo_test.sh <source-dir> <tolvane-binary> <sample capture>
#
# The demo builds the converter alone (no unit tests, fuzz replayers,
# manual page or changelog), its output carries none of make's
# "Entering directory" lines nor the configuration's report, and it ends
# with the line that runs the converter and the sample's console output,
# byte for byte that of the given program.  At a terminal, what it shows
# from that line on is the README's transcript of it.
#
# Exit status 77 (skipped) when make is missing.
set -u
export LC_ALL=C

if (($# != 3)); then
  echo "usage: $0 <source-dir> <tolvane-binary> <sample capture>" >&2
  exit 2
fi
source_dir=$(realpath -e -- "$1") || exit 2
binary=$(realpath -e -- "$2") || exit 2
sample=$(realpath -e -- "$3") || exit 2

if ! command -v make >/dev/null; then
  echo "skipped: make is not installed (package make)"
  exit 77
fi

. "$(dirname -- "${BASH_SOURCE[0]}")/scratch.sh" || exit 2

# A fresh tree: the sources without any build tree or repository.
tree=$scratch/tolvane
mkdir -p -- "$tree"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$tree" -xf - || exit 2

# Run as from a shell, not from within another make.
if ! (cd -- "$tree" && exec env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS make demo JOBS=4) \
  >"$scratch/demo.out" 2>&1; then
  fail "make demo"
  tail -n 40 -- "$scratch/demo.out" | sed 's/^/  /'
  exit 1
fi

build=$tree/build/release
[[ -x $build/tolvane ]] || fail "make demo built no build/release/tolvane"
for other in tests/tolvane_tests fuzz_convert fuzz_command_line fuzz_console_encoder \
  tolvane.1.gz changelog.gz; do
  [[ ! -e $build/$other ]] || fail "make demo built $other as well"
done

if grep -qE '(Entering|Leaving) directory' -- "$scratch/demo.out"; then
  fail "make demo shows make's directory lines:"
  grep -E '(Entering|Leaving) directory' -- "$scratch/demo.out" | head -n 3 | sed 's/^/  /'
fi
! grep -q -e '^-- ' -e '^Preset CMake variables' -- "$scratch/demo.out" ||
  fail "make demo shows the configuration's report"

# The last lines: the command, then exactly what the converter shows.
run_line='./build/release/tolvane examples/sample.log'
(cd -- "$(dirname -- "$sample")" && "$binary" "$(basename -- "$sample")") >"$scratch/expected" 2>&1
if ! grep -qxF -- "$run_line" "$scratch/demo.out"; then
  fail "make demo does not show the line '$run_line'"
elif ! cmp -s <(sed -n "\\|^$run_line\$|,\$p" "$scratch/demo.out" | tail -n +2) "$scratch/expected"; then
  fail "make demo's output after '$run_line' is not the converter's on the sample"
fi

# At a terminal: the README's transcript of `make demo`, from the line
# that runs the converter on, is what the demo shows there, the summary
# that the run writes on standard error included.  A second `make demo`
# in the built tree, under script(1) for a terminal.
readme=$source_dir/README.md
if ! command -v script >/dev/null; then
  echo "skipped: script is not installed (package bsdutils): the README's transcript of make demo is not checked"
else
  (cd -- "$tree" && exec env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS \
    script -qec "make demo JOBS=4" /dev/null) </dev/null >"$scratch/terminal.out" 2>&1
  tr -d '\r' <"$scratch/terminal.out" | sed -n "\\|^$run_line\$|,\$p" >"$scratch/shown"
  sed -n '/^\$ make demo$/,/^```$/p' -- "$readme" | sed '1d;$d' >"$scratch/transcript"
  if [[ ! -s $scratch/transcript ]]; then
    fail "README.md has no transcript of make demo (a block with the line '\$ make demo')"
  elif ! cmp -s "$scratch/transcript" "$scratch/shown"; then
    fail "the README's transcript of make demo is not what it shows at a terminal (< README, > terminal):"
    diff "$scratch/transcript" "$scratch/shown" | head -n 20 | sed 's/^/  /'
  fi
fi

if ((failed)); then
  echo "FAIL make demo"
  exit 1
fi
echo "ok   make demo builds the converter alone and shows its output"
