#!/usr/bin/env python3
"""web.marionette: selenium's webdriver.Remote drives Firefox ESR through
scripts/lib/marionette.py as it drives chromium through chromedriver.

    /usr/bin/python3 marionette_test.py

A small page served from 127.0.0.1 is driven through every kind of
command the site's tests send, each checked where the passing on to
Marionette can go wrong: results wrapped or not, elements going both ways,
errors becoming selenium's exceptions, parameters named as Marionette names
them, text that is not ASCII, the prefs of the profile. Then a Firefox that
does not start, or never opens its port, must fail clearly and leave
nothing behind. Ends with 77 (skipped) where firefox-esr or selenium is
missing.
"""

import glob
import io
import os
import pathlib
import sys
import tempfile
import time
import traceback

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts" / "lib"))
import chromium  # noqa: E402  the static server
import marionette  # noqa: E402

LANG = "ru-RU"
WIDTH, HEIGHT = 1024, 768
SWATCH = (200, 30, 60)

PAGE = """<!doctype html>
<meta charset="utf-8">
<title>Проба: страница</title>
<style>
  body { margin: 60px 0 0 0; }
  #swatch { position: fixed; left: 0; top: 0; width: 40px; height: 40px; background: rgb(200, 30, 60); }
  #target { position: absolute; left: 300px; top: 200px; width: 120px; height: 40px; }
</style>
<div id="swatch"></div>
<p id="greeting" style="color: rgb(10, 20, 30)">Привет, мир</p>
<form id="form"><input id="a" value="исходное"><input id="b"><input id="c"></form>
<button id="target" type="button">Жми</button>
<div id="switch" role="switch" aria-checked="false" aria-label="Звук" tabindex="0"></div>
<div id="hidden" hidden>скрыто</div>
<input id="file" type="file">
<button id="copy" type="button">Копировать</button>
<iframe id="frame" srcdoc="<p id='inner'>внутри</p>"></iframe>
<div style="height: 3000px">a page taller than its window</div>
<script>
  window.keys = [];
  window.pointer = [];
  for (const type of ["keydown", "keyup"])
    addEventListener(type, e => keys.push({type, key: e.key, shift: e.shiftKey, target: e.target.id}), true);
  for (const type of ["mousedown", "mouseup", "click", "dblclick"])
    addEventListener(type, e => pointer.push({type, x: e.clientX, y: e.clientY, target: e.target.id,
                                              trusted: e.isTrusted}), true);
  document.getElementById("copy").onclick = () => navigator.clipboard.writeText("скопировано")
    .then(() => document.title = "copied", e => document.title = "not copied: " + e);
  function download(name, text) {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([text], {type: "text/csv"}));
    a.download = name;
    document.body.append(a);
    a.click();
  }
</script>
"""

SECOND = '<!doctype html><meta charset="utf-8"><title>Вторая</title><p id="second">вторая</p>'
WORKER = "self.addEventListener('fetch', () => {});"


def wait_for(condition, what, timeout=20):
    """Returns CONDITION() once it is true; fails after TIMEOUT seconds."""
    deadline = time.monotonic() + timeout
    while not (value := condition()):
        assert time.monotonic() < deadline, f"never happened: {what}"
        time.sleep(0.05)
    return value


def events(driver, name):
    return driver.execute_script(f"const got = window.{name}; window.{name} = []; return got")


def check_navigation(driver, server):
    driver.get(server.url("index.html"))
    assert driver.title == "Проба: страница", driver.title
    assert driver.current_url == server.url("index.html"), driver.current_url
    assert "Привет, мир" in driver.page_source
    driver.get(server.url("second.html"))
    assert driver.title == "Вторая", driver.title
    driver.back()
    assert driver.current_url == server.url("index.html"), driver.current_url
    driver.execute_script("window.marker = 1")
    driver.refresh()
    assert driver.execute_script("return window.marker") is None, "refresh kept the page"


def check_scripts(driver, server):
    from selenium.common.exceptions import JavascriptException, TimeoutException

    a = driver.find_element("id", "a")
    assert driver.execute_script("return arguments[0] === document.getElementById('a')", a) is True
    assert driver.execute_script("return arguments[0].nextElementSibling", a).get_attribute("id") == "b"
    ids = [e.get_attribute("id") for e in driver.execute_script("return document.querySelectorAll('form input')")]
    assert ids == ["a", "b", "c"], ids
    # A result that looks like Marionette's own wrapping stays as it is.
    for value in ({"value": 1}, [], None, "строка", 2.5, {"a": [1, {"value": None}]}):
        got = driver.execute_script("return arguments[0]", value)
        assert got == value, f"{value!r} came back as {got!r}"

    driver.set_script_timeout(5)
    assert driver.timeouts.script == 5, driver.timeouts.script
    got = driver.execute_async_script(
        "const [n, done] = arguments; setTimeout(() => done(n * 2), 50)", 21)
    assert got == 42, got
    driver.set_script_timeout(0.5)
    try:
        driver.execute_async_script("/* never calls back */")
        raise AssertionError("an async script that never answers did not time out")
    except TimeoutException:
        pass
    driver.set_script_timeout(30)

    try:
        driver.execute_script("throw new Error('бум')")
        raise AssertionError("a script's error raised nothing")
    except JavascriptException as e:
        assert "бум" in e.msg, e.msg


def check_finding(driver, server):
    from selenium.common.exceptions import NoSuchElementException
    from selenium.webdriver.common.by import By

    assert len(driver.find_elements(By.CSS_SELECTOR, "form input")) == 3
    assert driver.find_elements(By.CSS_SELECTOR, ".none") == []
    form = driver.find_element(By.ID, "form")
    assert [e.get_attribute("id") for e in form.find_elements(By.CSS_SELECTOR, "input")] == ["a", "b", "c"]
    assert form.find_element(By.CSS_SELECTOR, "input:last-child").get_attribute("id") == "c"
    for find in (lambda: driver.find_element(By.ID, "nope"), lambda: form.find_element(By.ID, "target")):
        try:
            find()
            raise AssertionError("a missing element was found")
        except NoSuchElementException:
            pass

    # An implicit wait finds what comes later.
    driver.implicitly_wait(10)
    driver.execute_script("setTimeout(() => document.body.insertAdjacentHTML('beforeend', "
                          "'<b id=late>поздно</b>'), 200)")
    assert driver.find_element(By.ID, "late").text == "поздно"
    driver.implicitly_wait(0)


def check_element(driver, server):
    greeting = driver.find_element("id", "greeting")
    a = driver.find_element("id", "a")
    a.clear()
    a.send_keys("набрано")
    target = driver.find_element("id", "target")
    switch = driver.find_element("id", "switch")
    cases = (
        ("text", greeting.text, "Привет, мир"),
        ("tag name", greeting.tag_name, "p"),
        ("css color", greeting.value_of_css_property("color"), "rgb(10, 20, 30)"),
        ("dom attribute value", a.get_dom_attribute("value"), "исходное"),
        ("property value", a.get_property("value"), "набрано"),
        ("attribute value", a.get_attribute("value"), "набрано"),
        ("missing attribute", a.get_dom_attribute("nope"), None),
        ("location", target.location, {"x": 300, "y": 200}),
        ("size", target.size, {"width": 120, "height": 40}),
        ("rect", {k: target.rect[k] for k in ("x", "y", "width", "height")},
         {"x": 300, "y": 200, "width": 120, "height": 40}),
        ("displayed", greeting.is_displayed(), True),
        ("hidden", driver.find_element("id", "hidden").is_displayed(), False),
        ("enabled", a.is_enabled(), True),
        ("role", switch.aria_role, "switch"),
        ("label", switch.accessible_name, "Звук"),
        ("button's role", target.aria_role, "button"),
        ("button's label", target.accessible_name, "Жми"),
    )
    wrong = [f"{name}: {got!r}, not {expected!r}" for name, got, expected in cases if got != expected]
    assert not wrong, "; ".join(wrong)


def check_keys(driver, server):
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.actions.action_builder import ActionBuilder
    from selenium.webdriver.common.keys import Keys

    active = lambda: driver.switch_to.active_element.get_attribute("id")  # noqa: E731
    driver.find_element("id", "c").click()
    events(driver, "keys")
    ActionChains(driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
    assert active() == "b", f"Shift+Tab from c went to {active()!r}"
    tabs = [k for k in events(driver, "keys") if k["type"] == "keydown" and k["key"] == "Tab"]
    assert tabs and tabs[0]["shift"], f"keydown of Tab with Shift: {tabs}"

    ActionChains(driver).send_keys(Keys.TAB).perform()
    assert active() == "c", f"Tab from b went to {active()!r}"
    tabs = [k for k in events(driver, "keys") if k["type"] == "keydown"]
    assert [(k["key"], k["shift"]) for k in tabs] == [("Tab", False)], tabs

    b = driver.find_element("id", "b")
    ActionChains(driver).click(b).send_keys("Тест 12,5").perform()
    assert b.get_property("value") == "Тест 12,5", b.get_property("value")
    # Ctrl+A selects all only if the modifier is held for the "a".
    ActionChains(driver).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL).send_keys("новое").perform()
    assert b.get_property("value") == "новое", b.get_property("value")

    # Releasing the actions lets go of a key still held.
    ActionChains(driver).key_down(Keys.SHIFT).perform()
    events(driver, "keys")
    ActionBuilder(driver).clear_actions()
    released = [k["key"] for k in events(driver, "keys") if k["type"] == "keyup"]
    assert released == ["Shift"], f"released: {released}"


def check_pointer(driver, server):
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.actions.action_builder import ActionBuilder

    target = driver.find_element("id", "target")
    centre = (300 + 60, 200 + 20)
    events(driver, "pointer")
    ActionChains(driver).move_to_element(target).click().perform()
    clicks = [p for p in events(driver, "pointer") if p["type"] == "click"]
    assert len(clicks) == 1 and clicks[0]["target"] == "target" and clicks[0]["trusted"], clicks
    assert abs(clicks[0]["x"] - centre[0]) <= 1 and abs(clicks[0]["y"] - centre[1]) <= 1, \
        f"clicked at {clicks[0]['x']},{clicks[0]['y']}, the centre is {centre}"

    ActionChains(driver).double_click(target).perform()
    assert "dblclick" in [p["type"] for p in events(driver, "pointer")], "no dblclick"

    builder = ActionBuilder(driver)
    builder.pointer_action.move_to_location(310, 215).click()
    builder.perform()
    clicks = [(p["x"], p["y"], p["target"]) for p in events(driver, "pointer") if p["type"] == "click"]
    assert clicks == [(310, 215, "target")], clicks

    # A press at a point, let go by release actions.
    builder = ActionBuilder(driver)
    builder.pointer_action.move_to_location(320, 210).pointer_down()
    builder.perform()
    assert [p["type"] for p in events(driver, "pointer")] == ["mousedown"]
    builder.clear_actions()
    ups = [(p["x"], p["y"]) for p in events(driver, "pointer") if p["type"] == "mouseup"]
    assert ups == [(320, 210)], ups


def check_screenshot(driver, server):
    from PIL import Image

    width, height, ratio = driver.execute_script("return [innerWidth, innerHeight, devicePixelRatio]")
    png = driver.get_screenshot_as_png()
    assert png.startswith(b"\x89PNG\r\n\x1a\n"), png[:8]
    with Image.open(io.BytesIO(png)) as image:
        image.load()
        assert image.size == (round(width * ratio), round(height * ratio)), \
            f"screenshot {image.size}, the viewport {width}x{height} at {ratio}"
        assert image.convert("RGB").getpixel((10, 10)) == SWATCH, image.convert("RGB").getpixel((10, 10))
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "shot.png")
        assert driver.save_screenshot(path)
        with Image.open(path) as image:
            assert image.format == "PNG"
    with Image.open(io.BytesIO(driver.find_element("id", "swatch").screenshot_as_png)) as image:
        assert image.size == (round(40 * ratio), round(40 * ratio)), image.size
        assert set(image.convert("RGB").getdata()) == {SWATCH}, "the element's screenshot is not the swatch"


def check_window(driver, server):
    assert driver.get_window_size() == {"width": WIDTH, "height": HEIGHT}, driver.get_window_size()
    assert driver.execute_script("return innerWidth") == WIDTH
    driver.set_window_size(800, 600)
    assert driver.get_window_size() == {"width": 800, "height": 600}, driver.get_window_size()
    assert driver.execute_script("return innerWidth") == 800
    rect = driver.set_window_rect(width=900, height=700)
    assert (rect["width"], rect["height"]) == (900, 700), rect
    assert driver.execute_script("return innerWidth") == 900
    driver.set_window_size(WIDTH, HEIGHT)


def check_frames_and_windows(driver, server):
    from selenium.common.exceptions import NoSuchElementException

    for frame in (driver.find_element("id", "frame"), 0):
        driver.switch_to.frame(frame)
        assert driver.find_element("id", "inner").text == "внутри"
        driver.switch_to.default_content()
        try:
            driver.find_element("id", "inner")
            raise AssertionError("the frame's element found outside it")
        except NoSuchElementException:
            pass

    first = driver.current_window_handle
    driver.switch_to.new_window("tab")
    assert len(driver.window_handles) == 2 and driver.current_window_handle != first
    driver.get(server.url("second.html"))
    driver.switch_to.window(first)
    assert driver.title == "Проба: страница", driver.title
    second = [h for h in driver.window_handles if h != first][0]
    driver.switch_to.window(second)
    assert driver.title == "Вторая", driver.title
    driver.close()
    driver.switch_to.window(first)
    assert driver.window_handles == [first]


def check_cookies(driver, server):
    driver.execute_script("document.cookie = 'k=v; path=/'")
    assert driver.get_cookie("k")["value"] == "v", driver.get_cookie("k")
    assert driver.get_cookie("nope") is None
    assert [c["name"] for c in driver.get_cookies()] == ["k"]
    driver.delete_all_cookies()
    assert driver.get_cookies() == [] and driver.execute_script("return document.cookie") == ""


def check_upload(driver, server):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "данные.csv")
        with open(path, "w", encoding="utf-8") as f:
            f.write("1;2\nтри;4\n")
        driver.find_element("id", "file").send_keys(path)
        got = driver.execute_async_script(
            "const done = arguments[0], file = document.getElementById('file').files[0];"
            "file.text().then(text => done([file.name, text]))")
    assert got == ["данные.csv", "1;2\nтри;4\n"], got


def check_profile(driver, server, browser):
    """What the profile's prefs are for."""
    from selenium.webdriver.common.action_chains import ActionChains

    languages = driver.execute_script("return navigator.languages")
    assert languages[0] == LANG, languages

    # From a script that no click started (no user activation yet on this
    # page), then from the page's own button.
    driver.set_script_timeout(10)
    paste = "navigator.clipboard.readText().then(arguments[0], e => arguments[0]('' + e))"
    written = driver.execute_async_script(
        "navigator.clipboard.writeText('из скрипта').then(() => arguments[0]('ok'), e => arguments[0]('' + e))")
    assert written == "ok", written
    assert driver.execute_async_script(paste) == "из скрипта", driver.execute_async_script(paste)
    ActionChains(driver).click(driver.find_element("id", "copy")).perform()
    wait_for(lambda: driver.title != "Проба: страница", "the copy button's answer")
    assert driver.title == "copied", driver.title
    assert driver.execute_async_script(paste) == "скопировано", driver.execute_async_script(paste)

    driver.execute_script("download('отчёт.csv', '1;2\\n')")
    saved = os.path.join(browser.downloads, "отчёт.csv")
    # Firefox makes the file empty first, writes a part of a random name
    # beside it (XXXXXXXX.csv.part) and moves that over it at the end: done
    # once the file has content and no part is left.
    wait_for(lambda: os.path.isfile(saved) and os.path.getsize(saved) > 0
             and not glob.glob(os.path.join(browser.downloads, "*.part")),
             "the download in " + browser.downloads)
    with open(saved, encoding="utf-8") as f:
        assert f.read() == "1;2\n"

    state = driver.execute_async_script(
        "const done = arguments[0]; navigator.serviceWorker.register('sw.js')"
        ".then(() => navigator.serviceWorker.ready).then(r => done(r.active.scriptURL), e => done('' + e))")
    assert state == server.url("sw.js"), state


CHECKS = (check_navigation, check_scripts, check_finding, check_element, check_keys, check_pointer,
          check_screenshot, check_window, check_frames_and_windows, check_cookies, check_upload)


def check_failed_starts(folder):
    """A binary that exits, or that never writes its port and shrugs off
    SIGTERM as a hung browser does, raises StartError naming what went
    wrong, and leaves no folder or process behind."""
    pid_file = os.path.join(folder, "pid")
    cases = (
        ("exits", "echo 'no display here' >&2; exit 3", "exited with 3", "no display here"),
        ("hangs", f"trap '' TERM; echo $$ > {pid_file}; exec sleep 60", "no Marionette port within 2 s", None),
    )
    for name, body, message, output in cases:
        script = os.path.join(folder, name)
        with open(script, "w") as f:
            f.write("#!/bin/sh\n" + body + "\n")
        os.chmod(script, 0o755)
        prefix = f"tessavo-marionette-test-{name}-{os.getpid()}-"
        started = time.monotonic()
        try:
            marionette.Firefox(firefox=script, timeout=2, prefix=prefix)
            raise AssertionError(f"a browser that {name} started")
        except marionette.StartError as e:
            assert message in str(e), f"{name}: {e}"
            assert output is None or output in str(e), f"{name}: its output is not in {e}"
        assert time.monotonic() - started < 30, f"{name}: the failure took {time.monotonic() - started:.0f} s"
        left = glob.glob(os.path.join(tempfile.gettempdir(), prefix + "*"))
        assert not left, f"{name}: left {left}"
    with open(pid_file) as f:
        pid = int(f.read())
    try:
        os.kill(pid, 0)
        raise AssertionError(f"the binary that hangs is still running ({pid})")
    except ProcessLookupError:
        pass


def main():
    absent = marionette.missing()
    if absent:
        print("skipped: missing " + ", ".join(absent))
        return marionette.SKIP

    failed = []
    with tempfile.TemporaryDirectory(prefix="tessavo-marionette-test-") as folder:
        site = pathlib.Path(folder, "site")
        site.mkdir()
        for name, text in (("index.html", PAGE), ("second.html", SECOND), ("sw.js", WORKER)):
            (site / name).write_text(text, encoding="utf-8")

        with chromium.Server(site) as server:
            started = time.monotonic()
            downloads = os.path.join(folder, "downloads")
            browser = marionette.Firefox(lang=LANG, width=WIDTH, height=HEIGHT, downloads=downloads)
            assert browser.downloads == downloads, browser.downloads
            print(f"web.marionette: Firefox started in {time.monotonic() - started:.1f} s")
            try:
                checks = [(c, (browser.driver, server)) for c in CHECKS]
                checks.append((check_profile, (browser.driver, server, browser)))
                for check, args in checks:
                    try:
                        browser.driver.get(server.url("index.html"))
                        check(*args)
                        print(f"web.marionette: {check.__name__} passed")
                    except Exception:
                        failed.append(check.__name__)
                        print(f"web.marionette: {check.__name__} FAILED")
                        traceback.print_exc()
            finally:
                started = time.monotonic()
                browser.close()
                print(f"web.marionette: Firefox quit in {time.monotonic() - started:.1f} s")
            if browser.process.returncode != 0:
                failed.append(f"Firefox ended with {browser.process.returncode}, not by quitting")
            if os.path.exists(browser.folder):
                failed.append(f"the profile's folder is left: {browser.folder}")
            if "check_profile" not in failed and not os.path.isfile(os.path.join(downloads, "отчёт.csv")):
                failed.append("the caller's downloads went with the profile")

        try:
            check_failed_starts(folder)
            print("web.marionette: check_failed_starts passed")
        except Exception:
            failed.append("check_failed_starts")
            traceback.print_exc()

    if failed:
        print("web.marionette: FAILED: " + ", ".join(failed))
        return 1
    print("web.marionette: selenium drives Firefox through Marionette")
    return 0


if __name__ == "__main__":
    sys.exit(main())
