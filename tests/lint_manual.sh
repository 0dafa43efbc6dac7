#!/usr/bin/env bash
# Checks the manual page:
#   bash lint_manual.sh <tolvane.1> <tolvane-binary> <sample capture>
#
# 1. It renders without a single warning, under groff (-ww, all warnings;
#    -k runs preconv, since the page is UTF-8) and under mandoc -Tlint,
#    whichever of the two is installed.  Exit status 77 (skipped) when
#    neither is.
# 2. It tells what the program has: an entry for every option of the usage
#    text, and the messages that the program writes, run here for each
#    cause, word for word.
set -u
export LC_ALL=C.UTF-8

if (($# != 3)); then
  echo "usage: $0 <tolvane.1> <tolvane-binary> <sample capture>" >&2
  exit 2
fi
page=$(realpath -e -- "$1") || exit 2
binary=$(realpath -e -- "$2") || exit 2
sample=$(realpath -e -- "$3") || exit 2

scratch=$(mktemp -d) || exit 2
trap 'rm -rf -- "$scratch"' EXIT
failed=0
linters=0

# ---- Rendering ----

if command -v groff >/dev/null; then
  linters=$((linters + 1))
  if ! groff -k -man -Tutf8 -ww -z "$page" >"$scratch/groff" 2>&1 || [[ -s $scratch/groff ]]; then
    echo "groff warns:"
    sed 's/^/  /' "$scratch/groff"
    failed=1
  else
    echo "ok   groff -k -man -Tutf8 -ww -z"
  fi
fi
if command -v mandoc >/dev/null; then
  linters=$((linters + 1))
  if ! mandoc -Tlint -Wall "$page" >"$scratch/mandoc" 2>&1 || [[ -s $scratch/mandoc ]]; then
    echo "mandoc warns:"
    sed 's/^/  /' "$scratch/mandoc"
    failed=1
  else
    echo "ok   mandoc -Tlint -Wall"
  fi
fi
if ((linters == 0)); then
  echo "skipped: neither groff nor mandoc is installed (package groff-base or mandoc)"
  exit 77
fi

# ---- What the page says ----

# The page's text as roff source with the escapes that it uses for plain
# characters taken back: \- is "-", \(dq is '"'.
text=$(sed -e 's/\\-/-/g' -e 's/\\(dq/"/g' "$page")

says() {
  if [[ $text != *"$1"* ]]; then
    echo "the page does not say: $1"
    failed=1
  fi
}

# Every option that the help lists (in the locale's encoding, UTF-8 here).
usage=$("$binary" --help) || {
  echo "tolvane --help failed"
  exit 1
}
options=$(grep -oE '^ +-[A-Za-z?]' <<<"$usage" | tr -d ' ')
if [[ -z $options ]]; then
  echo "no option found in the usage text"
  failed=1
fi
# Each has an entry of its own under OPTIONS: a tag line after .TP that
# begins with it.
tags=$(awk 'previous == ".TP" { print $2 } { previous = $0 }' <<<"$text")
for option in $options --help --version; do
  if ! grep -qxF -- "$option" <<<"$tags"; then
    echo "the page has no entry for the option $option"
    failed=1
  fi
done

# One message as the program writes it: bell, text, CR LF.  The name in it
# is replaced by NAME, as the page writes it.
message() {
  local name=$1 file=$2 decoded
  decoded=$(iconv -f CP932 -t UTF-8 <"$file") || {
    echo "message does not decode: $(cat -v "$file")"
    failed=1
    return
  }
  if [[ ${decoded:0:1} != $'\a' || ${decoded: -1} != $'\r' ]]; then
    echo "not a message (bell, text, CR LF): $(cat -v "$file")"
    failed=1
    return
  fi
  decoded=${decoded:1:-1}
  [[ -n $name ]] && decoded=${decoded//"\"$name\""/'"NAME"'}
  says "$decoded"
}

run() {
  (cd -- "$scratch/run" && exec "$binary" "$@" >"$scratch/out" 2>"$scratch/err" </dev/null)
}

mkdir -- "$scratch/run"
cp -- "$sample" "$scratch/run/day1.log"
run -A
message "" "$scratch/out"
run missing.log
message missing.log "$scratch/out"
run day1.log -Fnodir/out.txt
message nodir/out.txt "$scratch/out"
run day1.log -Fday1.log
message day1.log "$scratch/out"
run /dev/null -F
message "" "$scratch/out"
if [[ -w /dev/full ]]; then
  run day1.log -S -F/dev/full
  message /dev/full "$scratch/out"
  (cd -- "$scratch/run" && exec "$binary" day1.log >/dev/full 2>"$scratch/err" </dev/null)
  message "" "$scratch/err"
fi

# Standard output appended to the log itself.
(cd -- "$scratch/run" && exec "$binary" day1.log >>day1.log 2>"$scratch/err" </dev/null)
message "" "$scratch/err"
# A message longer than memory holds, read through a pipe, with no folder
# for the temporary file.
{
  printf '%s\n' '＊＊＊　コーナーコマンド　＊＊＊' '番号  　受信日　 受信時   送信者    タイトル' \
    '00123  94-05-14 21:07:45 ABCD0001  こんにちは' '' | iconv -f UTF-8 -t CP932 | sed 's/$/\r/'
  yes 'a line of a message longer than the memory that keeps it for the copy'$'\r' | head -n 30000
} >"$scratch/run/long.log"
(cd -- "$scratch/run" && cat long.log | TMPDIR=$scratch/missing "$binary" /dev/stdin -S \
  >"$scratch/out" 2>"$scratch/err")
message "" "$scratch/out"

if ((failed)); then
  echo "FAIL the manual page"
  exit 1
fi
echo "ok   the manual page tells every option and message"
