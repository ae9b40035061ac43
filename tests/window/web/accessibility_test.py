#!/usr/bin/python3
"""What a screen reader learns of the calculator page, read from the tree
that the browser hands the platform's screen reader: Chromium's own
accessibility tree through DevTools (Accessibility.getFullAXTree), and
in Firefox and WebKitGTK the tree on the AT-SPI accessibility bus of a D-Bus
session of the test's own (accessibility_tree.py), in the engine that
TESSAVO_BROWSER names.

    accessibility_test.py SITE_FOLDER WINDOW_CASES_JSON

Checks, in a ru-RU session: every field and result label of the table's
SpokenAtStart rows has the row's name and value; the radio buttons are radios
with their checked state as at start; the calculate button is a button; the
verdict label is a live region (role status, live polite) whose text after
a press is the verdict, with each result label's value following the
press. Exit code 0 when all hold, 1 otherwise, 77 where the browser, its
driver, selenium or (Firefox, WebKit) the accessibility bus's programs or
python3-gi with AT-SPI's typelib are missing.

The same command in every engine: the test starts the buses (and Firefox's
X screen) itself, so no wrapper is needed around it.
"""

import contextlib
import json
import os
import signal
import sys
import time

import accessibility_tree
import page_session

USAGE = "accessibility_test.py SITE_FOLDER WINDOW_CASES_JSON"


class Browser(page_session.Browser):
    """page_session's browser, started with OPTIONS more for browsers.Browser
    (those that make it hand its tree to the platform)."""

    def __init__(self, language, **options):
        self.browser = page_session.browsers.Browser(lang=language, **options)
        self.driver = self.browser.driver
        self.engine = self.browser.engine
        self.language = language


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "lib"))
import checks  # noqa: E402


class Checks(checks.Checks):
    """Each control's facts as named checks; `failures` repeated at the end."""

    @property
    def played(self):
        return self.count

    def expect(self, tag, what, actual, expected):
        return super().expect(f"{tag}: {what}", actual, expected)


def main(argv):
    site = page_session.site_folder_from_arguments(argv, USAGE)
    if len(argv) != 3:
        print(USAGE, file=sys.stderr)
        return 2
    engine = page_session.browsers.chosen()
    absent = accessibility_tree.missing(engine)
    reason = page_session.skip_reason() or (f"{engine}: missing " + ", ".join(absent) if absent else None)
    if reason:
        print(f"skipped: {reason}")
        return page_session.SKIP
    with open(argv[2], encoding="utf-8") as file:
        cases = json.load(file)
    names = cases["names"]
    verdict = names["verdict_label"]
    button = names["calculate_button"]
    radios = [b["name"] for b in cases["boxes"] if b["kind"] == "radio_button"]
    spoken = cases["spoken_at_start"]
    ids = [s["control"] for s in spoken] + radios + [button, verdict]

    # What the tree must say, as (element, what, expected): WHAT is the
    # tree's method that reads it.
    at_start = []
    for row in spoken:
        control = row["control"]
        at_start += [(control, "name", row["name"]), (control, "value", row["value"])]
        if control.startswith("Edit"):
            at_start.append((control, "role", "textbox"))
    for radio in radios:
        at_start += [(radio, "role", "radio"),
                     (radio, "checked", "true" if radio in cases["start"]["checked"] else "false")]
    at_start += [(button, "role", "button"), (button, "name", cases["start"]["captions"][button]),
                 (verdict, "role", "status"), (verdict, "live", "polite")]
    # A press over the texts of a link that works: the results' values
    # and the verdict's text as the tree has them afterwards.
    press = next(c for c in cases["budget_cases"] if c["tag"] == "operable")
    after_press = [(label, "value", text) for label, text in zip(names["result_labels"], press["rows"])]
    after_press += [(verdict, "text", press["verdict"]), (verdict, "role", "status")]

    checks = Checks()
    began = time.monotonic()
    # Stopped from outside (timeout, CTest), the blocks below still end the
    # browser, its screen and the buses they started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))

    def holds(expected):
        return lambda tree: all(getattr(tree, what)(element) == value for element, what, value in expected)

    def check(tree, expected, suffix=""):
        for element, what, value in expected:
            checks.expect(element + suffix, what, getattr(tree, what)(element), value)

    with contextlib.ExitStack() as stack:
        server = stack.enter_context(page_session.SiteServer(site))
        options = stack.enter_context(accessibility_tree.platform_session(engine))
        browser = stack.enter_context(Browser("ru-RU", **options))
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys

        driver = browser.driver
        browser.open(server.url)
        reader = stack.enter_context(contextlib.closing(accessibility_tree.reader(engine, driver, server.url)))
        tree = reader.until(ids, holds(at_start), page_session.WAIT_SECONDS)
        check(tree, at_start)

        chain = ActionChains(driver, duration=0)
        for control, text in press["inputs"]:
            chain.move_to_element(driver.find_element(By.ID, control)).click()
            chain.key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL).send_keys(text)
        chain.move_to_element(driver.find_element(By.ID, button)).click()
        chain.perform()
        browser.settle()
        tree = reader.until(ids, holds(after_press), page_session.WAIT_SECONDS)
        check(tree, after_press, " after a press")

    for failure in checks.failures:
        print(failure)
    print(f"accessibility in {engine} ({reader.source}): {checks.played} checks, {len(checks.failures)} failed, "
          f"{time.monotonic() - began:.1f} s")
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
