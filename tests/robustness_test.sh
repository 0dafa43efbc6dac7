#!/usr/bin/env bash
# Hostile captures through the real binary: bash robustness_test.sh <tolvane>
#
# Every case is a capture log built here from a recorded session: broken,
# cut short, filled with NUL bytes, stray Shift JIS lead bytes, endless
# lines, odd line ends, random bytes, messages of tens of thousands of
# lines.  Each runs with several option sets, and every run must
#   - end with exit status 0 and write nothing to standard error (the
#     sanitizer builds report there),
#   - leave the capture log as it was,
#   - leave the output file's earlier content in front of what it appends,
#     and touch no file that the options do not name;
# some cases also name a piece of a header that the console or the output
# file must show: that the damaged message still converts, or its line
# count (huge messages must not wrap, lines that end at a read's limit
# must count as they are read).
#
# Inputs are generated with bash, printf, head, tail, tr, awk and iconv
# only.  Cases run in parallel; a failure keeps the scratch directory and
# names the input that failed.
set -u
export LC_ALL=C
# The sanitizer builds: stop at the first report, leaks included.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

readonly time_limit=60

if (($# != 1)); then
  echo "usage: $0 <tolvane-binary>" >&2
  exit 2
fi
binary=$(realpath -e -- "$1") || exit 2
if [[ ! -x $binary ]]; then
  echo "not executable: $binary" >&2
  exit 2
fi

scratch=$(mktemp -d) || exit 2
keep_scratch=0
cleanup() { ((keep_scratch)) || rm -rf -- "$scratch"; }
trap cleanup EXIT

# ---- The recorded session ----
#
# One line per screen line: a role, "|", the text in UTF-8 and a "$" that
# marks where the text ends (some lines end in spaces).  Roles name the
# lines that cases break; "-" is a line that no case names.  The session
# is held as Shift JIS with CR LF line ends, as a terminal recorded it.

session_source() {
  cat <<'SESSION'
-|ATZ$
-|OK$
-|ATDT0312345678$
-|CONNECT 2400$
-|$
login-mark| Access to "J&P HOTLINE"$
banner|      << J&P HOTLINE >>$
spacer|$
user-id| USER_ID: WXYZ0002$
password|PASSWORD: $
notice|【 1】 システム保守のお知らせ$
continuation|   5月20日 2時から4時まで停止します。$
-|   ご迷惑をおかけします。$
dated|05/14  ＜新コーナー開設＞$
-|   「趣味の広場」を開設しました。$
current-login|　　　　　今回のログインは　94年 5月14日 21時07分33秒$
previous-login|  　　　　前回のログインは　94年 5月10日 08時15分02秒$
-|$
mail-menu|＊＊＊　電子メール　コマンド　＊＊＊$
-|  R:受信  S:送信  L:一覧  E:終了$
mail-command|番号またはコマンド=L$
mail-list-header|番号  　受信日　 受信時   送信者    タイトル$
mail-entry|00012  94-05-14 21:07:33 ABCD0001 *会合のご案内$
-|00013  94-05-14 21:30:10 EFGH0003 *資料送付の件$
no-more|        この他にメッセージは登録されていません$
-|番号またはコマンド=R$
-|番号  　受信日　 受信時   送信者    タイトル$
mail-header|00012  94-05-14 21:07:33 ABCD0001  会合のご案内$
read-prompt|このメールを読みますか ( Y/N ) = Y$
mail-empty|$
mail-body|来週の定例会合は５月２１日（土）午後２時からです。$
-|場所はいつもの会議室です。$
-|出欠をメールでお知らせください。$
-|$
delete-prompt|このメールを削除しますか ( Y/N ) = N$
-|番号  　受信日　 受信時   送信者    タイトル$
-|00013  94-05-14 21:30:10 EFGH0003  資料送付の件$
-|このメールを読みますか ( Y/N ) = Y$
-|$
-|先日の資料を送ります。$
-|ご確認ください。$
-|$
-|このメールを削除しますか ( Y/N ) = N$
-|番号またはコマンド=E$
-|$
corner-menu|＊＊＊　コーナーコマンド　＊＊＊$
menu-line-1|　１．フリートーク　　　　　　　　１１．ソフトウェア$
menu-line-2|　２．パソコン通信　　　　　　　　１２．ゲーム$
menu-line-3|　３．趣味の広場$
menu-end|$
selection|番号またはコマンド　( [RET] 戻る ) = 1$
title-list|タイトル一覧表示$
corner-list-header|番号  　受信日　 受信時   送信者    タイトル$
corner-entry|00121  94-05-13 10:00:00 IJKL0004 -初めまして$
-|00123  94-05-14 21:07:45 ABCD0001 *こんにちは$
-|00130  94-05-15 08:30:02 EFGH0003 *Re:#123 こんにちは$
-|        この他にメッセージは登録されていません$
-|番号またはコマンド=R123$
-|番号  　受信日　 受信時   送信者    タイトル$
corner-header|00123  94-05-14 21:07:45 ABCD0001  こんにちは$
corner-empty|$
corner-body|こんにちは。初めて書き込みます。$
-|パソコン通信を始めたばかりです。$
-|よろしくお願いします。$
-|$
-|番号  　受信日　 受信時   送信者    タイトル$
reply-header|00130  94-05-15 08:30:02 EFGH0003  Re:#123 こんにちは$
-|$
-|ようこそ！$
-|分からないことがあれば何でも聞いてください。$
-|$
-|タイトル一覧表示$
invalidator|番号またはコマンド　( [RET] 戻る ) = G$
osl-command|番号またはコマンド=OSL$
file-list-header|番号  　受信日　 送信者  ﾌｧｲﾙｻｲｽﾞ  添付ﾌｧｲﾙ名   ﾀｲﾄﾙ$
file-entry|00045  94-05-12 MNOP0005    12345  TOOL.LZH    便利ツール$
file-empty|$
file-body|ファイル整理に便利なツールです。$
-|解凍して README.DOC をお読みください。$
-|$
download-prompt|ダウンロードしますか ( Y/N ) = N$
-|番号またはコマンド=ACCOUNT$
usage-line|~  ご利用実績  ID:WXYZ0002  TARO (5)                94-05-31 23:59:59$
usage-body| 接続時間      ：   125分$
-| 基本料金      ：  1,000円$
-| 通信料金      ：  1,250円$
-| ----------------------------$
-| 合計          ：  2,250円$
usage-end|~$
-|番号またはコマンド=OFF$
-|ご利用ありがとうございました。$
-|NO CARRIER$
-|ATDT0312345678$
-|CONNECT 2400$
-|$
-| Access to "J&P HOTLINE"$
-|      << J&P HOTLINE >>$
-|$
-| USER_ID: WXYZ0002$
-|PASSWORD: $
-|　　　　　今回のログインは　94年 5月16日 09時00分12秒$
-|  　　　　前回のログインは　94年 5月14日 21時07分33秒$
-|＊＊＊　電子メール　コマンド　＊＊＊$
-|番号またはコマンド=S$
sent-list-header|番号  　送信日　 送信時   送信者    タイトル$
sent-header|00014  94-05-16 09:00:40 WXYZ0002  Re: 会合のご案内$
-|このメールを読みますか ( Y/N ) = Y$
-|$
-|出席します。$
-|$
-|このメールを削除しますか ( Y/N ) = N$
-|番号またはコマンド=OFF$
-|NO CARRIER$
SESSION
}

session_log=$scratch/session.log
declare -a roles=() line_start=() line_length=()
declare -A role_line=()

load_session() {
  local row role texts=$scratch/session.utf8
  : >"$texts"
  while IFS= read -r row; do
    role=${row%%|*}
    row=${row#*|}
    if [[ $row != *'$' ]]; then
      echo "session line without its end mark: $row" >&2
      return 1
    fi
    if [[ $role != - ]]; then
      if [[ -n ${role_line[$role]:-} ]]; then
        echo "session role used twice: $role" >&2
        return 1
      fi
      role_line[$role]=${#roles[@]}
    fi
    roles+=("$role")
    printf '%s\n' "${row%'$'}" >>"$texts"
  done < <(session_source)
  iconv -f UTF-8 -t CP932 "$texts" | sed 's/$/\r/' >"$session_log" || return 1
  # Byte offsets of the lines and the lengths of their texts (the CR LF
  # not counted).
  local offset=0 length
  while IFS= read -r length; do
    line_start+=("$offset")
    line_length+=("$length")
    offset=$((offset + length + 2))
  done < <(awk '{ print length($0) - 1 }' "$session_log")
  ((${#line_start[@]} == ${#roles[@]})) || {
    echo "session: ${#roles[@]} lines in the source, ${#line_start[@]} converted" >&2
    return 1
  }
}

# ---- Building blocks of the cases ----
#
# Each writes bytes to standard output.

# The whole session.
session() { cat -- "$session_log"; }

# The session line of a role, with its CR LF.
line() {
  local i
  i=$(line_index "$1") || return 1
  tail -c +$((line_start[i] + 1)) -- "$session_log" | head -c $((line_length[i] + 2))
}

line_index() {
  if [[ -z ${role_line[$1]:-} ]]; then
    echo "no session line has the role '$1'" >&2
    return 1
  fi
  echo "${role_line[$1]}"
}

# splice ROLE COLUMN DROP COMMAND...: the session with DROP bytes removed
# at COLUMN of the line ROLE and the output of COMMAND put in their
# place.  COLUMN "end" is where the line's CR LF begins.
splice() {
  local i column=$2 drop=$3
  i=$(line_index "$1") || return 1
  [[ $column == end ]] && column=${line_length[i]}
  local at=$((line_start[i] + column))
  head -c "$at" -- "$session_log"
  "${@:4}"
  tail -c +$((at + drop + 1)) -- "$session_log"
}

# replace ROLE COMMAND...: the session with the text of the line ROLE
# (not its line end) replaced by the output of COMMAND.
replace() {
  local i
  i=$(line_index "$1") || return 1
  splice "$1" 0 "${line_length[i]}" "${@:2}"
}

# The session up to byte OFFSET.
cut_at() { head -c "$1" -- "$session_log"; }

# Shift JIS for UTF-8 text.
text() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }

# Bytes written with escapes ("\x81", "\x00", "\r").
bytes() { printf '%b' "$1"; }

# repeat N TEXT: TEXT N times, nothing between.
repeat() {
  (($1 > 0)) || return 0
  yes "$2" | head -n "$1" | tr -d '\n'
}

# lines N TEXT: N lines of TEXT, each with CR LF.
lines() { yes "$2"$'\r' | head -n "$1"; }

# random_bytes SEED SIZE.  A fixed generator (x := 69069 x + 1 modulo 2^32,
# the top byte taken), so that every awk gives the same bytes.
random_bytes() {
  printf '%b' "$(awk -v x="$1" -v n="$2" 'BEGIN {
    for (i = 0; i < n; i++) {
      x = (x * 69069 + 1) % 4294967296
      printf "\\x%02x", int(x / 16777216)
    }
  }')"
}

# random_lines SEED COUNT: COUNT lines of the session in a random order,
# some of them damaged: a byte replaced by a random one, the line cut
# short before its line end, or its CR dropped.
random_lines() {
  awk -v x="$1" -v n="$2" '
    function next_random(limit) {
      x = (x * 69069 + 1) % 4294967296
      return int(x / 65536) % limit
    }
    { session[NR - 1] = $0 }
    END {
      for (i = 0; i < n; i++) {
        l = session[next_random(NR)]
        damage = next_random(8)
        column = next_random(length(l) + 1)
        if (damage == 0) {
          l = substr(l, 1, column) sprintf("%c", 1 + next_random(255)) substr(l, column + 2)
          printf "%s\n", l
        } else if (damage == 1) {
          printf "%s", substr(l, 1, column)
        } else if (damage == 2) {
          printf "%s\n", substr(l, 1, length(l) - 1)
        } else {
          printf "%s\n", l
        }
      }
    }' "$session_log"
}

# line_ends MODE: the session with other line ends.
line_ends() {
  case $1 in
    lf) tr -d '\r' <"$session_log" ;;
    cr) tr -d '\n' <"$session_log" ;;
    lf-cr) tr '\r\n' '\n\r' <"$session_log" ;;
    cr-cr-lf) sed 's/\r$/\r\r/' "$session_log" ;;
    # CR LF, LF, lone CR in turn.
    mixed) awk '{ sub(/\r$/, "") } NR % 3 == 1 { printf "%s\r\n", $0 } NR % 3 == 2 { printf "%s\n", $0 } NR % 3 == 0 { printf "%s\r", $0 }' "$session_log" ;;
    *) echo "unknown line end mode $1" >&2; return 1 ;;
  esac
}

# fill PREFIX COUNT SUFFIX: PREFIX, COUNT bytes "x", SUFFIX (written as
# bytes writes them), to put a byte at an exact column.
fill() {
  bytes "$1"
  repeat "$2" x
  bytes "$3"
}

# copies N ROLE: the session line ROLE N times.
copies() { lines "$1" "$(line "$2" | tr -d '\r\n')"; }

# huge_message N: a corner message of N lines after its empty line, ended
# by the title list mark.
huge_message() {
  line corner-menu
  line corner-list-header
  line corner-header
  line corner-empty
  lines "$1" "$(text 本文の行です)"
  line title-list
}

# ---- The cases ----
#
# One case a row: its name, the commands that write its capture log and,
# when the case must show something, a text (UTF-8) that the console of
# the default run must show and one that the output file of the -V -F run
# must hold.  The fields stand between " :: ".

case_table() {
  cat <<'CASES'
# Nothing, or nearly nothing
whole-session :: session :: #123/123　フリートーク :: @@@Board,1,フリートーク,ABCD0001, ,94/05/14,21:07
empty :: :
only-eof-byte :: bytes '\x1a'
only-eof-bytes :: repeat 4096 $'\x1a'
eof-byte-first :: { bytes '\x1a'; session; }
only-nul-bytes :: head -c 4096 /dev/zero
only-crlf :: lines 5000 ''
only-cr :: repeat 5000 $'\r'
only-lf :: repeat 5000 x | tr x '\n'
one-cr :: bytes '\r'
one-lf :: bytes '\n'
one-lead-byte :: bytes '\x81'
one-nul :: bytes '\x00'

# NUL bytes inside screen lines
nul-in-login-mark :: splice login-mark 5 0 bytes '\x00'
nul-in-banner :: splice banner 8 0 bytes '\x00'
nul-starts-spacer :: splice spacer 0 0 bytes '\x00'
nul-in-user-id :: splice user-id 12 0 bytes '\x00'
nul-before-user-id :: splice user-id 10 0 bytes '\x00'
nul-in-password-line :: splice password 3 0 bytes '\x00'
nul-in-notice-number :: splice notice 3 1 bytes '\x00'
nul-in-notice-title :: splice notice 9 0 bytes '\x00'
nul-in-dated-line :: splice dated 2 0 bytes '\x00'
nul-in-login-time :: splice current-login 29 0 bytes '\x00'
nul-starts-login-time :: splice current-login 0 0 bytes '\x00'
nul-in-previous-login :: splice previous-login 4 0 bytes '\x00'
nul-in-mail-menu :: splice mail-menu 1 0 bytes '\x00'
nul-in-corner-menu :: splice corner-menu 4 0 bytes '\x00'
nul-in-menu-number :: splice menu-line-1 2 0 bytes '\x00'
nul-in-corner-name :: splice menu-line-1 8 0 bytes '\x00'
nul-in-second-corner-name :: splice menu-line-1 40 0 bytes '\x00'
nul-starts-menu-end :: splice menu-end 0 0 bytes '\x00'
nul-in-selection-number :: splice selection 36 0 bytes '\x00'
nul-in-list-header :: splice corner-list-header 10 0 bytes '\x00'
nul-in-list-mark-column :: splice corner-entry 34 1 bytes '\x00'
nul-starts-header :: splice corner-header 0 0 bytes '\x00'
nul-in-header-number :: splice corner-header 3 0 bytes '\x00'
nul-in-header-time :: splice corner-header 18 0 bytes '\x00'
nul-in-header-sender :: splice corner-header 30 0 bytes '\x00' :: ★タイトル (ABCD0   )  94/ 5/14  21: 7  (  5)
nul-in-header-title :: splice corner-header 37 0 bytes '\x00' :: 21: 7  (  5)
nul-in-reply-title :: splice reply-header 39 0 bytes '\x00'
nul-in-mail-header :: splice mail-header 28 0 bytes '\x00'
nul-in-read-prompt :: splice read-prompt 4 0 bytes '\x00'
nul-as-empty-line :: splice corner-empty 0 0 bytes '\x00'
nul-in-body :: splice corner-body 6 0 bytes '\x00\x00\x00'
nul-in-terminator :: splice delete-prompt 2 0 bytes '\x00'
nul-in-file-entry :: splice file-entry 20 0 bytes '\x00'
nul-in-usage-id :: splice usage-line 20 0 bytes '\x00'
nul-in-usage-name :: splice usage-line 29 0 bytes '\x00'
nul-in-usage-date :: splice usage-line 60 0 bytes '\x00'
nul-in-usage-body :: splice usage-body 1 0 bytes '\x00'
nul-in-invalidator :: splice invalidator 37 0 bytes '\x00'

# Lines of 100 KB
long-body-line :: splice corner-body 0 0 repeat 102400 x
long-body-line-kanji :: splice corner-body 0 0 repeat 51200 $'\x96\x7b'
long-line-starting-with-cr :: splice corner-empty 0 0 fill '\r' 102400 ''
long-header-line :: splice corner-header end 0 repeat 102400 x
long-header-line-kanji :: splice corner-header end 0 repeat 51200 $'\x82\xa0'
long-reply-header-line :: splice reply-header end 0 repeat 20480 ' RE#12'
long-mail-header-line :: splice mail-header end 0 repeat 102400 x
long-file-entry :: splice file-entry end 0 repeat 102400 x
long-list-entry :: splice corner-entry end 0 repeat 102400 x
long-login-mark-line :: splice login-mark end 0 repeat 102400 x
long-user-id-line :: splice user-id end 0 repeat 102400 x
long-notice :: splice notice end 0 repeat 51200 $'\x82\xa0'
long-dated-line :: splice dated end 0 repeat 102400 x
long-login-time-line :: splice current-login end 0 repeat 102400 x
long-menu-line :: splice menu-line-1 end 0 repeat 102400 x
long-menu-line-kanji :: splice menu-line-3 end 0 repeat 51200 $'\x81\x40'
long-selection-number :: splice selection end 0 repeat 102400 9
long-invalidator-search :: splice invalidator end 0 repeat 17066 ' ) = g'
long-usage-line :: splice usage-line end 0 repeat 102400 x
long-usage-body-line :: splice usage-body end 0 repeat 102400 x
long-last-line-without-end :: { session; repeat 102400 x; }

# Stray Shift JIS lead bytes at line ends, and bytes that are no Shift JIS
lead-ends-header-title :: splice corner-header end 0 bytes '\x81' :: 21: 7  (  5)
lead-ends-reply-title :: splice reply-header end 0 bytes '\x82'
lead-after-reply-sign :: replace reply-header bytes '00130  94-05-15 08:30:02 EFGH0003  Re:#\x81'
half-full-width-sign :: replace reply-header bytes '00130  94-05-15 08:30:02 EFGH0003  RE\x81'
full-width-reply-cut :: replace reply-header bytes '00130  94-05-15 08:30:02 EFGH0003  \x82\x71\x82\x64\x81\x94\x82\x50\x82'
lead-at-column-80-of-header :: replace corner-header fill '00123  94-05-14 21:07:45 ABCD0001  ' 45 '\x81' :: 21: 7  (  6)
kanji-split-at-column-80 :: replace corner-header fill '00123  94-05-14 21:07:45 ABCD0001  ' 45 '\x82\xa0\x82\xa0'
lead-at-column-382-of-body :: replace corner-body fill '' 382 '\x81'
lead-ends-mail-title :: splice mail-header end 0 bytes '\xfc'
lead-ends-file-title :: splice file-entry end 0 bytes '\xe0'
lead-ends-corner-name :: splice menu-line-3 end 0 bytes '\x81'
lead-ends-second-corner-name :: splice menu-line-1 end 0 bytes '\x9f'
lead-at-column-80-of-menu-line :: replace menu-line-3 fill '\x81\x40\x82\x52\x81\x44' 74 '\x81'
lead-ends-user-id :: splice user-id 17 1 bytes '\x81'
lead-ends-notice :: splice notice end 0 bytes '\x81'
lead-ends-dated-line :: splice dated end 0 bytes '\x81'
lead-ends-usage-line :: splice usage-line end 0 bytes '\x81'
lead-ends-usage-name :: splice usage-line 31 1 bytes '\x81'
lead-before-eof-byte :: splice corner-body end 0 bytes '\x81\x1a'
lead-last-byte-of-log :: { session; bytes '\x81'; }
lead-before-lone-lf :: splice corner-header end 1 bytes '\x81'
no-shift-jis-bytes :: splice corner-header end 0 bytes '\x80\xa0\xfd\xfe\xff'
no-shift-jis-title :: replace corner-header bytes '00123  94-05-14 21:07:45 ABCD0001  \xff\xfe\xfd\x80\xa0'

# Line ends
lf-line-ends :: line_ends lf :: #123/123　フリートーク :: @@@Board,1,フリートーク,ABCD0001, ,94/05/14,21:07
cr-line-ends :: line_ends cr
lf-cr-line-ends :: line_ends lf-cr
cr-cr-lf-line-ends :: line_ends cr-cr-lf :: 21: 7  (  5)
mixed-line-ends :: line_ends mixed
lone-cr-ends-header :: splice corner-header end 2 bytes '\r'
lone-lf-ends-header :: splice corner-header end 2 bytes '\n' :: 21: 7  (  5)
lone-cr-as-empty-line :: splice corner-empty 0 2 bytes '\r'
lone-lf-as-empty-line :: splice corner-empty 0 2 bytes '\n'
lone-cr-ends-password :: splice password end 2 bytes '\r'
lone-cr-ends-usage-line :: splice usage-line end 2 bytes '\r'
cr-at-end-of-log :: { session; bytes '\r'; }
cr-before-eof-byte :: { session; bytes '\r\x1a\n'; }
crlf-across-column-81 :: replace corner-body repeat 80 x :: 21: 7  (  5)
cr-at-column-81 :: replace corner-body repeat 81 x :: 21: 7  (  5)
crlf-across-column-383 :: replace corner-body repeat 382 x :: 21: 7  (  5)
cr-at-column-383 :: replace corner-body repeat 383 x :: 21: 7  (  6)
header-of-81-bytes :: replace corner-header fill '00123  94-05-14 21:07:45 ABCD0001  ' 46 '' :: 21: 7  (  6)
header-of-82-bytes :: replace corner-header fill '00123  94-05-14 21:07:45 ABCD0001  ' 47 ''

# Random bytes, and the session's screens in random order
random-1 :: random_bytes 1 1
random-81 :: random_bytes 2 81
random-384 :: random_bytes 3 384
random-4k :: random_bytes 4 4096
random-64k :: random_bytes 5 65536
random-256k :: random_bytes 6 262144
random-after-login :: { cut_at 400; random_bytes 7 16384; }
shuffled-screens-11 :: random_lines 11 3000
shuffled-screens-12 :: random_lines 12 3000
shuffled-screens-13 :: random_lines 13 3000
shuffled-screens-14 :: random_lines 14 3000
shuffled-screens-15 :: random_lines 15 3000
shuffled-screens-16 :: random_lines 16 3000
shuffled-screens-17 :: random_lines 17 3000
shuffled-screens-18 :: random_lines 18 3000

# Huge messages: counts that must neither wrap nor go negative
huge-corner-message :: huge_message 40000 :: (40001) :: @@@123,0,40001,
huge-corner-message-70000 :: huge_message 70000 :: (70001) :: @@@123,0,70001,
huge-message-at-end-of-log :: huge_message 40000 | head -n -1 :: (40001) :: @@@123,0,40001,
huge-mail :: { line mail-menu; line mail-list-header; line mail-header; line read-prompt; line mail-empty; lines 40000 "$(text 本文の行です)"; line delete-prompt; } :: #05142107 :: @@@5142107,0,40001,
huge-file-entry :: { line file-list-header; line file-entry; line file-empty; lines 40000 "$(text 本文の行です)"; line download-prompt; } :: (40001) :: @@@45,0,40001,
huge-usage-statement :: { line usage-line; lines 40000 ' x'; line usage-end; } :: (40001) :: @@@1,0,40001,
huge-announcements :: { line login-mark; line banner; line spacer; line user-id; line password; copies 70000 notice; line dated; line current-login; line previous-login; } :: @@@1,0,99,＜新コーナー開設＞ :: @@@1,0,99,＜新コーナー開設＞
huge-corner-menu :: { line corner-menu; copies 40000 menu-line-1; line menu-end; line selection; line corner-list-header; line corner-header; line corner-empty; line corner-body; line title-list; } :: #123/123　フリートーク
CASES
}

declare -a case_names=() case_recipes=() case_titles=() case_virtual=()
add_case() {
  case_names+=("$1")
  case_recipes+=("$2")
  case_titles+=("${3:-}")
  case_virtual+=("${4:-}")
}

load_cases() {
  local row
  local -a fields
  while IFS= read -r row; do
    [[ -z $row || $row == '#'* ]] && continue
    fields=()
    while [[ $row == *' :: '* ]]; do
      fields+=("${row%% :: *}")
      row=${row#* :: }
    done
    fields+=("$row")
    if ((${#fields[@]} < 2 || ${#fields[@]} > 4)); then
      echo "case table: cannot read the row '${fields[*]}'" >&2
      return 1
    fi
    add_case "${fields[@]}"
  done < <(case_table)
}

# -- A session cut short: at every line start, in the middle of every
#    line and between the CR and the LF of every line --
add_cut_cases() {
  local i role start length
  for i in "${!roles[@]}"; do
    role=${roles[i]}
    [[ $role == - ]] && role=line
    start=${line_start[i]}
    length=${line_length[i]}
    add_case "cut-$i-$role-start" "cut_at $start"
    ((length >= 2)) && add_case "cut-$i-$role-middle" "cut_at $((start + length / 2))"
    add_case "cut-$i-$role-before-lf" "cut_at $((start + length + 1))"
  done
}

# ---- The option sets ----
#
# The log is always capture.log in the case's directory.  A bare -F
# derives the output name from it; -Fout.txt names one.

option_sets=(
  ''
  '-A'
  '-S -F'
  '-V -F'
  '-R -A -Fout.txt'
)
readonly output_names=(out.txt 'capture.j&p' capture.vf)

# The file that an option set appends to, or nothing.
target_of() {
  case $1 in
    *-Fout.txt*) echo out.txt ;;
    *-V*-F*) echo capture.vf ;;
    *-F*) echo 'capture.j&p' ;;
  esac
}

# What the output files held before each run: records of an earlier run.
existing=$(text $'#100/100　フリートーク\n★タイトル (ABCD0001)  94/ 5/ 1  10: 0  (  2)\n前の記録\n★内容\n本文です。\n' | sed 's/$/\r/')$'\n'

# ---- One case ----

# Runs case $1 (an index) with every option set; prints what went wrong.
run_case() {
  local index=$1
  local dir=$scratch/cases/$index
  mkdir -p -- "$dir" || return 1
  if ! (eval "${case_recipes[index]}") >"$dir/capture.log" 2>"$dir/recipe.err"; then
    echo "  building the capture failed:"
    sed 's/^/    /' "$dir/recipe.err"
    return 1
  fi
  if [[ -s $dir/recipe.err ]]; then
    echo "  building the capture said:"
    sed 's/^/    /' "$dir/recipe.err"
    return 1
  fi
  cp -- "$dir/capture.log" "$dir/pristine.log" || return 1

  local titles='' virtual=''
  [[ -n ${case_titles[index]} ]] && titles=$(text "${case_titles[index]}")
  [[ -n ${case_virtual[index]} ]] && virtual=$(text "${case_virtual[index]}")

  local failed=0 options run target status f default_console_written=0
  for options in "${option_sets[@]}"; do
    run=$dir/run
    rm -rf -- "$run" && mkdir -- "$run" || return 1
    ln -- "$dir/capture.log" "$run/capture.log" 2>/dev/null ||
      cp -- "$dir/capture.log" "$run/capture.log" || return 1
    for f in "${output_names[@]}"; do printf '%s' "$existing" >"$run/$f"; done
    target=$(target_of "$options")

    # shellcheck disable=SC2086  # the options are words
    (cd -- "$run" && exec timeout "$time_limit" "$binary" capture.log $options \
      </dev/null >"$dir/stdout" 2>"$dir/stderr")
    status=$?

    local label="tolvane capture.log${options:+ $options}"
    if ((status != 0)); then
      echo "  $label: exit status $status"
      ((status == 124)) && echo "  (timed out after ${time_limit}s)"
      failed=1
    fi
    if [[ -s $dir/stderr ]]; then
      echo "  $label: wrote to standard error:"
      head -n 30 -- "$dir/stderr" | sed 's/^/    /'
      failed=1
    fi
    if ! cmp -s -- "$dir/pristine.log" "$run/capture.log"; then
      echo "  $label: changed the capture log"
      failed=1
    fi
    for f in "${output_names[@]}"; do
      if [[ $f == "$target" ]]; then
        if ! cmp -s -n ${#existing} -- <(printf '%s' "$existing") "$run/$f"; then
          echo "  $label: $f no longer begins with its earlier content"
          failed=1
        fi
        # Every record that the console lists goes to the file as well.
        if ((default_console_written)) && (($(stat -c %s -- "$run/$f") <= ${#existing})); then
          echo "  $label: appended nothing to $f, yet the console listed records"
          failed=1
        fi
      elif ! cmp -s -- <(printf '%s' "$existing") "$run/$f"; then
        echo "  $label: changed $f, which the options do not name"
        failed=1
      fi
    done
    local -a present=("$run"/*)
    if ((${#present[@]} != ${#output_names[@]} + 1)); then
      echo "  $label: the run directory holds ${present[*]##*/}"
      failed=1
    fi

    if [[ -z $options ]]; then
      [[ -s $dir/stdout ]] && default_console_written=1
      if [[ -n $titles ]] && ! grep -qaF -e "$titles" -- "$dir/stdout"; then
        echo "  $label: the console does not show '${case_titles[index]}'"
        failed=1
      fi
    fi
    if [[ $target == capture.vf && -n $virtual ]] &&
      ! grep -qaF -e "$virtual" -- "$run/$target"; then
      echo "  $label: $target does not hold '${case_virtual[index]}'"
      failed=1
    fi
  done
  if ((failed)); then
    echo "  input: $dir/pristine.log"
    return 1
  fi
  rm -rf -- "$dir"
}

# ---- All cases ----

load_session || exit 1
load_cases || exit 1
add_cut_cases
mkdir -- "$scratch/reports" "$scratch/cases" || exit 1

# ROBUSTNESS_JOBS lowers the parallelism where each run is costly (an
# emulator starting per run).
parallel=${ROBUSTNESS_JOBS:-$(nproc 2>/dev/null || echo 2)}
running=0
for index in "${!case_names[@]}"; do
  if ((running >= parallel)); then
    wait -n
    running=$((running - 1))
  fi
  { run_case "$index"; echo "$?" >"$scratch/reports/$index.status"; } \
    >"$scratch/reports/$index" 2>&1 &
  running=$((running + 1))
done
wait

failures=0
for index in "${!case_names[@]}"; do
  status=
  [[ -f $scratch/reports/$index.status ]] && read -r status <"$scratch/reports/$index.status"
  if [[ $status != 0 || -s $scratch/reports/$index ]]; then
    echo "FAIL ${case_names[index]}"
    echo "  recipe: ${case_recipes[index]}"
    cat -- "$scratch/reports/$index"
    failures=$((failures + 1))
  fi
done
total=${#case_names[@]}
echo "$((total - failures)) of $total hostile captures passed, each with ${#option_sets[@]} option sets"
if ((failures > 0)); then
  keep_scratch=1
  echo "inputs of the failed cases are kept under $scratch/cases"
  exit 1
fi
