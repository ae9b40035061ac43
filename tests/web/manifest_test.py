#!/usr/bin/env python3
"""web.manifest: the site's web manifest and what it names.

    /usr/bin/python3 manifest_test.py SITE_DIR

The manifest parses and has what an installed app shows; every icon it
names is a PNG of the size it states, square, with the 192 and 512 pixels
an install asks for; the caption bar's icon (the page's icon too) and favicon.ico
exist; the service worker keeps files that are all in the site. Then, where
chromium is there, the page served as it is must have no installability
errors from DevTools (Page.getInstallabilityErrors) and a manifest that
chromium read without errors.
"""

import json
import pathlib
import re
import sys

from PIL import Image

import web_session


def check_files(site):
    manifest = json.loads((site / "manifest.webmanifest").read_text(encoding="utf-8"))
    expected = {"name": "Tessavo калькулятор", "short_name": "Tessavo", "lang": "ru", "start_url": ".",
                "scope": ".", "display": "standalone"}
    for key, value in expected.items():
        assert manifest.get(key) == value, f"manifest {key}: {manifest.get(key)!r}, not {value!r}"
    for key in ("theme_color", "background_color"):
        assert re.fullmatch(r"#[0-9a-f]{6}", manifest.get(key, "")), f"manifest {key}: {manifest.get(key)!r}"

    sizes = set()
    for icon in manifest["icons"]:
        path = site / icon["src"]
        with Image.open(path) as image:
            stated = icon["sizes"]
            assert image.format == "PNG" and icon["type"] == "image/png", f"{path.name} is {image.format}"
            assert f"{image.width}x{image.height}" == stated, f"{path.name} is {image.size}, stated {stated}"
            assert image.width == image.height, f"{path.name} is not square"
            sizes.add(image.width)
    assert {192, 512} <= sizes, f"icon sizes {sorted(sizes)}"

    with Image.open(site / "icon-16.png") as image:
        assert image.size == (16, 16), f"icon-16.png is {image.size}"
    with Image.open(site / "favicon.ico") as image:
        assert image.format == "ICO" and (16, 16) in image.info["sizes"], "favicon.ico has no 16-pixel icon"

    worker = (site / "sw.js").read_text(encoding="utf-8")
    name = re.search(r"const CACHE = '(tessavo-[0-9a-f]{12}) ' \+ SCOPE;", worker)
    assert name, "sw.js has no cache name with a content hash"
    files = re.findall(r"'([^']+)'", re.search(r"const FILES = \[(.*?)\];", worker).group(1))
    missing = [f for f in files if f != "./" and not (site / f).is_file()]
    assert not missing, f"sw.js keeps files the site has not: {missing}"
    for needed in ("./", "classic.css", "tessavo.js", "tessavo.wasm", "icon-192.png", "icon-512.png"):
        assert needed in files, f"sw.js does not keep {needed}"


def check_installable(site):
    from selenium.webdriver.support.ui import WebDriverWait

    with web_session.served(site) as server, web_session.browser(engine="chromium") as driver:
        driver.get(server.url())
        web_session.wait_ready(driver)
        # Installability asks for the worker to control the page.
        WebDriverWait(driver, 60).until(lambda d: d.execute_script("return !!navigator.serviceWorker.controller"))
        read = driver.execute_cdp_cmd("Page.getAppManifest", {})
        assert read.get("url", "").endswith("/manifest.webmanifest"), f"manifest not found: {read.get('url')}"
        assert not read.get("errors"), f"manifest errors: {read['errors']}"
        errors = driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"]
        assert not errors, f"installability errors: {errors}"


def main(site):
    site = pathlib.Path(site)
    check_files(site)
    print("web.manifest: the manifest, its icons and the worker's files are right")
    web_session.skip_unless_browser("chromium")
    check_installable(site)
    print("web.manifest: chromium finds the page installable")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
