"""The page's tests in each browser engine there is on Debian: Chromium
(Blink, through chromedriver), Firefox ESR (Gecko, through its own
Marionette protocol: marionette.py beside this file) and WebKitGTK (WebKit,
Safari's engine, through WebKitWebDriver and its MiniBrowser, on a virtual
X screen of its own). Each gives a selenium driver that the tests use alike;
what an engine does its own way (a viewport of a phone's size, the
clipboard's permission) is a method here.

    sys.path.insert(0, os.path.join(ROOT, "scripts", "lib"))
    import browsers

    with browsers.Browser(lang="ru-RU") as browser:     # the engine of TESSAVO_BROWSER
        browser.driver.get(url)

The engine is named by the environment variable TESSAVO_BROWSER (chromium,
firefox or webkit; chromium where it is unset), so that CTest runs one test
script once per engine. Run with Debian's /usr/bin/python3 (python3-selenium).
"""

import importlib.util
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402

SKIP = chromium.SKIP
ENGINES = ("chromium", "firefox", "webkit")
VARIABLE = "TESSAVO_BROWSER"

WEBKIT_DRIVER = "/usr/bin/WebKitWebDriver"
MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"


def chosen():
    """The engine that TESSAVO_BROWSER names; chromium where it is unset."""
    engine = os.environ.get(VARIABLE) or "chromium"
    if engine not in ENGINES:
        raise SystemExit(f"{VARIABLE}={engine!r} names no engine here ({', '.join(ENGINES)})")
    return engine


def missing(engine=None):
    """What is missing to drive ENGINE (the chosen one by default), each with
    its Debian package; an empty list where nothing is."""
    engine = engine or chosen()
    if engine == "chromium":
        return chromium.missing()
    if engine == "firefox":
        import marionette

        return marionette.missing()
    absent = []
    if importlib.util.find_spec("selenium") is None:
        absent.append("selenium (Debian package python3-selenium; run with /usr/bin/python3)")
    for path, package in ((WEBKIT_DRIVER, "webkit2gtk-driver"), (MINIBROWSER, "libwebkit2gtk-4.1-0"),
                          ("/usr/bin/Xvfb", "xvfb")):
        if not os.access(path, os.X_OK):
            absent.append(f"{path} (Debian package {package})")
    return absent


def skip_unless_available(engine=None):
    """Ends the process with SKIP where ENGINE cannot be driven here."""
    absent = missing(engine)
    if absent:
        print(f"skipped: {engine or chosen()}: missing " + ", ".join(absent))
        sys.exit(SKIP)


def _posix_locale(lang):
    """The locale of a browser language: "ru-RU" -> "ru_RU.UTF-8"."""
    return lang.replace("-", "_") + ".UTF-8"


class _WebKit:
    """MiniBrowser through WebKitWebDriver on a virtual X screen of its own,
    in the language LANG (WebKitGTK takes the page's languages from the
    locale of its process), in a fresh data folder."""

    def __init__(self, lang, width, height, page_load_strategy=None):
        from selenium.webdriver.remote.webdriver import WebDriver
        from selenium.webdriver.webkitgtk.options import Options
        from selenium.webdriver.webkitgtk.service import Service

        from screen import virtual_screen

        # Room for the widest window a test asks for, with the browser's
        # toolbar above the page.
        self._screen = virtual_screen(window_manager=False, size="1600x1200x24")
        display = self._screen.__enter__()
        self.profile = tempfile.mkdtemp(prefix="tessavo-webkit-")
        env = dict(os.environ, DISPLAY=display, XDG_DATA_HOME=os.path.join(self.profile, "data"),
                   XDG_CACHE_HOME=os.path.join(self.profile, "cache"),
                   XDG_CONFIG_HOME=os.path.join(self.profile, "config"),
                   # No accessibility bus of the desktop's: a test that wants
                   # one starts its own.
                   NO_AT_BRIDGE=os.environ.get("NO_AT_BRIDGE", "1"))
        if lang:
            env.update(LANGUAGE=lang.replace("-", "_"), LANG=_posix_locale(lang), LC_ALL=_posix_locale(lang))
        options = Options()
        options.binary_location = MINIBROWSER
        options.add_argument("--automation")
        # The page's script may write the clipboard, as a user who allows it
        # (the paste tests fill it so).
        options.add_argument("--javascript-can-access-clipboard=true")
        if page_load_strategy:
            options.page_load_strategy = page_load_strategy
        self.service = Service(WEBKIT_DRIVER, env=env)
        try:
            self.service.start()
            self.driver = WebDriver(command_executor=self.service.service_url, options=options)
            # The driver runs on this machine: a file is given to a file
            # input by its path, not uploaded first (WebKitWebDriver has no
            # upload command).
            self.driver._is_remote = False
            self.driver.set_window_size(width, height)
        except BaseException:
            self.close()
            raise

    def close(self):
        try:
            if getattr(self, "driver", None) is not None:
                self.driver.quit()
        finally:
            self.driver = None
            self.service.stop()
            shutil.rmtree(self.profile, ignore_errors=True)
            self._screen.__exit__(None, None, None)


class Browser:
    """One browser of ENGINE (the chosen one by default) in a fresh profile:
    `driver` is selenium's, `engine` its name. LANG sets the page's
    languages, WIDTH and HEIGHT the window; MOBILE, a dict of chromedriver's
    mobileEmulation, makes Chromium a phone (the other engines have no such
    mode: ask for it there and the browser refuses); PAGE_LOAD_STRATEGY is
    WebDriver's ("none": get() returns at once). Quit with close() or at the
    end of a with block. FIREFOX_OPTIONS are more keyword arguments for
    marionette.Firefox (headless=False and its env, for a window)."""

    def __init__(self, engine=None, lang=None, width=1024, height=768, mobile=None, page_load_strategy=None,
                 prefix="tessavo-", firefox_options=None):
        self.engine = engine or chosen()
        if mobile and self.engine != "chromium":
            raise ValueError(f"{self.engine} has no phone emulation")
        if self.engine == "chromium":
            self._browser = chromium.Chromium(lang=lang, width=width, height=height, mobile=mobile,
                                              page_load_strategy=page_load_strategy, prefix=prefix + "chromium-")
        elif self.engine == "firefox":
            import marionette

            self._browser = marionette.Firefox(lang=lang, width=width, height=height,
                                               page_load_strategy=page_load_strategy, **(firefox_options or {}))
            # Firefox runs on this machine: a file input is given the file's
            # own path, as a user's choice is, not a copy uploaded first (the
            # batch page is tested with a file changed after it was chosen).
            self._browser.driver._is_remote = False
        else:
            self._browser = _WebKit(lang, width, height, page_load_strategy)
        self.driver = self._browser.driver
        self._window = (width, height)
        # The viewport's size in a frame where the window cannot give it
        # (set_viewport), and the narrowest viewport the window gave.
        self._frame = None
        self._narrowest = 0

    def close(self):
        if self._browser is not None:
            try:
                self._browser.close()
            finally:
                self._browser = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def set_viewport(self, width, height):
        """The page's viewport WIDTH x HEIGHT CSS pixels, as on a screen of
        that size, for the pages opened from here on (open()): DevTools'
        device metrics in Chromium (whose headless window has a minimum
        width above a phone's), the window resized around the viewport in
        the others. Where the window cannot be made that small (WebKit's
        MiniBrowser keeps its toolbar, and so its window, at least 447 px
        wide), the page is opened in a frame of that size at the top left
        of the window: a frame is a viewport of its own to the page (its
        media queries, its fixed boxes, its clientWidth)."""
        self._frame = None
        if self.engine == "chromium":
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                        {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
            return
        if width >= self._narrowest:
            # The browser's own parts around the page (a toolbar, none when
            # headless) are what the window has more than its viewport.
            inner = self._viewport()
            outer = self.driver.get_window_size()
            self.driver.set_window_size(outer["width"] + width - inner[0], outer["height"] + height - inner[1])
            reached = self._settled_viewport()
            if reached == [width, height]:
                return
            if reached[0] > width:
                self._narrowest = reached[0]
        self.driver.set_window_size(*self._window)
        self._frame = (width, height)

    def _viewport(self):
        return self.driver.execute_script("return [innerWidth, innerHeight]")

    def _settled_viewport(self, seconds=5):
        # A resize reaches the page a moment later: the viewport once it has
        # stayed the same for a few looks in a row.
        deadline = time.monotonic() + seconds
        last, same = None, 0
        while time.monotonic() < deadline and same < 5:
            time.sleep(0.05)
            now = self._viewport()
            same = same + 1 if now == last else 0
            last = now
        return last

    def clear_viewport(self):
        """The viewport back to the window's own."""
        self._frame = None
        if self.engine == "chromium":
            self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        else:
            self.driver.set_window_size(*self._window)

    def open(self, url):
        """Loads URL at the top of the window, or in the frame that stands for
        a viewport the window cannot have (set_viewport); the driver's
        commands then go to the frame's page. Returns once it has loaded."""
        self.driver.switch_to.default_content()
        if self._frame is None:
            self.driver.get(url)
            return
        from selenium.webdriver.common.by import By

        # The frame's holder of the page's own origin: WebKit lets no script
        # of a frame of another origin take the focus (a page gives its
        # first field the focus at start). A path that the server does not
        # have answers with a page of its own, without scripts.
        from urllib.parse import urljoin

        self.driver.get(urljoin(url, "/.viewport-holder"))
        self.driver.execute_async_script("""
            const [url, width, height, done] = arguments;
            document.body.replaceChildren();
            document.body.style.margin = '0';
            const frame = document.createElement('iframe');
            frame.id = 'viewport';
            frame.style.cssText = `border: 0; display: block; width: ${width}px; height: ${height}px`;
            frame.addEventListener('load', () => done(), {once: true});
            frame.src = url;
            document.body.appendChild(frame);
            // The keyboard's focus in the frame, as in a window of its own:
            // the page's focus() at start then holds.
            frame.focus();""", url, *self._frame)
        self.driver.switch_to.frame(self.driver.find_element(By.ID, "viewport"))

    def screenshot(self, path):
        """Saves what the viewport shows as a PNG file: the frame's part of the
        window where the page is in a frame."""
        if self._frame is None:
            self.driver.save_screenshot(path)
            return
        import io

        from PIL import Image

        whole = Image.open(io.BytesIO(self.driver.get_screenshot_as_png()))
        scale = self.driver.execute_script("return devicePixelRatio")
        whole.crop((0, 0, round(self._frame[0] * scale), round(self._frame[1] * scale))).save(path)

    def allow_clipboard(self, origin):
        """Lets the page at ORIGIN write the clipboard from its script, as a
        user who grants it: Chromium asks DevTools; Firefox's profile allows
        it (marionette.py); WebKit's MiniBrowser is started with it allowed.
        Raises where it cannot be done."""
        if self.engine == "chromium":
            self.driver.execute_cdp_cmd("Browser.grantPermissions", {
                "origin": origin, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
