"""A D-Bus session of the test's own with the accessibility bus in it, as a
desktop with a screen reader running has them, for the Python tests that
read what a program hands the screen reader over AT-SPI.

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
    import accessibility_bus

    with accessibility_bus.Session():
        ... start the program (it inherits the environment), then read
        the bus (pyatspi, or atspi_client.py beside this file) ...

The session bus is a dbus-daemon with a configuration of its own that
activates no service: nothing of the machine's (portals, dconf, a second
launcher) starts on it behind the test's back, and what the test started
ends with it. The accessibility bus launcher is started in it at once, and
the block runs once the launcher answers with the accessibility bus's
address. For the length of the block this process's environment names both
buses (DBUS_SESSION_BUS_ADDRESS, AT_SPI_BUS_ADDRESS), so that programs it
starts and the readers of the bus in it (pyatspi imported inside the block)
find them and never the desktop's: AT-SPI's clients look for the bus on the X display's root window
before they ask the session bus, and a display of a real desktop would lead
them to its screen reader's bus.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
DAEMON = "/usr/bin/dbus-daemon"
# Generous, for a busy machine; the wait ends as soon as the launcher answers.
START_SECONDS = 30

CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={folder}</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def missing():
    """What is missing here for the buses and for reading them, each with its
    Debian package; an empty list where nothing is."""
    absent = []
    for path, package in ((DAEMON, "dbus-daemon"), (LAUNCHER, "at-spi2-core")):
        if not os.access(path, os.X_OK):
            absent.append(f"{path} (Debian package {package})")
    try:
        import gi

        gi.require_version("Atspi", "2.0")
    except (ImportError, ValueError):
        absent.append("python3-gi with AT-SPI's typelib (Debian package python3-pyatspi brings both; "
                      "run with /usr/bin/python3)")
    return absent


class StartError(RuntimeError):
    """The session bus or the accessibility bus did not come up."""


class Session:
    """The two buses for the length of a with block; `address` is the
    session bus's, `accessibility_address` the accessibility bus's."""

    VARIABLES = ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS")

    def __init__(self):
        self.folder = None
        self.daemon = self.launcher = None
        self.address = self.accessibility_address = None
        self._saved = {}

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self._stop()
            raise
        return self

    def __exit__(self, *exc):
        self._stop()

    def _start(self):
        self.folder = tempfile.mkdtemp(prefix="tessavo-bus-")
        config = os.path.join(self.folder, "session.conf")
        with open(config, "w", encoding="utf-8") as f:
            f.write(CONFIG.format(folder=self.folder))
        # Each in a process group of its own, so that what it starts (the
        # launcher's own bus daemon, the registry that bus activates) ends
        # with it.
        self.daemon = subprocess.Popen([DAEMON, f"--config-file={config}", "--nofork", "--print-address=1"],
                                       stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                       stderr=subprocess.DEVNULL, text=True, start_new_session=True)
        self.address = self.daemon.stdout.readline().strip()
        if not self.address:
            raise StartError(f"{DAEMON} gave no address (exit code {self.daemon.poll()})")
        # No display: the launcher would write its bus's address onto that
        # display's root window, a desktop's one included. GSettings in
        # memory: there is no dconf on this bus.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS")}
        env.update(DBUS_SESSION_BUS_ADDRESS=self.address, XDG_RUNTIME_DIR=self.folder, GSETTINGS_BACKEND="memory")
        self.launcher = subprocess.Popen([LAUNCHER, "--launch-immediately"], stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
                                         start_new_session=True)
        self.accessibility_address = self._wait_for_launcher()
        for name in self.VARIABLES:
            self._saved[name] = os.environ.get(name)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.address
        os.environ["AT_SPI_BUS_ADDRESS"] = self.accessibility_address

    def _wait_for_launcher(self):
        """The accessibility bus's address, once the launcher gives it."""
        from gi.repository import Gio, GLib

        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        connection = Gio.DBusConnection.new_for_address_sync(self.address, flags, None, None)
        deadline = time.monotonic() + START_SECONDS
        try:
            while True:
                if self.launcher.poll() is not None:
                    raise StartError(f"{LAUNCHER} ended with code {self.launcher.returncode}")
                try:
                    # Asked before the launcher owns its name, the bus says
                    # so at once (no service to activate): a condition
                    # polled, not a time waited.
                    reply = connection.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                                 None, GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE,
                                                 5000, None)
                    address = reply.unpack()[0]
                    if address:
                        return address
                except GLib.Error:
                    pass
                if time.monotonic() > deadline:
                    raise StartError(f"{LAUNCHER} gave no accessibility bus within {START_SECONDS} s")
                time.sleep(0.05)
        finally:
            connection.close_sync(None)

    def _stop(self):
        for name, value in self._saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value
        self._saved = {}
        for process in (self.launcher, self.daemon):
            if process is not None:
                _end_group(process)
        self.launcher = self.daemon = None
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None


def _end_group(process, seconds=5):
    """Ends PROCESS and the rest of its process group: TERM, then KILL to
    what is left after SECONDS. The group is signalled only while the
    process is not yet reaped, while the group's id is still surely its."""
    if process.returncode is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
        except (ProcessLookupError, PermissionError):
            pass
        deadline = time.monotonic() + seconds
        # Waited for without reaping it (WNOWAIT), so that the id stays its.
        while time.monotonic() < deadline:
            if os.waitid(os.P_PID, process.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None:
                break
            time.sleep(0.05)
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass
    process.wait()
    if process.stdout is not None:
        process.stdout.close()
