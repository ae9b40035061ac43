"""The calculator page in a real browser, for the page's tests.

Serves the site folder from 127.0.0.1 on a free port (http.server in a
thread), starts Debian's headless chromium through chromedriver with the
language that decides the decimal mark, and loads the page until it says it
is ready for input (document.documentElement.dataset.ready === "1").

Run with Debian's /usr/bin/python3, which has selenium. A missing browser,
driver or selenium is a skip (exit code 77), not a failure.
"""

import functools
import importlib.util
import http.server
import os
import shutil
import sys
import tempfile
import threading

SKIP = 77
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# Generous, for a busy machine: what the page does at once still fails fast
# when a wait ends in the state that was expected.
WAIT_SECONDS = 20


def skip_reason():
    """Why the page cannot be driven here, or None where it can."""
    if importlib.util.find_spec("selenium") is None:
        return "selenium is missing (Debian package python3-selenium; run with /usr/bin/python3)"
    for path, package in ((CHROMIUM, "chromium"), (CHROMEDRIVER, "chromium-driver")):
        if not os.access(path, os.X_OK):
            return f"{path} is missing (Debian package {package})"
    return None


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


class SiteServer:
    """The site folder over HTTP on 127.0.0.1, for as long as the block runs."""

    def __init__(self, folder):
        if not os.path.isfile(os.path.join(folder, "index.html")):
            raise SystemExit(f"no index.html in {folder}: build the site first")
        handler = functools.partial(_QuietHandler, directory=folder)
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self._server.server_address[1]}/index.html"
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._server.shutdown()
        self._server.server_close()
        self._thread.join()


class Browser:
    """One headless chromium for many rows, its language set to `language`
    (headless chromium takes the page's language from --accept-lang only)."""

    def __init__(self, language, width=1024, height=768):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        self._profile = tempfile.mkdtemp(prefix="tessavo-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in (
            "--headless",
            "--no-sandbox",
            "--disable-gpu",
            "--disable-quic",
            "--no-first-run",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            f"--user-data-dir={self._profile}",
            f"--accept-lang={language}",
            f"--window-size={width},{height}",
        ):
            options.add_argument(argument)
        try:
            self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        except Exception:
            shutil.rmtree(self._profile, ignore_errors=True)
            raise
        self.language = language

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.driver.quit()
        shutil.rmtree(self._profile, ignore_errors=True)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def open(self, url):
        """Loads the page afresh and waits until it is ready for input."""
        from selenium.webdriver.support.ui import WebDriverWait

        self.driver.get(url)
        WebDriverWait(self.driver, WAIT_SECONDS).until(
            lambda d: d.execute_script("return document.documentElement.dataset.ready === '1'"),
            "the page never said it was ready (data-ready)",
        )

    def settle(self):
        """Waits until the page has run what the last input queued: a task
        after two animation frames, so that handlers, promises and a
        repaint that input caused are behind us."""
        self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 0)));"
        )


def site_folder_from_arguments(argv, usage):
    if len(argv) < 2:
        print(usage, file=sys.stderr)
        raise SystemExit(2)
    return os.path.abspath(argv[1])
