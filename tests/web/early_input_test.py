"""What the user does before the program has loaded is not lost.

The served page holds the window as the program draws it at start, so it
shows, has the focus in Edit1 with its text selected and takes typing before
the program runs; the program's own keys and clicks are kept and played back
when it comes. The server here holds the WebAssembly module back until the
input is done, so the whole of it happens before the program runs.

Usage: early_input_test.py SITE_DIR
"""

import functools
import http.server
import sys
import threading

from web_session import _QuietHandler, browser, shown_text, skip_unless_browser, wait_ready

WARNING = "Мощность передатчика не может быть ниже чувствительности приемника"


class _HeldModule(_QuietHandler):
    """Serves the site, but answers for the module only once released."""

    def do_GET(self):
        if self.path.split("?")[0].endswith(".wasm"):
            self.server.release.wait(120)
        super().do_GET()


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    skip_unless_browser()
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait

    failures = []

    def expect(what, got, wanted):
        print(f"{what}: {got!r}")
        if got != wanted:
            failures.append(f"{what}: {got!r}, expected {wanted!r}")

    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(_HeldModule, directory=sys.argv[1]))
    httpd.release = threading.Event()
    httpd.daemon_threads = True
    thread = threading.Thread(target=httpd.serve_forever, daemon=True)
    thread.start()
    try:
        # Not waiting for the load: the module is held back, so the page
        # never finishes loading until it is released.
        with browser(page_load_strategy="none") as driver:
            driver.get(f"http://127.0.0.1:{httpd.server_address[1]}/index.html")
            WebDriverWait(driver, 60).until(
                lambda d: d.execute_script("return !!document.documentElement.dataset.inputReadyAt"))
            state = "return [document.documentElement.dataset.ready || '', !!window.FormsWeb && !!FormsWeb.attached]"
            expect("the program before the input", driver.execute_script(state), ["", False])
            expect("the window shown", driver.execute_script(
                "const r = document.getElementById('Form1').getBoundingClientRect(); return [r.width, r.height]"),
                [414, 582])
            expect("the focus and selection", driver.execute_script(
                "const e = document.activeElement; return [e.id, e.value.substring(e.selectionStart, e.selectionEnd)]"),
                ["Edit1", "0"])

            # Typed into Edit1 as the field's own; Tab is the program's, and
            # what follows it is kept behind it: "7" into Edit2, Shift+Tab
            # back to Edit1 (whose whole text it selects), "4" over the "5",
            # Tab and Tab again; then a click of "Посчитать". (WebKitGTK
            # names Shift+Tab's key "Unidentified": kept by its code.)
            ActionChains(driver).send_keys("5").send_keys(Keys.TAB).send_keys("7") \
                .key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).send_keys("4") \
                .send_keys(Keys.TAB).send_keys(Keys.TAB).perform()
            ActionChains(driver).click(driver.find_element("id", "Button1")).perform()
            expect("the program still held back", driver.execute_script(state), ["", False])
            expect("Edit1 before the program", driver.execute_script("return document.getElementById('Edit1').value"),
                   "5")

            httpd.release.set()
            wait_ready(driver, 60)
            WebDriverWait(driver, 30).until(lambda d: d.execute_script("return !!document.querySelector('.message-box')"))
            expect("the fields after the replay", driver.execute_script(
                "return ['Edit1', 'Edit2'].map(id => document.getElementById(id).value)"), ["4", "7"])
            expect("the box of the kept click", driver.execute_script(
                "return document.querySelector('.message-box .message-text').textContent"), WARNING)
            ActionChains(driver).send_keys(Keys.ENTER).perform()
            WebDriverWait(driver, 30).until(lambda d: d.execute_script("return !document.querySelector('.message-box')"))
            expect("the focus after the box", driver.execute_script("return document.activeElement.id"), "Button1")
            # The press goes on once its box has closed.
            WebDriverWait(driver, 30).until(lambda d: shown_text(d, "Label17") != "")
            expect("the verdict", shown_text(driver, "Label17"),
                   "Система не работоспособна! Не хватает: 6дБ")
    finally:
        httpd.release.set()
        httpd.shutdown()
        httpd.server_close()
    for failure in failures:
        print("FAILED " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
