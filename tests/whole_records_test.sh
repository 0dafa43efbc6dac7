#!/usr/bin/env bash
# The output file holds whole records whatever ends the run:
#   bash whole_records_test.sh <tolvane> <sample capture> [<failing-calls library>]
#
#   - a run killed at a random moment (SIGTERM, SIGINT) leaves a prefix of
#     the complete output that ends at a record boundary; so does SIGKILL,
#     unless it stops a write between two pages;
#   - SIGTERM, SIGINT, SIGHUP or SIGQUIT while a record larger than the
#     buffer is being written in its parts cuts those parts off again, and
#     the run ends by that signal;
#   - runs appending to one file at once, one of them with a record larger
#     than the writer's buffer, leave every run's records whole;
#   - `-F | head -c 1` converts the whole file with status 0; without -F
#     the run still ends by SIGPIPE;
#   - a write that fails part way (a file size limit, /dev/full, a full
#     tmpfs where one can be mounted) keeps the earlier content, ends the
#     file at its last whole record, says so and exits with 255; so does
#     a console redirected into a file under a size limit;
#   - with a console whose reader went away, a failed write of the output
#     file or of the temporary file is reported on standard error all the
#     same, ahead of the console's failure;
#   - standard output appended to the output file itself under a size
#     limit: the file ends at a whole record of both, and the message goes
#     to standard error, not into the file;
#   - where the lock cannot be had, a failed write is cut off all the
#     same; where the file cannot be cut, the run says that it ends inside
#     a record; a close of the output file or of standard output that
#     fails is a write failure (these with the library given, which makes
#     those calls fail);
#   - a FIFO whose reader stalls leaves the run stoppable by a signal;
#   - too little memory is a message and status 255, never an abort;
#   - standard output appended to the output file gets the pieces in the
#     order of one write per piece;
#   - JSON Lines (--json) keep their lines whole under kills, a size limit
#     and parallel appends (xargs -P) too;
#   - standard output redirected into a regular file (> and >>) gets the
#     output file's guards, in the three formats: a kill at any moment, a
#     signal inside a record of many writes, a size limit, a full tmpfs, a
#     file system without locks leave it ending at a whole record, with
#     what it held before the run kept; a failed write is the console's
#     message on standard error and status 255.
#
# Records are told apart in the virtual format: each begins with a line
# "@@@Kind," (News, Mail, Board, OSL, INFO).  A test that the platform
# cannot run (no SIGPIPE, no mount, the emulator) says so and is passed
# over.
set -u
export LC_ALL=C

if (($# < 2 || $# > 3)); then
  echo "usage: $0 <tolvane-binary> <sample capture> [<failing-calls library>]" >&2
  exit 2
fi
tolvane=$(realpath -e -- "$1") || exit 2
sample=$(realpath -e -- "$2") || exit 2
failing_calls=""
if (($# == 3)); then failing_calls=$(realpath -e -- "$3") || exit 2; fi
scratch=$(mktemp -d) || exit 2
# Only this shell removes it: a child forked for a run in the background
# that a signal reaches before it has become tolvane runs the trap as well.
trap '((BASHPID == $$)) && rm -rf "$scratch"' EXIT
cd "$scratch" || exit 2
# Relative names only: on Windows an argument that begins with "/" is an
# option.
cp -- "$sample" sample.log
sample=sample.log

# Under an emulator (wine, for tolvane.exe) the program is no process
# that a POSIX signal, a closed pipe or a file size limit reaches as it
# reaches a native one, and /dev/full is no Windows path: those tests are
# for the native build.  Locking and the order of the pieces are tested
# under it too.
native=1
if [[ $(basename -- "$tolvane") == *emulated* ]]; then
  native=0
  echo "skipped under the emulator: kills, the pager, size limits, /dev/full, tmpfs"
fi

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# ---- Captures ----

# Many sessions: the sample repeated (about 10 MB of output in -V).
for ((i = 0; i < 64; ++i)); do cat "$sample"; done >block.log
for ((i = 0; i < 64; ++i)); do cat block.log; done >many.log
rm block.log

# One corner message of 40,000 lines (about 2.4 MB: larger than the
# writer's buffer of 512 KiB, and than the 2 MiB it grows to in a regular
# file), between two ordinary sessions.
{
  cat "$sample"
  printf '\x81\x96\x81\x96\x81\x96\x81@\x83R\x81[\x83i\x81[\x83R\x83}\x83\x93\x83h\x81@\x81\x96\x81\x96\x81\x96\r\n'
  printf '\x94\xd4\x8d\x86  \x81@\x8e\xf3\x90M\x93\xfa\x81@ \x8e\xf3\x90M\x8e\x9e   \x91\x97\x90M\x8e\xd2    \x83^\x83C\x83g\x83\x8b\r\n'
  printf '00777  94-05-20 10:00:00 HUGE0001  big one\r\n\r\n'
  seq -f 'line %05g of the long message, padded to some length ....' 0 39999 | sed 's/$/\r/'
  printf '\x94\xd4\x8d\x86  \x81@\x8e\xf3\x90M\x93\xfa\x81@ \x8e\xf3\x90M\x8e\x9e   \x91\x97\x90M\x8e\xd2    \x83^\x83C\x83g\x83\x8b\r\n'
  cat "$sample"
} >huge.log

# One corner message of 400,000 lines (about 24 MB: some 46 writes of the
# buffer), so that a run can be stopped while the record's writes are
# under way.
{
  cat "$sample"
  printf '\x81\x96\x81\x96\x81\x96\x81@\x83R\x81[\x83i\x81[\x83R\x83}\x83\x93\x83h\x81@\x81\x96\x81\x96\x81\x96\r\n'
  printf '\x94\xd4\x8d\x86  \x81@\x8e\xf3\x90M\x93\xfa\x81@ \x8e\xf3\x90M\x8e\x9e   \x91\x97\x90M\x8e\xd2    \x83^\x83C\x83g\x83\x8b\r\n'
  printf '00778  94-05-20 10:00:00 HUGE0002  bigger one\r\n\r\n'
  yes $'a line of the very long message, padded to some length ....\r' | head -n 400000
  printf '\x94\xd4\x8d\x86  \x81@\x8e\xf3\x90M\x93\xfa\x81@ \x8e\xf3\x90M\x8e\x9e   \x91\x97\x90M\x8e\xd2    \x83^\x83C\x83g\x83\x8b\r\n'
  cat "$sample"
} >giant.log

"$tolvane" many.log -V -S -Fmany.full || fail "many.log does not convert"
"$tolvane" huge.log -V -S -Fhuge.full || fail "huge.log does not convert"
"$tolvane" giant.log -V -S -Fgiant.full || fail "giant.log does not convert"
# The sample's records stand in front of the giant one.
"$tolvane" "$sample" -V -S -Fsample.full || fail "the sample does not convert"
if ! grep -aq '^@@@123,0,' many.full || ! grep -aq '^@@@777,0,40001,' huge.full ||
    ! grep -aq '^@@@778,0,400001,' giant.full; then
  fail "the captures do not hold the records the tests rely on"
fi

# ---- Helpers ----

size_of() { wc -c <"$1" | tr -d ' '; }

# True when `file` is the first bytes of `full` and ends where a record of
# `full` ends (or is empty or all of it).
whole_prefix() {
  local file=$1 full=$2 n
  n=$(size_of "$file")
  cmp -s -n "$n" "$file" "$full" || return 1
  ((n == 0 || n == $(size_of "$full"))) && return 0
  tail -c +$((n + 1)) "$full" | head -c 12 | grep -aqE '^@@@(News|Mail|Board|OSL|INFO),'
}

# The records of the files given, one per line, sorted: each record's
# lines joined with a mark, as they come (a record of 40,000 lines built
# up in a variable would take awk time in the square of its length).
records_of() {
  cat "$@" | awk '/^@@@(News|Mail|Board|OSL|INFO),/ { if (NR > 1) printf "\n" }
                  { printf "%s<EOL>", $0 } END { if (NR > 0) printf "\n" }' | sort
}

# ---- A run killed at any moment ----

# A run in the background ignores SIGINT and SIGQUIT unless it is given
# back their defaults first.
default_signals=()
if env --default-signal=INT,QUIT true 2>/dev/null; then
  default_signals=(env --default-signal=INT,QUIT)
else
  echo "skipped: SIGINT and SIGQUIT (env --default-signal is not at hand)"
fi
for signal in KILL TERM INT; do
  ((native)) || break
  [[ $signal == INT && ${#default_signals[@]} == 0 ]] && break
  for ((round = 0; round < 8; ++round)); do
    rm -f killed.vf
    "${default_signals[@]}" "$tolvane" many.log -V -S -Fkilled.vf &
    pid=$!
    # From the start of the run to well past its end on a fast machine.
    sleep "0.0$((RANDOM % 6))$((RANDOM % 10))"
    kill -s "$signal" "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [[ -e killed.vf ]] || continue
    whole_prefix killed.vf many.full && continue
    # SIGKILL cannot be held off, and Linux stops a write for it between
    # two pages of the file: the file then ends at a page boundary.
    if [[ $signal == KILL ]] && cmp -s -n "$(size_of killed.vf)" killed.vf many.full &&
        (($(size_of killed.vf) % 4096 == 0)); then
      continue
    fi
    fail "SIG$signal, round $round: the file ($(size_of killed.vf) bytes) does not end at a record"
  done
done

# ---- A run stopped inside a record of many writes ----

# The run is stopped (SIGSTOP) as soon as the giant record's first part is
# in the file, and when it is still inside the record then, it gets the
# signal and goes on: the record's parts are cut off again, the file ends
# where the record began, and the run ends by that signal.
giant_start=$(size_of sample.full)
giant_end=$(($(size_of giant.full) - giant_start))
ulimit -c 0
signal_status() { echo $((128 + $(kill -l "$1"))); }

# Starts `command...` in the background and stops it as soon as `file`
# has grown past `start` bytes; sends it `signal` and lets it go on.  Sets
# `inside` when it was stopped before `end` bytes, and `status` to how it
# ended.
signal_inside() {
  local file=$1 start=$2 end=$3 signal=$4 pid size=0
  shift 4
  "${default_signals[@]}" "$@" &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    [[ -e $file ]] && size=$(size_of "$file")
    ((size > start)) && break
  done
  kill -s STOP "$pid" 2>/dev/null
  [[ -e $file ]] && size=$(size_of "$file")
  inside=0
  ((size > start && size < end)) && inside=1
  kill -s "$signal" "$pid" 2>/dev/null
  kill -s CONT "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  status=$?
}
for signal in TERM INT HUP QUIT; do
  ((native)) || break
  [[ $signal == @(INT|QUIT) && ${#default_signals[@]} == 0 ]] && continue
  inside=0
  for ((round = 0; round < 20 && !inside; ++round)); do
    rm -f stopped.vf
    signal_inside stopped.vf "$giant_start" "$giant_end" "$signal" \
      "$tolvane" giant.log -V -S -Fstopped.vf
    ((inside)) || continue
    ((status == $(signal_status "$signal"))) ||
      fail "SIG$signal inside the giant record: status $status, not the signal's end"
    (($(size_of stopped.vf) == giant_start)) && cmp -s stopped.vf sample.full ||
      fail "SIG$signal inside the giant record: the file ($(size_of stopped.vf) bytes) does not end where the record began"
  done
  ((inside)) || fail "SIG$signal: no run was stopped inside the giant record"
done

# ---- Parallel runs into one file ----

printf 'earlier content\r\n' >shared.vf
pids=()
for log in many.log huge.log many.log huge.log many.log; do
  "$tolvane" "$log" -V -S -Fshared.vf &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || fail "a parallel run failed"; done
head -c 17 shared.vf | cmp -s - <(printf 'earlier content\r\n') ||
  fail "parallel runs: the earlier content is not kept in front"
tail -c +18 shared.vf >shared.records
if ! cmp -s <(records_of shared.records) \
    <(records_of many.full huge.full many.full huge.full many.full); then
  fail "parallel runs: the file's records differ from those of the runs one by one"
fi

# ---- A pager that quits early ----

if ((native)); then
  rm -f paged.vf
  "$tolvane" many.log -V -A -Fpaged.vf | head -c 1 >/dev/null
  status=${PIPESTATUS[0]}
  ((status == 0)) || fail "-F | head: status $status, not 0"
  cmp -s paged.vf many.full || fail "-F | head: the output file is not complete"
  "$tolvane" many.log -V -A | head -c 1 >/dev/null
  status=${PIPESTATUS[0]}
  ((status == 141)) || fail "-A | head without -F: status $status, not the SIGPIPE end (141)"
else
  echo "skipped: the pager test needs SIGPIPE (POSIX)"
fi

# ---- Writes that fail part way ----

written_message='\x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1' # に書き込めません

# A file size limit of `kib` KiB makes the write that crosses it short, as
# a full disk does: the run ignores SIGXFSZ, which would end it.  Further
# arguments are the environment's variables for the run.
limited_run() {
  local log=$1 kib=$2
  printf 'kept\r\n' >limited.vf
  (ulimit -f "$kib"; exec env "${@:3}" "$tolvane" "$log" -V -S -Flimited.vf) >limited.out 2>&1
}

# After limited_run with status `status`: the run failed with the message,
# and the file holds its earlier content and whole records of `log`.
expect_cut_back() {
  local what=$1 log=$2
  ((status == 255)) || fail "$what: status $status, not 255"
  head -c 6 limited.vf | cmp -s - <(printf 'kept\r\n') || fail "$what: earlier content lost"
  tail -c +7 limited.vf >limited.records
  whole_prefix limited.records "$log.full" ||
    fail "$what: the file ($(size_of limited.vf) bytes) does not end at a record"
  grep -aq "$(printf "$written_message")" limited.out || fail "$what: no message"
}

# After a run with status `status`: it failed, and said on standard error
# (the file `errors`) that the console refused a write.
expect_console_failure() {
  local what=$1 errors=$2
  ((status == 255)) || fail "$what: status $status, not 255"
  grep -aq "$(printf '\x95W\x8f\x80\x8fo\x97\xcd')$(printf "$written_message")" "$errors" ||
    fail "$what: no message on standard error" # 標準出力に書き込めません
}

# "NAME" に書き込めません, the output file's message.
file_message() { printf '"%s" '"$written_message" "$1"; }

# After a run with status `status` of `tolvane many.log -V -A -Ffile >>
# file` that failed to write `file` (begun as "kept"): the message went to
# standard error (`errors`), not into the file, and the file is a prefix of
# the complete run's (both.full) that ends at a record of both: each
# record's header stands there twice, the console's and the file's.
expect_one_file_cut_back() {
  local what=$1 file=$2 errors=$3 n heads
  ((status == 255)) || fail "$what: status $status, not 255"
  grep -aq "$(file_message "$file")" "$errors" || fail "$what: no message on standard error"
  grep -aq "$(printf "$written_message")" "$file" && fail "$what: a message in the output file"
  n=$(size_of "$file")
  heads=$(grep -acE '^@@@(News|Mail|Board|OSL|INFO),' "$file")
  if ! cmp -s -n "$n" "$file" both.full || ((heads % 2)) ||
      ! tail -c +$((n + 1)) both.full | head -c 12 | grep -aqE '^@@@(News|Mail|Board|OSL|INFO),'; then
    fail "$what: the file ($n bytes) does not end at a whole record of both"
  fi
}
# The complete run of standard output appended to the output file.
printf 'kept\r\n' >both.full
"$tolvane" many.log -V -A -Fboth.full >>both.full || fail "-V -A -F >> the same file failed"

if ((native)) && (ulimit -f 1) 2>/dev/null; then
  for log in many huge; do
    for kib in 1 64 300 511 512 513 1000 2047 2049 20000; do
      limited_run "$log.log" "$kib"
      status=$?
      if (($(size_of "$log.full") + 6 <= kib * 1024)); then
        ((status == 0)) && cmp -s <(tail -c +7 limited.vf) "$log.full" ||
          fail "$log, $kib KiB: the records fit, yet status $status or a file not whole"
        continue
      fi
      expect_cut_back "$log, $kib KiB" "$log"
    done
  done
  # The console redirected into a limited file: its message goes to
  # standard error.
  (ulimit -f 64; exec "$tolvane" many.log -V -A >limited.console 2>limited.out)
  status=$?
  expect_console_failure "console under a size limit" limited.out
else
  echo "skipped: no file size limit here"
fi

if ((native)) && [[ -w /dev/full ]]; then
  "$tolvane" many.log -S -F/dev/full >full.out 2>&1
  status=$?
  ((status == 255)) || fail "/dev/full: status $status, not 255"
  grep -aq "$(printf "$written_message")" full.out || fail "/dev/full: no message"
fi

mkdir small
if ((native)) && mount -t tmpfs -o size=256k tmpfs small 2>/dev/null; then
  printf 'kept\r\n' >small/out.vf
  "$tolvane" many.log -V -S -Fsmall/out.vf >small.out 2>&1
  status=$?
  ((status == 255)) || fail "full tmpfs: status $status, not 255"
  head -c 6 small/out.vf | cmp -s - <(printf 'kept\r\n') || fail "full tmpfs: earlier content lost"
  tail -c +7 small/out.vf >small.records
  whole_prefix small.records many.full || fail "full tmpfs: the file does not end at a record"
  rm -f small/out.vf
  printf 'kept\r\n' >small/both.vf
  "$tolvane" many.log -V -A -Fsmall/both.vf >>small/both.vf 2>small.out
  status=$?
  expect_one_file_cut_back "-V -A -F >> the same file on a full tmpfs" small/both.vf small.out
  umount small
else
  echo "skipped: no tmpfs can be mounted here"
fi

# ---- A console that went away, or that is the output file ----
# Standard output whose reader has gone before the run writes to it.
gone_console() { { sleep 0.3; exec "$@"; } | true; return "${PIPESTATUS[0]}"; }
if ((native)) && (ulimit -f 1) 2>/dev/null; then
  # The output file fails after the console did: its message comes first.
  printf 'kept\r\n' >limited.vf
  (ulimit -f 300; gone_console "$tolvane" many.log -V -A -Flimited.vf 2>limited.out)
  status=$?
  expect_cut_back "console gone, 300 KiB" many
  grep -aq "$(file_message limited.vf)" limited.out || fail "console gone, 300 KiB: not the file's message"
  # A log through a pipe whose message outgrows the spool's memory, with
  # no folder for the temporary file.
  cat giant.log | gone_console env TMPDIR=/nonexistent "$tolvane" /dev/stdin -V -A -Fspooled.vf 2>spooled.out
  status=$?
  ((status == 255)) || fail "console gone, no temporary file: status $status, not 255"
  grep -aq "$(printf '\x88\xea\x8e\x9e\x83t\x83@\x83C\x83\x8b')$(printf "$written_message")" spooled.out ||
    fail "console gone, no temporary file: no message of the temporary file" # 一時ファイルに書き込めません

  # Standard output appended to the output file under a size limit.
  for kib in 100 1000 3000; do
    printf 'kept\r\n' >limited.vf
    (ulimit -f "$kib"; exec "$tolvane" many.log -V -A -Flimited.vf >>limited.vf 2>limited.out)
    status=$?
    expect_one_file_cut_back "-V -A -F >> the same file, $kib KiB" limited.vf limited.out
  done
fi

# ---- System calls that fail ----

# The library given as the third argument makes the calls named in
# FAILING_CALLS fail (tests/failing_calls.cc).
# AddressSanitizer would refuse a library loaded in front of its own.
failing_env=(LD_PRELOAD="$failing_calls"
             ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
failing() { env FAILING_CALLS="$1" "${failing_env[@]}" "${@:2}"; }
cut_message=$(printf '\x93r\x92\x86\x82\xc5\x8fI\x82\xed\x82\xc1\x82\xc4') # 途中で終わって
if ((native)) && [[ -n $failing_calls ]] && (ulimit -f 1) 2>/dev/null; then
  # A file system without locks (ENOLCK): the failed write is cut off all
  # the same.
  limited_run many.log 1000 FAILING_CALLS=flock "${failing_env[@]}"
  status=$?
  expect_cut_back "no lock, 1000 KiB" many
  # A file that cannot be cut (append-only): it ends where the limit is,
  # and the run says so.
  limited_run many.log 1000 FAILING_CALLS=ftruncate "${failing_env[@]}"
  status=$?
  ((status == 255)) || fail "no cut: status $status, not 255"
  (($(size_of limited.vf) == 1000 * 1024)) || fail "no cut: the file is not at the limit"
  grep -aq "$(printf "$written_message")" limited.out || fail "no cut: no write failure message"
  grep -aq "$cut_message" limited.out || fail "no cut: no word that the file ends inside a record"

  # A close that reports a failed write: the records were all written, yet
  # the run failed.
  rm -f closed.vf
  failing close-output "$tolvane" many.log -V -S -Fclosed.vf >closed.out 2>&1
  status=$?
  ((status == 255)) || fail "failed close of the output file: status $status, not 255"
  grep -aq "$(printf "$written_message")" closed.out || fail "failed close of the output file: no message"
  failing close-stdout "$tolvane" "$sample" >closed.out 2>closed.err
  status=$?
  expect_console_failure "failed close of standard output" closed.err
else
  echo "skipped: no library that makes system calls fail, or no size limit"
fi

# ---- A reader that stops reading ----

# The output file is a FIFO whose reader takes one byte and then sleeps:
# the run's write never ends, and each signal must still end the run.
if ((native)) && mkfifo stalled.fifo 2>/dev/null; then
  for signal in TERM INT HUP; do
    [[ $signal == INT && ${#default_signals[@]} == 0 ]] && continue
    { dd bs=1 count=1 of=/dev/null 2>/dev/null; exec sleep 600; } <stalled.fifo &
    reader=$!
    "${default_signals[@]}" "$tolvane" many.log -V -S -Fstalled.fifo &
    pid=$!
    sleep 0.5
    kill -s "$signal" "$pid" 2>/dev/null
    for ((tick = 0; tick < 50; ++tick)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      fail "SIG$signal does not end a run whose FIFO reader stalled"
      kill -s KILL "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
    kill "$reader" 2>/dev/null
    wait "$reader" 2>/dev/null
  done
else
  echo "skipped: no FIFO here"
fi

# ---- Too little memory ----

# Under an address-space limit a run converts the log or says that memory
# ran out (255).  Just above what loading takes, the program is not even
# loaded (127), or the C++ runtime has no memory left to throw
# std::bad_alloc with at all and aborts ("without an active exception"):
# those limits are passed over.  The sanitizers reserve far more address
# space than such a limit leaves.
memory_message=$(printf '\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8') # メモリが足り
if ((native)) && ! grep -aq __asan_init "$tolvane" && (ulimit -v 100000) 2>/dev/null; then
  said=0
  for ((kib = 4000; kib <= 16000; kib += 250)); do
    rm -f memory.vf
    { (ulimit -v "$kib"; exec "$tolvane" many.log -V -S -Fmemory.vf) >memory.out 2>&1; } 2>/dev/null
    status=$?
    case $status in
      0) cmp -s memory.vf many.full || fail "$kib KiB of memory: status 0, yet the file is not whole" ;;
      127) ;;
      134) grep -aq 'terminate called without an active exception' memory.out ||
             fail "$kib KiB of memory: aborted" ;;
      255) grep -aq "$memory_message" memory.out && said=1 ||
             fail "$kib KiB of memory: status 255 without the message" ;;
      *) fail "$kib KiB of memory: status $status" ;;
    esac
  done
  ((said)) || fail "no memory limit made the run say that memory ran out"
else
  echo "skipped: no address-space limit under the sanitizers"
fi

# ---- Standard output appended to the output file ----

# wine gives standard output a handle that GetFileInformationByHandle
# refuses (ERROR_INVALID_HANDLE), so the program cannot tell there that it
# is the output file; on Windows itself a redirected handle is a file's.
same_file_test() {
  # The first message of the sample as -A shows it: a header of four lines
  # and its body.  With -A -F into the file that standard output appends to,
  # each piece goes out as it did with one write per piece: the header to
  # the console and to the file, then each line of the body to both.
  printf 'start\r\n' >both.txt
  "$tolvane" "$sample" -A -Fboth.txt >>both.txt || fail "-A -F >> the same file failed"
  "$tolvane" "$sample" -A >alone.txt
  header=$(grep -an '^#123/123' alone.txt | cut -d: -f1)
  if [[ -z $header ]]; then
    fail "the sample's message 123 is missing"
  else
    # Header (4 lines) twice, then each of its body lines twice.
    {
      sed -n "${header},$((header + 3))p" alone.txt
      sed -n "${header},$((header + 3))p" alone.txt
      sed -n "$((header + 4))p" alone.txt
      sed -n "$((header + 4))p" alone.txt
    } >expected.part
    # Line feeds become a mark of their own, so that grep -F finds the
    # whole run of lines as one pattern.
    if ! tr '\n' '\001' <both.txt | grep -aqF -f <(tr '\n' '\001' <expected.part); then
      fail "-A -F >> the same file: the pieces of message 123 are not interleaved one by one"
    fi
    [[ $(head -c 7 both.txt) == $'start\r' ]] || fail "-A -F >> the same file: the earlier content is lost"
  fi
}

if ((native)); then
  same_file_test
else
  echo "skipped under the emulator: standard output appended to the output file"
fi

# ---- JSON Lines ----

# Each record is one line: a file is whole when it is a prefix of the
# complete output that ends with a line feed (or is empty).
whole_lines_prefix() {
  local file=$1 full=$2 n
  n=$(size_of "$file")
  cmp -s -n "$n" "$file" "$full" || return 1
  ((n == 0)) || [[ $(tail -c 1 "$file" | od -An -c | tr -d ' ') == '\n' ]]
}

"$tolvane" many.log --json -S -Fmany.jsonl.full || fail "many.log does not convert into JSON Lines"
"$tolvane" huge.log --json -S -Fhuge.jsonl.full || fail "huge.log does not convert into JSON Lines"
if ((native)); then
  for ((round = 0; round < 8; ++round)); do
    rm -f killed.jsonl
    "$tolvane" many.log --json -S -Fkilled.jsonl &
    pid=$!
    sleep "0.0$((RANDOM % 8))$((RANDOM % 10))"
    kill -s TERM "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    [[ -e killed.jsonl ]] || continue
    whole_lines_prefix killed.jsonl many.jsonl.full ||
      fail "JSON Lines, SIGTERM, round $round: the file ($(size_of killed.jsonl) bytes) does not end at a record"
  done
fi
if ((native)) && (ulimit -f 1) 2>/dev/null; then
  for kib in 1 511 513 2049; do
    rm -f limited.jsonl
    (ulimit -f "$kib"; exec "$tolvane" huge.log --json -S -Flimited.jsonl) >limited.out 2>&1
    status=$?
    ((status == 255)) || fail "JSON Lines, $kib KiB: status $status, not 255"
    whole_lines_prefix limited.jsonl huge.jsonl.full ||
      fail "JSON Lines, $kib KiB: the file ($(size_of limited.jsonl) bytes) does not end at a record"
  done
fi
# Standard output appended to the output file: each record's line for the
# file, then the console's (-A: the same line), each whole, a record larger
# than the writers' buffers too; under a size limit the file ends at a
# whole line, with the file's message on standard error, not in the file.
if ((native)); then
  for log in many huge; do
    rm -f both.jsonl
    "$tolvane" $log.log --json -A -Fboth.jsonl >>both.jsonl ||
      fail "JSON Lines: --json -A -F >> the same file failed ($log)"
    awk '{print; print}' $log.jsonl.full >$log.jsonl.twice
    cmp -s both.jsonl $log.jsonl.twice ||
      fail "JSON Lines: --json -A -F >> the same file: not each record's line twice, whole ($log)"
  done
  if (ulimit -f 1) 2>/dev/null; then
    for log in many huge; do
      for kib in 64 300 1000; do
        rm -f limited.jsonl
        (ulimit -f "$kib"; exec "$tolvane" $log.log --json -A -Flimited.jsonl >>limited.jsonl 2>limited.out)
        status=$?
        what="JSON Lines: --json -A -F >> the same file, $log, $kib KiB"
        ((status == 255)) || fail "$what: status $status, not 255"
        grep -aq "$(file_message limited.jsonl)" limited.out || fail "$what: not the file's message"
        grep -aq "$(printf "$written_message")" limited.jsonl && fail "$what: a message in the output file"
        whole_lines_prefix limited.jsonl $log.jsonl.twice ||
          fail "$what: the file ($(size_of limited.jsonl) bytes) does not end at a whole line"
      done
    done
  fi
fi
# A folder of captures converted at once into one archive.
rm -f archive.jsonl
printf '%s\n' many.log huge.log many.log huge.log |
  xargs -P 4 -I{} "$tolvane" {} --json -S -Farchive.jsonl || fail "JSON Lines: a parallel run failed"
cmp -s <(sort archive.jsonl) <(sort many.jsonl.full huge.jsonl.full many.jsonl.full huge.jsonl.full) ||
  fail "JSON Lines, parallel runs: the archive's records differ from those of the runs one by one"

# ---- Standard output redirected into a file ----

# The three formats and their options; the records of each begin with
# lines that tell them from the rest: in the PC-VAN log format "#" and a
# digit (mail, board), "@@@News," (an announcement) or the announcement
# separator (an empty line, then 番号またはコマンド=).
formats=(pcvan virtual json)
declare -A format_options=([pcvan]="" [virtual]="-V" [json]="--json")
pcvan_starts='^(23 3[0-9]|40 40 40 4e 65 77 73 2c|0d 0a 94 d4 8d 86 82 dc 82 bd 82 cd 83 52 83 7d 83 93 83 68 3d)'

# True when `file` is the first bytes of `full`, the complete output in
# `format`, and ends where one of its records ends (or is empty or all of
# it).
whole_prefix_in() {
  local format=$1 file=$2 full=$3 n
  case $format in
    virtual) whole_prefix "$file" "$full"; return ;;
    json) whole_lines_prefix "$file" "$full"; return ;;
  esac
  n=$(size_of "$file")
  cmp -s -n "$n" "$file" "$full" || return 1
  ((n == 0 || n == $(size_of "$full"))) && return 0
  tail -c +$((n + 1)) "$full" | head -c 19 | od -An -tx1 | tr -s ' \n' ' ' | sed 's/^ //' |
    grep -qE "$pcvan_starts"
}

# The sample's record starts, as the PC-VAN test above tells them: one
# for each record of the virtual format and one for the separator.
pcvan_records=$("$tolvane" "$sample" -A | grep -acE '^#[0-9]|^@@@News,')
virtual_records=$("$tolvane" "$sample" -V -A | grep -acE '^@@@(News|Mail|Board|OSL|INFO),')
((pcvan_records == virtual_records && pcvan_records > 0)) ||
  fail "the PC-VAN records of the sample are not told as the virtual ones are"

# The console of -A, complete, for each capture and format.
for format in "${formats[@]}"; do
  # shellcheck disable=SC2086  # the options are words
  for log in sample many huge giant; do
    "$tolvane" $log.log -A ${format_options[$format]} >$log.$format.console ||
      fail "$log.log -A in $format does not convert into a file"
  done
done

if ((native)); then
  # A run killed at a random moment.  SIGKILL may cut a write between two
  # pages of the file.
  for format in "${formats[@]}"; do
    for signal in KILL TERM INT HUP QUIT; do
      [[ $signal == @(INT|QUIT) && ${#default_signals[@]} == 0 ]] && continue
      for ((round = 0; round < 4; ++round)); do
        rm -f killed.console
        # shellcheck disable=SC2086
        "${default_signals[@]}" "$tolvane" many.log -A ${format_options[$format]} >killed.console &
        pid=$!
        sleep "0.0$((RANDOM % 6))$((RANDOM % 10))"
        kill -s "$signal" "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        whole_prefix_in "$format" killed.console many.$format.console && continue
        if [[ $signal == KILL ]] && cmp -s -n "$(size_of killed.console)" killed.console many.$format.console &&
            (($(size_of killed.console) % 4096 == 0)); then
          continue
        fi
        fail "standard output, $format, SIG$signal, round $round: the file ($(size_of killed.console) bytes) does not end at a record"
      done
    done
  done

  # A signal while the giant record's parts are being written cuts them
  # off again: the file ends where the record began, what it held before
  # the run in front (>>), and the run ends by that signal.
  for format in "${formats[@]}"; do
    # The records in front of the giant one are the sample's, line for
    # line (JSON Lines name their log).
    head -n "$(wc -l <sample.$format.console)" giant.$format.console >before.$format.console
    giant_start=$(size_of before.$format.console)
    giant_end=$(($(size_of giant.$format.console) - giant_start))
    for signal in TERM INT HUP QUIT; do
      [[ $signal == @(INT|QUIT) && ${#default_signals[@]} == 0 ]] && continue
      inside=0
      for ((round = 0; round < 20 && !inside; ++round)); do
        printf 'kept\r\n' >stopped.console
        # shellcheck disable=SC2086  # the options are words
        signal_inside stopped.console $((giant_start + 6)) $((giant_end + 6)) "$signal" \
          "$tolvane" giant.log -A ${format_options[$format]} >>stopped.console
        ((inside)) || continue
        what="standard output, $format, SIG$signal inside the giant record"
        ((status == $(signal_status "$signal"))) || fail "$what: status $status, not the signal's end"
        cmp -s stopped.console <(printf 'kept\r\n'; cat before.$format.console) ||
          fail "$what: the file ($(size_of stopped.console) bytes) does not end where the record began"
      done
      ((inside)) || fail "standard output, $format, SIG$signal: no run was stopped inside the giant record"
    done
  done
fi

# After a run with status `status` into `file`, the console redirected,
# that failed to write it: the console's message on standard error
# (`errors`), `kept` (the file's earlier content) in front and whole
# records of `full` after it.
expect_console_cut_back() {
  local what=$1 format=$2 file=$3 errors=$4 full=$5 kept=$6
  expect_console_failure "$what" "$errors"
  head -c ${#kept} "$file" | cmp -s - <(printf '%s' "$kept") || fail "$what: earlier content lost"
  tail -c +$((${#kept} + 1)) "$file" >cut.records
  whole_prefix_in "$format" cut.records "$full" ||
    fail "$what: the file ($(size_of "$file") bytes) does not end at a record"
}

if ((native)) && (ulimit -f 1) 2>/dev/null; then
  # Under a size limit, truncated (>) and appended to (>>).
  for format in "${formats[@]}"; do
    for log in many huge; do
      for kib in 1 64 511 513 2047 2049 3000; do
        for redirection in '>' '>>'; do
          kept=""
          [[ $redirection == '>>' ]] && kept=$'kept\r\n'
          printf '%s' "$kept" >limited.console
          what="standard output $redirection a file, $format, $log, $kib KiB"
          # shellcheck disable=SC2086
          if [[ $redirection == '>' ]]; then
            (ulimit -f "$kib"; exec "$tolvane" $log.log -A ${format_options[$format]} >limited.console 2>limited.out)
          else
            (ulimit -f "$kib"; exec "$tolvane" $log.log -A ${format_options[$format]} >>limited.console 2>limited.out)
          fi
          status=$?
          if (($(size_of $log.$format.console) + ${#kept} <= kib * 1024)); then
            ((status == 0)) || fail "$what: the records fit, yet status $status"
            continue
          fi
          expect_console_cut_back "$what" "$format" limited.console limited.out \
            $log.$format.console "$kept"
        done
      done
    done
  done
  # With -F besides: each file ends at a whole record, the console's with
  # its message on standard error.
  printf 'kept\r\n' >limited.vf
  (ulimit -f 300; exec "$tolvane" many.log -V -A -Flimited.vf >limited.console 2>limited.out)
  status=$?
  expect_console_cut_back "standard output beside -F, 300 KiB" virtual limited.console limited.out \
    many.virtual.console ""
  if [[ -n $failing_calls ]]; then
    # Without locks the cut is made all the same; a file that cannot be
    # cut ends at the limit, and the run fails all the same.
    for format in "${formats[@]}"; do
      # shellcheck disable=SC2086
      (ulimit -f 1000; exec env FAILING_CALLS=flock "${failing_env[@]}" \
        "$tolvane" many.log -A ${format_options[$format]} >limited.console 2>limited.out)
      status=$?
      expect_console_cut_back "standard output without locks, $format" "$format" limited.console \
        limited.out many.$format.console ""
    done
    (ulimit -f 1000; exec env FAILING_CALLS=ftruncate "${failing_env[@]}" \
      "$tolvane" many.log -V -A >limited.console 2>limited.out)
    status=$?
    expect_console_failure "standard output that cannot be cut" limited.out
    (($(size_of limited.console) == 1000 * 1024)) ||
      fail "standard output that cannot be cut: the file is not at the limit"
  fi
fi

# A full disk.
if ((native)) && mount -t tmpfs -o size=256k tmpfs small 2>/dev/null; then
  for format in "${formats[@]}"; do
    printf 'kept\r\n' >small/console
    # shellcheck disable=SC2086
    "$tolvane" many.log -A ${format_options[$format]} >>small/console 2>small.out
    status=$?
    expect_console_cut_back "standard output on a full tmpfs, $format" "$format" small/console \
      small.out many.$format.console $'kept\r\n'
    rm -f small/console
  done
  umount small
fi

if ((failures > 0)); then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "all whole-record tests passed"
