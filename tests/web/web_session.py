"""What the site's tests, its benchmark and its screenshots share: the site
served from a local server that can be stopped, and Debian's chromium driven
through selenium with a fresh profile.

Run with Debian's /usr/bin/python3 (python3-selenium). A test that finds no
chromium or no selenium ends with SKIP (77), which CTest reports as skipped.
"""

import contextlib
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
import chromium as _chromium  # noqa: E402  the browser and the server, shared with the build and the benchmarks

SKIP = _chromium.SKIP
CHROMIUM = _chromium.CHROMIUM
CHROMEDRIVER = _chromium.CHROMEDRIVER
_QuietHandler = _chromium.QuietHandler
# A folder served on 127.0.0.1 at a free port; stop() closes the port, so
# that the browser meets a refused connection as it would offline. Also a
# with block: served(folder).
SiteServer = served = _chromium.Server


def skip_unless_browser():
    """Ends the process with SKIP where the browser or selenium is missing."""
    missing = _chromium.missing()
    if missing:
        print("skipped: missing " + ", ".join(missing))
        sys.exit(SKIP)


@contextlib.contextmanager
def chromium(lang="ru-RU", width=1024, height=768, mobile=None):
    """A headless chromium with a fresh profile, its language LANG (the
    decimal mark follows it), its window WIDTH x HEIGHT; MOBILE, a dict of
    chromedriver's mobileEmulation, for a phone."""
    with _chromium.Chromium(lang=lang, width=width, height=height, mobile=mobile, prefix="tessavo-web-") as browser:
        yield browser.driver


def wait_ready(driver, timeout=30):
    """Waits until the page says it is ready for input."""
    _chromium.wait_ready(driver, timeout)


def wait_verdict_change(driver, before, timeout=10):
    """Waits until the verdict label's text differs from BEFORE; returns it."""
    from selenium.webdriver.support.ui import WebDriverWait

    WebDriverWait(driver, timeout).until(
        lambda d: d.find_element("id", "Label17").text != before)
    return driver.find_element("id", "Label17").text


def calculate(driver, edit3):
    """Types EDIT3 into Edit3 as a user does (a click, select all, the
    keys), presses Button1 with the mouse, and returns the verdict's text and
    colour once it has changed."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    field = driver.find_element("id", "Edit3")
    before = driver.find_element("id", "Label17").text
    ActionChains(driver).click(field).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL) \
        .send_keys(edit3).perform()
    ActionChains(driver).click(driver.find_element("id", "Button1")).perform()
    text = wait_verdict_change(driver, before)
    colour = driver.execute_script("return getComputedStyle(document.getElementById('Label17')).color")
    return text, colour
