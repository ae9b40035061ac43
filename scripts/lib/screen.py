"""A virtual X screen for the Python scripts, made by screen.sh beside this
file so that every script starts its screen the same way (Xvfb with
-displayfd, openbox unless told otherwise).

    sys.path.insert(0, os.path.join(ROOT, "scripts", "lib"))
    from screen import virtual_screen
    with virtual_screen(window_manager=False) as display:
        ... env = dict(os.environ, DISPLAY=display) ...
"""

import contextlib
import os
import subprocess
import sys

SCREEN_SH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "screen.sh")


@contextlib.contextmanager
def virtual_screen(window_manager=True, size=None):
    """SIZE, "WIDTHxHEIGHTxDEPTH", where the default 1024x768x24 is too
    small. Yields the DISPLAY name (":N") of a new screen; the screen ends with
    the block, or with this process, since screen.sh holds it only while its
    stdin is open. Exits with a message when the screen does not start. When
    the block ends with an exception (sys.exit with an error included), the
    screen's logs are kept and named on stderr, as for a failing script."""
    command = ["bash", SCREEN_SH] + ([] if window_manager else ["--no-wm"])
    env = dict(os.environ, SCREEN_SIZE=size) if size else None
    holder = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env)
    display = holder.stdout.readline().strip()
    if not display:
        holder.stdin.close()
        holder.wait()
        sys.exit("no virtual screen (see the message of screen.sh above)")
    failed = True
    try:
        yield display
        failed = False
    except SystemExit as end:
        failed = end.code not in (None, 0)
        raise
    finally:
        try:
            if failed:
                holder.stdin.write("keep-logs\n")
            holder.stdin.close()
        except BrokenPipeError:
            pass  # the holder has ended already
        holder.wait()
