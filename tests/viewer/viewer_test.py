#!/usr/bin/env python3
"""The viewer in headless Chromium:

    viewer_test.py <viewer dir> <screenshot dir>

Opens viewer/index.html from the file system, loads the hand-made records
of fixtures/ (day1.jsonl by the file picker, day2.jsonl dropped on the
page) and checks the sections and their counts, the lines that are no
record, the orders each section offers, the threads, the keys, a
message's links and its fragment, the files kept between visits, the
indexes (months, authors), the search (folded, phrases, filters) and its
marks, and that markup in a record stays text.  Then serves a copy of the
page with `python3 -m http.server`, with an archives.txt beside it, and
checks that the page opens the archives by itself; then the page in
Japanese; then loads a generated archive of 20,000 messages
(make_archive.py) and checks what its loading and searches find.  A
screenshot of each view goes to the screenshot directory.

    viewer_test.py --scale MESSAGES [--files N] <viewer dir> <out dir>

loads a generated archive of MESSAGES messages with long bodies (in N
files) and prints its figures as the last line, for bench/run, which
holds them to their targets (a test never does, as the machine may be
busy):

    viewer: MESSAGES MB FIRST_MS ALL_MS PEAK_MB SETTLED_MB COMMON_FIRST_MS
            COMMON_ALL_MS RARE_FIRST_MS RARE_ALL_MS SECTION_MESSAGES SECTION_MS
            BACK_MS LOADING_TASK_MS SEARCH_TASK_MS

PEAK_MB is the largest resident size of the tab's renderer, sampled four
times a second from the choice of the files to the last figure (reading,
searching, opening), SETTLED_MB its size once the collector has taken
back what the reading left (some seconds after the load).  The last two
are the longest task of the page's thread while it read the files and
while it ran the two searches, 0 when none took over 50 ms (the browser
names only those).

Exits 77, the reason printed last, when Chromium, its driver, Selenium or
a Japanese font is missing.  CHROMIUM and CHROMEDRIVER name the
programs when they are not on PATH.
"""
import contextlib
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
SKIP = 77


def skip(reason):
    print(f"skipped: {reason}")
    sys.exit(SKIP)


try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
except ImportError:
    # python3 on PATH may be another than Debian's, which python3-selenium
    # installs into.
    system = "/usr/bin/python3"
    if os.path.realpath(sys.executable) != os.path.realpath(system) and os.access(system, os.X_OK) \
            and not os.environ.get("VIEWER_TEST_REEXEC"):
        os.environ["VIEWER_TEST_REEXEC"] = "1"
        os.execv(system, [system] + sys.argv)
    skip("Selenium for Python is not installed (apt-get install python3-selenium)")

sys.path.insert(0, HERE)
import make_archive  # noqa: E402


def find_program(variable, names, also=()):
    if os.environ.get(variable):
        return os.environ[variable] if os.access(os.environ[variable], os.X_OK) else None
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    return next((p for p in also if os.access(p, os.X_OK)), None)


failures = []


def check(ok, what, got=None):
    if ok:
        print(f"ok   {what}")
    else:
        failures.append(what)
        print(f"FAIL {what}" + ("" if got is None else f": got {got!r}"))


# Before any script of the page: note what the content security policy
# refused, when a file is picked, and each event the page reports (with
# the time, once the page is laid out, as reading offsetHeight makes it).
WATCH = """
    window.refused = [];
    document.addEventListener('securitypolicyviolation',
        (e) => refused.push(e.violatedDirective + ' ' + e.blockedURI));
    window.events = [];
    for (const name of ['first', 'loaded', 'shown', 'searched', 'routed', 'closed', 'ready']) {
        document.addEventListener('tolvane-' + name, (e) => events.push(
            {name, detail: e.detail, at: document.body.offsetHeight && performance.now()}));
    }
    window.longTasks = [];
    new PerformanceObserver((list) => {
        for (const e of list.getEntries()) longTasks.push([e.startTime, e.duration]); }).observe({type: 'longtask'});
    window.picked = [];
    window.addEventListener('change', (e) => {
        if (e.target.type === 'file') picked.push(performance.now()); }, true);
"""


def start_browser(profile, language="en-US"):
    chromium = find_program("CHROMIUM", ["chromium", "chromium-browser"])
    driver = find_program("CHROMEDRIVER", ["chromedriver"], ["/usr/lib/chromium/chromedriver"])
    if not chromium:
        skip("Chromium is not installed (apt-get install chromium), nor named by CHROMIUM")
    if not driver:
        skip("chromedriver is not installed (apt-get install chromium-driver), nor named by CHROMEDRIVER")
    fonts = subprocess.run(["fc-list", ":lang=ja", "family"], capture_output=True,
                           text=True).stdout if shutil.which("fc-list") else ""
    if not fonts.strip():
        skip("no Japanese font is installed (apt-get install fonts-noto-cjk)")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1200,760", f"--user-data-dir={profile}",
                 f"--lang={language}", f"--accept-lang={language}"]:
        options.add_argument(flag)
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    browser = webdriver.Chrome(service=Service(executable_path=driver), options=options)
    browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH})
    return browser


def wait_for(browser, script, what, seconds=60, *args):
    end = time.time() + seconds
    while time.time() < end:
        value = browser.execute_script(script, *args)
        if value:
            return value
        time.sleep(0.02)
    raise AssertionError(f"timed out waiting for {what}")


def events(browser, name):
    return browser.execute_script("return events.filter((e) => e.name === arguments[0])", name)


def wait_event(browser, name, before, what, seconds=60):
    """Waits for the page's event `name` to have come more than `before`
    times; returns the last."""
    wait_for(browser, "return events.filter((e) => e.name === arguments[0]).length > arguments[1]",
             what, seconds, name, before)
    return events(browser, name)[-1]


def settle(browser):
    """Lets the page finish what an event started: a fragment's change
    reaches the page as a task of its own, then the page draws."""
    browser.execute_async_script(
        "const done = arguments[0]; requestAnimationFrame(() => setTimeout(() => setTimeout(done, 0), 0));")


def routed(browser, act, what):
    """Does `act` and waits until the page has drawn the view it leads to
    (and, for a message, its body)."""
    before = len(events(browser, "routed"))
    shown = len(events(browser, "shown"))
    act()
    wait_event(browser, "routed", before, what)
    if browser.execute_script("return location.hash.startsWith('#m/') && !!document.querySelector('article.message')"):
        wait_event(browser, "shown", shown, f"{what}: the message's body")
    settle(browser)


def open_by_picker(browser, paths):
    before = len(events(browser, "loaded"))
    browser.find_element(By.ID, "files").send_keys("\n".join(paths))
    return wait_event(browser, "loaded", before, f"{paths} to load", 600)


def drop(browser, name, data):
    before = len(events(browser, "loaded"))
    browser.execute_script("""
        const dt = new DataTransfer();
        dt.items.add(new File([arguments[1]], arguments[0], {type: 'application/x-ndjson'}));
        for (const type of ['dragenter', 'dragover', 'drop']) {
          document.getElementById('main').dispatchEvent(
              new DragEvent(type, {dataTransfer: dt, bubbles: true, cancelable: true}));
        }""", name, data)
    wait_event(browser, "loaded", before, f"{name} to load by drop")


def click(browser, by, value):
    routed(browser, lambda: browser.find_element(by, value).click(), f"a click on {value}")


def go(browser, hash_):
    routed(browser, lambda: browser.execute_script("location.hash = arguments[0]", hash_), hash_)


def press(browser, *keys):
    """Presses each key and waits for the page to draw where it leads."""
    for key in keys:
        before = len(events(browser, "routed"))
        shown = len(events(browser, "shown"))
        browser.find_element(By.TAG_NAME, "body").send_keys(key)
        settle(browser)
        if len(events(browser, "routed")) > before and browser.execute_script(
                "return !!document.querySelector('article.message')"):
            wait_event(browser, "shown", shown, f"the message after the key {key!r}")
            settle(browser)


def sections(browser):
    return browser.execute_script("""
        return [...document.querySelectorAll('#sections a[data-section]')].map(
            (a) => [a.querySelector('.label').textContent, a.querySelector('.count').textContent]);""")


def rows(browser):
    """The rows in the page of the list shown, in their order: the text of
    each cell, the depth of its title in its thread, whether the cursor is
    on it."""
    return browser.execute_script("""
        return [...document.querySelectorAll('.scroller .row')]
            .sort((a, b) => a.dataset.i - b.dataset.i)
            .map((row) => [[...row.children].map((c) => c.textContent),
                           Number(row.querySelector('.title')?.style.getPropertyValue('--depth') || 0),
                           row.classList.contains('cursor')]);""")


def cursor_row(browser):
    return [r[0] for r in rows(browser) if r[2]]


def shown_message(browser):
    return browser.execute_script("""
        const page = document.querySelector('article.message');
        if (!page) return null;
        const field = (name) => [...page.querySelectorAll('dt')].find((d) => d.textContent === name)
            ?.nextElementSibling.textContent;
        return {title: page.querySelector('h1').textContent, number: field('Number') || '',
                body: page.querySelector('pre.body').textContent,
                answers: page.querySelector('a.parent')?.textContent || '',
                replies: [...page.querySelectorAll('.replies a')].map((a) => a.textContent),
                captured: field('Captured') || '', corner: field('Corner') || '',
                fields: [...page.querySelectorAll('dt')].map((d) => [d.textContent, d.nextElementSibling.textContent]),
                marks: [...page.querySelectorAll('mark')].map((m) => m.textContent)};""")


def click_section(browser, label):
    for entry in browser.find_elements(By.CSS_SELECTOR, "#sections a[data-section]"):
        if entry.find_element(By.CSS_SELECTOR, ".label").text == label:
            routed(browser, entry.click, f"section {label}")
            return
    raise AssertionError(f"no section {label}")


def search(browser, query):
    """Types the query as a whole and waits for the search to end; returns
    the page's times (first results, all) in ms, the count it shows and
    the results: title, section and the marks of each row drawn."""
    before = len(events(browser, "searched"))
    browser.execute_script("""
        const box = document.getElementById('search');
        box.value = arguments[0];
        box.dispatchEvent(new Event('input', {bubbles: true}));""", query)
    done = wait_event(browser, "searched", before, f"the search {query!r}", 600)
    settle(browser)
    found = browser.execute_script("""
        return [document.querySelector('.found .total').textContent,
                [...document.querySelectorAll('.scroller .row')].sort((a, b) => a.dataset.i - b.dataset.i)
                    .map((row) => [row.querySelector('.title').textContent,
                                   row.querySelector('.section').textContent,
                                   [...row.querySelectorAll('mark')].map((m) => m.textContent)])];""")
    return done["detail"]["firstMs"], done["detail"]["allMs"], found[0], found[1]


def screenshot(browser, directory, name):
    path = os.path.join(directory, name)
    browser.save_screenshot(path)
    print(f"     screenshot {path}")


def fixtures(browser, viewer, shots):
    day1 = os.path.join(HERE, "fixtures", "day1.jsonl")
    with open(os.path.join(HERE, "fixtures", "day2.jsonl"), encoding="utf-8") as f:
        day2 = f.read()
    browser.get("file://" + os.path.join(viewer, "index.html"))
    wait_event(browser, "ready", 0, "the page to start")
    open_by_picker(browser, [day1])
    drop(browser, "day2.jsonl", day2)

    # 17 records in day1; day2 repeats a mail and message 124 (under
    # another menu number), adds message 127 and two kinds of its own,
    # and holds a line cut short and one that is JSON but no record.
    want = [["フリートーク", "8"], ["パソコン", "3"], ["constructor", "1"], ["Mail", "2"],
            ["File library", "1"], ["Announcements", "2"], ["Usage statements", "1"],
            ["__proto__", "1"], ["toString", "1"]]
    check(sections(browser) == want, "sections: corners by name, kinds as their names, "
          "each message captured twice counted once", sections(browser))
    overview = browser.find_element(By.ID, "main").text
    for part in ["20 messages from 22 records in 2 files", "2 records captured again",
                 "line 4 of day2.jsonl is no record", "line 5 of day2.jsonl is no record",
                 "Kept in this browser: 2 files", "day1.jsonl 7.9 KB 17 0"]:
        check(part in overview, f"the files: {part!r}", overview)
    screenshot(browser, shots, "files.png")

    click_section(browser, "フリートーク")
    check([(r[0][:2], r[1]) for r in rows(browser)] ==
          [(["120", "オフ会の相談"], 0), (["122", "Re:#120 オフ会の相談"], 1), (["124", "Re:#122 場所"], 2),
           (["125", "Re:#120 日程"], 1), (["121", "料金表"], 0), (["123", "Re:#121 料金表"], 1),
           (["126", "Re:#99 古い話"], 0), (["127", "Re:#126 古い話"], 1)],
          "a corner by thread, across captures: each reply under the one it answers, "
          "one to a missing message on top", rows(browser))
    menus = browser.find_element(By.CSS_SELECTOR, ".menus").text
    check(menus == "menu #3, #4", "the menu numbers the corner was seen under", menus)
    orders = browser.find_element(By.CSS_SELECTOR, ".orders").text
    check(orders == "By thread · number · date · author · subject", "a corner's orders", orders)
    screenshot(browser, shots, "thread.png")
    click(browser, By.LINK_TEXT, "author")
    check([r[0][0] for r in rows(browser)] == ["120", "123", "121", "124", "122", "126", "125", "127"],
          "by author, then date", [r[0][0] for r in rows(browser)])
    click(browser, By.LINK_TEXT, "subject")
    check([r[0][0] for r in rows(browser)] == ["120", "122", "127", "126", "124", "121", "123", "125"],
          "by subject, the Re: set aside", [r[0][0] for r in rows(browser)])
    click(browser, By.LINK_TEXT, "date")
    months = browser.execute_script("return [...document.querySelectorAll('button.month')].map((b) => b.textContent)")
    check(months == ["1994-05 7", "no date 1"], "by date, with its months", months)
    click(browser, By.LINK_TEXT, "thread")

    click_section(browser, "Announcements")
    check(browser.find_element(By.CSS_SELECTOR, ".orders").text == "By date · subject",
          "announcements: no threads, no numbers", browser.find_element(By.CSS_SELECTOR, ".orders").text)
    check([r[0] for r in rows(browser)] == [["システム保守のお知らせ", "1994-05-14 21:07"],
                                           ["＜新コーナー開設＞", "1994-05-14 21:07"]],
          "two announcements of one date both listed", rows(browser))
    click_section(browser, "File library")
    check([r[0] for r in rows(browser)] == [["45", "TOOL.LZH", "12,345", "通信ソフト設定集", "UVWX0011",
                                            "1994-05-12 20:00"]],
          "the file library shows each file's name and size", rows(browser))
    click_section(browser, "Usage statements")
    press(browser, Keys.ENTER)
    m = shown_message(browser)
    check(["User", "WXYZ0002"] in m["fields"] and ["Name", "TARO"] in m["fields"],
          "the usage statement shows its fields", m["fields"])
    click_section(browser, "__proto__")
    check([r[0] for r in rows(browser)] == [["", "kind __proto__", "", ""]], "a kind named __proto__ is a section",
          rows(browser))

    click_section(browser, "パソコン")
    check([(r[0][0], r[1]) for r in rows(browser)] == [("40", 0), ("41", 1), ("42", 0)],
          "a reply to a number only another corner has starts a thread", rows(browser))

    # Keys: t next thread, Enter open, j/k next/previous, u back to the list.
    click_section(browser, "フリートーク")
    press(browser, "t", Keys.ENTER)
    visited = [shown_message(browser)["number"]]
    for key in ["j", "t", "k", "T", "T"]:
        press(browser, key)
        visited.append(shown_message(browser)["number"])
    check(visited == ["121", "123", "126", "123", "121", "120"], "keys j, k, t, T from message to message",
          visited)
    press(browser, "j", "u")
    check([c[0] for c in cursor_row(browser)] == ["122"],
          "u goes back to the list, the message last read under the cursor", cursor_row(browser))

    press(browser, "j", "j", "j", Keys.ENTER)
    m = shown_message(browser)
    check(m["body"] == "┌──┬────┐\n│ＡＢ│abcd    │\n├──┼────┤\n│漢字│12345678│\n└──┴────┘\n",
          "the body read back from its line in the file", m["body"])
    widths = browser.execute_script("""
        const text = document.querySelector('pre.body').firstChild;
        const range = document.createRange();
        let at = 0;
        return text.data.split('\\n').slice(0, -1).map((line) => {
            range.setStart(text, at); range.setEnd(text, at + line.length); at += line.length + 1;
            return range.getBoundingClientRect().width; });""")
    check(max(widths) - min(widths) < 0.5 and widths[0] > 0,
          "full-width characters two columns wide: the table's lines are equally wide", widths)
    screenshot(browser, shots, "message.png")

    # Links: previous, the message answered, the replies, the fragment.
    click(browser, By.LINK_TEXT, "← previous")
    m = shown_message(browser)
    check(m["number"] == "125" and m["answers"] == "#120 オフ会の相談",
          "previous leads back in thread order; the message answered is linked", m)
    press(browser, "k")
    m = shown_message(browser)
    check(m["captured"] == "day1.log at byte 8,192; day2.log at byte 3,072",
          "both captures of a message are named", m["captured"])
    check(m["corner"] == "フリートーク (menu #3, #4)", "the corner by its name, with its menu numbers", m["corner"])
    link = browser.current_url
    click(browser, By.CSS_SELECTOR, "a.parent")
    click(browser, By.CSS_SELECTOR, "a.parent")
    m = shown_message(browser)
    check(m["number"] == "120" and m["replies"] == ["#122 Re:#120 オフ会の相談", "#125 Re:#120 日程"],
          "a message links its replies", m)

    # Kept between visits: a link opened again finds its files kept.
    browser.get("about:blank")
    browser.get(link)
    wait_event(browser, "loaded", 0, "the kept files to load again")
    wait_for(browser, "return document.querySelector('article.message[data-ready]')", "the message")
    m = shown_message(browser)
    check(m is not None and m["number"] == "124", "a link opened again shows its message from the files kept", m)

    # The indexes: all by date with its months, authors across sections.
    go(browser, "#date")
    months = browser.execute_script("return [...document.querySelectorAll('button.month')].map((b) => b.textContent)")
    check(months == ["1994-05 17", "no date 3"], "all by date, with the months", months)
    screenshot(browser, shots, "date.png")
    go(browser, "#authors")
    authors = [r[0] for r in rows(browser)][:3]
    check(authors == [["ABCD0001", "4", "フリートーク 2 · Mail 1 · パソコン 1"],
                      ["EFGH0003", "4", "フリートーク 2 · Mail 1 · パソコン 1"],
                      ["IJKL0005", "2", "フリートーク 2"]],
          "authors across sections, most messages first, with their counts", authors)
    screenshot(browser, shots, "authors.png")
    routed(browser, lambda: browser.find_element(By.CSS_SELECTOR, ".scroller .row").click(), "an author")
    chips = browser.execute_script("return [...document.querySelectorAll('.per-section .chip')].map((c) => c.textContent)")
    check(chips == ["フリートーク 2", "パソコン 1", "Mail 1"] and len(rows(browser)) == 4,
          "an author's messages by date, with the count in each section", [chips, rows(browser)])
    screenshot(browser, shots, "author.png")

    # Search: folded by NFKC and case, every term, phrases, filters; hits
    # marked; results by date with counts per section.
    table = [
        ("オフ会", ["オフ会の相談", "Re:#120 オフ会の相談"], [["オフ会"], ["オフ会"]]),
        ("mnop0007", ["Re:#120 日程", "Re:#126 古い話"], None),
        ("場所 新宿", ["Re:#122 場所"], [["場所"]]),
        ("config", ["Re:#40 タグ"], None),
        ("カナ", ["Re:#120 別のコーナー"], None),
        ('"の相談"', ["オフ会の相談", "Re:#120 オフ会の相談"], None),
        ('"オフ会 の相談"', [], None),
        ("from:ABCD0001 kind:corner in:フリー", ["オフ会の相談", "Re:#121 料金表"], None),
        ("1994-05-13..1994-05-13", ["<script>window.ranScript=1</script> & <b>太字</b>", "Re:#40 タグ",
                                    "Re:#120 別のコーナー"], None),
        ("どこにもない語", [], None),
    ]
    for query, titles, marks in table:
        _, _, count, results = search(browser, query)
        check([r[0] for r in results] == titles and count == f"{len(titles)} found"
              and (marks is None or [r[2] for r in results] == marks), f"search {query!r}", [count, results])
    _, _, count, results = search(browser, "オフ会")
    screenshot(browser, shots, "search.png")
    chips = browser.execute_script("return [...document.querySelectorAll('.per-section .chip')].map((c) => c.textContent)")
    check(chips == ["フリートーク 2"], "the results' count per section", chips)
    search(browser, "config")
    routed(browser, lambda: browser.find_element(By.CSS_SELECTOR, ".scroller .row").click(), "a result")
    m = shown_message(browser)
    check(m["marks"] == ["ＣＯＮＦＩＧ"], "the message opened from the search marks its hit, as written", m)
    search(browser, "場所 新宿")
    routed(browser, lambda: browser.find_element(By.CSS_SELECTOR, ".scroller .row").click(), "a result")
    m = shown_message(browser)
    check(m["marks"] == ["場所", "場所", "新宿"], "the message opened from the search shows its hits", m)
    press(browser, "u")
    check(browser.execute_script("return location.hash") == "#q/" + urllib.parse.quote("場所 新宿"),
          "u goes back to the search results", browser.execute_script("return location.hash"))
    browser.find_element(By.ID, "search").clear()
    browser.find_element(By.ID, "search").send_keys(Keys.ESCAPE)

    # Markup in a record is text: in the list, the message, the search.
    markup_title = "<script>window.ranScript=1</script> & <b>太字</b>"
    markup_body = "<img src=x onerror=\"window.ranScript=2\">\n<b>not bold</b> &amp; ok\n"
    click_section(browser, "パソコン")
    check(rows(browser)[0][0][1] == markup_title, "the list shows the title as its characters", rows(browser)[0])
    press(browser, Keys.ENTER)
    m = shown_message(browser)
    check((m["title"], m["body"]) == (markup_title, markup_body),
          "title and body with markup shown as those characters", m)
    _, _, _, results = search(browser, "<script>")
    check([r[0] for r in results] == [markup_title] and results[0][2] == ["<script>"],
          "a title with a tag is found, shown as its characters, the hit marked", results)
    made = browser.execute_script("""
        return [document.querySelectorAll('#main script, #main img, #main b').length,
                window.ranScript === undefined];""")
    check(made == [0, True], "no element made from a record, nothing of it run", made)
    browser.find_element(By.ID, "search").clear()

    # A title of 3,000 characters without a space: the list cuts it, the
    # message wraps it; neither pushes the page wider than the window.
    click_section(browser, "constructor")
    wide = browser.execute_script("return document.documentElement.scrollWidth - document.documentElement.clientWidth")
    check(wide <= 0, "a long title keeps the list's columns on the screen", wide)
    press(browser, Keys.ENTER)
    wide = browser.execute_script("""return [document.documentElement.scrollWidth - document.documentElement.clientWidth,
        document.getElementById('main').scrollWidth - document.getElementById('main').clientWidth]""")
    check(max(wide) <= 0, "a long title wraps in the message", wide)
    screenshot(browser, shots, "long-title.png")

    # Close all forgets: a reload finds nothing kept.
    routed(browser, lambda: browser.find_element(By.ID, "clear").click(), "close all")
    wait_event(browser, "closed", 0, "the files to be forgotten")
    browser.get("file://" + os.path.join(viewer, "index.html"))
    wait_event(browser, "ready", 0, "the page to start again")
    note = browser.find_element(By.ID, "main").text
    check("Nothing is kept in this browser." in note and not sections(browser),
          "after Close all, a reload opens nothing", note)
    browser.get("file://" + os.path.join(viewer, "index.html") + "#m/c000000000000124")
    wait_event(browser, "ready", 0, "the page to start again")
    note = browser.find_element(By.ID, "main").text
    check("not open yet" in note, "a link to a message, before its files are open, says so", note)


@contextlib.contextmanager
def served(directory):
    """`python3 -m http.server` over the directory, on a free port of the
    loopback address; yields the address."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
    server = subprocess.Popen([sys.executable, "-m", "http.server", "--bind", "127.0.0.1", str(port)],
                              cwd=directory, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(200):
            with socket.socket() as s:
                if s.connect_ex(("127.0.0.1", port)) == 0:
                    break
            time.sleep(0.05)
        yield f"http://127.0.0.1:{port}"
    finally:
        server.terminate()
        server.wait()


def published(viewer, shots, scratch):
    """The page as published: its files and the archives in one directory
    of a web server, archives.txt naming the archives."""
    site = os.path.join(scratch, "site")
    shutil.copytree(viewer, site)
    for name in ["day1.jsonl", "day2.jsonl"]:
        shutil.copy(os.path.join(HERE, "fixtures", name), site)
    with open(os.path.join(site, "archives.txt"), "w", encoding="utf-8") as f:
        f.write("day1.jsonl\n\nday2.jsonl\n")
    browser = start_browser(os.path.join(scratch, "profile-served"))
    try:
        with served(site) as address:
            browser.get(f"{address}/index.html#m/c000000000000127")
            wait_event(browser, "loaded", 0, "the published archives to load")
            wait_for(browser, "return document.querySelector('article.message[data-ready]')", "the message")
            m = shown_message(browser)
            check(m is not None and m["number"] == "127" and m["answers"] == "#126 Re:#99 古い話",
                  "a link to a published page opens its message from the archives archives.txt names", m)
            screenshot(browser, shots, "published.png")
            go(browser, "#")
            note = browser.find_element(By.ID, "main").text
            check("2 files published beside this page" in note and "Nothing is kept" in note,
                  "the page names the published files and keeps nothing of them", note)
            _, _, count, _ = search(browser, "config")
            worker = events(browser, "searched")[-1]["detail"].get("worker")
            check(count == "1 found" and worker is True, "served, the bodies are searched in a worker", [count, worker])
            nothing_from_elsewhere(browser, address)
    finally:
        browser.quit()


def japanese(viewer, shots, scratch):
    browser = start_browser(os.path.join(scratch, "profile-ja"), "ja")
    try:
        browser.get("file://" + os.path.join(viewer, "index.html"))
        wait_event(browser, "ready", 0, "the page to start")
        open_by_picker(browser, [os.path.join(HERE, "fixtures", "day1.jsonl"),
                                 os.path.join(HERE, "fixtures", "day2.jsonl")])
        texts = browser.execute_script("""return [document.documentElement.lang,
            document.getElementById('clear').textContent, document.querySelector('#main h1').textContent,
            [...document.querySelectorAll('#sections a[data-section] .label')].map((l) => l.textContent)]""")
        check(texts[:3] == ["ja", "すべて閉じる", "2 ファイルの 22 レコードから 20 件"]
              and texts[3][3:5] == ["メール", "ライブラリ"],
              "the page in Japanese when the browser prefers it", texts)
        overview = browser.find_element(By.ID, "main").text
        check("day2.jsonl の 4 行目はレコードではありません" in overview, "a line that is no record, named in Japanese",
              overview)
        screenshot(browser, shots, "japanese.png")
    finally:
        browser.quit()


def archive(browser, shots, scratch):
    path = make_archive.write(os.path.join(scratch, "archive.jsonl"))[0]
    size = os.path.getsize(path)
    browser.execute_script("picked.length = 0; events.length = 0")
    loaded = open_by_picker(browser, [path])
    first = events(browser, "first")[0]["at"] - browser.execute_script("return picked[0]")
    go(browser, "#")
    total = browser.find_element(By.CSS_SELECTOR, "#main h1").text
    check(total.startswith("20,000 messages from 20,500 records"), "the 20,000 messages of the archive load", total)
    print(f"     20,000 messages ({size / 1e6:.1f} MB): first list in {first:.0f} ms, "
          f"all in {loaded['detail']['ms']:.0f} ms")
    # Every 97th of 20,000: 19982 / 97 + 1 = 207; every 9973rd: 3.
    for query, want in [(make_archive.PLANTED, "207 found"), (make_archive.RARE, "3 found"),
                        ("新宿 モデム", None), ("config", None), ("どこにもない語", "0 found")]:
        first_ms, all_ms, count, _ = search(browser, query)
        print(f"     search {query!r}: {count}, first results in {first_ms:.0f} ms, all in {all_ms:.0f} ms")
        if want:
            check(count == want, f"search {query!r} over the archive", count)
        if query == make_archive.PLANTED:
            screenshot(browser, shots, "archive-search.png")
    workers = [e["detail"].get("worker") for e in events(browser, "searched")[-5:]]
    check(workers == [True] * 5, "from file:// the bodies are searched in a worker", workers)
    browser.find_element(By.ID, "search").clear()
    largest = browser.execute_script("""
        return [...document.querySelectorAll('#sections a[data-section]')]
            .sort((a, b) => b.querySelector('.count').textContent.replace(/,/g, '')
                          - a.querySelector('.count').textContent.replace(/,/g, ''))[0].href""")
    go(browser, "#" + largest.split("#", 1)[1])
    check(len(rows(browser)) < 100, "a long list puts only the rows on the screen into the page", len(rows(browser)))
    screenshot(browser, shots, "archive-corner.png")


def nothing_from_elsewhere(browser, own="file:"):
    refused = browser.execute_script("return refused")
    check(refused == [], "the content security policy refused nothing the page uses", refused)
    hosts = browser.execute_script("""
        return performance.getEntriesByType('resource').map((e) => e.name)
            .filter((u) => !u.startsWith(arguments[0]));""", own)
    check(hosts == [], "nothing asked from any other host", hosts)
    # The browser asks a web server for its favicon.ico on its own.
    errors = [e["message"] for e in browser.get_log("browser")
              if e["level"] == "SEVERE" and "/favicon.ico " not in e["message"]]
    check(errors == [], "no error in the browser's console", errors)
    # Last, as it leaves an error in the console.
    browser.execute_script("document.body.append(Object.assign(new Image(), "
                           "{src: 'http://127.0.0.1:9/x.png'})); fetch('http://127.0.0.1:9/x').catch(() => {});")
    settle(browser)
    time.sleep(0.2)
    refused = sorted(browser.execute_script("return refused"))
    check(refused == ["connect-src http://127.0.0.1:9/x", "img-src http://127.0.0.1:9/x.png"],
          "the content security policy refuses another host", refused)


def renderer_memory(profile):
    """The largest resident size, in MB, of the renderers (the page's tab
    is one of them) of the browser that uses this profile: the processes
    under it whose command line says --type=renderer."""
    procs = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                # A forked process may have its arguments in one string.
                args = f.read()
            with open(f"/proc/{pid}/status") as f:
                status = dict(line.split(":", 1) for line in f if ":" in line)
        except OSError:
            continue
        procs[pid] = (args, status["PPid"].strip(), int(status.get("VmRSS", "0 kB").split()[0]))
    mine = {pid for pid, (args, _, _) in procs.items() if f"--user-data-dir={profile}".encode() in args}
    while True:
        children = {pid for pid, (_, parent, _) in procs.items() if parent in mine} - mine
        if not children:
            break
        mine |= children
    return max((rss for pid, (args, _, rss) in procs.items() if pid in mine and b"--type=renderer" in args),
               default=0) // 1024


class MemoryWatch:
    """Samples the tab's resident size four times a second in a thread of
    its own, for the peak of all it does meanwhile."""

    def __init__(self, profile):
        self.profile, self.peak, self.running = profile, 0, True
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while self.running:
            self.peak = max(self.peak, renderer_memory(self.profile))
            time.sleep(0.25)

    def stop(self):
        self.running = False
        self.thread.join()
        return self.peak


def measure(viewer, shots, scratch, count, files):
    """Loads a generated archive and prints its figures."""
    paths = make_archive.write(os.path.join(scratch, "archive.jsonl"), count, files, long_bodies=True)
    megabytes = sum(os.path.getsize(p) for p in paths) / 1e6
    profile = os.path.join(scratch, "profile")
    browser = start_browser(profile)
    watch = None
    try:
        browser.get("file://" + os.path.join(viewer, "index.html"))
        wait_event(browser, "ready", 0, "the page to start")
        watch = MemoryWatch(profile)
        loaded = open_by_picker(browser, paths)
        first = events(browser, "first")[0]["at"] - browser.execute_script("return picked[0]")
        all_ms = loaded["at"] - browser.execute_script("return picked[0]")
        # What the tab holds once the collector has taken back what reading
        # left behind: it does so after some seconds without work.
        samples = [renderer_memory(profile)]
        for _ in range(40):
            time.sleep(1)
            samples.append(renderer_memory(profile))
            if len(samples) > 5 and samples[-1] < samples[0] * 0.8 and samples[-1] == samples[-4]:
                break
        settled = samples[-1]
        total = browser.find_element(By.CSS_SELECTOR, "#main h1").text
        check(total.startswith(f"{count:,} messages"), f"the {count:,} messages load", total)
        searched_from = browser.execute_script("return performance.now()")
        common = search(browser, "config")
        rare = search(browser, make_archive.RARE)
        # The longest task of the page's thread (the browser names those
        # over 50 ms) while it read, and while it searched.
        loading_task, search_task = browser.execute_script("""
            const longest = (from, to) => Math.max(0, ...longTasks.filter(([at]) => at >= from && at < to).map(([, d]) => d));
            return [longest(picked[0], arguments[0]), longest(arguments[0], performance.now())];""", searched_from)
        browser.find_element(By.ID, "search").clear()
        largest = browser.execute_script("""
            const a = [...document.querySelectorAll('#sections a[data-section]')]
                .sort((a, b) => b.querySelector('.count').textContent.replace(/,/g, '')
                              - a.querySelector('.count').textContent.replace(/,/g, ''))[0];
            return [a.getAttribute('href'), Number(a.querySelector('.count').textContent.replace(/,/g, ''))]""")
        go(browser, "#")
        section_ms = timed_route(browser, largest[0])
        press(browser, "j", "j", Keys.ENTER)
        back_ms = timed_route(browser, None)
        check(cursor_row(browser) != [], "back from a message at the row that was left", cursor_row(browser))
        screenshot(browser, shots, f"scale-{count}.png")
        tab = watch.stop()
        return (count, megabytes, first, all_ms, tab, settled, common[0], common[1], rare[0], rare[1], largest[1],
                section_ms, back_ms, loading_task, search_task)
    finally:
        if watch:
            watch.stop()
        browser.quit()


def timed_route(browser, hash_):
    """The time from a change of the fragment (or the key u, with no
    fragment given) to the view drawn and laid out, in ms."""
    before = len(events(browser, "routed"))
    if hash_ is None:
        start = browser.execute_script("""const t = performance.now();
            document.body.dispatchEvent(new KeyboardEvent('keydown', {key: 'u', bubbles: true})); return t;""")
    else:
        start = browser.execute_script("const t = performance.now(); location.hash = arguments[0]; return t;", hash_)
    done = wait_event(browser, "routed", before, "the view")
    settle(browser)
    return done["at"] - start


def main():
    args = sys.argv[1:]
    scale = None
    files = 1
    if args[:1] == ["--scale"] and len(args) > 1:
        scale, args = int(args[1]), args[2:]
        if args[:1] == ["--files"] and len(args) > 1:
            files, args = int(args[1]), args[2:]
    if len(args) != 2:
        sys.exit(__doc__)
    viewer, shots = (os.path.abspath(a) for a in args)
    os.makedirs(shots, exist_ok=True)
    figures = None
    with tempfile.TemporaryDirectory(prefix="viewer-test-") as scratch:
        try:
            if scale:
                figures = measure(viewer, shots, scratch, scale, files)
            else:
                browser = start_browser(os.path.join(scratch, "profile"))
                try:
                    fixtures(browser, viewer, shots)
                    archive(browser, shots, scratch)
                    nothing_from_elsewhere(browser)
                finally:
                    browser.quit()
                published(viewer, shots, scratch)
                japanese(viewer, shots, scratch)
        except Exception as e:  # a step that could not be made fails the test
            check(False, f"the steps ran to the end ({type(e).__name__}: {e})")
    if failures:
        print(f"{len(failures)} check(s) failed")
        sys.exit(1)
    if figures:
        print("viewer: {} {:.0f} {:.0f} {:.0f} {} {} {:.0f} {:.0f} {:.0f} {:.0f} {} {:.0f} {:.0f} {:.0f} {:.0f}".format(*figures))


if __name__ == "__main__":
    main()
