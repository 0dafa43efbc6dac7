#!/usr/bin/env bash
# Runs a cross-compiled program through its emulator, again when the
# emulator itself failed:
#   bash emulator_retry.sh <emulator> [<argument>..] -- <program> [<argument>..]
#
# wine now and then ends a run with a status of its own (1, or 127 with a
# loader assertion on standard error) although the program did its work:
# about one start in two thousand here.  tolvane itself only ends with 0
# or 255, so any other status is taken for the emulator's, the working
# directory is put back as it was before the run, and the run is made
# again, up to three times in all.  tolvane never reads its standard
# input, so the runs get /dev/null.  A program that really fails the same
# way every time still fails.
#
# Each start that is made again is noted in one line, appended to the file
# that EMULATOR_RETRY_LOG names (the tests set it: the program's own
# standard error is compared by the scripts that run it), or else written
# to standard error.
set -u

emulator=()
while (($# > 0)) && [[ $1 != -- ]]; do
  emulator+=("$1")
  shift
done
if (($# == 0)); then
  echo "usage: $0 <emulator> [<argument>..] -- <program> [<argument>..]" >&2
  exit 2
fi
shift

scratch=$(mktemp -d) || exit 2
trap 'rm -rf -- "$scratch"' EXIT
mkdir -- "$scratch/before"
cp -a -- . "$scratch/before/" || exit 2

for attempt in 1 2 3; do
  "${emulator[@]}" "$@" </dev/null >"$scratch/stdout" 2>"$scratch/stderr"
  status=$?
  case $status in
    0 | 255) break ;;
  esac
  if ((attempt < 3)); then
    said=$(head -c 200 -- "$scratch/stderr" | head -n 1)
    note="emulator_retry.sh: '$*' ended with status $status${said:+ ($said)} under the"
    note+=" emulator, start $attempt of 3; starting it again"
    if [[ -n ${EMULATOR_RETRY_LOG:-} ]]; then
      echo "$note" >>"$EMULATOR_RETRY_LOG"
    else
      echo "$note" >&2
    fi
    find . -mindepth 1 -delete
    cp -a -- "$scratch/before/." .
  fi
done
cat -- "$scratch/stdout"
cat -- "$scratch/stderr" >&2
exit "$status"
