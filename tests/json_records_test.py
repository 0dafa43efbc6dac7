#!/usr/bin/env python3
"""The JSON Lines records of real conversions:

    json_records_test.py <tolvane> <schema> [--generate <generator>] <capture>...

Each capture (the bundled sample, an example's capture.log, or one of
2 MB that the benchmark's generator writes into a scratch directory) is
converted with `--json -S -F`.  Every line must be valid UTF-8, parse as
strict JSON, pass the schema (Python's jsonschema, its dates read by
Python's own parser) and parse with jq.  Then, worked out from the
capture's bytes here and not from the program:

- each record's body is the capture's own lines from the line after the
  header up to the next screen, without the empty lines around them,
  decoded with Python's cp932 codec;
- each record's id is FNV-1a 64 of its key, made here from the capture's
  bytes by the recipe of the manual;
- the titles on the console (`--json`), the records of `--json -A` and
  those of the file are the same records in the same order;
- the same capture under another name, and appended to itself, gives the
  same ids.

Exit status 77 (skipped) without jq or jsonschema (packages jq and
python3-jsonschema).
"""
import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

try:
    import jsonschema
except ImportError:
    print("skipped: Python's jsonschema is not installed (package python3-jsonschema)")
    sys.exit(77)
if shutil.which("jq") is None:
    print("skipped: jq is not installed (package jq)")
    sys.exit(77)


def sjis(text):
    return text.encode("cp932")


# The service's screen lines, as this test reads them.
TERMINATORS = [sjis(t) for t in (
    "番号  　受信日　 受信時   送信者    タイトル",
    "番号  　送信日　 送信時   送信者    タイトル",
    "番号  　受信日　 送信者  ﾌｧｲﾙｻｲｽﾞ  添付ﾌｧｲﾙ名   ﾀｲﾄﾙ",
    "タイトル一覧表示",
    "このメールを削除しますか ( Y",
    "ダウンロードしますか ( Y",
)]
USAGE_END = sjis("ユーザー利用情報")
NOTICE = sjis("【")
DATED_MARKS = [sjis("　＜"), sjis(" ＜"), sjis("  ＜")]
CURRENT_LOGIN = sjis("　　　　　今回のログインは　")
PREVIOUS_LOGIN = sjis("  　　　　前回のログインは　")
# "%02d/%d" as C's scanf reads it at the start of a line.
DATED = re.compile(rb"[ \t\n\v\f\r]*([+-]?\d{1,2}|[+-]\d)/[ \t\n\v\f\r]*[+-]?\d")

# Bytes that are no Shift JIS: each side may show them otherwise (ours as
# one U+FFFD each, Python's codec as its own characters), so a run of them
# compares as one mark.
BROKEN = re.compile("[\ufffd\u0080\u00a0\uf8f0-\uf8f3]+")


def norm(text):
    return BROKEN.sub("\ufffd", text)


def fnv1a64(data):
    h = 0xcbf29ce484222325
    for byte in data:
        h = ((h ^ byte) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return f"{h:016x}"


class Mismatch(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Mismatch(what)


class Capture:
    """The capture's lines as a text-mode reader gives them: a CR LF or a
    LF ends a line, and a byte 0x1A ends the log."""

    def __init__(self, data):
        data = data.split(b"\x1a", 1)[0]
        self.lines = []  # (offset, text without its line end)
        offset = 0
        for raw in data.splitlines(keepends=True):
            # splitlines also cuts at a lone CR and other marks: join again
            # up to a LF.
            if self.lines and not self.lines[-1][2]:
                start, text, _ = self.lines.pop()
            else:
                start, text = offset, b""
            ended = raw.endswith(b"\n")
            text += raw[:-2] if raw.endswith(b"\r\n") else raw[:-1] if ended else raw
            self.lines.append((start, text, ended))
            offset += len(raw)
        self.at = {start: i for i, (start, _, _) in enumerate(self.lines)}

    def index(self, offset):
        expect(offset in self.at, f"no line starts at offset {offset}")
        return self.at[offset]

    def text(self, i):
        return self.lines[i][1]


def trimmed_lines(lines):
    while lines and lines[0] == b"":
        lines = lines[1:]
    while lines and lines[-1] == b"":
        lines = lines[:-1]
    return lines


def body_bytes(lines):
    return b"".join(line.replace(b"\x00", b"") + b"\n" for line in trimmed_lines(lines))


def message_text(capture, first):
    """A displayed message: its header line, the lines up to the empty line
    that completes it, then its text up to a terminator."""
    i = first + 1
    while i < len(capture.lines) and capture.text(i) != b"":
        i += 1
    lines = []
    for j in range(i + 1, len(capture.lines)):
        if any(capture.text(j).startswith(t) for t in TERMINATORS):
            break
        lines.append(capture.text(j))
    return lines


def usage_text(capture, first):
    lines = []
    for j in range(first + 1, len(capture.lines)):
        line = capture.text(j)
        if line.startswith(b"~") or line.startswith(USAGE_END):
            break
        lines.append(line)
    return lines


def is_dated(line):
    if not any(line[5:5 + len(m)] == m for m in DATED_MARKS):
        return None
    m = DATED.match(line)
    return m if m and int(m.group(1)) != 0 else None


def announcement_text(capture, first):
    lines = []
    for j in range(first + 1, len(capture.lines)):
        line = capture.text(j)
        if (line.startswith(NOTICE) or is_dated(line) or line.startswith(CURRENT_LOGIN)
                or line.startswith(PREVIOUS_LOGIN)):
            break
        lines.append(line)
    return lines


def column(line, start, end=None):
    return line[start:end].strip(b" ")


def id_key(kind, record, line, text):
    """The key of the manual's recipe, from the screen's bytes."""
    if kind == "mail":
        parts = [column(line, 25, 33), sjis(record.get("recipient", "")), line[35:],
                 column(line, 7, 25)]
    elif kind == "corner":
        parts = [str(int(line[:5])).encode(), column(line, 25, 33),
                 sjis(record.get("corner_name", "")), column(line, 7, 25)]
    elif kind == "file":
        rest = line[35:].lstrip(b" ")
        parts = [str(int(line[:5])).encode(), column(line, 16, 24),
                 sjis(record.get("corner_name", "")), rest.split(b" ", 1)[0],
                 column(line, 7, 16)]
    elif kind == "usage":
        parts = [line[18:26].strip(b" "), line[52:].strip(b" "), text]
    else:
        title_column = 7 if line[6:7] in (b" ", b"\x40") else 6
        dated = is_dated(line)
        parts = [line[title_column:], line[:5].strip(b" ") if dated else b"", text]
    return b"\x1f".join([kind.encode(), *parts])


def check_text(capture, record, keys):
    kind = record["kind"]
    first = capture.index(record["offset"])
    line = capture.text(first)
    take = {"usage": usage_text, "announcement": announcement_text}.get(kind, message_text)
    text = body_bytes(take(capture, first))
    body = record.get("body")
    expect(body is not None, "no body in the output file")
    expect(norm(body) == norm(text.decode("cp932", errors="replace")),
           f"body {body!r} against the capture's {text.decode('cp932', errors='replace')!r}")
    if "\ufffd" not in record.get("corner_name", "") + record.get("recipient", ""):
        key = id_key(kind, record, line, text)
        wanted = fnv1a64(key)
        expect(record["id"] == wanted, f"id {record['id']} against {wanted}")
        # Two different messages (two announcements of one day, two mails
        # of one minute) never share an id.
        expect(keys.setdefault(wanted, key) == key, f"id {wanted} of two records")


def reject_constant(name):
    raise ValueError(f"not JSON: {name}")


def strict_records(data):
    """The records of a JSON Lines file: UTF-8, one object a line, each
    line ending in LF, no NaN or Infinity, no duplicate names."""
    text = data.decode("utf-8")  # raises on a byte that is no UTF-8
    if text and not text.endswith("\n"):
        raise ValueError("the last line has no line feed")

    def no_duplicates(pairs):
        names = [name for name, _ in pairs]
        if len(names) != len(set(names)):
            raise ValueError(f"a name twice: {names}")
        return dict(pairs)

    return [json.loads(line, object_pairs_hook=no_duplicates, parse_constant=reject_constant)
            for line in text.split("\n")[:-1]]


def run(binary, capture, options, cwd):
    done = subprocess.run([binary, capture, *options], cwd=cwd, capture_output=True)
    expect(done.returncode == 0, f"{options}: status {done.returncode}")
    return done.stdout


def file_records(binary, capture, scratch):
    out = os.path.join(scratch, "records.jsonl")
    if os.path.exists(out):
        os.remove(out)
    run(binary, capture, ["--json", "-S", "-F" + out], scratch)
    with open(out, "rb") as f:
        return f.read()


def without(record, *names):
    return {k: v for k, v in record.items() if k not in names}


def check(binary, validator, capture_path, scratch, whole_ids):
    data = file_records(binary, capture_path, scratch)
    records = strict_records(data)
    for number, record in enumerate(records, 1):
        for error in validator.iter_errors(record):
            raise Mismatch(f"record {number}: {error.message}")
    jq = subprocess.run(["jq", "-c", "."], input=data, capture_output=True)
    expect(jq.returncode == 0 and jq.stdout.count(b"\n") == len(records),
           f"jq does not read the records: {jq.stderr.decode(errors='replace')}")

    with open(capture_path, "rb") as f:
        capture = Capture(f.read())
    keys = {}
    for number, record in enumerate(records, 1):
        try:
            check_text(capture, record, keys)
        except Mismatch as m:
            raise Mismatch(f"record {number} ({record['kind']}, offset {record['offset']}): {m}")

    # The same records whatever the destinations.
    everything = strict_records(run(binary, capture_path, ["--json", "-A"], scratch))
    expect(everything == records, "-A gives other records than -F")
    titles = strict_records(run(binary, capture_path, ["--json"], scratch))
    expect([without(r, "replaced") for r in titles] ==
           [without(r, "body", "replaced") for r in records],
           "the titles are other records than -F's")

    # One capture under another name, and appended to itself.
    other = os.path.join(scratch, "another name.log")
    shutil.copyfile(capture_path, other)
    expect([r["id"] for r in strict_records(file_records(binary, other, scratch))] ==
           [r["id"] for r in records], "another name gives other ids")
    if whole_ids:
        twice = os.path.join(scratch, "twice.log")
        with open(capture_path, "rb") as f:
            data = f.read()
        with open(twice, "wb") as f:
            f.write(data * 2)
        ids = [r["id"] for r in strict_records(file_records(binary, twice, scratch))]
        expect(ids == [r["id"] for r in records] * 2, "the capture twice gives other ids")
    return len(records)


def validator_of(schema_path):
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    checker = jsonschema.FormatChecker()

    @checker.checks("date-time", raises=ValueError)
    def real_date_time(value):
        datetime.datetime.fromisoformat(value)
        return True

    return jsonschema.Draft202012Validator(schema, format_checker=checker)


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    binary, schema_path, captures = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3:]
    generator = None
    if captures[0] == "--generate":
        generator, captures = captures[1], captures[2:]
    validator = validator_of(schema_path)
    # Captures that end after a whole screen: appended to themselves, their
    # second half reads as the first did.
    whole = set()
    failed = False
    with tempfile.TemporaryDirectory() as scratch:
        if generator is not None:
            generated = os.path.join(scratch, "generated", "capture.log")
            os.mkdir(os.path.dirname(generated))
            subprocess.run([sys.executable, generator, "--size", "2M", "--seed", "3",
                            "-o", generated], check=True)
            captures.append(generated)
            whole.add(generated)
        for capture in captures:
            name = os.path.basename(os.path.dirname(capture)) or capture
            if os.path.basename(capture) == "sample.log":
                name = capture
                whole.add(capture)
            try:
                count = check(binary, validator, os.path.abspath(capture), scratch,
                              capture in whole)
                print(f"ok   {name}: {count} records agree with the capture")
            except (Mismatch, ValueError, UnicodeDecodeError) as e:
                print(f"FAIL {name}: {e}")
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
