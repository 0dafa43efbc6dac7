#!/usr/bin/env python3
"""The JSON Lines records of real conversions:

    json_records_test.py <tolvane> <schema> [--generate <generator>] <capture>...

Each capture (an example's capture.log, or one of 2 MB that the
benchmark's generator writes into a scratch directory) is converted
twice, with `-R -S -F` (the PC-VAN log format, replies tracked as --json
always does) and with `--json -S -F`.  Every JSON line must be valid UTF-8,
parse as strict JSON, pass the schema (Python's jsonschema) and parse with
jq; and the PC-VAN records, read in order, must be the JSON records: the
same numbers, dates, senders, titles, corners, line counts and bodies,
decoded from CP932, and nothing else in the file but the separators in
front of a login's announcements.  Exit status 77 (skipped) without jq or
jsonschema (packages jq and python3-jsonschema).
"""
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

SEPARATOR = "\n番号またはコマンド=\n\n"
# Bytes that are no Shift JIS: each side may show them otherwise (ours as
# one U+FFFD each, Python's codec as its own characters), so a run of them
# compares as one mark.
BROKEN = re.compile("[\ufffd\u0080\u00a0\uf8f0-\uf8f3]+")


def norm(text):
    return BROKEN.sub("\ufffd", text)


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


class Mismatch(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Mismatch(what)


class PcVanReader:
    """Walks the PC-VAN records, decoded, record by record."""

    def __init__(self, text):
        self.text = text
        self.at = 0

    def literal(self, expected, what):
        got = self.text[self.at:self.at + len(expected)]
        expect(norm(got) == norm(expected), f"{what}: {expected!r} expected, {got!r} found")
        self.at += len(expected)

    def pattern(self, regex, what):
        # An ID cut from a short line may hold its line end.
        m = re.compile(regex, re.DOTALL).match(self.text, self.at)
        expect(m is not None, f"{what} expected at {self.text[self.at:self.at + 80]!r}")
        self.at = m.end()
        return m

    def optional(self, text):
        if self.text.startswith(text, self.at):
            self.at += len(text)

    def skip_separators(self):
        while self.text.startswith(SEPARATOR, self.at):
            self.at += len(SEPARATOR)

    def title(self, record):
        self.literal(record["title"], "title")
        self.optional("\n")

    def record(self, r):
        self.skip_separators()
        date = re.match(r"(\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)\+09:00$", r["date"])
        expect(date is not None, f"date {r['date']}")
        year, month, day, hour, minute, second = (int(g) for g in date.groups())
        year %= 100
        kind = r["kind"]
        if kind == "announcement":
            self.literal(f"@@@News,0,お知らせ,JH713498, ,{year:02d}/{month:02d}/{day:02d},"
                         f"{hour:02d}:{minute:02d}\n@@@1,0,99,", "announcement header")
            self.title(r)
        elif kind == "mail":
            m = self.pattern(r"#(\d+) {9}(\d\d)/(\d\d)/(\d\d) {4}(\d\d):(\d\d):(\d\d)\n\n"
                             r"発信者：(.*?)  ＊不明＊\n受信者：(.*?)  あなた\n\n文書名：",
                             "mail header")
            expect(int(m[1]) == r["number"], f"number {m[1]} against {r['number']}")
            expect([int(g) for g in m.groups()[1:7]] == [year, month, day, hour, minute, second],
                   f"date {m.groups()[1:7]} against {r['date']}")
            expect(m[8].strip() == r["sender"], f"sender {m[8]!r} against {r['sender']!r}")
            expect(m[9].strip() == r.get("recipient", ""), f"recipient {m[9]!r}")
            self.title(r)
        else:
            self.literal(f"#{r['number']}/{r['number']}　{r['corner_name']}\n★タイトル (",
                         "board header")
            m = self.pattern(r"(.*?)\)  ([ \d]\d)/([ \d]\d)/([ \d]\d)  ([ \d]\d):([ \d]\d)  "
                             r"\( *(\d+)\)\n", "board header line")
            expect(m[1].strip() == r["sender"], f"sender {m[1]!r} against {r['sender']!r}")
            expect([int(g) for g in m.groups()[1:6]] == [year, month, day, hour, minute],
                   f"date {m.groups()[1:6]} against {r['date']}")
            expect(int(m[7]) == r["line_count"], f"line count {m[7]} against {r['line_count']}")
            self.title(r)
            self.literal("★内容", "board header end")
            reply = self.pattern(r" *(?:(\d+)へのコメント)?\n", "board header end")
            expect(int(reply[1] or 0) == r.get("reply_to", 0),
                   f"reply {reply[1]} against {r.get('reply_to')}")
        self.literal(r["body"], "body")

    def end(self):
        self.skip_separators()
        expect(self.at == len(self.text), f"more PC-VAN output: {self.text[self.at:self.at + 80]!r}")


def convert(binary, capture, scratch, options, name):
    out = os.path.join(scratch, name)
    if os.path.exists(out):
        os.remove(out)
    subprocess.run([binary, capture, *options, "-F" + out], check=True, stdout=subprocess.DEVNULL)
    with open(out, "rb") as f:
        return f.read()


def check(binary, validator, capture, scratch):
    json_bytes = convert(binary, capture, scratch, ["--json", "-S"], "records.jsonl")
    records = strict_records(json_bytes)
    for number, record in enumerate(records, 1):
        for error in validator.iter_errors(record):
            raise Mismatch(f"record {number}: {error.message}")
    jq = subprocess.run(["jq", "-c", "."], input=json_bytes, capture_output=True)
    expect(jq.returncode == 0 and jq.stdout.count(b"\n") == len(records),
           f"jq does not read the records: {jq.stderr.decode(errors='replace')}")
    pc_van = convert(binary, capture, scratch, ["-R", "-S"], "records.j&p")
    reader = PcVanReader(pc_van.decode("cp932", errors="replace").replace("\r\n", "\n"))
    for number, record in enumerate(records, 1):
        try:
            reader.record(record)
        except Mismatch as m:
            raise Mismatch(f"record {number} ({record['kind']}, offset {record['offset']}): {m}")
    reader.end()
    return len(records)


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    binary, schema_path, captures = sys.argv[1], sys.argv[2], sys.argv[3:]
    generator = None
    if captures[0] == "--generate":
        generator, captures = captures[1], captures[2:]
    with open(schema_path, encoding="utf-8") as f:
        validator = jsonschema.Draft202012Validator(json.load(f))
    failed = False
    with tempfile.TemporaryDirectory() as scratch:
        if generator is not None:
            generated = os.path.join(scratch, "generated", "capture.log")
            os.mkdir(os.path.dirname(generated))
            subprocess.run([sys.executable, generator, "--size", "2M", "--seed", "3",
                            "-o", generated], check=True)
            captures.append(generated)
        for capture in captures:
            name = os.path.basename(os.path.dirname(capture)) or capture
            try:
                count = check(binary, validator, capture, scratch)
                print(f"ok   {name}: {count} records agree")
            except (Mismatch, ValueError, UnicodeDecodeError) as e:
                print(f"FAIL {name}: {e}")
                failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
