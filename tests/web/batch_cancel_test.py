#!/usr/bin/env python3
"""web.batch_cancel: a long run on the batch's page (many.html), started
and cancelled from the keyboard, is announced to a screen reader as it
goes, stops at Cancel, and the page is ready for the next run.

    /usr/bin/python3 batch_cancel_test.py SITE_DIR

A file of 10^6 generated links is run (some seconds even on a fast
machine, so that Cancel always comes in the middle of it); once the
progress bar has moved and the live region has told of the rows done,
Cancel is pressed: the page must say so, offer no download and show no
results, and then run a small file to its end. Every text the live region
takes is recorded (a MutationObserver): what a screen reader is given to
read, in its order, is the run begun, the rows done, the cancel; then the
small file begun and ended.
"""

import os
import re
import sys
import tempfile

import web_session

ROWS = 1_000_000


def write_links(path, rows):
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write("name;tx_power;rx_sensitivity;length;trunk_loss\n")
        for i in range(rows):
            out.write(f"L{i};{i % 7 - 3};-28;{i % 90 + 1},{i % 10};0,{i % 4 + 2}\n")


# Records each text the live region takes, in order.
RECORD_ANNOUNCEMENTS = """
window.__announced = [];
const status = document.getElementById('status');
new MutationObserver(() => window.__announced.push(status.textContent))
    .observe(status, {childList: true, characterData: true, subtree: true});
"""


def announced(driver):
    return driver.execute_script("return window.__announced")


def check_live_region(driver):
    """The status is a polite live region in the accessibility tree, the
    tree a screen reader reads."""
    import batch_session

    backend = batch_session.backend_node(driver, "status")
    nodes = driver.execute_cdp_cmd("Accessibility.getPartialAXTree",
                                   {"backendNodeId": backend, "fetchRelatives": False})["nodes"]
    node = next(n for n in nodes if n.get("backendDOMNodeId") == backend)
    properties = {p["name"]: p["value"].get("value") for p in node.get("properties", [])}
    assert node["role"]["value"] == "status" and properties.get("live") == "polite", (node["role"], properties)


def main(site):
    web_session.skip_unless_browser()
    import batch_session
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait

    with web_session.served(site) as server, web_session.browser() as driver, \
            tempfile.TemporaryDirectory(prefix="tessavo-batch-cancel-") as folder:
        long_file = os.path.join(folder, "long.csv")
        write_links(long_file, ROWS)
        small_file = os.path.join(folder, "small.csv")
        write_links(small_file, 3)

        batch_session.open_page(driver, server)
        check_live_region(driver)
        driver.execute_script(RECORD_ANNOUNCEMENTS)
        batch_session.choose(driver, long_file, {"mark": ","})
        # By the keyboard alone: Tab to Start and Enter; the focus then waits
        # on Cancel, where Enter stops the run.
        driver.execute_script("document.activeElement.blur()")
        batch_session.tab_to(driver, "start")
        batch_session.press(driver, Keys.ENTER)
        batch_session.wait_state(driver, "running", 10)
        assert batch_session.focused(driver) == "cancel", batch_session.focused(driver)
        # Looked at often, so that Cancel comes early in the run.
        WebDriverWait(driver, 60, poll_frequency=0.05).until(
            lambda d: d.execute_script("return document.getElementById('progress').value") > 0,
            "the progress bar never moved")
        assert driver.find_element(By.ID, "rows").text, "no rows done shown beside the progress bar"
        # The rows done are told to the screen reader while the run goes on.
        progress_told = re.compile(r"^Идёт расчёт: [\d\u00a0 ]+ строк[аи]?…$")
        WebDriverWait(driver, 60, poll_frequency=0.05).until(
            lambda d: any(progress_told.match(text) for text in announced(d))
            or d.execute_script("return document.body.dataset.state") != "running",
            "the live region never told of the rows done")
        moved = driver.execute_script("return document.getElementById('progress').value")
        assert moved < 1, f"the run ended before it could be cancelled (progress {moved}); told: {announced(driver)}"
        rows_shown = driver.find_element(By.ID, "rows").text

        cancel = driver.find_element(By.ID, "cancel")
        assert cancel.is_enabled()
        assert batch_session.focused(driver) == "cancel", batch_session.focused(driver)
        batch_session.press(driver, Keys.ENTER)
        batch_session.wait_state(driver, "cancelled", 10)
        assert batch_session.focused(driver) == "start", batch_session.focused(driver)
        assert batch_session.downloads(driver) == {}, batch_session.downloads(driver)
        assert not driver.find_element(By.ID, "results").is_displayed(), "results shown after Cancel"
        assert "отмен" in driver.find_element(By.ID, "status").text.lower(), \
            driver.find_element(By.ID, "status").text
        assert not cancel.is_enabled(), "Cancel still enabled with no run"
        # The worker that was ended stays ended: nothing arrives from it.
        assert driver.execute_script("return document.getElementById('progress').value") == 0

        long_told = announced(driver)
        assert long_told[0] == "Идёт расчёт файла long.csv…", long_told
        assert any(progress_told.match(text) for text in long_told[1:-1]), long_told
        assert long_told[-1] == "Расчёт отменён.", long_told

        # Ready again: a fresh worker runs the next file to its end.
        driver.execute_script("window.__announced = [];")
        batch_session.run(driver, small_file, {"mark": ","})
        small_told = announced(driver)
        assert small_told == ["Идёт расчёт файла small.csv…", "Готово: все линии рассчитаны."], small_told
        offered = batch_session.downloads(driver)
        assert set(offered) == {"small-results.csv", "small-results.json", "small-report.html"}, offered
        rows = batch_session.blob_bytes(driver, offered["small-results.csv"]).decode("utf-8").splitlines()
        assert len(rows) == 4, rows
    told = [text for text in long_told if progress_told.match(text)]
    print(f"web.batch_cancel: told {told}, cancelled at {rows_shown}; the next run ended with its results")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
