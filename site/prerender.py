"""Writes the window as the program draws it at start into the page.

Loads the page built from TEMPLATE in headless chromium from the site folder,
waits until the program has drawn its window (data-ready), and writes the
page again with the window's elements in place of the empty #desktop, the
page's title as the program sets it, the fields' texts as their values, the control that has the focus named in
data-focus, and the scripts given (fit_window.js, key_names.js, early_input.js) inline after it. A visitor then sees and can
read and type into the window while the program still loads; the program
adopts the elements it finds (forms/web/dom.js) and plays back what was kept
for it. Where chromium or selenium is missing the page is written as it is:
it works the same, only later.

Usage: prerender.py TEMPLATE SITE_DIR SCRIPT_JS... OUT   (the scripts in the order they run)
Run with Debian's /usr/bin/python3 (python3-selenium).
"""

import html
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts", "lib"))
import chromium  # noqa: E402  the browser and the server, shared with the tests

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


def draw(site, page_name):
    """The #desktop element of the page after the program drew it and the
    page's title then; None where no browser can be driven here."""
    if chromium.missing():
        return None
    with chromium.Server(site) as server, chromium.Chromium(lang="ru-RU", prefix="tessavo-prerender-") as browser:
        browser.driver.get(server.url(page_name))
        chromium.wait_ready(browser.driver, WAIT_SECONDS)
        return browser.driver.execute_script(SNAPSHOT)


def main(argv):
    if len(argv) < 5:
        print(__doc__, file=sys.stderr)
        return 2
    template, site, *scripts, out = argv[1:]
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
        script = "".join(open(path, encoding="utf-8").read() for path in scripts)
        page = page.replace(empty, desktop + "\n<script>\n" + script + "</script>")
        # The title the program gives the page (the application title).
        page = re.sub(r"<title>.*?</title>", lambda _: "<title>" + html.escape(title) + "</title>", page, count=1)
    with open(out, "w", encoding="utf-8") as file:
        file.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
