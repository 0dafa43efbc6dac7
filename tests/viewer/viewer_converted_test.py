#!/usr/bin/env python3
"""The viewer over records the converter wrote:

    viewer_converted_test.py <viewer dir> <tolvane> <examples dir>

Converts five examples' captures with --json into one archive, the
corner messages' capture twice, opens the archive in the viewer (headless
Chromium, as viewer_test.py does) and checks the sections and counts it
shows.  The counts are those of the examples' own expected records:
replies holds messages 123 and 130 of corner 3, mail-all one mail,
login-announcements two announcements, osl-entry one file-library entry,
usage-line-breaks one usage statement.  Exits 77 as viewer_test.py does,
and when the converter writes records without an `id`, which the viewer
merges them by.
"""
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import viewer_test  # noqa: E402  (re-executes under the system's Python when it must)
from viewer_test import check, open_by_picker, sections, start_browser, wait_event  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402

CAPTURES = ["replies", "mail-all", "login-announcements", "osl-entry", "usage-line-breaks",
            "replies"]


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    viewer, tolvane, examples = (os.path.abspath(a) for a in sys.argv[1:])
    with tempfile.TemporaryDirectory(prefix="viewer-converted-") as scratch:
        archive = os.path.join(scratch, "archive.jsonl")
        for name in CAPTURES:
            subprocess.run([tolvane, os.path.join(examples, name, "capture.log"), "--json", "-S",
                            "-F" + archive], check=True)
        with open(archive, encoding="utf-8") as f:
            if not all("id" in json.loads(line) for line in f):
                print("skipped: the converter writes records without an id")
                sys.exit(77)
        browser = start_browser(os.path.join(scratch, "profile"))
        try:
            browser.get("file://" + os.path.join(viewer, "index.html"))
            wait_event(browser, "ready", 0, "the page to start")
            open_by_picker(browser, [archive])
            shown = sorted(sections(browser))
            check(shown == sorted([["フリートーク", "2"], ["Mail", "1"], ["Announcements", "2"],
                                   ["File library", "1"], ["Usage statements", "1"]]),
                  "the converted records' sections and counts", shown)
            overview = browser.find_element(By.ID, "main").text
            check("7 messages from 9 records in 1 file" in overview and "2 records captured again" in overview,
                  "the second conversion of the corner messages is counted once", overview)
            check("no record" not in overview,
                  "every line is a record", overview)
        except Exception as e:  # a step that could not be made fails the test
            check(False, f"the steps ran to the end ({type(e).__name__}: {e})")
        finally:
            browser.quit()
    if viewer_test.failures:
        print(f"{len(viewer_test.failures)} check(s) failed")
        sys.exit(1)


if __name__ == "__main__":
    main()
