#!/usr/bin/env bash
# Builds the converter as on a machine without GoogleTest and checks it:
#   bash build_without_googletest.sh <source-dir> <tolvane-binary>
#        <sample capture> <cmake> <generator> <c++ compiler>
#
# 1. A release configuration with GoogleTest hidden
#    (-DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE) says so in one line and
#    builds everything it builds by default, as `make demo` does.
# 2. Its program converts the sample capture as the given one does, with
#    several option sets, byte for byte.
# 3. A configuration that requires the tests (TOLVANE_REQUIRE_GTEST, as the
#    asan preset of `make test`) stops with a message naming the package.
#
# Both scratch build trees are removed afterwards.
set -u
export LC_ALL=C

if (($# != 6)); then
  echo "usage: $0 <source-dir> <tolvane-binary> <sample capture> <cmake> <generator> <c++ compiler>" >&2
  exit 2
fi
source_dir=$(realpath -e -- "$1") || exit 2
binary=$(realpath -e -- "$2") || exit 2
sample=$(realpath -e -- "$3") || exit 2
cmake=$4
generator=$5
compiler=$6

. "$(dirname -- "${BASH_SOURCE[0]}")/scratch.sh" || exit 2

configure() {
  local build=$1
  shift
  "$cmake" -S "$source_dir" -B "$build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_DISABLE_FIND_PACKAGE_GTest=TRUE "$@"
}

# ---- 1. The build ----

build=$scratch/build
if ! configure "$build" >"$scratch/configure.log" 2>&1; then
  fail "configuring without GoogleTest"
  sed 's/^/  /' "$scratch/configure.log"
  exit 1
fi
notes=$(grep -i 'googletest\|gtest' "$scratch/configure.log")
if (($(grep -c . <<<"$notes") != 1)) || [[ $notes != *libgtest-dev* ]]; then
  fail "the configuration does not say in one line that the unit tests need libgtest-dev:"
  sed 's/^/  /' <<<"$notes"
else
  echo "ok   configured: ${notes#-- }"
fi
if ! "$cmake" --build "$build" -j "$(nproc 2>/dev/null || echo 2)" >"$scratch/build.log" 2>&1; then
  fail "building without GoogleTest"
  tail -n 40 "$scratch/build.log" | sed 's/^/  /'
  exit 1
fi
if [[ ! -x $build/tolvane ]]; then
  fail "no tolvane in the build without GoogleTest"
  exit 1
fi
[[ ! -e $build/tests/tolvane_tests ]] || fail "the unit tests were built without GoogleTest"
echo "ok   built $build/tolvane"

# ---- 2. The sample, converted by both ----

for options in "" "-A" "-V -A" "-F -S"; do
  for which in given built; do
    program=$binary
    [[ $which == built ]] && program=$build/tolvane
    dir=$scratch/run-$which
    rm -rf -- "$dir" && mkdir -p -- "$dir/files" && cp -- "$sample" "$dir/files/day1.log"
    # shellcheck disable=SC2086  # the options are words
    (cd -- "$dir/files" && exec "$program" day1.log $options >"$dir/stdout" 2>"$dir/stderr" </dev/null)
    echo $? >"$dir/status"
  done
  if ! report=$(diff -r "$scratch/run-given" "$scratch/run-built" 2>&1); then
    fail "tolvane day1.log $options: the build without GoogleTest differs:"
    sed 's/^/  /' <<<"$report" | head -n 20
  elif [[ $(cat "$scratch/run-built/status") != 0 ]]; then
    fail "tolvane day1.log $options: exit status $(cat "$scratch/run-built/status")"
  else
    echo "ok   tolvane day1.log $options"
  fi
done
[[ -s $scratch/run-built/files/day1.j\&p ]] || fail "tolvane day1.log -F wrote no day1.j&p"

# ---- 3. A configuration for the tests stops ----

if configure "$scratch/required" -DTOLVANE_REQUIRE_GTEST=ON >"$scratch/required.log" 2>&1; then
  fail "a configuration that requires the tests went on without GoogleTest"
elif ! grep -q 'libgtest-dev' "$scratch/required.log"; then
  fail "the configuration that requires the tests stopped without naming libgtest-dev:"
  sed 's/^/  /' "$scratch/required.log"
else
  echo "ok   a configuration that requires the tests stops, naming libgtest-dev"
fi

if ((failed)); then
  echo "FAIL the build without GoogleTest"
  exit 1
fi
echo "ok   the build without GoogleTest"
