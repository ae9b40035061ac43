"""The decimal mark follows the browser's language while the page runs.

The page reads the mark from navigator.language at start and again on the
window's languagechange event. Chromium changes the language it reports when
DevTools overrides its Accept-Language (Emulation.setUserAgentOverride), but
headless chromium does not fire the event for that override, so the test
fires it as the browser does when the user changes the language.

Usage: language_change_test.py SITE_FOLDER
"""

import sys

from page_session import SKIP, Browser, SiteServer, site_folder_from_arguments, skip_reason

ERROR = "Проверьте правильность введенных данных"


def switch_language(browser, language):
    agent = browser.js("return navigator.userAgent")
    browser.driver.execute_cdp_cmd("Emulation.setUserAgentOverride", {"userAgent": agent, "acceptLanguage": language})
    browser.js("dispatchEvent(new Event('languagechange'))")
    browser.settle()


def press(browser):
    """Clicks "Посчитать" and returns the text of the box it opens (closed
    again by Enter), or None, and the verdict after it."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    browser.driver.find_element("id", "Button1").click()
    browser.settle()
    box = browser.js("const t = document.querySelector('.message-box .message-text'); return t && t.textContent")
    if box is not None:
        ActionChains(browser.driver).send_keys(Keys.ENTER).perform()
        browser.settle()
    return box, browser.js("return document.getElementById('Label17').textContent")


def main():
    site = site_folder_from_arguments(sys.argv, __doc__)
    reason = skip_reason()
    if reason:
        print(f"skipped: {reason}")
        return SKIP
    failures = []

    def expect(what, got, wanted):
        print(f"{what}: {got!r}")
        if got != wanted:
            failures.append(f"{what}: {got!r}, expected {wanted!r}")

    with SiteServer(site) as server, Browser("ru-RU") as browser:
        browser.open(server.url)
        # The fields' texts at start are written with a comma: numbers under
        # Russian (the margin of 3 dB is short), no numbers under English.
        at_start = (None, "Система не работоспособна! Не хватает: 3дБ")
        expect("ru-RU at start", press(browser), at_start)
        switch_language(browser, "en-US")
        expect("after en-US", press(browser)[0], ERROR)
        switch_language(browser, "ru-RU")
        expect("back to ru-RU", press(browser), at_start)
    for failure in failures:
        print("FAILED " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
