"""What the site's tests, its benchmark and its screenshots share: the site
served from a local server that can be stopped, and Debian's chromium driven
through selenium with a fresh profile.

Run with Debian's /usr/bin/python3 (python3-selenium). A test that finds no
chromium or no selenium ends with SKIP (77), which CTest reports as skipped.
"""

import contextlib
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading

SKIP = 77

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


def skip_unless_browser():
    """Ends the process with SKIP where the browser or selenium is missing."""
    missing = [path for path in (CHROMIUM, CHROMEDRIVER) if not os.access(path, os.X_OK)]
    try:
        import selenium  # noqa: F401
    except ImportError:
        missing.append("python3-selenium")
    if missing:
        print("skipped: missing " + ", ".join(missing))
        sys.exit(SKIP)


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    # The types a static server must give for the page to work: the module
    # compiles while it downloads only as application/wasm.
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".woff2": "font/woff2",
    }

    def log_message(self, *args):
        pass

    # Each answer, for whoever counts what the browser really fetched: the
    # path, the status and the page or worker that asked (its Referer).
    def log_request(self, code="-", size="-"):
        requests = getattr(self.server, "requests", None)
        if requests is not None:
            requests.append((self.path.split("?")[0], int(getattr(code, "value", code)),
                             self.headers.get("Referer", "")))


class SiteServer:
    """A folder served on 127.0.0.1 at a free port, from a thread, as
    python3 -m http.server serves it; stop() closes the port, so that the
    browser meets a refused connection as it would offline."""

    def __init__(self, folder):
        handler = functools.partial(_QuietHandler, directory=str(folder))
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        # (path, status, referer) of every request answered, in order.
        self.requests = self.httpd.requests = []
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path=""):
        return f"http://127.0.0.1:{self.port}/{path}"

    def stop(self):
        if self.httpd is not None:
            self.httpd.shutdown()
            self.httpd.server_close()
            self.thread.join()
            self.httpd = None


@contextlib.contextmanager
def served(folder):
    server = SiteServer(folder)
    try:
        yield server
    finally:
        server.stop()


@contextlib.contextmanager
def chromium(lang="ru-RU", width=1024, height=768, mobile=None):
    """A headless chromium with a fresh profile, its language LANG (the
    decimal mark follows it), its window WIDTH x HEIGHT; MOBILE, a dict of
    chromedriver's mobileEmulation, for a phone."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    profile = tempfile.mkdtemp(prefix="tessavo-web-")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 f"--user-data-dir={profile}", f"--accept-lang={lang}", f"--window-size={width},{height}"):
        options.add_argument(flag)
    if mobile:
        options.add_experimental_option("mobileEmulation", mobile)
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    try:
        yield driver
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


def wait_ready(driver, timeout=30):
    """Waits until the page says it is ready for input."""
    from selenium.webdriver.support.ui import WebDriverWait

    WebDriverWait(driver, timeout).until(
        lambda d: d.execute_script("return document.documentElement.dataset.ready === '1'"))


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
