#!/usr/bin/env python3
"""web.offline: the page, loaded once from a server, opens and calculates
with the server gone.

    /usr/bin/python3 offline_test.py SITE_DIR

The first load registers the service worker; once it controls the page,
the server is stopped (its port closed, as when the network is gone), the
page is reloaded, and a length typed into Edit3 must give the budget's
verdict after a press of Button1; the page is there by its other name
(index.html) too.
"""

import sys

import web_session
from budget_expectations import SHORT_AT_10_KM, RED


def main(site):
    web_session.skip_unless_browser()
    from selenium.webdriver.support.ui import WebDriverWait

    server = web_session.SiteServer(site)
    try:
        with web_session.browser() as driver:
            driver.get(server.url())
            web_session.wait_ready(driver)
            # The worker takes the page over when it has cached every file
            # (it claims the open pages on activation).
            WebDriverWait(driver, 60).until(
                lambda d: d.execute_script("return !!navigator.serviceWorker.controller"))

            server.stop()
            # Offline indeed: a file the worker does not hold is refused.
            refused = driver.execute_async_script("""
                const done = arguments[0];
                fetch('not-cached.txt', {cache: 'no-store'}).then(() => done(false), () => done(true));""")
            assert refused, "the server still answers after it was stopped"

            web_session.reload(driver)
            web_session.wait_ready(driver)
            assert driver.execute_script("return !!navigator.serviceWorker.controller"), \
                "the reloaded page is not the worker's"
            text, colour = web_session.calculate(driver, "10")
            assert (text, colour) == (SHORT_AT_10_KM, RED), f"offline verdict {text!r} in {colour}"

            # The page's other name, kept once under the site's root.
            driver.get(server.url("index.html"))
            web_session.wait_ready(driver)
    finally:
        server.stop()
    print("web.offline: the page reloaded with the server stopped and calculated:", text)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
