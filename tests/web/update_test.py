#!/usr/bin/env python3
"""web.update: a new version of the site replaces the kept one.

    /usr/bin/python3 update_test.py CMAKE SOURCE_DIR SITE_DIR

A copy of the site is visited until its service worker controls the page;
then the copy's index.html changes on the server and its worker is written
again (site/write_service_worker.cmake, as the build does). The next visit
must bring the new worker in and leave only its cache, and the visit after
it must show the new page, offline too.
"""

import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

import web_session

CACHES = "const done = arguments[0]; caches.keys().then(done, () => done(null));"


def write_worker(cmake, source, site):
    worker = (site / "sw.js").read_text(encoding="utf-8")
    files = re.findall(r"'([^']+)'", re.search(r"const FILES = \[(.*?)\];", worker).group(1))
    subprocess.run([cmake, f"-DTEMPLATE={source}/site/sw.js", f"-DSITE_DIR={site}",
                    "-DFILES=" + ",".join("index.html" if f == "./" else f for f in files),
                    "-P", f"{source}/site/write_service_worker.cmake"], check=True)


def main(cmake, source, built):
    web_session.skip_unless_browser()
    from selenium.webdriver.support.ui import WebDriverWait

    folder = pathlib.Path(tempfile.mkdtemp(prefix="tessavo-update-"))
    site = folder / "site"
    shutil.copytree(built, site)
    server = web_session.SiteServer(site)
    try:
        with web_session.browser() as driver:
            driver.get(server.url())
            web_session.wait_ready(driver)
            WebDriverWait(driver, 60).until(lambda d: d.execute_script("return !!navigator.serviceWorker.controller"))
            first = driver.execute_async_script(CACHES)
            assert len(first) == 1, f"caches after the first visit: {first}"

            page = site / "index.html"
            page.write_text(page.read_text(encoding="utf-8").replace(
                "</body>", "<p id=\"new-version\">2</p>\n</body>"), encoding="utf-8")
            write_worker(cmake, source, site)

            # The browser looks for a new worker at the visit; the new one
            # takes over and drops the old cache.
            web_session.reload(driver)
            web_session.wait_ready(driver)
            WebDriverWait(driver, 60).until(
                lambda d: (lambda keys: keys and len(keys) == 1 and keys != first)(d.execute_async_script(CACHES)))

            server.stop()
            web_session.reload(driver)
            web_session.wait_ready(driver)
            assert driver.execute_script("return !!document.getElementById('new-version')"), \
                "the new page is not shown after the update"
            text, colour = web_session.calculate(driver, "10")
            assert text.endswith("5,5дБ"), f"verdict {text!r}"
            second = driver.execute_async_script(CACHES)
    finally:
        server.stop()
        shutil.rmtree(folder, ignore_errors=True)
    print(f"web.update: the cache {first[0]!r} was replaced by {second[0]!r}; the new page shown offline")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
