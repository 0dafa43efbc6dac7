#!/usr/bin/env bash
# Tells why each skipped test was skipped, after a ctest run:
#   bash report_skipped.sh <junit.xml>
#
# ctest marks a skipped test "***Skipped" and shows none of its output; the
# JUnit file that ctest --output-junit writes keeps the output.  For each
# test that did not run, one line: its name and its reason, which is the
# line after GoogleTest's "...: Skipped", or else the last line that the
# test printed (the test scripts print their reason last, then exit 77).
# A test that ran but left a part of its checks out says so in a line of
# its output that begins with "skipped: " (the package test without
# lintian): each such line is listed too, as a check that the test left
# out ("whole_records ran but left out: ..."), never as a skipped test.
# Prints nothing when every test ran whole.
set -u

if (($# != 1)); then
  echo "usage: $0 <junit.xml>" >&2
  exit 2
fi
[[ -f $1 ]] || exit 0

awk '
  function unescape(s) {
    gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
    gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s)
    return s
  }
  function report() {
    if (name == "" || !notrun) return
    if (reason == "") reason = last
    if (reason == "") reason = "(it printed no reason)"
    sub(/^skipped: /, "", reason)
    printf "skipped: %s: %s\n", unescape(name), unescape(reason)
    name = ""
  }
  /<testcase / {
    name = ""; reason = ""; last = ""; in_output = 0; after_skipped = 0
    notrun = ($0 ~ /status="notrun"/)
    if (match($0, /name="[^"]*"/)) name = substr($0, RSTART + 6, RLENGTH - 7)
  }
  name != "" {
    line = $0
    if (sub(/.*<system-out>/, "", line)) in_output = 1
    if (!in_output) next
    closing = sub(/<\/system-out>.*/, "", line)
    if (!notrun && line ~ /^skipped: /) {
      printf "%s ran but left out: %s\n", unescape(name), unescape(substr(line, 10))
    }
    if (after_skipped && reason == "" && line != "") reason = line
    after_skipped = (line ~ /: Skipped$/)
    if (line != "") last = line
    if (closing) { in_output = 0; report() }
  }
  /<\/testcase>/ { report() }
' "$1"
