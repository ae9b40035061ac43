#!/usr/bin/env python3
"""web.batch_cancel: a long run on the batch's page (many.html) stops at
Cancel, and the page is ready for the next run.

    /usr/bin/python3 batch_cancel_test.py SITE_DIR

A file of 10^6 generated links is run (some seconds even on a fast
machine, so that Cancel always comes in the middle of it); once the
progress bar has moved, Cancel is pressed: the page must say so, offer no
download and show no results, and then run a small file to its end.
"""

import os
import sys
import tempfile

import web_session

ROWS = 1_000_000


def write_links(path, rows):
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write("name;tx_power;rx_sensitivity;length;trunk_loss\n")
        for i in range(rows):
            out.write(f"L{i};{i % 7 - 3};-28;{i % 90 + 1},{i % 10};0,{i % 4 + 2}\n")


def main(site):
    web_session.skip_unless_browser()
    import batch_session
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait

    with web_session.served(site) as server, web_session.chromium() as driver, \
            tempfile.TemporaryDirectory(prefix="tessavo-batch-cancel-") as folder:
        long_file = os.path.join(folder, "long.csv")
        write_links(long_file, ROWS)
        small_file = os.path.join(folder, "small.csv")
        write_links(small_file, 3)

        batch_session.open_page(driver, server)
        batch_session.choose(driver, long_file, {"mark": ","})
        batch_session.start(driver)
        batch_session.wait_state(driver, "running", 10)
        # Looked at often, so that Cancel comes early in the run.
        WebDriverWait(driver, 60, poll_frequency=0.05).until(
            lambda d: d.execute_script("return document.getElementById('progress').value") > 0,
            "the progress bar never moved")
        moved = driver.execute_script("return document.getElementById('progress').value")
        assert moved < 1, f"the run ended before it could be cancelled (progress {moved})"
        rows_shown = driver.find_element(By.ID, "rows").text
        assert rows_shown, "no rows done shown beside the progress bar"

        cancel = driver.find_element(By.ID, "cancel")
        assert cancel.is_enabled()
        cancel.click()
        batch_session.wait_state(driver, "cancelled", 10)
        assert batch_session.downloads(driver) == {}, batch_session.downloads(driver)
        assert not driver.find_element(By.ID, "results").is_displayed(), "results shown after Cancel"
        assert "отмен" in driver.find_element(By.ID, "status").text.lower(), \
            driver.find_element(By.ID, "status").text
        assert not cancel.is_enabled(), "Cancel still enabled with no run"
        # The worker that was ended stays ended: nothing arrives from it.
        assert driver.execute_script("return document.getElementById('progress').value") == 0

        # Ready again: a fresh worker runs the next file to its end.
        batch_session.run(driver, small_file, {"mark": ","})
        offered = batch_session.downloads(driver)
        assert set(offered) == {"small-results.csv", "small-results.json", "small-report.html"}, offered
        rows = batch_session.blob_bytes(driver, offered["small-results.csv"]).decode("utf-8").splitlines()
        assert len(rows) == 4, rows
    print(f"web.batch_cancel: cancelled at {rows_shown}; the next run ended with its results")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
