#!/usr/bin/env python3
"""web.single_file: the single-file page, alone in a folder and opened from
disk (file://), is ready, has the site's title and calculates as the served
page does, without loading anything beside itself.

    /usr/bin/python3 single_file_test.py SITE_DIR
"""

import html.parser
import pathlib
import re
import shutil
import sys
import tempfile

import web_session
from budget_expectations import SHORT_AT_10_KM, RED


class _References(html.parser.HTMLParser):
    """Every address the page's markup and style name, outside its scripts
    (a favicon or a font is fetched without showing in resource timing)."""

    def __init__(self):
        super().__init__()
        self.addresses = []
        self.in_style = False

    def handle_starttag(self, tag, attrs):
        self.in_style = tag == "style"
        for name, value in attrs:
            if name in ("href", "src") and value is not None:
                self.addresses.append(value)

    def handle_data(self, data):
        if self.in_style:
            self.addresses += re.findall(r"""url\(['"]?([^'")]+)""", data)


def outside_references(page):
    parser = _References()
    parser.feed(page.read_text(encoding="utf-8"))
    return [a for a in parser.addresses if not a.startswith("data:")]


def main(site):
    web_session.skip_unless_browser()
    source = pathlib.Path(site) / "single" / "tessavo.html"
    if not source.is_file():
        sys.exit(f"no {source}: build the site first")
    outside = outside_references(source)
    assert not outside, f"the single file names files beside it: {outside}"

    # A folder of its own, so that a file it might still ask for beside it
    # is not there to be found.
    folder = pathlib.Path(tempfile.mkdtemp(prefix="tessavo-single-"))
    try:
        page = folder / "tessavo.html"
        shutil.copyfile(source, page)
        with web_session.browser() as driver:
            driver.get(page.as_uri())
            web_session.wait_ready(driver)
            # The title comes from the file's name, as the site's comes from
            # its script's (tessavo.js).
            assert driver.title == "tessavo", f"title {driver.title!r}"
            fetched = driver.execute_script("""
                return performance.getEntriesByType('resource').map((e) => e.name)
                    .filter((name) => !name.startsWith('data:'));""")
            assert fetched == [], f"the single file loads {fetched}"
            # The served face, not the stand-in: the inlined fonts loaded.
            faces = driver.execute_script("""
                return [...document.fonts].filter((f) => f.status === 'loaded').map((f) => f.family);""")
            assert any("Tessavo Dialog" in face and "Stand-in" not in face for face in faces), \
                f"fonts loaded: {faces}"
            text, colour = web_session.calculate(driver, "10")
            assert (text, colour) == (SHORT_AT_10_KM, RED), f"verdict {text!r} in {colour}"
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("web.single_file: ready from file:// and calculated:", text)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
