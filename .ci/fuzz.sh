#!/usr/bin/env bash
# CI fuzzing: builds the libFuzzer target (clang, ASan and UBSan), seeds a
# corpus from the capture logs of the examples and fuzzes the whole
# converter for a bounded time.  Any finding fails the run: a crash, a
# sanitizer report, a leak, an input that runs too long or takes too much
# memory.
#
# Environment:
#   FUZZ_SECONDS    how long to fuzz (default 90)
#   FUZZ_ARTIFACTS  where a failing input is kept (default build/fuzz/artifacts)
#   FUZZ_CORPUS     a corpus directory to keep and grow between runs
#                   (default: a fresh temporary one, seeded every time)
#
# A failing input is reproduced with
#   build/fuzz/fuzz_convert <artifact>
# whose first byte picks the option set (see fuzz/fuzz_convert.cc).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-90}
artifacts=${FUZZ_ARTIFACTS:-$PWD/build/fuzz/artifacts}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz.sh: FUZZ_SECONDS must be a positive whole number of seconds, not '$seconds'" >&2
  exit 2
fi

# ---- Tools ----

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
updated=0
install_packages() {
  export DEBIAN_FRONTEND=noninteractive
  if ((!updated)); then
    $SUDO apt-get update -qq
    updated=1
  fi
  $SUDO apt-get install -y -qq "$@"
}

missing=()
for p in cmake make; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
command -v clang++ >/dev/null 2>&1 || missing+=(clang)
if [ "${#missing[@]}" -gt 0 ]; then
  install_packages "${missing[@]}"
fi

# -fsanitize=fuzzer needs the compiler-rt libraries, which Debian ships
# apart from clang (libclang-rt-<major>-dev).  Linking a trivial target is
# the surest test that they are there.
probe=$(mktemp -d)
trap 'rm -rf -- "$probe"' EXIT
fuzzer_links() {
  printf '%s\n' \
    '#include <cstddef>' \
    '#include <cstdint>' \
    'extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }' \
    >"$probe/probe.cc"
  clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cc" -o "$probe/probe" \
    >/dev/null 2>&1
}
if ! fuzzer_links; then
  major=$(clang++ -dumpversion | cut -d. -f1)
  install_packages "libclang-rt-$major-dev"
  if ! fuzzer_links; then
    echo "fuzz.sh: clang++ cannot link -fsanitize=fuzzer even with libclang-rt-$major-dev" >&2
    exit 1
  fi
fi

# ---- Build ----

cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)"
fuzzer=$PWD/build/fuzz/fuzz_convert

# ---- Corpus ----

if [[ -n ${FUZZ_CORPUS:-} ]]; then
  corpus=$FUZZ_CORPUS
  mkdir -p -- "$corpus"
else
  corpus=$probe/corpus
  mkdir -- "$corpus"
fi
# Every capture log once for each option set: the first byte of an input
# picks the set (0 to 4).
seeds=0
for log in tests/examples/*/capture.log examples/sample.log; do
  [[ -f $log ]] || continue
  name=${log%/capture.log}
  name=${name##*/}
  [[ $log == examples/sample.log ]] && name=sample
  for selector in 0 1 2 3 4; do
    { printf '%b' "\\x0$selector"; cat -- "$log"; } >"$corpus/seed-$name-$selector"
    seeds=$((seeds + 1))
  done
done
if ((seeds == 0)); then
  echo "fuzz.sh: no capture logs found to seed the corpus" >&2
  exit 1
fi

# The screen lines of the sample session as a dictionary, so that the
# fuzzer splices whole lines (menus, list headers, prompts) into its
# inputs.  libFuzzer takes entries of at most 64 bytes; the screen tests
# look at the start of a line, so a line's first 64 bytes will do.
dictionary=$probe/screen-lines.dict
LC_ALL=C awk '
  BEGIN { for (i = 1; i < 256; i++) ord[sprintf("%c", i)] = i }
  {
    line = substr($0 "\n", 1, 64)
    if (line in seen) next
    seen[line] = 1
    entry = ""
    for (i = 1; i <= length(line); i++) entry = entry sprintf("\\x%02X", ord[substr(line, i, 1)])
    print "\"" entry "\""
  }' examples/sample.log >"$dictionary"

# ---- Fuzzing ----

mkdir -p -- "$artifacts"
# Inputs of earlier runs would be taken for new findings.
rm -f -- "$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* \
  "$artifacts"/oom-* "$artifacts"/slow-unit-*

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

echo "fuzz.sh: $seeds seeds, fuzzing for ${seconds}s"
# The fuzzer's progress lines go to a log of their own, which the CI
# output shows only in part: the statistics, or the report of a finding.
fuzz_log=$artifacts/fuzz.log
status=0
# An input is at most 64 KiB, far beyond the seeds, so that long lines
# and long messages can grow.  A 64 KiB log converts in milliseconds even
# under the sanitizers; ten seconds means a loop that does not end.
"$fuzzer" \
  -max_total_time="$seconds" \
  -max_len=65536 \
  -timeout=10 \
  -rss_limit_mb=2048 \
  -detect_leaks=1 \
  -print_final_stats=1 \
  -dict="$dictionary" \
  -artifact_prefix="$artifacts/" \
  "$corpus" >"$fuzz_log" 2>&1 || status=$?

shopt -s nullglob
found=("$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* "$artifacts"/oom-*)
if ((status != 0 || ${#found[@]} > 0)); then
  # The report runs from the sanitizer's or libFuzzer's first word to the
  # end of the log.
  report=$(sed -n '/ERROR:\|runtime error:\|ALARM:\|WARNING: Leak\|out-of-memory\|deadly signal/,$p' "$fuzz_log")
  if [[ -n $report ]]; then
    printf '%s\n' "$report" | head -n 300
  else
    tail -n 100 -- "$fuzz_log"
  fi
  echo "fuzz.sh: FAILED (fuzzer exit status $status); the whole log is $fuzz_log" >&2
  for f in "${found[@]}"; do
    echo "fuzz.sh: finding kept in $f; reproduce with: $fuzzer $f" >&2
  done
  exit 1
fi
grep -E '^(Done|stat::)' -- "$fuzz_log" || true
echo "fuzz.sh: no finding in ${seconds}s"
