#!/usr/bin/env python3
"""Takes the README's pictures of the page, in headless chromium (Debian's,
through selenium; run with /usr/bin/python3):

    /usr/bin/python3 docs/images/make_screenshots.py build/web/site [OUT_DIR]

For a desktop browser (a 1024 x 800 window) and a phone held upright (360 x 740,
device emulation at 2 device pixels a CSS pixel), the page at start and
after a calculation, in Russian: web-desktop-start.png,
web-desktop-result.png, web-phone-start.png, web-phone-result.png in
OUT_DIR (by default this folder).
"""

import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tests" / "web"))
import web_session  # noqa: E402

# A link that works: 0 dBm sent, -28 dBm needed at the receiver, 40 km at
# 0,25 dB/km and the 3 dB margin leave 15 dB to spare.
INPUTS = [("Edit2", "-28"), ("Edit3", "40")]

SHAPES = {
    "desktop": dict(width=1024, height=800),
    "phone": dict(width=360, height=740,
                  mobile={"deviceMetrics": {"width": 360, "height": 740, "pixelRatio": 2.0, "touch": True}}),
}


def type_into(driver, field_id, text):
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    field = driver.find_element("id", field_id)
    ActionChains(driver).click(field).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL) \
        .send_keys(text).perform()


def main(site, out):
    web_session.skip_unless_browser()
    from selenium.webdriver.common.action_chains import ActionChains

    out.mkdir(parents=True, exist_ok=True)
    with web_session.served(site) as server:
        for shape, options in SHAPES.items():
            with web_session.chromium(**options) as driver:
                driver.get(server.url())
                web_session.wait_ready(driver)
                driver.save_screenshot(str(out / f"web-{shape}-start.png"))
                for field_id, text in INPUTS:
                    type_into(driver, field_id, text)
                before = driver.find_element("id", "Label17").text
                ActionChains(driver).click(driver.find_element("id", "Button1")).perform()
                verdict = web_session.wait_verdict_change(driver, before)
                driver.save_screenshot(str(out / f"web-{shape}-result.png"))
                print(f"{shape}: {verdict}")
    return 0


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    here = pathlib.Path(__file__).resolve().parent
    sys.exit(main(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]) if len(sys.argv) == 3 else here))
