"""What the site's tests, its benchmark and its screenshots share: the site
served from a local server that can be stopped, and a browser driven through
selenium with a fresh profile: the engine that TESSAVO_BROWSER names
(Chromium where it is unset; scripts/lib/browsers.py).

Run with Debian's /usr/bin/python3 (python3-selenium). A test that finds no
browser or no selenium ends with SKIP (77), which CTest reports as skipped.
"""

import contextlib
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib"))
import browsers as _browsers  # noqa: E402  the engines
import chromium as _chromium  # noqa: E402  the server, shared with the build and the benchmarks

SKIP = _chromium.SKIP
CHROMIUM = _chromium.CHROMIUM
CHROMEDRIVER = _chromium.CHROMEDRIVER
_QuietHandler = _chromium.QuietHandler
# A folder served on 127.0.0.1 at a free port; stop() closes the port, so
# that the browser meets a refused connection as it would offline. Also a
# with block: served(folder).
SiteServer = served = _chromium.Server


def engine():
    """The engine the tests drive: chromium, firefox or webkit."""
    return _browsers.chosen()


def skip_unless_browser(engine=None):
    """Ends the process with SKIP where the browser ENGINE (the chosen one by
    default) or selenium is missing."""
    _browsers.skip_unless_available(engine)


@contextlib.contextmanager
def browser(lang="ru-RU", width=1024, height=768, mobile=None, engine=None, page_load_strategy=None):
    """A browser of ENGINE (the chosen one by default) with a fresh profile,
    its language LANG (the decimal mark follows it), its window WIDTH x
    HEIGHT; MOBILE, a dict of chromedriver's mobileEmulation, for a phone
    (Chromium only); PAGE_LOAD_STRATEGY WebDriver's ("none": get() returns
    without waiting for the page to load)."""
    with _browsers.Browser(engine, lang=lang, width=width, height=height, mobile=mobile,
                           page_load_strategy=page_load_strategy, prefix="tessavo-web-") as opened:
        yield opened.driver


def wait_ready(driver, timeout=30):
    """Waits until the page says it is ready for input."""
    _chromium.wait_ready(driver, timeout)


def reload(driver, timeout=30):
    """Reloads the page as the user's reload does (F5), through the service
    worker: Firefox's Marionette reloads past it, as a forced reload would.
    Returns once the new page has begun."""
    from selenium.common.exceptions import WebDriverException
    from selenium.webdriver.support.ui import WebDriverWait

    driver.execute_script("window.tessavoBeforeReload = true; setTimeout(() => location.reload(), 0);")

    def reloaded(d):
        try:
            return d.execute_script("return !window.tessavoBeforeReload && document.readyState !== 'loading'")
        except WebDriverException:
            return False  # between the two pages
    WebDriverWait(driver, timeout).until(reloaded, "the page never reloaded")


def shown_text(driver, element_id):
    """The text the element #ELEMENT_ID shows, read in the page (WebKit's
    WebDriver gives the labels' text as empty)."""
    return driver.execute_script("return document.getElementById(arguments[0]).innerText", element_id)


def wait_verdict_change(driver, before, timeout=10):
    """Waits until the verdict label's text differs from BEFORE; returns it."""
    from selenium.webdriver.support.ui import WebDriverWait

    WebDriverWait(driver, timeout).until(
        lambda d: shown_text(d, "Label17") != before)
    return shown_text(driver, "Label17")


def calculate(driver, edit3):
    """Types EDIT3 into Edit3 as a user does (a click, select all, the
    keys), presses Button1 with the mouse, and returns the verdict's text and
    colour once it has changed."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    field = driver.find_element("id", "Edit3")
    before = shown_text(driver, "Label17")
    ActionChains(driver).click(field).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL) \
        .send_keys(edit3).perform()
    ActionChains(driver).click(driver.find_element("id", "Button1")).perform()
    text = wait_verdict_change(driver, before)
    colour = driver.execute_script("return getComputedStyle(document.getElementById('Label17')).color")
    return text, colour
