#!/usr/bin/env bash
# Checks the list of skipped tests that report_skipped.sh prints after a
# ctest run, on a JUnit file of the kind that ctest --output-junit writes:
# a test that ran is never listed as skipped, though a check it left out
# is listed, under the words "ran but left out".
#   bash report_skipped_test.sh <report_skipped.sh>
set -u
export LC_ALL=C

if (($# != 1)); then
  echo "usage: $0 <report_skipped.sh>" >&2
  exit 2
fi
scratch=$(mktemp -d) || exit 2
trap 'rm -rf -- "$scratch"' EXIT

# A GoogleTest skip, a script's skip (status 77), a test that ran but left
# a part out, and tests that ran whole; names and texts escaped as XML.
cat >"$scratch/results.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="5">
	<testcase name="Console.EucJp" classname="Console.EucJp" time="0.1" status="notrun">
		<system-out>[ RUN      ] Console.EucJp
src/os/console_sink_test.cc:50: Skipped
no eucJP locale &amp; no localedef
[  SKIPPED ] Console.EucJp (0 ms)
</system-out>
	</testcase>
	<testcase name="manual" classname="manual" time="0.1" status="notrun">
		<system-out>skipped: neither groff nor mandoc is installed
</system-out>
	</testcase>
	<testcase name="package" classname="package" time="5" status="run">
		<system-out>built tolvane_1.0.0_amd64.deb
skipped: lintian is not installed (package lintian): its checks are left out
ok   the package
</system-out>
	</testcase>
	<testcase name="examples/corner-all" classname="examples/corner-all" time="0.1" status="run">
		<system-out>ok   examples/corner-all: skipped: is only a title here
</system-out>
	</testcase>
	<testcase name="streams" classname="streams" time="0.1" status="run">
	</testcase>
</testsuite>
XML

expected='skipped: Console.EucJp: no eucJP locale & no localedef
skipped: manual: neither groff nor mandoc is installed
package ran but left out: lintian is not installed (package lintian): its checks are left out'
actual=$(bash "$1" "$scratch/results.xml")
if [[ $actual != "$expected" ]]; then
  echo "FAIL the list of skipped tests:"
  diff <(echo "$expected") <(echo "$actual") | sed 's/^/  /'
  exit 1
fi
# Every test ran whole: nothing at all.
sed -i -e 's/status="notrun"/status="run"/' -e 's/skipped: //' "$scratch/results.xml"
actual=$(bash "$1" "$scratch/results.xml")
if [[ -n $actual ]]; then
  echo "FAIL a list when no test was skipped: $actual"
  exit 1
fi
echo "ok   the list of skipped tests"
