#!/usr/bin/env bash
# Runs the README's examples as a reader would:
#   bash readme_test.sh <README.md> <tolvane-binary> <sample capture>
#
# Every sh block that the line "<!-- runnable -->" (or "<!-- runnable,
# needs CMD -->") stands right above is run with bash -e -o pipefail in a
# scratch folder of its own that holds the sample as examples/sample.log,
# with the given program first on the PATH as "tolvane".  Each must end
# with status 0 and write nothing on standard error.  A block whose
# command is not installed is left out, in a line "skipped: ".
set -u
export LC_ALL=C

if (($# != 3)); then
  echo "usage: $0 <README.md> <tolvane-binary> <sample capture>" >&2
  exit 2
fi
readme=$(realpath -e -- "$1") || exit 2
binary=$(realpath -e -- "$2") || exit 2
sample=$(realpath -e -- "$3") || exit 2

scratch=$(mktemp -d) || exit 2
trap 'rm -rf -- "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/blocks"
ln -s -- "$binary" "$scratch/bin/tolvane"

# Each marked block into blocks/<n> (its first line the README's line
# number), its needs into blocks/<n>.needs.
awk -v dir="$scratch/blocks" '
  /^<!-- runnable(, needs [^>]*)? -->$/ {
    marked = 1; needs = $0
    sub(/^<!-- runnable(, needs )?/, "", needs); sub(/ ?-->$/, "", needs)
    next
  }
  marked && /^```sh$/ { n++; inside = 1; marked = 0
    file = sprintf("%s/%02d", dir, n); print "# README.md line " NR + 1 > file
    printf "%s\n", needs > (file ".needs"); next }
  inside && /^```$/ { inside = 0; close(file); close(file ".needs"); next }
  inside { print > file; next }
  { marked = 0 }
' "$readme"

failed=0
ran=0
for block in "$scratch"/blocks/??; do
  [[ -e $block ]] || break
  where=$(head -n 1 -- "$block")
  missing=""
  for command in $(cat -- "$block.needs"); do
    command -v "$command" >/dev/null || missing+=" $command"
  done
  if [[ -n $missing ]]; then
    echo "skipped: the block at ${where#\# }: not installed:$missing"
    continue
  fi
  run=$scratch/run${block##*/}
  mkdir -p "$run/examples"
  cp -- "$sample" "$run/examples/sample.log"
  (cd -- "$run" && PATH=$scratch/bin:$PATH exec bash -e -o pipefail "$block") \
    >"$run.out" 2>"$run.err" </dev/null
  status=$?
  ran=$((ran + 1))
  if ((status != 0)) || [[ -s $run.err ]]; then
    echo "FAIL the block at ${where#\# } (status $status):"
    sed 's/^/    /' -- "$block"
    echo "  standard error:"
    sed 's/^/    /' -- "$run.err"
    # The program's messages go to the console, in Shift JIS.
    echo "  the last lines of standard output, decoded:"
    tail -n 5 -- "$run.out" | iconv -c -f CP932 -t UTF-8 | sed 's/^/    /'
    failed=1
  fi
done

if ((ran == 0)); then
  echo "FAIL no runnable block found in $readme"
  exit 1
fi
if ((failed)); then
  exit 1
fi
echo "ok   the README's $ran runnable blocks"
