#!/usr/bin/env bash
# Runs two builds of tolvane over every capture and compares what they
# write, byte for byte:
#   bash compare_builds.sh <reference> <examples-dir> <sample> <other> [<emulator> [<argument>..]]
#
# <reference> is a native build (the Linux one); <other> is another build of
# the same sources, run through the emulator when one is given (wine for
# tolvane.exe).  Each capture.log under <examples-dir>, and <sample>, is
# converted with several option sets; console output, exit status and the
# output files must be the same.
set -u
export LC_ALL=C

if (($# < 4)); then
  echo "usage: $0 <reference> <examples-dir> <sample> <other> [<emulator> [<argument>..]]" >&2
  exit 2
fi
reference=$(realpath -e -- "$1") || exit 2
examples=$(realpath -e -- "$2") || exit 2
sample=$(realpath -e -- "$3") || exit 2
other=$(realpath -e -- "$4") || exit 2
emulator=("${@:5}")

scratch=$(mktemp -d) || exit 2
trap 'rm -rf -- "$scratch"' EXIT

option_sets=(
  ""
  "-A"
  "-R -A"
  "-V -A"
  "-F -S"
  "-V -F"
  "-Fall.txt -A -R"
)

# Runs one build in a fresh directory holding the capture as day1.log.
run_in() {
  local dir=$1 capture=$2
  shift 2
  rm -rf -- "$dir" && mkdir -p -- "$dir/files" && cp -- "$capture" "$dir/files/day1.log"
  (cd -- "$dir/files" && exec timeout 30 "$@" >"$dir/stdout" 2>"$dir/stderr" </dev/null)
  echo $? >"$dir/status"
}

# Compares the two builds on one capture, in its own directory under
# $scratch; prints a report for each option set that differs.
compare_capture() {
  local capture=$1 work=$2 name=$3 options report
  local -a args
  for options in "${option_sets[@]}"; do
    read -ra args <<<"day1.log $options"
    run_in "$work/a" "$capture" "$reference" "${args[@]}"
    run_in "$work/b" "$capture" "${emulator[@]}" "$other" "${args[@]}"
    echo run >>"$work/runs"
    if ! report=$(diff -r "$work/a" "$work/b" 2>&1); then
      echo "FAIL $name ${args[*]:1}"
      sed 's/^/  /' <<<"$report" | head -n 10
      for f in stdout stderr; do
        cmp -- "$work/a/$f" "$work/b/$f" 2>&1 | sed 's/^/  /'
      done
    fi
  done
}

# The captures are compared side by side, a few at a time.
jobs=$(nproc 2>/dev/null || echo 2)
captures=("$sample" "$examples"/*/capture.log)
i=0
for capture in "${captures[@]}"; do
  i=$((i + 1))
  mkdir -- "$scratch/$i"
  compare_capture "$capture" "$scratch/$i" "${capture#"$examples"/}" >"$scratch/$i/report" &
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n; done
done
wait

runs=$(cat "$scratch"/*/runs | wc -l)
failures=$(cat "$scratch"/*/report | grep -c '^FAIL')
cat "$scratch"/*/report
if ((runs != ${#captures[@]} * ${#option_sets[@]})); then
  echo "only $runs of $((${#captures[@]} * ${#option_sets[@]})) runs were made"
  exit 1
fi
echo "$((runs - failures)) of $runs runs gave the same bytes"
((failures == 0))
