"""Writes the window as the program draws it at start into the page.

Loads the page built from TEMPLATE in headless chromium from the site folder,
waits until the program has drawn its window (data-ready), and writes the
page again with the window's elements in place of the empty #desktop, the
page's title as the program sets it, the fields' texts as their values, the control that has the focus named in
data-focus, and fit_window.js and early_input.js inline after it. A visitor then sees and can
read and type into the window while the program still loads; the program
adopts the elements it finds (forms/web/dom.js) and plays back what was kept
for it. Where chromium or selenium is missing the page is written as it is:
it works the same, only later.

Usage: prerender.py TEMPLATE SITE_DIR FIT_WINDOW_JS EARLY_INPUT_JS OUT
Run with Debian's /usr/bin/python3 (python3-selenium).
"""

import functools
import html
import http.server
import os
import re
import shutil
import sys
import tempfile
import threading

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
WAIT_SECONDS = 60

# The page's own elements as the program left them, its texts and checks in
# attributes, so that the HTML says what the properties said.
SNAPSHOT = """
const desktop = document.getElementById('desktop').cloneNode(true);
for (const field of document.querySelectorAll('#desktop input')) {
  desktop.querySelector('#' + field.id).setAttribute('value', field.value);
}
const focused = document.activeElement;
if (focused && focused.id && desktop.querySelector('#' + focused.id)) desktop.setAttribute('data-focus', focused.id);
return [desktop.outerHTML, document.title];
"""


class _Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm"}

    def log_message(self, *args):
        pass


def draw(site, page_name):
    """The #desktop element of the page after the program drew it and the
    page's title then; None where no browser can be driven here."""
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        from selenium.webdriver.support.ui import WebDriverWait
    except ImportError:
        return None
    if not (os.access(CHROMIUM, os.X_OK) and os.access(CHROMEDRIVER, os.X_OK)):
        return None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(_Quiet, directory=site))
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    profile = tempfile.mkdtemp(prefix="tessavo-prerender-")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--accept-lang=ru-RU", f"--user-data-dir={profile}", "--window-size=1024,768"):
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    try:
        driver.get(f"http://127.0.0.1:{server.server_address[1]}/{page_name}")
        WebDriverWait(driver, WAIT_SECONDS).until(
            lambda d: d.execute_script("return document.documentElement.dataset.ready === '1'"))
        return driver.execute_script(SNAPSHOT)
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
        server.shutdown()
        server.server_close()


def main(argv):
    if len(argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    template, site, fit_window, early_input, out = argv[1:]
    page = open(template, encoding="utf-8").read()
    empty = '<div id="desktop"></div>'
    if page.count(empty) != 1:
        print(f"prerender.py: {template} has no single {empty}", file=sys.stderr)
        return 1
    # The template served beside the site's files, under a name of its own.
    draft = ".prerender.html"
    shutil.copyfile(template, os.path.join(site, draft))
    try:
        drawn = draw(site, draft)
    finally:
        os.remove(os.path.join(site, draft))
    if drawn is None:
        print("prerender.py: no chromium and selenium here; the page gets its window when the program runs")
    else:
        desktop, title = drawn
        script = "".join(open(path, encoding="utf-8").read() for path in (fit_window, early_input))
        page = page.replace(empty, desktop + "\n<script>\n" + script + "</script>")
        # The title the program gives the page (the application title).
        page = re.sub(r"<title>.*?</title>", lambda _: "<title>" + html.escape(title) + "</title>", page, count=1)
    with open(out, "w", encoding="utf-8") as file:
        file.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
