"""Debian's headless Firefox ESR, driven by selenium as chromium is. Debian
has no geckodriver, so this file is one: a WebDriver endpoint on 127.0.0.1
that passes each command to Firefox's own Marionette socket. Python's
standard library only, but `driver` is selenium's webdriver.Remote, so run
with Debian's /usr/bin/python3; import this file by its path:

    sys.path.insert(0, os.path.join(ROOT, "scripts", "lib"))
    import chromium, marionette

    with chromium.Server(folder) as server, marionette.Firefox(lang="ru-RU") as browser:
        browser.driver.get(server.url("index.html"))

Each browser starts with a profile of its own, made for it and removed
after it, with the prefs that keep Firefox to what a test serves it on a
closed network; its downloads land in `downloads` without a question.
"""

import base64
import http.server
import importlib.util
import io
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time
import traceback
import urllib.parse
import zipfile

SKIP = 77  # the exit code CTest counts as skipped (SKIP_RETURN_CODE)

FIREFOX = "/usr/bin/firefox-esr"

# A fresh profile on a closed network: no updates, studies, telemetry,
# welcome pages, probes of the network or lists fetched for safebrowsing and
# remote settings, so that Firefox reaches only what a test serves it and
# starts the same each time. Marionette takes a free port and names it in
# the profile's MarionetteActivePort.
PREFS = {
    "marionette.port": 0,
    "app.update.disabledForTesting": True,
    "app.update.checkInstallTime": False,
    "app.normandy.enabled": False,
    "app.normandy.api_url": "",
    "app.shield.optoutstudies.enabled": False,
    "messaging-system.rsexperimentloader.enabled": False,
    "extensions.update.enabled": False,
    "extensions.getAddons.cache.enabled": False,
    "extensions.systemAddon.update.enabled": False,
    "extensions.systemAddon.update.url": "",
    "extensions.blocklist.enabled": False,
    "browser.search.update": False,
    "browser.region.network.url": "",
    "browser.region.update.enabled": False,
    "media.gmp-manager.url": "",
    "media.gmp-gmpopenh264.enabled": False,
    "services.settings.server": "data:,#remote-settings-dummy/v1",
    "datareporting.healthreport.uploadEnabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.policy.dataSubmissionPolicyBypassNotification": True,
    "datareporting.policy.firstRunURL": "",
    "toolkit.telemetry.enabled": False,
    "toolkit.telemetry.unified": False,
    "toolkit.telemetry.archive.enabled": False,
    "toolkit.telemetry.server": "",
    "browser.crashReports.unsubmittedCheck.autoSubmit2": False,
    "browser.startup.page": 0,
    "browser.startup.homepage": "about:blank",
    "browser.startup.homepage_override.mstone": "ignore",
    "startup.homepage_welcome_url": "about:blank",
    "startup.homepage_welcome_url.additional": "",
    "browser.aboutwelcome.enabled": False,
    "browser.newtabpage.enabled": False,
    "browser.newtabpage.activity-stream.feeds.section.topstories": False,
    "browser.newtabpage.activity-stream.default.sites": "",
    "browser.topsites.contile.enabled": False,
    "browser.shell.checkDefaultBrowser": False,
    "browser.uitour.enabled": False,
    "browser.discovery.enabled": False,
    "browser.translations.automaticallyPopup": False,
    "extensions.pocket.enabled": False,
    "identity.fxaccounts.enabled": False,
    "browser.sessionstore.resume_from_crash": False,
    "toolkit.startup.max_resumed_crashes": -1,
    "browser.tabs.warnOnClose": False,
    "browser.warnOnQuit": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "captivedetect.canonicalURL": "",
    "network.manage-offline-status": False,
    "network.trr.mode": 5,
    "network.dns.disablePrefetch": True,
    "network.prefetch-next": False,
    "network.predictor.enabled": False,
    "network.http.speculative-parallel-limit": 0,
    "browser.search.suggest.enabled": False,
    "geo.provider.network.url": "",
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.blockedURIs.enabled": False,
    "browser.safebrowsing.passwords.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "browser.safebrowsing.downloads.remote.enabled": False,
    "browser.safebrowsing.provider.google4.updateURL": "",
    "browser.safebrowsing.provider.google.updateURL": "",
    "browser.safebrowsing.provider.mozilla.updateURL": "",
    # What a page under test may do: open windows, run long scripts, keep
    # its focus events while the headless window is not the system's
    # focused one, register a worker, use the clipboard without a click.
    "dom.disable_open_during_load": False,
    "dom.max_script_run_time": 0,
    "dom.max_chrome_script_run_time": 0,
    "hangmonitor.timeout": 0,
    "focusmanager.testmode": True,
    "dom.serviceWorkers.enabled": True,
    "dom.serviceWorkers.testing.enabled": True,
    "dom.events.testing.asyncClipboard": True,
    "dom.events.asyncClipboard.readText": True,
    "dom.events.asyncClipboard.clipboardItem": True,
    # Downloads saved at once into the folder, none opened in the browser.
    "browser.download.folderList": 2,
    "browser.download.useDownloadDir": True,
    "browser.download.always_ask_before_handling_new_types": False,
    "browser.download.manager.showWhenStarting": False,
    "browser.download.alwaysOpenPanel": False,
    "browser.download.panel.shown": True,
    "browser.download.start_downloads_in_tmp_dir": False,
    "browser.download.viewableInternally.enabledTypes": "",
    "browser.helperApps.neverAsk.saveToDisk": ",".join((
        "application/octet-stream", "application/json", "application/pdf", "application/zip",
        "text/csv", "text/plain", "text/html", "image/png", "image/svg+xml")),
    "pdfjs.disabled": True,
    # The page's console in Firefox's output, which a failed start shows.
    "devtools.console.stdout.content": True,
}

# Marionette wraps a command's result in {"value": ...}, except these
# (their answers are as W3C gives them).
UNWRAPPED = {
    "WebDriver:NewSession", "WebDriver:FindElements", "WebDriver:FindElementsFromShadowRoot",
    "WebDriver:CloseWindow", "WebDriver:GetCookies", "WebDriver:GetElementRect", "WebDriver:GetTimeouts",
    "WebDriver:GetWindowHandles", "WebDriver:GetWindowRect", "WebDriver:SetWindowRect",
    "WebDriver:MaximizeWindow", "WebDriver:MinimizeWindow", "WebDriver:FullscreenWindow",
    "WebDriver:NewWindow", "Marionette:Quit",
}

# Each W3C route: method, path, and the Marionette command of the same
# meaning, or the name of the Remote method that answers it itself. The
# command's parameters are FIXED, then the request's JSON body, then the
# path's {names}, which are named as Marionette names its parameters.
SESSION = "/session/{sessionId}"
ROUTES = [
    # method, path, command, fixed
    ("GET", "/status", "status", {}),
    ("POST", "/session", "new_session", {}),
    ("DELETE", SESSION, "quit", {}),
    ("GET", SESSION + "/timeouts", "WebDriver:GetTimeouts", {}),
    ("POST", SESSION + "/timeouts", "WebDriver:SetTimeouts", {}),
    ("POST", SESSION + "/url", "WebDriver:Navigate", {}),
    ("GET", SESSION + "/url", "WebDriver:GetCurrentURL", {}),
    ("POST", SESSION + "/back", "WebDriver:Back", {}),
    ("POST", SESSION + "/forward", "WebDriver:Forward", {}),
    ("POST", SESSION + "/refresh", "WebDriver:Refresh", {}),
    ("GET", SESSION + "/title", "WebDriver:GetTitle", {}),
    ("GET", SESSION + "/source", "WebDriver:GetPageSource", {}),
    ("GET", SESSION + "/window", "WebDriver:GetWindowHandle", {}),
    ("POST", SESSION + "/window", "WebDriver:SwitchToWindow", {}),
    ("DELETE", SESSION + "/window", "WebDriver:CloseWindow", {}),
    ("GET", SESSION + "/window/handles", "WebDriver:GetWindowHandles", {}),
    ("POST", SESSION + "/window/new", "WebDriver:NewWindow", {}),
    ("GET", SESSION + "/window/rect", "WebDriver:GetWindowRect", {}),
    ("POST", SESSION + "/window/rect", "WebDriver:SetWindowRect", {}),
    ("POST", SESSION + "/window/maximize", "WebDriver:MaximizeWindow", {}),
    ("POST", SESSION + "/window/minimize", "WebDriver:MinimizeWindow", {}),
    ("POST", SESSION + "/window/fullscreen", "WebDriver:FullscreenWindow", {}),
    ("POST", SESSION + "/frame", "WebDriver:SwitchToFrame", {}),
    ("POST", SESSION + "/frame/parent", "WebDriver:SwitchToParentFrame", {}),
    ("POST", SESSION + "/element", "WebDriver:FindElement", {}),
    ("POST", SESSION + "/elements", "WebDriver:FindElements", {}),
    ("GET", SESSION + "/element/active", "WebDriver:GetActiveElement", {}),
    ("POST", SESSION + "/element/{element}/element", "WebDriver:FindElement", {}),
    ("POST", SESSION + "/element/{element}/elements", "WebDriver:FindElements", {}),
    ("GET", SESSION + "/element/{id}/shadow", "WebDriver:GetShadowRoot", {}),
    ("POST", SESSION + "/shadow/{shadowRoot}/element", "WebDriver:FindElementFromShadowRoot", {}),
    ("POST", SESSION + "/shadow/{shadowRoot}/elements", "WebDriver:FindElementsFromShadowRoot", {}),
    ("GET", SESSION + "/element/{id}/selected", "WebDriver:IsElementSelected", {}),
    ("GET", SESSION + "/element/{id}/enabled", "WebDriver:IsElementEnabled", {}),
    ("GET", SESSION + "/element/{id}/displayed", "WebDriver:IsElementDisplayed", {}),
    ("GET", SESSION + "/element/{id}/attribute/{name}", "WebDriver:GetElementAttribute", {}),
    ("GET", SESSION + "/element/{id}/property/{name}", "WebDriver:GetElementProperty", {}),
    ("GET", SESSION + "/element/{id}/css/{propertyName}", "WebDriver:GetElementCSSValue", {}),
    ("GET", SESSION + "/element/{id}/text", "WebDriver:GetElementText", {}),
    ("GET", SESSION + "/element/{id}/name", "WebDriver:GetElementTagName", {}),
    ("GET", SESSION + "/element/{id}/rect", "WebDriver:GetElementRect", {}),
    ("GET", SESSION + "/element/{id}/computedrole", "WebDriver:GetComputedRole", {}),
    ("GET", SESSION + "/element/{id}/computedlabel", "WebDriver:GetComputedLabel", {}),
    ("POST", SESSION + "/element/{id}/click", "WebDriver:ElementClick", {}),
    ("POST", SESSION + "/element/{id}/clear", "WebDriver:ElementClear", {}),
    ("POST", SESSION + "/element/{id}/value", "WebDriver:ElementSendKeys", {}),
    ("GET", SESSION + "/element/{id}/screenshot", "WebDriver:TakeScreenshot", {"full": False, "scroll": True}),
    # The viewport, as W3C has it; Marionette's default is the whole page.
    ("GET", SESSION + "/screenshot", "WebDriver:TakeScreenshot", {"full": False}),
    ("GET", SESSION + "/moz/screenshot/full", "WebDriver:TakeScreenshot", {"full": True}),
    ("POST", SESSION + "/execute/sync", "WebDriver:ExecuteScript", {}),
    ("POST", SESSION + "/execute/async", "WebDriver:ExecuteAsyncScript", {}),
    ("GET", SESSION + "/cookie", "WebDriver:GetCookies", {}),
    ("GET", SESSION + "/cookie/{name}", "named_cookie", {}),
    ("POST", SESSION + "/cookie", "WebDriver:AddCookie", {}),
    ("DELETE", SESSION + "/cookie/{name}", "WebDriver:DeleteCookie", {}),
    ("DELETE", SESSION + "/cookie", "WebDriver:DeleteAllCookies", {}),
    ("POST", SESSION + "/actions", "WebDriver:PerformActions", {}),
    ("DELETE", SESSION + "/actions", "WebDriver:ReleaseActions", {}),
    ("POST", SESSION + "/alert/dismiss", "WebDriver:DismissAlert", {}),
    ("POST", SESSION + "/alert/accept", "WebDriver:AcceptAlert", {}),
    ("GET", SESSION + "/alert/text", "WebDriver:GetAlertText", {}),
    ("POST", SESSION + "/alert/text", "WebDriver:SendAlertText", {}),
    ("POST", SESSION + "/print", "WebDriver:Print", {}),
    # selenium's Remote sends a local file it types into <input type=file>
    # here first, zipped, as it would to a browser on another machine.
    ("POST", SESSION + "/se/file", "upload", {}),
]

# The HTTP status of each W3C error; any other is 500.
STATUS = {
    "element click intercepted": 400, "element not interactable": 400, "element not selectable": 400,
    "insecure certificate": 400, "invalid argument": 400, "invalid cookie domain": 400,
    "invalid element state": 400, "invalid selector": 400,
    "invalid session id": 404, "no such alert": 404, "no such cookie": 404, "no such element": 404,
    "no such frame": 404, "no such window": 404, "no such shadow root": 404,
    "stale element reference": 404, "detached shadow root": 404, "unknown command": 404,
    "unknown method": 405,
}


def missing(firefox=FIREFOX):
    """What is missing here to drive the browser, each with its Debian
    package; an empty list where nothing is."""
    absent = []
    if importlib.util.find_spec("selenium") is None:
        absent.append("selenium (Debian package python3-selenium; run with /usr/bin/python3)")
    if not os.access(firefox, os.X_OK):
        absent.append(f"{firefox} (Debian package firefox-esr)")
    return absent


def user_js(prefs):
    """PREFS as the lines of a profile's user.js."""
    return "".join(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n" for name, value in prefs.items())


class WebDriverError(Exception):
    """A W3C error: its code (\"no such element\"), message, and whatever
    else Marionette said of it (an alert's text)."""

    def __init__(self, error, message="", stacktrace="", **data):
        super().__init__(f"{error}: {message}")
        self.body = {"error": error, "message": message, "stacktrace": stacktrace, **data}


class Marionette:
    """The client end of Firefox's Marionette socket. Each packet is its
    length in bytes, a colon and JSON: [0, id, command, params] out,
    [1, id, error, result] back. Firefox answers one command at a time, so
    callers from many threads take turns."""

    def __init__(self, port, timeout=30):
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=timeout)
        self.socket.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.stream = self.socket.makefile("rb")
        self.lock = threading.Lock()
        self.last_id = 0
        try:
            self.hello = self._read()  # {"applicationType": "gecko", "marionetteProtocol": 3}
        except BaseException:
            self.close()
            raise
        # Commands may take as long as their page does (an async script, a load).
        self.socket.settimeout(None)

    def _read(self):
        length = b""
        while (byte := self.stream.read(1)) != b":":
            if not byte or not byte.isdigit():
                raise ConnectionError("Marionette closed the connection" if not byte else
                                      f"Marionette sent a packet that is not LENGTH:JSON ({length + byte!r})")
            length += byte
        data = self.stream.read(int(length))
        if len(data) < int(length):
            raise ConnectionError("Marionette closed the connection")
        return json.loads(data)

    def call(self, command, params=None, timeout=None):
        """Sends COMMAND and returns its result, or raises WebDriverError.
        TIMEOUT bounds both the wait for a turn and that for the answer."""
        if not self.lock.acquire(timeout=-1 if timeout is None else timeout):
            raise WebDriverError("timeout", f"{command}: Marionette is busy with another command")
        try:
            self.last_id += 1
            data = json.dumps([0, self.last_id, command, params or {}]).encode()
            self.socket.settimeout(timeout)
            try:
                self.socket.sendall(str(len(data)).encode() + b":" + data)
                while True:
                    kind, reply_id, error, result = self._read()
                    if kind == 1 and reply_id == self.last_id:
                        break
            finally:
                self.socket.settimeout(None)
        except (OSError, ValueError) as e:
            raise WebDriverError("unknown error", f"{command}: {e}") from e
        finally:
            self.lock.release()
        if error:
            raise WebDriverError(**error)
        if command in UNWRAPPED or not isinstance(result, dict):
            return result
        return result.get("value")

    def close(self):
        self.socket.close()


def _compiled(routes):
    table = []
    for method, path, command, fixed in routes:
        pattern = re.sub(r"\{(\w+)\}", r"(?P<\1>[^/]+)", path)
        table.append((method, re.compile(pattern + "/?"), command, fixed))
    return table


class Remote:
    """The WebDriver remote end: answers a W3C request from MARIONETTE,
    one session at a time. QUIT is called, with no arguments, once the
    session's browser has been told to quit; UPLOADS is where files sent
    for <input type=file> are unpacked."""

    ROUTES = _compiled(ROUTES)

    def __init__(self, marionette, quit, uploads):
        self.marionette = marionette
        self.on_quit = quit
        self.uploads = uploads
        self.session = None

    def answer(self, method, path, body):
        """(HTTP status, JSON body) for one request."""
        try:
            for route_method, pattern, command, fixed in self.ROUTES:
                match = pattern.fullmatch(path)
                if match and route_method == method:
                    break
            else:
                raise WebDriverError("unknown command", f"{method} {path}")
            names = {k: urllib.parse.unquote(v) for k, v in match.groupdict().items()}
            session = names.pop("sessionId", None)
            if session is not None and session != self.session:
                raise WebDriverError("invalid session id", f"no session {session}")
            params = {**fixed, **(body if isinstance(body, dict) else {}), **names}
            if ":" in command:
                value = self.marionette.call(command, params)
            else:
                value = getattr(self, command)(params)
            return 200, {"value": value}
        except WebDriverError as e:
            return STATUS.get(e.body["error"], 500), {"value": e.body}
        except Exception as e:  # a fault of this file's, told to the client rather than dropping its connection
            return 500, {"value": {"error": "unknown error", "message": f"{method} {path}: {e!r}",
                                   "stacktrace": traceback.format_exc()}}

    def status(self, params):
        return {"ready": self.session is None, "message": "in a session" if self.session else "ready"}

    def new_session(self, params):
        if self.session is not None:
            raise WebDriverError("session not created", "this Firefox has a session already")
        # Capabilities as geckodriver hands them on: the first match merged
        # into those always asked for, less what is only for the launcher.
        asked = params.get("capabilities", {})
        capabilities = {**asked.get("alwaysMatch", {}), **(asked.get("firstMatch") or [{}])[0]}
        capabilities.pop("moz:firefoxOptions", None)
        result = self.marionette.call("WebDriver:NewSession", capabilities)
        self.session = result["sessionId"]
        return result

    def quit(self, params):
        try:
            self.marionette.call("Marionette:Quit", {"flags": ["eForceQuit"]}, timeout=30)
        except WebDriverError:
            pass  # a browser that does not say goodbye is ended by on_quit
        self.session = None
        self.on_quit()
        return None

    def named_cookie(self, params):
        for cookie in self.marionette.call("WebDriver:GetCookies"):
            if cookie.get("name") == params["name"]:
                return cookie
        raise WebDriverError("no such cookie", f"no cookie named {params['name']!r}")

    def upload(self, params):
        try:
            archive = zipfile.ZipFile(io.BytesIO(base64.b64decode(params["file"])))
            names = archive.namelist()
            if len(names) != 1:
                raise WebDriverError("invalid argument", f"one file expected, the archive has {len(names)}")
            folder = tempfile.mkdtemp(dir=self.uploads)
            return archive.extract(names[0], folder)
        except (KeyError, ValueError, zipfile.BadZipFile) as e:
            raise WebDriverError("invalid argument", f"not a zipped file: {e}") from e


class _Handler(http.server.BaseHTTPRequestHandler):
    # selenium keeps its connection open between commands.
    protocol_version = "HTTP/1.1"

    def setup(self):
        super().setup()
        # The headers and the body go out in two writes: with Nagle's
        # algorithm the body would wait for the client's delayed
        # acknowledgement of the headers, 40 ms a command.
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def _serve(self):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length else b""
        try:
            body = json.loads(raw) if raw.strip() else {}
        except ValueError:
            status, reply = 400, {"value": {"error": "invalid argument", "message": "the body is not JSON",
                                            "stacktrace": ""}}
        else:
            status, reply = self.server.remote.answer(self.command, urllib.parse.urlsplit(self.path).path, body)
        data = json.dumps(reply).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    do_GET = do_POST = do_DELETE = _serve

    def log_message(self, *args):
        pass


class StartError(RuntimeError):
    """Firefox did not start, or never opened its Marionette port."""


class Firefox:
    """One headless Firefox ESR in a profile of its own, behind a WebDriver
    endpoint at `url`; `driver` is selenium's webdriver.Remote on it. LANG
    sets the page's languages; WIDTH x HEIGHT is the window (the page's
    viewport is as wide, and lower by Firefox's toolbar); DOWNLOADS is the folder downloads land in
    (a fresh one, removed with the profile, by default); PREFS are more
    prefs, EXTRA more command line arguments; FIREFOX the binary;
    PAGE_LOAD_STRATEGY WebDriver's ("none": get() returns at once);
    HEADLESS False opens a window on the X display that ENV (more
    environment variables for Firefox) or this process's DISPLAY names, as
    on a desktop (Firefox serves a screen reader only from such a window).
    A Firefox that has not opened Marionette within TIMEOUT seconds raises
    StartError.
    Quit with close() or at the end of a with block."""

    def __init__(self, lang=None, width=1024, height=768, downloads=None, prefs=None, extra=(),
                 firefox=FIREFOX, timeout=60, page_load_strategy=None, prefix="tessavo-firefox-",
                 headless=True, env=None):
        self.page_load_strategy = page_load_strategy
        self.headless = headless
        self.more_env = dict(env or {})
        self.folder = tempfile.mkdtemp(prefix=prefix)
        self.profile = os.path.join(self.folder, "profile")
        self.downloads = os.path.abspath(downloads or os.path.join(self.folder, "downloads"))
        self.log = os.path.join(self.folder, "firefox.log")
        self.process = self.marionette = self.remote = self.httpd = self.driver = None
        self.ended = False
        try:
            self._start(firefox, lang, width, height, prefs or {}, extra, timeout)
        except BaseException:
            self.close()
            raise

    def _start(self, firefox, lang, width, height, prefs, extra, timeout):
        uploads = os.path.join(self.folder, "uploads")
        for folder in (self.profile, self.downloads, uploads):
            os.makedirs(folder, exist_ok=True)
        chosen = {**PREFS, "browser.download.dir": self.downloads, **prefs}
        if lang:
            chosen["intl.accept_languages"] = lang
        with open(os.path.join(self.profile, "user.js"), "w", encoding="utf-8") as f:
            f.write(user_js(chosen))

        # Headless Firefox takes its first window's size from these, not
        # from --window-size.
        env = {**os.environ, "MOZ_HEADLESS": "1", "MOZ_CRASHREPORTER_DISABLE": "1"}
        if width and height:
            env.update(MOZ_HEADLESS_WIDTH=str(width), MOZ_HEADLESS_HEIGHT=str(height))
        command = [firefox, "--marionette", "--headless", "--no-remote", "--profile", self.profile, *extra]
        if not self.headless:
            env = {k: v for k, v in env.items() if not k.startswith("MOZ_HEADLESS")}
            command.remove("--headless")
        env.update(self.more_env)
        with open(self.log, "wb") as log:
            try:
                # A session of its own, so that close() can end its content
                # processes with it.
                self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log,
                                                stderr=subprocess.STDOUT, env=env, start_new_session=True)
            except OSError as e:
                raise StartError(f"{firefox} did not start: {e}") from e

        port_file = os.path.join(self.profile, "MarionetteActivePort")
        deadline = time.monotonic() + timeout
        while True:
            if self.process.poll() is not None:
                raise StartError(f"{firefox} exited with {self.process.returncode} before opening Marionette"
                                 + self._log_tail())
            try:
                with open(port_file, encoding="ascii") as f:
                    port = int(f.read().strip())
                self.marionette = Marionette(port)
                break
            except (OSError, ValueError):
                pass  # not written yet, or not yet listening
            if time.monotonic() > deadline:
                raise StartError(f"{firefox} opened no Marionette port within {timeout} s" + self._log_tail())
            time.sleep(0.05)

        self.remote = Remote(self.marionette, self._wait_exit, uploads)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), _Handler)
        self.httpd.remote = self.remote
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

        from selenium import webdriver

        options = webdriver.FirefoxOptions()
        if self.page_load_strategy:
            options.page_load_strategy = self.page_load_strategy
        self.driver = webdriver.Remote(command_executor=self.url, options=options)
        if not self.headless and width and height:
            # A window takes its size from the display, not from MOZ_HEADLESS_*.
            self.driver.set_window_size(width, height)

    def _log_tail(self, lines=20):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                tail = f.readlines()[-lines:]
        except OSError:
            return ""
        return ("; its output ends:\n" + "".join(tail)) if tail else ""

    def _wait_exit(self, timeout=30):
        """Waits for Firefox to end, and ends it, with its content processes,
        if it has not within TIMEOUT seconds."""
        if self.process is None or self.ended:
            return
        try:
            self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            pass
        # What is left of its session (content processes outlive a killed
        # parent for a moment), once, before its id can be another's.
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
        self.process.wait()
        self.ended = True

    def close(self):
        """Quits the browser (ending it if it hangs) and removes its profile."""
        driver, self.driver = self.driver, None
        try:
            if driver is not None:
                try:
                    driver.quit()
                except Exception:
                    pass  # ended below all the same
            if self.process is not None and self.process.poll() is None:
                if self.remote is not None and self.remote.session is not None:
                    self.remote.quit({})
                else:
                    # Marionette quits only from a session: this Firefox
                    # never had one, or never got as far as Marionette.
                    self.process.terminate()
            self._wait_exit(timeout=5)
        finally:
            if self.httpd is not None:
                self.httpd.shutdown()
                self.httpd.server_close()
                self.httpd = None
            if self.marionette is not None:
                self.marionette.close()
                self.marionette = None
            shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
