#!/usr/bin/env python3
"""The viewer in headless Chromium:

    viewer_test.py <viewer dir> <screenshot dir>

Opens viewer/index.html from the file system, loads the hand-made records
of fixtures/ (day1.jsonl by the file picker, day2.jsonl dropped on the
page) and checks the sections' counts, the threads, the keys, a message's
links and its fragment, the search and its marks, and that markup in a
record stays text.  Then loads a generated archive of 20,000 records
(make_archive.py), checks what its loading and searches find and prints
the time they took in the browser.  Screenshots go to the screenshot
directory.

    viewer_test.py --scale <viewer dir> <screenshot dir>

loads the generated archive only and prints its times as the last line,
"viewer: LOAD_MS SLOWEST_SEARCH_MS", for bench/run, which holds them to
their targets: a test never does, as the machine may be busy.

Exits 77, the reason printed last, when Chromium, its driver, Selenium or
a Japanese font is missing.  CHROMIUM and CHROMEDRIVER name the
programs when they are not on PATH.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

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


def start_browser(profile):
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
                 "--disable-sync", "--window-size=1200,760", f"--user-data-dir={profile}"]:
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    browser = webdriver.Chrome(service=Service(executable_path=driver), options=options)
    # Before any script of the page: note what the content security policy
    # refused, when a file is picked, and when the page has shown what it
    # loaded (laid out, as reading offsetHeight makes it).
    browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
        window.refused = [];
        document.addEventListener('securitypolicyviolation',
            (e) => refused.push(e.violatedDirective + ' ' + e.blockedURI));
        window.loads = [];
        document.addEventListener('tolvane-loaded',
            () => loads.push(document.body.offsetHeight && performance.now()));
        window.picked = [];
        window.addEventListener('change', (e) => {
            if (e.target.type === 'file') picked.push(performance.now()); }, true);
        // The fragment the page last routed: this listener runs before the
        // page's own, in the same dispatch, so once it has seen a fragment
        // the page has shown it too.  The search sets its fragment through
        // the history, which fires no event, and shows its results at once.
        window.routedHash = location.hash;
        window.addEventListener('hashchange', () => { routedHash = location.hash; });
        for (const name of ['pushState', 'replaceState']) {
            const set = history[name].bind(history);
            history[name] = (...args) => { set(...args); routedHash = location.hash; };
        }
    """})
    return browser


def wait_for(browser, script, what, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        value = browser.execute_script(script)
        if value:
            return value
        time.sleep(0.02)
    raise AssertionError(f"timed out waiting for {what}")


def open_by_picker(browser, path):
    before = browser.execute_script("return loads.length")
    browser.find_element(By.ID, "files").send_keys(path)
    wait_for(browser, f"return loads.length > {before}", f"{path} to load")


def drop(browser, name, data):
    before = browser.execute_script("return loads.length")
    browser.execute_script("""
        const dt = new DataTransfer();
        dt.items.add(new File([arguments[1]], arguments[0], {type: 'application/x-ndjson'}));
        for (const type of ['dragenter', 'dragover', 'drop']) {
          document.getElementById('main').dispatchEvent(
              new DragEvent(type, {dataTransfer: dt, bubbles: true, cancelable: true}));
        }""", name, data)
    wait_for(browser, f"return loads.length > {before}", f"{name} to load by drop")


def settle(browser):
    """Lets the page finish what an event started.  A fragment's change
    reaches the page as a task of its own, queued apart from timers: wait
    until the page has routed the fragment the address now has, then for
    what that started."""
    wait_for(browser, "return window.routedHash === location.hash", "the page to follow its fragment")
    browser.execute_async_script("const done = arguments[0]; setTimeout(() => setTimeout(done, 0), 0);")


def click(browser, by, value):
    """Clicks the element and waits for the page to show where it leads, so
    that the next step finds the new page's elements, not the old ones."""
    browser.find_element(by, value).click()
    settle(browser)


def sections(browser):
    return browser.execute_script("""
        return [...document.querySelectorAll('#sections a[data-section]')].map(
            (a) => [a.querySelector('.label').textContent, a.querySelector('.count').textContent]);""")


def rows(browser):
    """The list's rows: number, title, depth in the thread (0 without one),
    whether the cursor is on it."""
    settle(browser)
    return browser.execute_script("""
        return [...document.querySelectorAll('table.messages tbody tr')].map((tr) => [
            tr.cells[0].textContent, tr.cells[1].textContent,
            Number(tr.cells[1].style.getPropertyValue('--depth') || 0),
            tr.classList.contains('cursor')]);""")


def shown_message(browser):
    settle(browser)
    return browser.execute_script("""
        const page = document.querySelector('article.message');
        if (!page) return null;
        const field = (name) => [...page.querySelectorAll('dt')].find((d) => d.textContent === name)
            ?.nextElementSibling.textContent;
        return {title: page.querySelector('h1').textContent, number: field('Number') || '',
                body: page.querySelector('pre.body').textContent,
                answers: page.querySelector('a.parent')?.textContent || '',
                replies: [...page.querySelectorAll('.replies a')].map((a) => a.textContent),
                captured: field('Captured') || '',
                marks: [...page.querySelectorAll('mark')].map((m) => m.textContent)};""")


def click_section(browser, label):
    for link in browser.find_elements(By.CSS_SELECTOR, "#sections a[data-section]"):
        if link.find_element(By.CSS_SELECTOR, ".label").text == label:
            link.click()
            settle(browser)
            return
    raise AssertionError(f"no section {label}")


def press(browser, *keys):
    for key in keys:
        browser.find_element(By.TAG_NAME, "body").send_keys(key)
        settle(browser)


def search(browser, query):
    """Types the query as a whole; returns the time the page took to show
    the results, laid out, in ms, and the results: title and the marks of
    each."""
    ms = browser.execute_script("""
        const box = document.getElementById('search');
        box.value = arguments[0];
        const start = performance.now();
        box.dispatchEvent(new Event('input', {bubbles: true}));
        return document.getElementById('main').offsetHeight && performance.now() - start;""", query)
    found = browser.execute_script("""
        return [document.querySelector('.found').textContent,
                [...document.querySelectorAll('ol.results li')].map((li) => [
                    li.querySelector('.title').textContent,
                    [...li.querySelectorAll('mark')].map((m) => m.textContent)])];""")
    return ms, found[0], found[1]


def screenshot(browser, directory, name):
    path = os.path.join(directory, name)
    browser.save_screenshot(path)
    print(f"     screenshot {path}")


def fixtures(browser, viewer, shots):
    day1 = os.path.join(HERE, "fixtures", "day1.jsonl")
    with open(os.path.join(HERE, "fixtures", "day2.jsonl"), encoding="utf-8") as f:
        day2 = f.read()
    browser.get("file://" + os.path.join(viewer, "index.html"))
    open_by_picker(browser, day1)
    drop(browser, "day2.jsonl", day2)

    # 16 records in day1; day2 repeats a mail and message 124, adds
    # message 127 and ends in a line cut short.
    check(sections(browser) == [["#3 フリートーク", "8"], ["#5 パソコン", "3"], ["Mail", "2"],
                                ["File library", "1"], ["Announcements", "2"],
                                ["Usage statements", "1"]],
          "sections and their counts, each message captured twice counted once", sections(browser))
    overview = browser.find_element(By.ID, "main").text
    check("17 messages from 2 files" in overview and "2 records captured again" in overview,
          "the overview tells the files and the records captured again", overview)
    check("day2.jsonl, line 4: not JSON" in overview, "the line cut short is named", overview)
    screenshot(browser, shots, "list.png")

    click_section(browser, "#3 フリートーク")
    check([r[:3] for r in rows(browser)] ==
          [["120", "オフ会の相談", 0], ["122", "Re:#120 オフ会の相談", 1], ["124", "Re:#122 場所", 2],
           ["125", "Re:#120 日程", 1], ["121", "料金表", 0], ["123", "Re:#121 料金表", 1],
           ["126", "Re:#99 古い話", 0], ["127", "Re:#126 古い話", 1]],
          "corner 3 by thread: each reply under the one it answers, one to a missing message on top",
          rows(browser))
    screenshot(browser, shots, "thread.png")
    click(browser, By.LINK_TEXT, "sender")
    check([r[0] for r in rows(browser)] == ["120", "123", "121", "124", "122", "126", "125", "127"],
          "corner 3 by sender, then date", [r[0] for r in rows(browser)])
    click(browser, By.LINK_TEXT, "thread")

    click_section(browser, "#5 パソコン")
    check([(r[0], r[2]) for r in rows(browser)] == [("40", 0), ("41", 1), ("42", 0)],
          "a reply to a number only another corner has starts a thread", rows(browser))

    # Keys: t next thread, Enter open, j/k next/previous, u back to the list.
    click_section(browser, "#3 フリートーク")
    press(browser, "t", Keys.ENTER)
    visited = [shown_message(browser)["number"]]
    for key in ["j", "t", "k", "T", "T"]:
        press(browser, key)
        visited.append(shown_message(browser)["number"])
    check(visited == ["121", "123", "126", "123", "121", "120"], "keys j, k, t, T from message to message",
          visited)
    press(browser, "j", "u")
    cursor = [r[0] for r in rows(browser) if r[3]]
    check(cursor == ["122"], "u goes back to the list, the message last read under the cursor", cursor)

    press(browser, "j", "j", "j", Keys.ENTER)
    m = shown_message(browser)
    check(m["body"] == "┌──┬────┐\n│ＡＢ│abcd    │\n├──┼────┤\n│漢字│12345678│\n└──┴────┘\n",
          "the body as it was captured", m["body"])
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
    link = browser.current_url
    click(browser, By.CSS_SELECTOR, "a.parent")
    click(browser, By.CSS_SELECTOR, "a.parent")
    m = shown_message(browser)
    check(m["number"] == "120" and m["replies"] == ["#122 Re:#120 オフ会の相談", "#125 Re:#120 日程"],
          "a message links its replies", m)

    browser.get("about:blank")
    browser.get(link)
    note = browser.find_element(By.ID, "main").text
    check("not open yet" in note, "a link to a message, before its files are open, says so", note)
    open_by_picker(browser, day1)
    m = shown_message(browser)
    check(m is not None and m["number"] == "124", "the link opens its message once the files are open", m)

    # Search: terms anywhere in title, sender or body, all of them, case
    # folded; each hit marked.
    _, found, results = search(browser, "オフ会")
    check(found == "2 messages found" and results == [["オフ会の相談", ["オフ会", "オフ会"]],
                                                     ["Re:#120 オフ会の相談", ["オフ会"]]],
          "search over titles and bodies, hits marked", results)
    screenshot(browser, shots, "search.png")
    # Only day1 is open now: of MNOP0007's two messages, 125 alone.
    _, found, results = search(browser, "mnop0007")
    check(results == [["Re:#120 日程", ["MNOP0007"]]], "search over senders, whatever the case", results)
    _, found, results = search(browser, "場所 新宿")
    check([r[0] for r in results] == ["Re:#122 場所"], "a message must hold every term", results)
    click(browser, By.CSS_SELECTOR, "ol.results a.title")
    m = shown_message(browser)
    check(m["marks"] == ["場所", "場所", "新宿"], "the message opened from the search shows its hits", m)
    browser.find_element(By.ID, "search").clear()
    browser.find_element(By.ID, "search").send_keys(Keys.ESCAPE)

    # Markup in a record is text: in the list, the message, the search.
    markup_title = "<script>window.ranScript=1</script> & <b>太字</b>"
    markup_body = "<img src=x onerror=\"window.ranScript=2\">\n<b>not bold</b> &amp; ok\n"
    click_section(browser, "#5 パソコン")
    check(rows(browser)[0][1] == markup_title, "the list shows the title as its characters",
          rows(browser)[0])
    press(browser, Keys.ENTER)
    m = shown_message(browser)
    check((m["title"], m["body"]) == (markup_title, markup_body),
          "title and body with markup shown as those characters", m)
    _, _, results = search(browser, "<script>")
    check(results == [[markup_title, ["<script>"]]],
          "a title with a tag is found, shown as its characters, the hit marked", results)
    click(browser, By.CSS_SELECTOR, "ol.results a.title")
    m = shown_message(browser)
    check((m["title"], m["body"], m["marks"]) == (markup_title, markup_body, ["<script>"]),
          "and so is the message opened from the search", m)
    made = browser.execute_script("""
        return [document.querySelectorAll('#main script, #main img, #main b').length,
                window.ranScript === undefined];""")
    check(made == [0, True], "no element made from a record, nothing of it run", made)


def scale(browser, shots, scratch):
    archive = os.path.join(scratch, "archive.jsonl")
    make_archive.write(archive)
    size = os.path.getsize(archive)
    browser.execute_script("picked.length = 0; loads.length = 0")
    open_by_picker(browser, archive)
    load_ms = browser.execute_script("return loads[0] - picked[0]")
    total = browser.find_element(By.CSS_SELECTOR, "#sections .totals").text
    check(total.endswith("20,000 messages"), "the 20,000 records of the archive load", total)
    print(f"     loading 20,000 records ({size / 1e6:.1f} MB): {load_ms:.0f} ms")

    # The word make_archive plants in every 97th of its 20,000 records:
    # records 0, 97, ..., 19982, that is 19982 / 97 + 1 = 207 of them.
    # Each search is made three times and its middle time counts, so that
    # one pause of a busy machine does not decide.
    slowest = 0
    for query, want in [(make_archive.PLANTED, "207 messages found"), ("新宿 モデム", None),
                        ("message", None), ("について", "207 messages found"),
                        ("どこにもない語", "0 messages found")]:
        times = []
        for _ in range(3):
            ms, found, results = search(browser, query)
            times.append(ms)
        ms = sorted(times)[1]
        slowest = max(slowest, ms)
        print(f"     search {query!r}: {found}, {ms:.1f} ms ({', '.join(f'{t:.1f}' for t in times)})")
        if want:
            check(found == want, f"search {query!r} over the archive", found)
        if query == make_archive.PLANTED:
            screenshot(browser, shots, "archive-search.png")
    return load_ms, slowest


def nothing_from_elsewhere(browser):
    refused = browser.execute_script("return refused")
    check(refused == [], "the content security policy refused nothing the page uses", refused)
    hosts = browser.execute_script("""
        return performance.getEntriesByType('resource').map((e) => e.name)
            .filter((u) => !u.startsWith('file:'));""")
    check(hosts == [], "nothing asked from any host", hosts)
    errors = [e["message"] for e in browser.get_log("browser") if e["level"] == "SEVERE"]
    check(errors == [], "no error in the browser's console", errors)
    # Last, as it leaves an error in the console.
    browser.execute_script("document.body.append(Object.assign(new Image(), "
                           "{src: 'http://127.0.0.1:9/x.png'}))")
    settle(browser)
    refused = browser.execute_script("return refused")
    check(refused == ["img-src http://127.0.0.1:9/x.png"],
          "the content security policy refuses another host", refused)


def main():
    args = sys.argv[1:]
    scale_only = args[:1] == ["--scale"]
    if scale_only:
        args = args[1:]
    if len(args) != 2:
        sys.exit(__doc__)
    viewer, shots = (os.path.abspath(a) for a in args)
    os.makedirs(shots, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="viewer-test-") as scratch:
        browser = start_browser(os.path.join(scratch, "profile"))
        try:
            if scale_only:
                browser.get("file://" + os.path.join(viewer, "index.html"))
                times = scale(browser, shots, scratch)
            else:
                fixtures(browser, viewer, shots)
                click(browser, By.ID, "clear")
                scale(browser, shots, scratch)
                nothing_from_elsewhere(browser)
        except Exception as e:  # a step that could not be made fails the test
            check(False, f"the steps ran to the end ({type(e).__name__}: {e})")
        finally:
            browser.quit()
    if failures:
        print(f"{len(failures)} check(s) failed")
        sys.exit(1)
    if scale_only:
        print("viewer: {:.0f} {:.1f}".format(*times))


if __name__ == "__main__":
    main()
