"""What the tests of the batch's page (many.html) share: choosing a file
and the options as a user does, starting a run, waiting for its end, and
reading what the page offers (the downloads' bytes, the messages)."""

import base64

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

# The page's <select> for each option of the command line.
OPTION_SELECTS = {"-m": "mark", "-d": "delimiter", "-e": "encoding"}


def open_page(driver, server, timeout=60):
    """Opens many.html and waits until its worker has loaded the module."""
    driver.get(server.url("many.html"))
    WebDriverWait(driver, timeout).until(
        lambda d: d.execute_script("return document.body.dataset.state") == "idle")


def choose(driver, path, options=None):
    """Chooses the file at PATH through the file input, and the options
    (select id -> value; an option not named is set back to its first)."""
    driver.find_element(By.ID, "file").send_keys(path)
    choose_options(driver, options)


def choose_options(driver, options=None):
    """Sets the options (select id -> value; an option not named is set
    back to its first), empties the sheet's field and ticks the box of the
    workbook download when options["xlsx"] is true, clears it otherwise."""
    options = options or {}
    for select in ("delimiter", "mark", "encoding"):
        Select(driver.find_element(By.ID, select)).select_by_value(options.get(select, ""))
    driver.find_element(By.ID, "sheet").clear()
    box = driver.find_element(By.ID, "xlsx")
    if box.is_selected() != bool(options.get("xlsx")):
        box.click()


def backend_node(driver, element_id):
    """The DevTools backend node id of #ELEMENT_ID, by which the
    accessibility tree (the tree a screen reader reads) names its nodes."""
    root = driver.execute_cdp_cmd("DOM.getDocument", {"depth": 0})["root"]["nodeId"]
    found = driver.execute_cdp_cmd("DOM.querySelector", {"nodeId": root, "selector": f"#{element_id}"})
    return driver.execute_cdp_cmd("DOM.describeNode", {"nodeId": found["nodeId"]})["node"]["backendNodeId"]


def focused(driver):
    """The id of the element the keyboard's focus is on ("" for none)."""
    return driver.execute_script("return document.activeElement ? document.activeElement.id : ''")


def tab_to(driver, element_id, limit=15):
    """Presses Tab from wherever the focus is until it reaches ELEMENT_ID, as
    a keyboard user does; returns the ids passed on the way (the link
    without an id as its href)."""
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.keys import Keys

    passed = []
    for _ in range(limit):
        ActionChains(driver).send_keys(Keys.TAB).perform()
        here = driver.execute_script(
            "const e = document.activeElement; return e ? (e.id || e.getAttribute('href') || e.tagName) : ''")
        passed.append(here)
        if here == element_id:
            return passed
    raise AssertionError(f"Tab never reached #{element_id}: {passed}")


def press(driver, key):
    """A key on the element that has the focus."""
    from selenium.webdriver.common.action_chains import ActionChains

    ActionChains(driver).send_keys(key).perform()


def start(driver):
    button = driver.find_element(By.ID, "start")
    WebDriverWait(driver, 10).until(lambda d: button.is_enabled())
    button.click()


def wait_state(driver, state, timeout=120):
    WebDriverWait(driver, timeout).until(
        lambda d: d.execute_script("return document.body.dataset.state") == state,
        f"the page never reached the state {state}")


def run(driver, path, options=None, timeout=120):
    choose(driver, path, options)
    start(driver)
    wait_state(driver, "done", timeout)


def downloads(driver):
    """The download links offered: {file name: href}."""
    return {a.get_attribute("download"): a.get_attribute("href")
            for a in driver.find_elements(By.CSS_SELECTOR, "#downloads a")}


def blob_bytes(driver, href):
    """The bytes behind a blob: URL of the page, read in the page."""
    encoded = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        fetch(arguments[0]).then((r) => r.arrayBuffer()).then((buffer) => {
          const bytes = new Uint8Array(buffer);
          let text = '';
          for (let i = 0; i < bytes.length; i += 0x8000)
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
          done(btoa(text));
        }, (error) => done('error: ' + error));""", href)
    assert not encoded.startswith("error: "), encoded
    return base64.b64decode(encoded)


def messages(driver):
    """The program's messages as the program writes them (each item's
    original, beside the Russian the page shows)."""
    return [li.get_attribute("data-original")
            for li in driver.find_elements(By.CSS_SELECTOR, "#messages li:not(.none)")]


def shown_messages(driver):
    """The messages as the page shows them, in Russian."""
    return [li.text for li in driver.find_elements(By.CSS_SELECTOR, "#messages li:not(.none)")]


def wait_batch_kept(driver, timeout=60):
    """Waits until the service worker controls the page and keeps the
    batch's page, script and module."""
    WebDriverWait(driver, timeout).until(lambda d: d.execute_script("""
        return !!navigator.serviceWorker.controller"""))
    WebDriverWait(driver, timeout).until(lambda d: d.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const files = ['many.html', 'many.js', 'batch_worker.js', 'batch_worker.wasm'];
        caches.keys().then((names) => Promise.all(names.map((name) => caches.open(name).then(
            (cache) => Promise.all(files.map((file) => cache.match(file))))))).then(
            (found) => done(found.some((each) => each.every((response) => !!response))), () => done(false));"""))
