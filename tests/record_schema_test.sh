#!/usr/bin/env bash
# The JSON schema of a record against records by hand:
#   bash record_schema_test.sh <schema> <valid.jsonl> <invalid.txt>
# The schema must be a valid draft 2020-12 schema; every line of
# valid.jsonl must parse with jq and pass it; every line of invalid.txt
# (a reason, a tab, a record) must parse with jq and fail it.  Exit status
# 77 (skipped) without jq or Python's jsonschema (packages jq and
# python3-jsonschema).
set -u

if (($# != 3)); then
  echo "usage: $0 <schema> <valid.jsonl> <invalid.txt>" >&2
  exit 2
fi
schema=$1
valid=$2
invalid=$3

if ! command -v jq >/dev/null; then
  echo "skipped: jq is not installed (package jq)"
  exit 77
fi
# The Python on PATH may be another than the system's, which has the
# package.
python=""
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" >/dev/null && "$candidate" -c 'import jsonschema' 2>/dev/null; then
    python=$candidate
    break
  fi
done
if [[ -z $python ]]; then
  echo "skipped: Python's jsonschema is not installed (package python3-jsonschema)"
  exit 77
fi

failed=0
while IFS= read -r line; do
  if ! jq -e . <<<"$line" >/dev/null 2>&1; then
    echo "FAIL jq does not parse: $line"
    failed=1
  fi
done <"$valid"
while IFS=$'\t' read -r reason line; do
  if ! jq -e . <<<"$line" >/dev/null 2>&1; then
    echo "FAIL jq does not parse the record of '$reason'"
    failed=1
  fi
done <"$invalid"

"$python" - "$schema" "$valid" "$invalid" <<'PY' || failed=1
import datetime
import json
import sys

import jsonschema

schema_path, valid_path, invalid_path = sys.argv[1:]
with open(schema_path, encoding="utf-8") as f:
    schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)
# "date-time" checked by Python's own parser of ISO dates, which refuses a
# month 00, a February 30 and an hour 24 (the pattern alone takes them).
checker = jsonschema.FormatChecker()
@checker.checks("date-time", raises=ValueError)
def real_date_time(value):
    datetime.datetime.fromisoformat(value)
    return True
validator = jsonschema.Draft202012Validator(schema, format_checker=checker)
failed = False

with open(valid_path, encoding="utf-8") as f:
    for number, line in enumerate(f, 1):
        errors = list(validator.iter_errors(json.loads(line)))
        for error in errors:
            print(f"FAIL {valid_path}:{number}: {error.message}")
        failed |= bool(errors)

with open(invalid_path, encoding="utf-8") as f:
    for line in f:
        reason, record = line.rstrip("\n").split("\t", 1)
        if validator.is_valid(json.loads(record)):
            print(f"FAIL the schema takes a record with {reason}")
            failed = True

if not failed:
    print("ok   the schema takes the valid records and refuses the others")
sys.exit(1 if failed else 0)
PY
exit $failed
