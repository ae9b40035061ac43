#!/usr/bin/env python3
"""web.batch_page: the batch's page (many.html) as a user meets it, in the
browser engine that TESSAVO_BROWSER names (Chromium by default).

    /usr/bin/python3 batch_page_test.py SITE_DIR SHARED_DIR

SHARED_DIR is tests/batch/shared: every case of its cases.json is given to
the page through the file input, with the options its arguments name, once
for CSV and once for JSON; the download must hold exactly the expected
bytes, the messages must be the program's (expected/NAME.err), and a case
whose output is refused must offer no download. Also: a malformed row is
named with its line; a run asks the network for nothing; every control
has an accessible name as the browser computes it for a screen reader (in
Chromium its accessibility tree through DevTools, elsewhere WebDriver's
computed label).
"""

import json
import os
import sys
import tempfile

import web_session

# Cases the page cannot play, each with the reason; none so far: every
# option the cases use (-m, -d, -e) has its select, with every value they
# give.
NOT_EXPRESSIBLE = {}


def case_options(args):
    """The page's options for a case's arguments; None with the reason when
    some argument has no control of the page."""
    options = {}
    words = list(args)
    while words:
        flag = words.pop(0)
        if flag not in batch_session.OPTION_SELECTS or not words:
            return None, f"no control for {flag}"
        options[batch_session.OPTION_SELECTS[flag]] = words.pop(0)
    return options, None


def selectable(driver, options):
    from selenium.webdriver.common.by import By
    for select, value in options.items():
        values = [o.get_attribute("value") for o in driver.find_elements(By.CSS_SELECTOR, f"#{select} option")]
        if value not in values:
            return f"the {select} select offers no {value!r}"
    return None


def check_shared_set(driver, shared):
    cases = json.load(open(os.path.join(shared, "cases.json"), encoding="utf-8"))["cases"]
    failures = []
    played = 0
    for case in cases:
        if case["name"] in NOT_EXPRESSIBLE:
            continue
        options, reason = case_options(case["args"])
        reason = reason or selectable(driver, options)
        assert reason is None, f"{case['name']}: {reason}; list it in NOT_EXPRESSIBLE with the reason"
        path = os.path.join(shared, "inputs", case["input"])
        stem = os.path.splitext(case["input"])[0]
        err_path = os.path.join(shared, "expected", case["name"] + ".err")
        expected_messages = [line.removeprefix("tessavo-batch: ")
                             for line in open(err_path, encoding="utf-8").read().splitlines()]
        # One run gives the rows as CSV and as JSON.
        batch_session.run(driver, path, options)
        offered = batch_session.downloads(driver)
        where = case["name"]
        if batch_session.messages(driver) != expected_messages:
            failures.append(f"{where}: messages {batch_session.messages(driver)!r}, "
                            f"expected {expected_messages!r}")
        if case.get("output", True):
            for output_format in ("csv", "json"):
                results = f"{stem}-results.{output_format}"
                if results not in offered:
                    failures.append(f"{where}: no download {results} among {sorted(offered)}")
                    continue
                expected = open(os.path.join(shared, "expected", f"{case['name']}.{output_format}"), "rb").read()
                got = batch_session.blob_bytes(driver, offered[results])
                if got != expected:
                    failures.append(f"{where} ({output_format}): {len(got)} bytes differ from the expected "
                                    f"{len(expected)}")
            if f"{stem}-report.html" not in offered:
                failures.append(f"{where}: no report offered")
        elif offered:
            failures.append(f"{where}: output refused, yet the page offers {sorted(offered)}")
        played += 1
    assert not failures, "\n".join(failures)
    return played


def check_malformed_row(driver, folder):
    """A row short of a field is named with its line, and the rows around
    it still come out."""
    path = os.path.join(folder, "ring.csv")
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write("name;tx_power;length\nA;3;10\nB;3\nC;3;20\n")
    batch_session.run(driver, path, {"mark": ","})
    named = [m for m in batch_session.messages(driver) if m.startswith("ring.csv:3: ")]
    assert named == ["ring.csv:3: 2 fields where the header has 3"], batch_session.messages(driver)
    # Shown in Russian, like the rest of the page, file and line kept.
    shown = [m for m in batch_session.shown_messages(driver) if m.startswith("ring.csv:3: ")]
    assert shown == ["ring.csv:3: полей 2, а в заголовке 3"], batch_session.shown_messages(driver)
    offered = batch_session.downloads(driver)
    assert set(offered) == {"ring-results.csv", "ring-results.json", "ring-report.html"}, offered
    rows = batch_session.blob_bytes(driver, offered["ring-results.csv"]).decode("utf-8").splitlines()
    assert [row.split(";")[0] for row in rows[1:]] == ["A", "B", "C"], rows
    # The report is shown in the page, in a frame that may run nothing.
    frame = driver.find_element("id", "report")
    assert frame.get_attribute("src") == offered["ring-report.html"]
    assert frame.get_attribute("sandbox") == ""


def check_no_request_during_run(driver, server, shared):
    """Once the page has loaded, a run is the browser's alone: the server
    hears nothing from the start of the run to its end."""
    batch_session.choose(driver, os.path.join(shared, "inputs", "many_rows.csv"), {"mark": ","})
    before = list(server.requests)
    batch_session.start(driver)
    batch_session.wait_state(driver, "done")
    assert server.requests == before, f"requests during the run: {server.requests[len(before):]}"
    assert "many_rows-results.csv" in batch_session.downloads(driver)


def check_dropped_koi8r(driver):
    """A file dropped on the page (as from a file manager) is run like a
    chosen one; here one in KOI8-R, read with that encoding chosen."""
    text = "пролёт;tx_power\nУзел 1;5\n".encode("koi8-r")
    driver.execute_script("""
        const bytes = new Uint8Array(arguments[0]);
        const transfer = new DataTransfer();
        transfer.items.add(new File([bytes], 'кольцо.csv', {type: 'text/csv'}));
        const zone = document.getElementById('drop');
        for (const type of ['dragover', 'drop'])
          zone.dispatchEvent(new DragEvent(type, {dataTransfer: transfer, bubbles: true, cancelable: true}));
    """, list(text))
    for select, value in (("delimiter", ""), ("mark", ","), ("encoding", "KOI8-R")):
        Select(driver.find_element("id", select)).select_by_value(value)
    batch_session.start(driver)
    batch_session.wait_state(driver, "done")
    offered = batch_session.downloads(driver)
    assert "кольцо-results.csv" in offered, offered
    # The results in the input's encoding, as the program writes them.
    rows = batch_session.blob_bytes(driver, offered["кольцо-results.csv"]).decode("koi8-r").splitlines()
    assert rows[0].split(";")[0] == "пролёт" and rows[1].startswith("Узел 1;0;"), rows


def check_file_changed_after_choice(driver, folder):
    """A file changed on the disk after it was chosen is no longer the file
    the user chose: Chromium and WebKit refuse to read it, and the page says
    the run could not read it (the program's exit status 3) instead of
    breaking. Firefox reads the file on the disk as far as its size when it
    was chosen: the run is then an ordinary one, of the file as chosen (or
    of all of the changed one), with nothing broken."""
    path = os.path.join(folder, "changed.csv")
    with open(path, "w", encoding="utf-8") as f:
        f.write("span;tx_power\nA;5\n")
    batch_session.choose(driver, path, {"mark": ","})
    with open(path, "w", encoding="utf-8") as f:
        f.write("span;tx_power\nA;5\nB;6\n")
    later = os.stat(path).st_mtime + 60
    os.utime(path, (later, later))
    batch_session.start(driver)
    batch_session.wait_state(driver, "done")
    if web_session.engine() == "firefox":
        csv = batch_session.blob_bytes(driver, batch_session.downloads(driver)["changed-results.csv"])
        assert [line.split(b";")[0] for line in csv.splitlines()] in ([b"span", b"A"], [b"span", b"A", b"B"]), csv
        return
    assert batch_session.messages(driver) == ["cannot read changed.csv: I/O error"], batch_session.messages(driver)
    assert batch_session.shown_messages(driver) == ["не удалось прочитать changed.csv: ошибка ввода-вывода"], \
        batch_session.shown_messages(driver)
    assert batch_session.downloads(driver) == {}, batch_session.downloads(driver)
    status = web_session.shown_text(driver, "status")
    assert status.startswith("Расчёт не выполнен: файл не удалось прочитать."), status


def check_keyboard(driver, server, shared):
    """The page from the keyboard alone: Tab walks the controls in their
    order, Enter on Start runs the file (the options as the page offers
    them: the mark is the browser's comma), and the focus then waits at the
    results, from where Tab reaches the downloads."""
    from selenium.webdriver.common.keys import Keys

    batch_session.open_page(driver, server)
    passed = batch_session.tab_to(driver, "file")
    # The file dialog that Space opens here is the system's; the file is
    # given to the input as the dialog would.
    driver.find_element("id", "file").send_keys(os.path.join(shared, "inputs", "ordinary_links.csv"))
    assert batch_session.focused(driver) == "file", batch_session.focused(driver)
    passed += batch_session.tab_to(driver, "start")
    assert passed == ["./", "file", "delimiter", "mark", "encoding", "sheet", "xlsx", "start"], passed
    batch_session.press(driver, Keys.ENTER)
    batch_session.wait_state(driver, "done")
    assert batch_session.focused(driver) == "results-title", batch_session.focused(driver)
    batch_session.press(driver, Keys.TAB)
    link = driver.execute_script("return document.activeElement.getAttribute('download')")
    assert link == "ordinary_links-results.csv", link


def accessible_names(driver, controls):
    """The name a screen reader reads for each element of CONTROLS (ids):
    Chromium's accessibility tree, or the engine's computed label."""
    names = {}
    if web_session.engine() != "chromium":
        for element_id in controls:
            names[element_id] = driver.find_element("id", element_id).accessible_name
        return names
    tree = driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})
    for element_id in controls:
        backend = batch_session.backend_node(driver, element_id)
        node = next((n for n in tree["nodes"] if n.get("backendDOMNodeId") == backend and not n.get("ignored")), None)
        names[element_id] = node and (node.get("name") or {}).get("value")
    return names


def check_accessible_names(driver):
    """Each control the user works has a name a screen reader reads."""
    controls = ["file", "delimiter", "mark", "encoding", "sheet", "xlsx", "start", "cancel", "progress", "report"]
    names = accessible_names(driver, controls)
    missing = [element_id for element_id, name in names.items() if not name]
    assert not missing, f"controls without an accessible name: {missing} ({names})"
    assert names["start"] == "Рассчитать" and names["cancel"] == "Отменить", names
    for link in driver.find_elements("css selector", "#downloads a"):
        assert driver.execute_script("return arguments[0].innerText", link).strip(), "a download link without text"
    status = driver.find_element("id", "status")
    assert status.get_attribute("aria-live") == "polite", "the status is no live region"
    assert web_session.shown_text(driver, "status"), "the end of the run was not announced"


def check_narrow_screen(server):
    """At a phone's width the options stack, and the longest choice of a
    list does not widen the page: nothing scrolls sideways. (Each engine
    keeps a window no narrower than its own minimum, some 450 to 490 px
    here, still narrower than the old page's 583 to 592.)"""
    with web_session.browser(width=360, height=740) as driver:
        batch_session.open_page(driver, server)
        widths = driver.execute_script(
            "return [document.documentElement.scrollWidth, document.documentElement.clientWidth]")
        assert widths[0] <= widths[1], f"the page is {widths[0]} px wide in a window of {widths[1]}"


def main(site, shared):
    web_session.skip_unless_browser()
    global batch_session, Select
    import batch_session
    from selenium.webdriver.support.ui import Select

    with web_session.served(site) as server, web_session.browser() as driver, \
            tempfile.TemporaryDirectory(prefix="tessavo-batch-page-") as folder:
        batch_session.open_page(driver, server)
        batch_session.wait_batch_kept(driver)
        check_no_request_during_run(driver, server, shared)
        played = check_shared_set(driver, shared)
        check_malformed_row(driver, folder)
        check_dropped_koi8r(driver)
        check_file_changed_after_choice(driver, folder)
        check_keyboard(driver, server, shared)
        check_accessible_names(driver)
        check_narrow_screen(server)
    print(f"web.batch_page ({web_session.engine()}): {played} runs of the shared set gave the expected bytes; "
          "messages, requests and names as they should be")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
