"""Debian's headless chromium, driven through chromedriver (python3-selenium),
and a folder served to it from 127.0.0.1: what the site's build, its tests,
the report's test and the benchmarks share. Run with Debian's
/usr/bin/python3, which has selenium; import this file by its path:

    sys.path.insert(0, os.path.join(ROOT, "scripts", "lib"))
    import chromium

    with chromium.Server(folder) as server, chromium.Chromium(lang="ru-RU") as browser:
        browser.driver.get(server.url("index.html"))

Each browser starts with a profile of its own, made for it and removed
after it, so that no cache, service worker or setting passes from one run
to the next. DevTools is reached through the driver (execute_cdp_cmd).
"""

import functools
import http.server
import importlib.util
import os
import shutil
import sys
import tempfile
import threading

SKIP = 77  # the exit code CTest counts as skipped (SKIP_RETURN_CODE)

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"

# What a browser needs on a build machine or in a container: no display, no
# sandbox (the build may run as root), no GPU; and no traffic of its own
# (component updates, sync, QUIC probes, the first-run pages), so that it
# reaches only what a test serves it and starts the same each time.
FLAGS = (
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
)


def missing():
    """What is missing here to drive the browser, each with its Debian
    package; an empty list where nothing is."""
    absent = []
    if importlib.util.find_spec("selenium") is None:
        absent.append("selenium (Debian package python3-selenium; run with /usr/bin/python3)")
    for path, package in ((CHROMIUM, "chromium"), (CHROMEDRIVER, "chromium-driver")):
        if not os.access(path, os.X_OK):
            absent.append(f"{path} (Debian package {package})")
    return absent


def arguments(profile, lang=None, width=1024, height=768, extra=()):
    """The command line: FLAGS, the fresh PROFILE folder, the language LANG
    (headless chromium takes the page's language from --accept-lang only),
    the window's size, then EXTRA."""
    result = [*FLAGS, f"--user-data-dir={profile}"]
    if lang:
        result.append(f"--accept-lang={lang}")
    if width and height:
        result.append(f"--window-size={width},{height}")
    return result + list(extra)


class Chromium:
    """One headless chromium through chromedriver, in a profile of its own:
    `driver` is selenium's. LANG sets the page's languages; MOBILE, a dict of
    chromedriver's mobileEmulation, makes it a phone; EXTRA are more command
    line arguments; PAGE_LOAD_STRATEGY is WebDriver's ("none": get() returns
    at once). Quit with close() or at the end of a with block."""

    def __init__(self, lang=None, width=1024, height=768, extra=(), mobile=None, page_load_strategy=None,
                 prefix="tessavo-chromium-"):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        self.profile = tempfile.mkdtemp(prefix=prefix)
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for argument in arguments(self.profile, lang, width, height, extra):
            options.add_argument(argument)
        if mobile:
            options.add_experimental_option("mobileEmulation", mobile)
        if page_load_strategy:
            options.page_load_strategy = page_load_strategy
        try:
            self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        except BaseException:
            shutil.rmtree(self.profile, ignore_errors=True)
            raise

    def close(self):
        if self.driver is not None:
            try:
                self.driver.quit()
            finally:
                self.driver = None
                shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def wait_ready(driver, timeout=30, message="the page never said it was ready (data-ready)"):
    """Waits until the calculator's page says it is ready for input:
    document.documentElement.dataset.ready === "1"."""
    from selenium.webdriver.support.ui import WebDriverWait

    WebDriverWait(driver, timeout).until(
        lambda d: d.execute_script("return document.documentElement.dataset.ready === '1'"), message)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """A static file server that logs nothing but keeps, on its server's
    `requests` list where there is one, what each request was answered."""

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


class _HttpServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A browser that quits while an answer is still on its way (the
        # service worker fetching the site for its cache) is no fault of
        # the server's; anything else is shown as before.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)


class Server:
    """FOLDER served on 127.0.0.1 at a free port, from a thread, with HANDLER
    (a QuietHandler by default); stop() closes the port, so that the browser
    then meets a refused connection, as it would offline."""

    def __init__(self, folder, handler=QuietHandler):
        self.httpd = _HttpServer(("127.0.0.1", 0), functools.partial(handler, directory=str(folder)))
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

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
