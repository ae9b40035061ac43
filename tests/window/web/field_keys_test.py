"""The keys a field keeps for itself stay in the field.

The arrow keys move a field's caret and a blank is typed into it; they never
move the focus, although the field lies inside a group box, whose own arrow
keys walk its controls.

Usage: field_keys_test.py SITE_FOLDER
"""

import sys

from page_session import SKIP, Browser, SiteServer, site_folder_from_arguments, skip_reason


def main():
    site = site_folder_from_arguments(sys.argv, __doc__)
    reason = skip_reason()
    if reason:
        print(f"skipped: {reason}")
        return SKIP
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    with SiteServer(site) as server, Browser("ru-RU") as browser:
        browser.open(server.url)
        browser.driver.find_element("id", "Edit3").click()
        ActionChains(browser.driver).send_keys(Keys.END, "12", Keys.LEFT, Keys.LEFT, " ", Keys.UP, Keys.DOWN,
                                               Keys.RIGHT).perform()
        browser.settle()
        got = browser.js("return [document.activeElement.id, document.getElementById('Edit3').value]")
    print(f"focus and text after the keys: {got!r}")
    if got != ["Edit3", "0 12"]:
        print("FAILED: expected ['Edit3', '0 12']")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
