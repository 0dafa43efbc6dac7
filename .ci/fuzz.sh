#!/usr/bin/env bash
# CI fuzzing: builds the libFuzzer targets (clang, ASan and UBSan), seeds
# a corpus for each from the tests (fuzz/seeds.sh) and fuzzes each for a
# bounded time, printing its executions per second and in all, and at the
# end a table of every target's:
#   fuzz_convert          the whole converter, in memory
#   fuzz_convert_pipe     the converter reading through a pipe and the spool
#   fuzz_command_line     the command line and the derived output name
#   fuzz_console_encoder  the console encoder, over pieces cut anywhere
# Any finding fails the run: a crash, a failed check, a sanitizer report,
# a leak, an input that runs too long or takes too much memory.
#
# Environment:
#   FUZZ_SECONDS    how long to fuzz each target (default 60)
#   FUZZ_ARTIFACTS  where failing inputs are kept (default
#                   build/fuzz/artifacts, one directory per target)
#   JOBS            parallel compile jobs (default: one per processor)
#   FUZZ_CORPUS     a directory to keep and grow the corpora in between
#                   runs, one subdirectory per target (default: fresh
#                   temporary ones, seeded every time)
#
# A failing input is reproduced with
#   build/fuzz/<target> <artifact>
# (the input formats are described at the top of each fuzz/<target>.cc).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
artifacts=${FUZZ_ARTIFACTS:-$PWD/build/fuzz/artifacts}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz.sh: FUZZ_SECONDS must be a positive whole number of seconds, not '$seconds'" >&2
  exit 2
fi

# ---- Tools ----

source .ci/packages.sh
needed=(cmake make)
command -v clang++ >/dev/null 2>&1 || needed+=(clang)
install_packages "${needed[@]}"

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

targets=(fuzz_convert fuzz_convert_pipe fuzz_command_line fuzz_console_encoder)
cmake --preset fuzz
cmake --build --preset fuzz -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}"



# The screen lines of the sample session as a dictionary for the
# converter, so that the fuzzer splices whole lines (menus, list headers,
# prompts) into its inputs.  libFuzzer takes entries of at most 64 bytes;
# the screen tests look at the start of a line, so a line's first 64 bytes
# will do.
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

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

# ---- Fuzzing, one target after the other ----

failed=0
rates=()  # a line for each target: its rate and executions, or FAILED
for target in "${targets[@]}"; do
  fuzzer=$PWD/build/fuzz/$target
  target_artifacts=$artifacts/$target
  mkdir -p -- "$target_artifacts"
  # Inputs of earlier runs would be taken for new findings.
  rm -f -- "$target_artifacts"/crash-* "$target_artifacts"/leak-* \
    "$target_artifacts"/timeout-* "$target_artifacts"/oom-* "$target_artifacts"/slow-unit-*

  if [[ -n ${FUZZ_CORPUS:-} ]]; then
    corpus=$FUZZ_CORPUS/$target
  else
    corpus=$probe/corpus/$target
  fi
  mkdir -p -- "$corpus"
  bash fuzz/seeds.sh "$target" "$corpus"
  seeds=$(find "$corpus" -type f | wc -l)

  extra=()
  [[ $target == fuzz_convert* ]] && extra+=(-dict="$dictionary")
  echo "fuzz.sh: $target: $seeds inputs in the corpus, fuzzing for ${seconds}s"
  # The fuzzer's progress lines go to a log of their own, which the CI
  # output shows only in part: the statistics, or the report of a finding.
  fuzz_log=$target_artifacts/fuzz.log
  status=0
  # An input is at most 64 KiB, far beyond most seeds, so that long lines
  # and long messages can grow.  A 64 KiB input converts in milliseconds
  # even under the sanitizers; ten seconds means a loop that does not end.
  "$fuzzer" \
    -max_total_time="$seconds" \
    -max_len=65536 \
    -timeout=10 \
    -rss_limit_mb=2048 \
    -detect_leaks=1 \
    -print_final_stats=1 \
    -artifact_prefix="$target_artifacts/" \
    "${extra[@]}" \
    "$corpus" >"$fuzz_log" 2>&1 || status=$?

  shopt -s nullglob
  found=("$target_artifacts"/crash-* "$target_artifacts"/leak-* "$target_artifacts"/timeout-*
    "$target_artifacts"/oom-*)
  shopt -u nullglob
  if ((status != 0 || ${#found[@]} > 0)); then
    # The report runs from the sanitizer's, libFuzzer's or the check's
    # first word to the end of the log.
    report=$(sed -n '/ERROR:\|runtime error:\|ALARM:\|WARNING: Leak\|out-of-memory\|deadly signal\|fuzz check failed/,$p' "$fuzz_log")
    if [[ -n $report ]]; then
      printf '%s\n' "$report" | head -n 300
    else
      tail -n 100 -- "$fuzz_log"
    fi
    echo "fuzz.sh: $target FAILED (fuzzer exit status $status); the whole log is $fuzz_log" >&2
    for f in "${found[@]}"; do
      echo "fuzz.sh: finding kept in $f; reproduce with: $fuzzer $f" >&2
    done
    failed=1
    rates+=("$(printf '%-22s %12s %14s' "$target" FAILED -)")
    continue
  fi
  grep -E '^(Done|stat::)' -- "$fuzz_log" || true
  speed=$(awk '/^stat::average_exec_per_sec:/ {print $2}' "$fuzz_log")
  total=$(awk '/^stat::number_of_executed_units:/ {print $2}' "$fuzz_log")
  echo "fuzz.sh: $target: ${speed:-?} executions per second, ${total:-?} in all"
  echo "fuzz.sh: $target: no finding in ${seconds}s"
  rates+=("$(printf '%-22s %12s %14s' "$target" "${speed:-?}" "${total:-?}")")
done
if ((${#rates[@]} > 0)); then
  printf '%-22s %12s %14s\n' target 'execs/s' 'execs in all'
  printf '%s\n' "${rates[@]}"
fi
if ((failed)); then
  exit 1
fi
echo "fuzz.sh: no finding in ${#targets[@]} targets, ${seconds}s each"
