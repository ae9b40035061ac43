"""Wine's own processes, kept out of the messages a test compares.

The first Wine process of a prefix starts the Wine server and Wine's
services (services.exe, winedevice.exe, plugplay.exe, svchost.exe), and they
take its standard error as theirs: whatever one of them prints, a fault of
its own while it starts, say, lands among the messages of the case that
happened to start them ("wine: Unhandled page fault ..." ahead of the
program's own lines, seen once in the shared set). While a test compares
messages, a Wine process of its own waits for the length of the test,
started with its output thrown away, so that the server and the services
are up before the first case and stay up, and quiet, until the last.
"""

import contextlib
import os
import subprocess


@contextlib.contextmanager
def kept_up(emulator, env=None):
    """Holds Wine's server and services up for the `with` block when
    EMULATOR (a command as a list) is Wine; does nothing otherwise."""
    if not emulator or not os.path.basename(emulator[0]).startswith("wine"):
        yield
        return
    quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL, "env": env}
    # cmd.exe waits for commands as long as its input stays open.
    keeper = subprocess.Popen(emulator + ["cmd.exe"], stdin=subprocess.PIPE, **quiet)
    try:
        # A process runs only once the server and the services have started.
        subprocess.run(emulator + ["cmd.exe", "/c", "exit"], stdin=subprocess.DEVNULL, timeout=300, **quiet)
        yield
    finally:
        keeper.stdin.close()
        try:
            keeper.wait(timeout=60)
        except subprocess.TimeoutExpired:
            keeper.kill()
            keeper.wait()
