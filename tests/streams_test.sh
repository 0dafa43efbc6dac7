#!/usr/bin/env bash
# The real binary with the standard descriptors and logs that a shell can
# hand it: bash streams_test.sh <tolvane> <sample capture>
#
#   - descriptors 0 and 1 closed: a file opened later must not become the
#     console, so -S -F converts as usual and a run that lists titles
#     fails without its console output landing in the output file;
#   - a name for a standard descriptor that was closed (/dev/stdin,
#     /dev/stdout, /dev/fd/N, /proc/self/fd/N) opens no file: the open
#     failure, its message and 255, not the null device in its place;
#   - the name of a standard descriptor with a bare -F: no name derived,
#     whatever the descriptor stands for;
#   - messages into files: a name's own bytes among the Shift JIS, and
#     nothing of what only a terminal gets (the reason, the notes);
#   - standard output appended to the log itself: refused, the log
#     unchanged byte for byte, whatever the options;
#   - a log read through a pipe or a FIFO, with a message of several MB
#     (far beyond what the reader keeps for going back): the same console
#     output and output file as the same bytes read from a file, with
#     every option set;
#   - a temporary folder in which nothing can be made: the message and
#     status 255, and no need of one for a log that fits in memory.
set -u
export LC_ALL=C
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

if (($# != 2)); then
  echo "usage: $0 <tolvane-binary> <sample capture>" >&2
  exit 2
fi
binary=$(realpath -e -- "$1") || exit 2
sample=$(realpath -e -- "$2") || exit 2

scratch=$(mktemp -d) || exit 2
trap 'rm -rf -- "$scratch"' EXIT
cd -- "$scratch" || exit 2
failed=0

fail() {
  echo "FAIL $*"
  failed=1
}

# Shift JIS with CR LF for UTF-8 text.
sjis() { printf '%s\n' "$@" | iconv -f UTF-8 -t CP932 | sed 's/$/\r/'; }

# The messages, written out here as the user reads them.
message() { printf '\a%s\r\n' "$1" | iconv -f UTF-8 -t CP932; }
stdout_is_log=$(message '標準出力はログファイルと同じです.' | od -An -tx1)
console_refused=$(message '標準出力に書き込めません.' | od -An -tx1)
temporary_file=$(message '一時ファイルに書き込めません.' | od -An -tx1)
hex() { od -An -tx1 -- "$1"; }

# ---- Closed standard input and output ----

cp -- "$sample" day1.log
"$binary" day1.log -S -Fexpected.jp </dev/null >/dev/null 2>&1 || fail "the reference run failed"

# With -S nothing goes to the console: the run converts as usual.
"$binary" day1.log -S -Fclosed.jp <&- >&- 2>closed.err
status=$?
((status == 0)) || fail "-S -F with 0 and 1 closed: status $status"
cmp -s expected.jp closed.jp || fail "-S -F with 0 and 1 closed: the output file differs"
[[ -s closed.err ]] && fail "-S -F with 0 and 1 closed wrote to standard error: $(cat -v closed.err)"

# Listing titles to a closed standard output fails as a console failure;
# the file holds at most the records before it, no title.
"$binary" day1.log -Ftitles.jp <&- >&- 2>titles.err
status=$?
((status == 255)) || fail "titles with 0 and 1 closed: status $status, not 255"
[[ $(hex titles.err) == "$console_refused" ]] ||
  fail "titles with 0 and 1 closed: standard error holds $(cat -v titles.err)"
cmp -s -n "$(stat -c %s titles.jp)" titles.jp expected.jp ||
  fail "titles with 0 and 1 closed: the output file is not the start of the records"

# The same with standard error closed as well: no message can be seen,
# and none may land in a file.
"$binary" day1.log -Fall-closed.jp <&- >&- 2>&-
status=$?
((status == 255)) || fail "titles with 0, 1 and 2 closed: status $status, not 255"
cmp -s -n "$(stat -c %s all-closed.jp)" all-closed.jp expected.jp ||
  fail "titles with 0, 1 and 2 closed: the output file is not the start of the records"

# A closed descriptor stands in for no file.  Descriptor 1 closed leaves
# standard error as the only place for a message.
cannot_open=$(printf '%s' 'をオープンできません' | iconv -f UTF-8 -t CP932)
for name in /dev/stdin /dev/fd/0 /proc/self/fd/0; do
  rm -f named.jp
  "$binary" "$name" -S -Fnamed.jp <&- >named.err 2>&1
  status=$?
  ((status == 255)) || fail "$name as the log, 0 closed: status $status, not 255"
  grep -aqF "\"$name\" $cannot_open" named.err || fail "$name as the log, 0 closed: no open failure"
  [[ -e named.jp ]] && fail "$name as the log, 0 closed: made the output file"
done
for name in /dev/stdout /dev/fd/1 /proc/self/fd/1; do
  "$binary" day1.log -S -F"$name" >&- 2>named.err
  status=$?
  ((status == 255)) || fail "-F$name, 1 closed: status $status, not 255"
  grep -aqF "\"$name\" $cannot_open" named.err || fail "-F$name, 1 closed: no open failure"
done
# An open descriptor of the same name is the file it stands for.
"$binary" /dev/stdin -S -Fnamed.jp <day1.log 2>named.err
status=$?
((status == 0)) && cmp -s expected.jp named.jp || fail "/dev/stdin as the log, 0 open: status $status or other records"
# Its name gives no output name, whatever it stands for: the log itself
# here, from which /dev/stdin.j&p would be derived.
no_output_name=$(message '出力ファイル名を指定してください.' | od -An -tx1)
for name in /dev/stdin /dev/fd/0 /proc/self/fd/0; do
  made_before=0
  [[ -e $name.j\&p ]] && made_before=1
  "$binary" "$name" -F <day1.log >named.out 2>named.err
  status=$?
  ((status == 255)) && [[ $(hex named.out) == "$no_output_name" && ! -s named.err ]] ||
    fail "$name -F < day1.log: status $status, $(cat -v named.out named.err | head -c 200)"
  if ((!made_before)) && [[ -e $name.j\&p ]]; then
    fail "$name -F < day1.log made $name.j&p (removed again)"
    rm -f -- "$name.j&p"
  fi
done

# ---- Messages into files and pipes: today's bytes ----

# A name typed in UTF-8 keeps its bytes among the message's Shift JIS, and
# no reason follows: that is for a terminal.
"$binary" 存在しない.log >missing.out 2>missing.err
status=$?
expected=$( (printf '\a'; printf 'ログファイル "' | iconv -f UTF-8 -t CP932; printf '存在しない.log'
             printf '" をオープンできません.\r\n' | iconv -f UTF-8 -t CP932) | od -An -tx1)
((status == 255)) && [[ $(hex missing.out) == "$expected" && ! -s missing.err ]] ||
  fail "a missing log into a file: status $status, $(cat -v missing.out missing.err)"
# A path read as an option is named at a terminal only.
"$binary" day1.log /absent-folder-of-tolvane/day1.log -S >slash.out 2>slash.err
status=$?
((status == 0)) && [[ ! -s slash.out && ! -s slash.err ]] ||
  fail "a path read as an option into files: status $status, $(cat -v slash.out slash.err)"

# ---- Standard output appended to the log ----

for options in '' '-S' '-A -Fout.jp'; do
  label="tolvane day1.log${options:+ $options} >> day1.log"
  cp -- "$sample" day1.log
  rm -f out.jp
  # shellcheck disable=SC2086  # the options are words
  "$binary" day1.log $options >>day1.log 2>refused.err
  status=$?
  ((status == 255)) || fail "$label: status $status, not 255"
  cmp -s -- "$sample" day1.log || fail "$label: the log was changed"
  [[ $(hex refused.err) == "$stdout_is_log" ]] ||
    fail "$label: standard error holds $(cat -v refused.err)"
  [[ -e out.jp ]] && fail "$label: created the output file"
done
# Another name of the log is the log too.
cp -- "$sample" day1.log
ln -f day1.log link.log
"$binary" day1.log -A >>link.log 2>/dev/null
status=$?
((status == 255)) && cmp -s -- "$sample" day1.log || fail "tolvane day1.log >> link.log: status $status, or the log changed"

# ---- Logs read through a pipe or a FIFO ----

# A capture: the sample, a corner message of about 4 MB and the sample
# again, so that records stand before and after the long one.
body_line=$(sjis '本文の長い行です。パイプで読まれるログの、数メガバイトあるメッセージの一行です。' | tr -d '\r\n')
{
  cat -- "$sample"
  sjis '＊＊＊　コーナーコマンド　＊＊＊' \
    '番号  　受信日　 受信時   送信者    タイトル' \
    '00777  94-05-20 12:34:56 QRST0007  長いメッセージ' ''
  yes "$body_line"$'\r' | head -n 50000
  sjis 'タイトル一覧表示'
  cat -- "$sample"
} >big.log
size=$(stat -c %s big.log)
((size > 4000000)) || fail "the long capture holds only $size bytes"

option_sets=('' '-A' '-T' '-S -Fout.txt' '-V -Fout.txt' '-R -A -Fout.txt' '-V -A -Fout.txt')
mkfifo fifo || fail "mkfifo"
for options in "${option_sets[@]}"; do
  rm -f out.txt
  # shellcheck disable=SC2086
  "$binary" big.log $options >file.stdout 2>file.stderr
  file_status=$?
  [[ -e out.txt ]] && mv out.txt file.out
  ((file_status == 0)) || fail "tolvane big.log $options: status $file_status"
  for how in pipe fifo; do
    label="tolvane big.log $options, through a $how"
    rm -f out.txt
    if [[ $how == pipe ]]; then
      # shellcheck disable=SC2086
      cat big.log | "$binary" /dev/stdin $options >stream.stdout 2>stream.stderr
      status=$?
    else
      cat big.log >fifo &
      # shellcheck disable=SC2086
      "$binary" fifo $options >stream.stdout 2>stream.stderr
      status=$?
      wait
    fi
    ((status == 0)) || fail "$label: status $status: $(head -c 300 stream.stderr | cat -v)"
    [[ -s stream.stderr ]] && fail "$label: wrote to standard error: $(head -c 300 stream.stderr | cat -v)"
    cmp -s file.stdout stream.stdout || fail "$label: the console output differs"
    if [[ -e file.out ]]; then
      cmp -s file.out out.txt || fail "$label: the output file differs"
    fi
  done
  rm -f file.out
done
# The long message itself came through whole.
"$binary" big.log -S -Fcheck.txt >/dev/null 2>&1
(($(stat -c %s check.txt) > 4000000)) || fail "the long message did not reach the output file"

# ---- The temporary folder ----

: >not-a-folder
for folder in "$scratch/missing" "$scratch/not-a-folder"; do
  label="a pipe with TMPDIR=$folder"
  cat big.log | TMPDIR=$folder "$binary" /dev/stdin -A >tmp.stdout 2>tmp.stderr
  status=$?
  ((status == 255)) || fail "$label: status $status, not 255"
  [[ $(tail -c 32 tmp.stdout | od -An -tx1) == "$temporary_file" ]] ||
    fail "$label: the console does not end with the message: $(tail -c 60 tmp.stdout | cat -v)"
  # A log that fits in memory needs no temporary file.
  cat -- "$sample" | TMPDIR=$folder "$binary" /dev/stdin -A >small.stdout 2>&1
  status=$?
  "$binary" "$sample" -A >small.expected
  ((status == 0)) && cmp -s small.expected small.stdout ||
    fail "$label: the sample did not convert (status $status)"
done

if ((failed)); then
  exit 1
fi
echo "ok   closed descriptors, standard output as the log, logs through a pipe and a FIFO"
