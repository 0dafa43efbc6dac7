#!/usr/bin/env python3
"""The real binary as a person at a terminal runs it, against a script.

    python3 terminal_test.py <tolvane> <sample capture>

Standard error on a pseudo-terminal gets the run's summary, the words the
command line passed over and, on a long run whose console leaves the
terminal free, the progress line; standard error on a pipe gets none of
it, and standard output and the output file get the same bytes either way.
A log that is no regular file, or that is named by a descriptor, gets no
derived output name.  Names keep their bytes: a terminal shows them as
typed, with the system's reason under a failure's message.  Bytes that
are not Shift JIS show on a terminal as the JSON records give them.
"""

import json
import os
import pty
import re
import subprocess
import sys
import tempfile
import threading
import time
import tty

BINARY, SAMPLE = (os.path.abspath(a) for a in sys.argv[1:3])
failures = []


def check(condition, what, shown=b""):
    if not condition:
        failures.append(f"{what}: {shown!r}")


def run(args, cwd, locale="C", err_tty=False, out_tty=False, feed=None):
    """Runs the converter; returns (stdout, stderr, status).  With out_tty
    standard output shares the terminal of standard error.  `feed` is a list
    of byte strings and pauses (seconds) written in turn to standard input."""
    env = {k: v for k, v in os.environ.items()
           if not (k.startswith("LC_") or k in ("LANG", "LANGUAGE"))}
    env["LC_ALL"] = locale
    master = slave = None
    if err_tty:
        master, slave = pty.openpty()
        tty.setraw(slave)  # the bytes as written, no CR added to LF
    proc = subprocess.Popen(
        [BINARY, *args], cwd=cwd, env=env,
        stdin=subprocess.PIPE if feed is not None else subprocess.DEVNULL,
        stdout=slave if out_tty else subprocess.PIPE,
        stderr=slave if err_tty else subprocess.PIPE)
    if feed is not None:
        def write_feed():
            try:
                for piece in feed:
                    if isinstance(piece, float):
                        time.sleep(piece)
                    else:
                        proc.stdin.write(piece)
                        proc.stdin.flush()
                proc.stdin.close()
            except BrokenPipeError:  # a run that stops without reading
                pass
        threading.Thread(target=write_feed, daemon=True).start()
    terminal = b""
    if err_tty:
        os.close(slave)
        while True:
            try:
                got = os.read(master, 65536)
            except OSError:  # EIO: the other side is closed
                break
            if not got:
                break
            terminal += got
        os.close(master)
    out = b"" if out_tty else proc.stdout.read()
    err = terminal if err_tty else proc.stderr.read()
    return out, err, proc.wait()


def cp932(text):
    return text.encode("cp932")


with tempfile.TemporaryDirectory() as scratch:
    log = os.path.join(scratch, "day1.log")
    with open(SAMPLE, "rb") as f:
        sample = f.read()
    with open(log, "wb") as f:
        f.write(sample)
    with open(os.path.join(scratch, "notes.txt"), "wb") as f:
        f.write(b"no capture here\r\n")

    # ---- The summary, the passed-over words and their encoding ----
    # The sample holds two announcements, two mails, two corner messages,
    # one file-library entry and one usage statement.
    summary = ("tolvane: メール 2件、コーナー 2件、ファイル 1件、ご利用実績 1件、"
               "お知らせ 2件を \"out.txt\" に書き込みました.\r\n")
    notes = ("tolvane: オプション \"-X\" は不明なので無視しました.\r\n"
             "tolvane: ログファイル \"day1.log\" は \"notes.txt\" に置き換えました.\r\n"
             "tolvane: 出力ファイル名は -F に続けて空白なしで書きます: -Fnotes.txt\r\n"
             "tolvane: J&P HOTLINE の画面が見つかりませんでした. "
             "J&P HOTLINE のキャプチャ (シフトJIS) か確かめてください.\r\n")
    cases = [
        (["day1.log", "-Fout.txt"], "C", summary.encode("utf-8")),
        (["day1.log", "-X", "-F", "notes.txt"], "C", notes.encode("utf-8")),
        # A locale that is not installed, read by its name.
        (["day1.log", "-X", "-F", "notes.txt"], "xx_XX.eucJP", notes.encode("euc-jp")),
        (["day1.log", "-X", "-F", "notes.txt"], "xx_XX.SJIS", cp932(notes)),
    ]
    def output_file(name):
        """The output file's bytes, the file removed for the next run."""
        path = os.path.join(scratch, name)
        with open(path, "rb") as f:
            data = f.read()
        os.remove(path)
        return data

    for args, locale, expected in cases:
        output_name = "out.txt" if "-Fout.txt" in args else "notes.j&p"
        piped_out, piped_err, piped_status = run(args, scratch, locale)
        piped_file = output_file(output_name)
        out, err, status = run(args, scratch, locale, err_tty=True)
        what = f"{' '.join(args)} under {locale}"
        check(err == expected, f"{what}: standard error on a terminal", err)
        check(piped_err == b"", f"{what}: standard error on a pipe", piped_err)
        check(status == piped_status == 0, f"{what}: status {status}, {piped_status}")
        check(out == piped_out, f"{what}: standard output differs", out)
        check(output_file(output_name) == piped_file, f"{what}: the output file differs")

    # ---- No output name from /dev/stdin ----
    before = sorted(os.listdir(scratch))
    derived = "/dev/stdin.j&p"
    derived_before = os.path.exists(derived)
    out, err, status = run(["/dev/stdin", "-F"], scratch, feed=[sample])
    check(status == 255, f"/dev/stdin -F: status {status}")
    check(out == cp932("\a出力ファイル名を指定してください.\r\n"), "/dev/stdin -F: message", out)
    check(sorted(os.listdir(scratch)) == before, "/dev/stdin -F: a file was made")
    if not derived_before and os.path.exists(derived):
        failures.append(f"/dev/stdin -F: {derived} was made (removed again)")
        os.remove(derived)
    # Whatever the descriptor stands for: here the log itself.
    with open(log, "rb") as f:
        proc = subprocess.run([BINARY, "/dev/stdin", "-F"], cwd=scratch, stdin=f,
                              capture_output=True)
    check(proc.returncode == 255 and
          proc.stdout == cp932("\a出力ファイル名を指定してください.\r\n"),
          "/dev/stdin -F < day1.log", proc.stdout)
    if not derived_before and os.path.exists(derived):
        failures.append(f"/dev/stdin -F < day1.log: {derived} was made (removed again)")
        os.remove(derived)
    out, err, status = run(["/dev/stdin", "-Fgiven.txt"], scratch, feed=[sample])
    check(status == 0 and os.path.getsize(os.path.join(scratch, "given.txt")) > 0,
          f"/dev/stdin -Fgiven.txt: status {status}")

    # ---- Names as typed, the system's reason, a path read as an option ----
    missing = "存在しない.log"
    message = "\aログファイル \"%s\" をオープンできません.\r\n"
    piped_out, piped_err, status = run([missing], scratch)
    # Through a pipe, today's bytes: Shift JIS around the name's own bytes.
    expected = cp932(message.split("%s")[0]) + missing.encode() + cp932(message.split("%s")[1])
    check(status == 255 and piped_out == expected and piped_err == b"",
          "a missing log through a pipe", piped_out + piped_err)
    _, shown, status = run([missing], scratch, err_tty=True, out_tty=True)
    check(status == 255 and shown == (message % missing + f"tolvane: {missing}: "
                                      "No such file or directory\r\n").encode(),
          "a missing log on a UTF-8 terminal", shown)
    _, shown, status = run(["."], scratch, err_tty=True, out_tty=True)
    check(shown.endswith(b"tolvane: .: Is a directory\r\n"), "a folder as the log", shown)
    # A failed write gets its reason too, kept from the write itself (the
    # output file's cut back after it makes calls of its own).
    if os.path.exists("/dev/full"):
        _, shown, status = run(["day1.log", "-S", "-F/dev/full"], scratch, err_tty=True,
                               out_tty=True)
        check(status == 255 and shown.endswith(b"tolvane: /dev/full: No space left on device\r\n"),
              "a full disk's reason after its message", shown)
        piped_out, _, status = run(["day1.log", "-S", "-F/dev/full"], scratch)
        check(status == 255 and b"No space" not in piped_out,
              "no reason through a pipe", piped_out)

    typed = "会議の資料"
    with open(os.path.join(scratch, typed + ".log"), "wb") as f:
        f.write(sample)
    _, shown, status = run([typed + ".log", "-S", "-F"], scratch, err_tty=True)
    # The derived name is cut in front of の, which the eighth byte falls in.
    check(status == 0 and os.path.exists(os.path.join(scratch, "会議.j&p")),
          "a name in UTF-8 cut to whole characters", sorted(os.listdir(scratch)))
    check(shown.endswith("を \"会議.j&p\" に書き込みました.\r\n".encode()),
          "the derived name in the summary", shown)
    for name in os.listdir(scratch):
        if name.endswith(".j&p"):
            os.remove(os.path.join(scratch, name))
    _, shown, status = run(["day1.log", "-S", f"-F{typed}.txt", "-X会議"], scratch,
                           err_tty=True)
    check(status == 0 and shown == ("tolvane: オプション \"-X会議\" は不明なので無視しました.\r\n"
                                    "tolvane: メール 2件、コーナー 2件、ファイル 1件、ご利用実績 1件、"
                                    f"お知らせ 2件を \"{typed}.txt\" に書き込みました.\r\n").encode(),
          "names in the summary on a UTF-8 terminal", shown)
    output_file(typed + ".txt")
    # On an EUC-JP terminal a name keeps its bytes (typed in EUC-JP there).
    euc_name = "会議".encode("euc-jp")
    _, shown, status = run([os.fsdecode(euc_name)], scratch, "xx_XX.eucJP", err_tty=True,
                           out_tty=True)
    check(shown.startswith(("\aログファイル \"").encode("euc-jp") + euc_name + b"\""),
          "a name on an EUC-JP terminal", shown)

    absent = "/absent-folder-of-tolvane/day1.log"
    note = (f"tolvane: \"{absent}\" はオプション /A と読みました: "
            "フォルダ /absent-folder-of-tolvane はありません.\r\n")
    out, err, status = run(["day1.log", absent], scratch, err_tty=True)
    check(status == 0 and err.startswith(note.encode()), "a path read as an option", err)
    piped_out, err, status = run(["day1.log", absent], scratch)
    check(err == b"" and piped_out == out, "a path read as an option, piped", err)

    # ---- The help: the terminal's encoding, and the locale's through a pipe ----
    first = "tolvane 1.0.0: J&P HOTLINE のキャプチャログ (シフトJIS) を\r\n"
    for locale, encoding in [("C", "utf-8"), ("xx_XX.UTF-8", "utf-8"),
                             ("xx_XX.eucJP", "euc-jp"), ("xx_XX.SJIS", "cp932")]:
        out, err, status = run(["--help"], scratch, locale)
        check(status == 0 and out.startswith(first.encode(encoding)),
              f"--help through a pipe under {locale}", out[:80])
        _, shown, status = run(["--help"], scratch, locale, err_tty=True, out_tty=True)
        check(status == 0 and shown == out, f"--help on a terminal under {locale}", shown[:80])
    # The short usage is what it was: Shift JIS through a pipe.
    out, err, status = run(["-h"], scratch)
    check(status == 0 and out.startswith(cp932("tolvane 1.0.0  by the tolvane project\r\n")),
          "-h through a pipe", out[:80])

    # ---- Bytes that are not Shift JIS: one rule for the terminal and JSON ----
    # 85 9F is an unassigned pair whose second byte is no ASCII character:
    # each byte becomes U+FFFD, and the letter behind them stays.
    text = cp932("来週の定例会合は")
    broken = os.path.join(scratch, "broken.log")
    title = cp932("会合のご案内")
    with open(broken, "wb") as f:
        f.write(sample.replace(text, b"\x85\x9fx" + text).replace(title, b"\x85\x9fx" + title))
    expected_line = "\ufffd\ufffdx来週の定例会合は５月２１日（土）午後２時からです。"
    expected_title = "\ufffd\ufffdx会合のご案内"
    out, err, status = run(["broken.log", "-A"], scratch, err_tty=True, out_tty=True)
    shown = [line for line in err.decode("utf-8").split("\r\n") if "来週" in line]
    check(status == 0 and shown == [expected_line], "broken bytes on a UTF-8 terminal", err)
    # The mail layout's title line: 文書名：, then the title.
    check(f"文書名：{expected_title}\r\n" in err.decode("utf-8"),
          "a broken title on a UTF-8 terminal", err)
    out, err, status = run(["broken.log", "--json", "-A"], scratch)
    records = [json.loads(line) for line in out.decode("utf-8").splitlines()]
    bodies = [record.get("body", "") for record in records]
    in_json = [line for body in bodies for line in body.split("\n") if "来週" in line]
    check(status == 0 and in_json == [expected_line], "broken bytes in JSON", out)
    check(expected_title in [record.get("title") for record in records],
          "a broken title in JSON", out)
    out, err, status = run(["broken.log", "-A"], scratch, "xx_XX.eucJP", err_tty=True,
                           out_tty=True)
    shown = [line for line in err.split(b"\r\n") if "来週".encode("euc-jp") in line]
    # EUC-JP has no U+FFFD: the geta mark stands for it.
    check(shown == [expected_line.replace("\ufffd", "〓").encode("euc-jp")],
          "broken bytes on an EUC-JP terminal", err)

    # ---- Progress on a long run ----
    # Two pieces of a log read through a pipe, with more than a second
    # between them: the meter shows after the pause, in place, and is
    # cleared before the summary.  A pipe's size is not known: no share.
    filler = b"padding line of no screen\r\n" * 8000  # 216,000 bytes
    feed = [sample + filler, 1.3, filler + sample]
    meter = re.compile(rb"\r  \d+\.\d MiB  \d+\.\d MiB/s *")
    out, err, status = run(["/dev/stdin", "-S"], scratch, err_tty=True, feed=feed)
    check(status == 0 and out == b"", f"progress with -S: status {status}", out)
    shown = meter.findall(err)
    check(len(shown) >= 1, "progress with -S: no meter line", err)
    rest = meter.sub(b"", err)
    check(re.fullmatch(rb"\r +\r" + "tolvane: .*を変換しました.\r\n".encode("utf-8"), rest),
          "progress with -S: not cleared before the summary", err)
    if shown:
        width = max(len(s) for s in shown) - 1
        check(rest.startswith(b"\r" + b" " * width + b"\r"),
              "progress with -S: cleared at a different width", err)
    # The console on the same terminal: no meter among the records.
    out, err, status = run(["/dev/stdin"], scratch, err_tty=True, out_tty=True, feed=feed)
    check(status == 0 and b"MiB" not in err and b"#123/123" in err,
          "progress beside the console's titles", err)
    # Standard error on a pipe: nothing at all.
    out, err, status = run(["/dev/stdin", "-S"], scratch, feed=feed)
    check(status == 0 and err == b"", "progress into a pipe", err)

for failure in failures:
    print("FAIL", failure)
sys.exit(1 if failures else 0)
