#!/usr/bin/env bash
# Runs the end-to-end examples:
#   bash run_examples.sh <tolvane> <examples-dir> [<emulator> [<argument>..]]
#   bash run_examples.sh <tolvane> <examples-dir>/<name> [<emulator> ..]
#
# The first form runs every example under <examples-dir>, the second the
# one example <name> (ctest has each as a test of its own, examples/<name>).
# With an emulator (such as wine for tolvane.exe) each run of the program is
# that command line followed by the program and its arguments.
#
# Each directory under <examples-dir> is one example:
#   capture.log          the capture log (optional: without it the log name
#                        names a file that does not exist)
#   args                 the arguments, one per line.  A line LOG stands for
#                        the copied log, a line OUT for the output file; in
#                        a line of an option letter and a word (-FOUT) the
#                        word is replaced the same way.
#   expected.stdout      the exact console bytes
#   expected.status      the exit status, 0 when absent (-1 may be written
#                        for 255)
#   existing.out         the output file's content before the run
#   expected.out         the output file's content after the run; when it is
#                        absent no file may be created
#   expected.out.name    the output file's name in the run directory, when
#                        it is neither OUT nor the name derived from the log
#
# Every example runs in a fresh directory, which is the working directory,
# so the names that the program echoes are the same on every machine.
set -u
export LC_ALL=C

readonly log_name=capture.log
readonly out_name=out.txt
readonly time_limit=30

if (($# < 2)); then
  echo "usage: $0 <tolvane-binary> <examples-dir>[/<name>] [<emulator> [<argument>..]]" >&2
  exit 2
fi
binary=$(realpath -e -- "$1") || exit 2
examples=$(realpath -e -- "$2") || exit 2
emulator=("${@:3}")
if [[ ! -x $binary && ${#emulator[@]} -eq 0 ]]; then
  echo "not executable: $binary" >&2
  exit 2
fi

scratch=$(mktemp -d) || exit 2
trap 'rm -rf -- "$scratch"' EXIT

# ---- Expectations ----

# Replaces LOG and OUT in one argument.
substitute() {
  local arg=$1
  case $arg in
    LOG) arg=$log_name ;;
    OUT) arg=$out_name ;;
    ??LOG) arg=${arg:0:2}$log_name ;;
    ??OUT) arg=${arg:0:2}$out_name ;;
  esac
  printf '%s' "$arg"
}

# The output file that the arguments ask for, the way the program reads
# them: the last -F decides, a bare -F derives the name from the log (which
# is always capture.log here), --json and -V change the derived extension.  Prints
# nothing when there is no -F.
output_file() {
  local arg name='' write=0 virtual=0 json=0
  for arg in "$@"; do
    case $arg in
      --json) json=1 ;;
      [-/][Ff]) write=1 name='' ;;
      [-/][Ff]*) write=1 name=${arg:2} ;;
      [-/][Vv]*) virtual=1 ;;
    esac
  done
  ((write)) || return 0
  if [[ -n $name ]]; then
    printf '%s' "$name"
  elif ((json)); then
    printf '%s' "${log_name%.*}.jsonl"
  elif ((virtual)); then
    printf '%s' "${log_name%.*}.vf"
  else
    printf '%s' "${log_name%.*}.j&p"
  fi
}

expected_status() {
  local file=$1/expected.status status=0
  [[ -f $file ]] && read -r status <"$file"
  # An exit status is 8 bits wide: -1 arrives as 255.
  echo $(((status % 256 + 256) % 256))
}

# ---- Reporting ----

# Shows a file as text: Shift JIS decoded, carriage returns made visible
# (every line should end with one), raw bytes when it does not decode.
show() {
  if iconv -f CP932 -t UTF-8 <"$1" >"$scratch/decoded" 2>/dev/null; then
    sed 's/\r/^M/g' "$scratch/decoded"
  else
    cat -v -- "$1"
  fi
}

# Prints how two files differ: the first differing byte, then a diff of
# their decoded text.
explain() {
  local what=$1 expected=$2 actual=$3 first
  first=$(cmp -- "$expected" "$actual" 2>&1 | head -n 1)
  first=${first//"$expected"/expected}
  first=${first//"$actual"/actual}
  first=${first/#expected actual differ: /first difference at }
  echo "  $what differs: $first"
  show "$expected" >"$scratch/left"
  show "$actual" >"$scratch/right"
  diff -u --label "expected $what" --label "actual $what" \
    "$scratch/left" "$scratch/right" | head -n 200 | sed 's/^/  /'
}

# ---- One example ----

# Runs the example in directory $1; prints the reasons for a failure and
# returns non-zero.
check_example() {
  local dir=$1 run=$scratch/run failed=0
  if [[ ! -f $dir/args || ! -f $dir/expected.stdout ]]; then
    echo "  needs args and expected.stdout"
    return 1
  fi

  local -a raw argv=()
  mapfile -t raw <"$dir/args"
  local arg
  for arg in "${raw[@]}"; do argv+=("$(substitute "$arg")"); done

  local output
  if [[ -f $dir/expected.out.name ]]; then
    read -r output <"$dir/expected.out.name"
  else
    output=$(output_file "${argv[@]}")
  fi
  if [[ -z $output && ( -f $dir/existing.out || -f $dir/expected.out ) ]]; then
    echo "  has an output file but the arguments name none"
    return 1
  fi

  rm -rf -- "$run" && mkdir -- "$run" || return 1
  [[ -f $dir/capture.log ]] && cp -- "$dir/capture.log" "$run/$log_name"
  [[ -f $dir/existing.out ]] && cp -- "$dir/existing.out" "$run/$output"
  local before
  before=$(cd -- "$run" && find . | sort)

  local status
  (cd -- "$run" &&
    exec timeout "$time_limit" "${emulator[@]}" "$binary" "${argv[@]}" </dev/null \
      >"$scratch/stdout" 2>"$scratch/stderr")
  status=$?

  local want_status
  want_status=$(expected_status "$dir")
  if ((status != want_status)); then
    echo "  exit status $status, expected $want_status"
    ((status == 124)) && echo "  (timed out after ${time_limit}s)"
    failed=1
  fi
  if [[ -s $scratch/stderr ]]; then
    echo "  wrote to standard error:"
    head -n 20 "$scratch/stderr" | sed 's/^/    /'
    failed=1
  fi
  if ! cmp -s -- "$dir/expected.stdout" "$scratch/stdout"; then
    explain stdout "$dir/expected.stdout" "$scratch/stdout"
    failed=1
  fi

  # The output file: its content, and no other file appearing.
  local want_out='' allowed=$before
  if [[ -f $dir/expected.out ]]; then
    want_out=$dir/expected.out
    allowed=$(printf '%s\n./%s\n' "$before" "$output" | sort -u)
  elif [[ -f $dir/existing.out ]]; then
    want_out=$dir/existing.out
  fi
  if [[ -n $want_out ]]; then
    if [[ ! -f $run/$output ]]; then
      echo "  output file $output was not written"
      failed=1
    elif ! cmp -s -- "$want_out" "$run/$output"; then
      explain "output file $output" "$want_out" "$run/$output"
      failed=1
    fi
  fi
  local after
  after=$(cd -- "$run" && find . | sort)
  if [[ $after != "$allowed" ]]; then
    echo "  files in the run directory (- expected, + found):"
    diff <(echo "$allowed") <(echo "$after") |
      sed -n 's/^< /    -/p; s/^> /    +/p'
    failed=1
  fi
  return "$failed"
}

# ---- All examples ----

# A directory that holds the files of an example is that one example.
if [[ -f $examples/args ]]; then
  dirs=("$examples/")
else
  dirs=("$examples"/*/)
fi
total=0
failures=0
for dir in "${dirs[@]}"; do
  [[ -d $dir ]] || continue
  dir=${dir%/}
  name=${dir##*/}
  total=$((total + 1))
  if report=$(check_example "$dir"); then
    echo "ok   $name"
  else
    echo "FAIL $name"
    [[ -n $report ]] && printf '%s\n' "$report"
    failures=$((failures + 1))
  fi
done

if ((total == 0)); then
  echo "no examples in $examples"
  exit 1
fi
echo "$((total - failures)) of $total examples passed"
((failures == 0))
