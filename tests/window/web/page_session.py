"""The calculator page in a real browser, for the page's tests.

Serves the site folder from 127.0.0.1 on a free port (http.server in a
thread), starts the browser engine that TESSAVO_BROWSER names (Chromium,
Firefox or WebKitGTK: scripts/lib/browsers.py) with the language that
decides the decimal mark, and loads the page until it says it is ready for
input (document.documentElement.dataset.ready === "1").

Run with Debian's /usr/bin/python3, which has selenium. A missing browser,
driver or selenium is a skip (exit code 77), not a failure.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts", "lib"))
import browsers  # noqa: E402  the engines, shared with the site's tests
import chromium  # noqa: E402  the server and the page's ready mark, shared with the site's build

SKIP = chromium.SKIP
# Generous, for a busy machine: what the page does at once still fails fast
# when a wait ends in the state that was expected.
WAIT_SECONDS = 20


def skip_reason():
    """Why the page cannot be driven here, or None where it can."""
    missing = browsers.missing()
    return f"{browsers.chosen()}: missing " + ", ".join(missing) if missing else None


class SiteServer:
    """The site folder over HTTP on 127.0.0.1, for as long as the block runs;
    `url` is its page."""

    def __init__(self, folder):
        if not os.path.isfile(os.path.join(folder, "index.html")):
            raise SystemExit(f"no index.html in {folder}: build the site first")
        self._folder = folder
        self._server = None
        self.url = None

    def __enter__(self):
        self._server = chromium.Server(self._folder)
        self.url = self._server.url("index.html")
        return self

    def __exit__(self, *exc):
        self._server.stop()


class Browser:
    """One browser of the chosen engine for many rows, its language set to
    `language`; `engine` is its name, `browser` the browsers.Browser (a
    viewport of another size, the clipboard)."""

    def __init__(self, language, width=1024, height=768):
        self.browser = browsers.Browser(lang=language, width=width, height=height)
        self.driver = self.browser.driver
        self.engine = self.browser.engine
        self.language = language

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.browser.close()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def open(self, url):
        """Loads the page afresh and waits until it is ready for input."""
        self.browser.open(url)
        chromium.wait_ready(self.driver, WAIT_SECONDS)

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
