#!/usr/bin/env python3
"""web.batch_offline: the batch's page, once visited, runs with the server
gone; the calculator's first visit downloads nothing of the batch.

    /usr/bin/python3 batch_offline_test.py SITE_DIR

A fresh browser opens the calculator and waits for the service worker to
take the page: no file of the batch may have been asked for. The link
beneath the window leads to many.html; once the worker keeps its files,
the server is stopped, the page reloaded, and a file run to its end.
"""

import os
import sys
import tempfile

import web_session

BATCH_FILES = ("many.html", "many.js", "batch_worker.js", "batch_worker.wasm")


def main(site):
    web_session.skip_unless_browser()
    import batch_session
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait

    server = web_session.SiteServer(site)
    try:
        with web_session.browser() as driver, tempfile.TemporaryDirectory(prefix="tessavo-batch-off-") as folder:
            driver.get(server.url())
            web_session.wait_ready(driver)
            WebDriverWait(driver, 60).until(lambda d: d.execute_script("return !!navigator.serviceWorker.controller"))
            asked = [path for path, _, _ in server.requests if path.lstrip("/") in BATCH_FILES]
            assert not asked, f"the calculator's first visit asked for {asked}"

            driver.find_element(By.LINK_TEXT, "Расчёт многих линий из файла CSV").click()
            WebDriverWait(driver, 60).until(
                lambda d: d.execute_script("return document.body.dataset.state") == "idle")
            batch_session.wait_batch_kept(driver)

            server.stop()
            web_session.reload(driver)
            WebDriverWait(driver, 60).until(
                lambda d: d.execute_script("return document.body.dataset.state") == "idle",
                "the page did not load its worker offline")
            path = os.path.join(folder, "ring.csv")
            with open(path, "w", encoding="utf-8", newline="") as out:
                out.write("name;tx_power;length\nA;3;10\nB;3;20\n")
            batch_session.run(driver, path, {"mark": ","})
            offered = batch_session.downloads(driver)
            assert set(offered) == {"ring-results.csv", "ring-results.json", "ring-report.html"}, offered
            rows = batch_session.blob_bytes(driver, offered["ring-results.csv"]).decode("utf-8").splitlines()
            assert [row.split(";")[0] for row in rows] == ["name", "A", "B"], rows
    finally:
        server.stop()
    print("web.batch_offline: the calculator's first visit left the batch alone; the batch ran offline")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
