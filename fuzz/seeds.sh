#!/usr/bin/env bash
# Writes the seed inputs of a fuzz target, taken from the tests, into a
# directory:  bash fuzz/seeds.sh <target> <directory>
#
#   fuzz_convert          every capture log of the examples and the sample,
#                         with each option set, read size and writer size
#                         (the first byte, see fuzz_convert.cc)
#   fuzz_convert_pipe     the same logs and a long message, with each
#                         option set, several ways of reading them through
#                         a pipe and each read size (see fuzz_convert_pipe.cc)
#   fuzz_command_line     the examples' command lines and the derived names
#                         of the manual page, with each rule for "/"
#   fuzz_console_encoder  the examples' console output, whole, byte by byte
#                         and cut at odd places, for each encoding
set -euo pipefail
cd "$(dirname "$0")/.."

if (($# != 2)); then
  echo "usage: $0 <target> <directory>" >&2
  exit 2
fi
target=$1
out=$2
mkdir -p -- "$out"

# A byte given by its value.
byte() { printf "\\x$(printf '%02x' "$1")"; }

# The example directories and the sample, with a name for each.
sources() {
  local dir
  for dir in tests/examples/*/; do
    dir=${dir%/}
    printf '%s %s\n' "${dir##*/}" "$dir"
  done
}

# Each capture log of the examples and the sample, once behind each of
# the first bytes given.
write_log_seeds() {
  local log name selector
  for log in examples/sample.log tests/examples/*/capture.log; do
    [[ -f $log ]] || continue
    name=${log%/capture.log}
    name=${name##*/}
    [[ $log == examples/sample.log ]] && name=sample
    for selector in "$@"; do
      { byte "$selector"; cat -- "$log"; } >"$out/$name-$selector"
      count=$((count + 1))
    done
  done
}

count=0
case $target in
  fuzz_convert)
    # Option sets 0 to 5 (5: JSON Lines) read whole into writers of 4 KiB;
    # 7, 14, 21 and 28 at read sizes of 2, 7, 81 and 4096; 35, 41, 52 and
    # 57 into writers of 64 bytes, whole and at three read sizes.
    write_log_seeds 0 1 2 3 4 5 7 14 21 28 35 41 52 57
    ;;
  fuzz_convert_pipe)
    # Option sets 0 to 5 with the real memory bound; 8, 15, 22 and 29 with
    # smaller ones; 37, 68, 99 and 130 through the temporary file at read
    # sizes of 2, 7, 81 and 4096; 161 into writers of 64 bytes.
    selectors=(0 1 2 3 4 5 8 15 22 29 37 68 99 130 161)
    write_log_seeds "${selectors[@]}"
    # A message of 50 KB, as the long ones of the robustness test: its
    # copy goes back further than the reader's own buffer keeps, so that
    # through a pipe the spool gives the lines again.
    sjis() { printf '%s\n' "$@" | iconv -f UTF-8 -t CP932 | sed 's/$/\r/'; }
    long=$out/long-message.log
    {
      sjis '＊＊＊　コーナーコマンド　＊＊＊' '番号  　受信日　 受信時   送信者    タイトル' \
        '00123  94-05-14 21:07:45 ABCD0001  こんにちは' ''
      line=$(sjis '本文の行です。長いメッセージは、読み手のバッファに収まりません。')
      for ((i = 0; i < 800; i++)); do printf '%s\n' "$line"; done
      sjis 'タイトル一覧表示'
    } >"$long"
    for selector in "${selectors[@]}"; do
      { byte "$selector"; cat -- "$long"; } >"$out/long-message-$selector"
      count=$((count + 1))
    done
    rm -- "$long"
    ;;
  fuzz_command_line)
    while read -r name dir; do
      [[ -f $dir/args ]] || continue
      for selector in 0 1 2 3; do
        {
          byte "$selector"
          sed -e 's/^LOG$/capture.log/' -e 's/^\(-.\)OUT$/\1out.txt/' -e 's/^OUT$/out.txt/' \
            -- "$dir/args" | tr '\n' '\0'
        } >"$out/$name-$selector"
        count=$((count + 1))
      done
    done < <(sources)
    # The derived names of the manual page, and the options that act at once.
    names=('C:LOG.TXT' 'logs/VERYLONGNAME.TXT' '..\a.b\day1' 'a.b.c' '.log' 'day1.log')
    i=0
    for log_name in "${names[@]}"; do
      for options in '-F' '-F -V' '-f -A' '-Fx.txt -F'; do
        # shellcheck disable=SC2086  # the options are words
        { byte $((i % 4)); printf '%s\0' "$log_name" $options; } >"$out/derived-$i"
        i=$((i + 1))
        count=$((count + 1))
      done
    done
    for line in '-?' '/?' '--help' '--version' '/A' '-' '/' '-F out.txt'; do
      # shellcheck disable=SC2086
      { byte 0; printf '%s\0' $line; } >"$out/option-$i"
      i=$((i + 1))
      count=$((count + 1))
    done
    ;;
  fuzz_console_encoder)
    while read -r name dir; do
      [[ -s $dir/expected.stdout ]] || continue
      for encoding in 0 1; do
        # Whole; byte by byte; in threes; in pieces of 7, 0 and 2 bytes.
        { byte "$encoding"; byte 0; cat -- "$dir/expected.stdout"; } >"$out/$name-$encoding-whole"
        { byte "$encoding"; byte 1; byte 1; cat -- "$dir/expected.stdout"; } >"$out/$name-$encoding-bytes"
        { byte "$encoding"; byte 1; byte 3; cat -- "$dir/expected.stdout"; } >"$out/$name-$encoding-threes"
        { byte "$encoding"; byte 3; byte 7; byte 0; byte 2; cat -- "$dir/expected.stdout"; } \
          >"$out/$name-$encoding-odd"
        count=$((count + 4))
      done
    done < <(sources)
    ;;
  *)
    echo "seeds.sh: no seeds for a target named '$target'" >&2
    exit 2
    ;;
esac
if ((count == 0)); then
  echo "seeds.sh: no seeds found for $target" >&2
  exit 1
fi
