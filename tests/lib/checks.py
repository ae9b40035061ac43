"""Named checks for the Python tests: each prints "PASS: NAME" or
"FAIL: NAME (what was seen)" as it runs, and the counts decide the exit code.

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
    from checks import Checks

    checks = Checks()
    checks.check("the chart inside the page", right <= width, f"right edge at {right}")
    checks.expect("Edit1: value", value, "0")
    return checks.summary()
"""

import sys

SKIP = 77


class Checks:
    def __init__(self):
        self.passed = 0
        self.failures = []  # the FAIL lines, in order

    @property
    def failed(self):
        return len(self.failures)

    @property
    def count(self):
        return self.passed + self.failed

    def check(self, name, ok, detail=""):
        """Prints the result of one check; DETAIL is shown on a failure only.
        Returns OK, for a check that later steps depend on."""
        ok = bool(ok)
        line = ("PASS: " if ok else "FAIL: ") + name + ("" if ok or not detail else f" ({detail})")
        print(line, flush=True)
        if ok:
            self.passed += 1
        else:
            self.failures.append(line)
        return ok

    def expect(self, name, actual, expected):
        """A check that ACTUAL equals EXPECTED, both shown on a failure."""
        return self.check(name, actual == expected, f"got {actual!r}, expected {expected!r}")

    def summary(self, extra=""):
        """Prints the counts (and EXTRA after them); the process's exit code:
        0 when every check passed, 1 otherwise."""
        print(f"{self.passed} passed, {self.failed} failed" + (f"; {extra}" if extra else ""), flush=True)
        return 1 if self.failures else 0


def skip(reason):
    """Ends the test as skipped (CTest's SKIP_RETURN_CODE 77), saying why."""
    print("SKIP: " + reason, flush=True)
    sys.exit(SKIP)
