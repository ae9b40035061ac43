#!/usr/bin/env python3
"""Plays the shared set (tests/batch/shared) through one build of the batch program.

Every build of tessavo-batch, for Linux, for Windows under Wine and for the
browser, must give the same bytes for the same input. Each case of
shared/cases.json runs twice, with -f csv and -f json, from inside a copy of
shared/inputs with the bare file name, so that messages read
`tessavo-batch: name.csv:3: ...` on every system; the output file, the exit
status and standard error must equal the expected ones exactly.

Usage: shared_set_test.py PROGRAM [--emulator CMD] [--update]

--emulator CMD   run PROGRAM through CMD (e.g. wine for the .exe); CMD is split
                 as a shell splits words.
--update         rewrite shared/expected from PROGRAM's output, for review with
                 git diff; a status other than the manifest's still fails.
"""

import argparse
import difflib
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

import wine_services

SHARED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "shared")
INPUTS = os.path.join(SHARED, "inputs")
EXPECTED = os.path.join(SHARED, "expected")
FORMATS = ("csv", "json")


def shown(line):
    """A line of text with its line end and carriage returns made visible, so
    that a diff of CRLF against LF does not look like two equal lines."""
    return line.replace("\r", "\\r").replace("\n", "\\n")


def difference(what, expected, actual, context=12):
    """A readable account of two byte strings that differ: where the first
    differing byte is, then a diff of the first lines that differ."""
    offset = next((i for i, (a, b) in enumerate(zip(expected, actual)) if a != b), min(len(expected), len(actual)))
    line = expected[:offset].count(b"\n") + 1
    text = [f"{what} differs from byte {offset} (line {line}); expected {len(expected)} bytes, got {len(actual)}"]
    old = [shown(l) for l in expected.decode("utf-8", "backslashreplace").splitlines(keepends=True)]
    new = [shown(l) for l in actual.decode("utf-8", "backslashreplace").splitlines(keepends=True)]
    diff = list(difflib.unified_diff(old, new, "expected", "actual", n=1, lineterm=""))
    text += ["    " + l for l in diff[:context]]
    if len(diff) > context:
        text.append(f"    ... {len(diff) - context} more diff lines")
    if len(diff) == 0:
        text.append("    (the same text: the bytes differ only where they are not valid UTF-8)")
    return "\n".join(text)


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def run(command, folder, env):
    """Runs one command in folder; returns status, standard output, standard error."""
    result = subprocess.run(command, cwd=folder, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=300)
    return result.returncode, result.stdout, result.stderr


def play(case, fmt, program, folder, env, update, stderr_compared):
    """Runs one case in one format; returns (problems, standard error)."""
    problems = []
    name = case["name"]
    output = f"{name}.out.{fmt}"
    before = set(os.listdir(folder))
    status, out, err = run(program + case["args"] + ["-f", fmt, "-o", output, case["input"]], folder, env)
    if status != case["status"]:
        problems.append(f"exit status {status}, expected {case['status']}")
    if out:
        problems.append(f"standard output holds {len(out)} bytes, though the rows go to -o: {out[:200]!r}")
    written = read(os.path.join(folder, output))
    left = sorted(set(os.listdir(folder)) - before - {output})
    if left:
        problems.append(f"files left behind in the folder: {left}")
    expected_path = os.path.join(EXPECTED, f"{name}.{fmt}")
    if case.get("output", True) is False:
        if written is not None:
            problems.append(f"an output file of {len(written)} bytes appeared, where the run must write none")
    elif written is None:
        problems.append("no output file")
    elif update:
        with open(expected_path, "wb") as f:
            f.write(written)
    else:
        expected = read(expected_path)
        if expected is None:
            problems.append(f"no expected file {os.path.relpath(expected_path, SHARED)}; run with --update")
        elif written != expected:
            problems.append(difference(f"the {fmt} output", expected, written))
    if stderr_compared and not update:
        expected_err = read(os.path.join(EXPECTED, f"{name}.err"))
        if expected_err is None:
            problems.append(f"no expected file expected/{name}.err; run with --update")
        elif err != expected_err:
            problems.append(difference("standard error", expected_err, err))
    for leftover in left + [output]:
        path = os.path.join(folder, leftover)
        if os.path.isdir(path):
            shutil.rmtree(path)
        elif os.path.lexists(path):
            os.remove(path)
    return problems, err


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--emulator", default="")
    parser.add_argument("--update", action="store_true")
    options = parser.parse_args()
    program = shlex.split(options.emulator) + [os.path.abspath(options.program)]

    with open(os.path.join(SHARED, "cases.json"), encoding="utf-8") as f:
        manifest = json.load(f)
    cases = manifest["cases"]
    stderr_may_differ = manifest.get("stderr_may_differ", {})

    problems_of_the_set = []
    names = [case["name"] for case in cases]
    if len(set(names)) != len(names):
        problems_of_the_set.append("cases.json names a case twice")
    unused = sorted(set(os.listdir(INPUTS)) - {case["input"] for case in cases})
    if unused:
        problems_of_the_set.append(f"inputs no case plays: {unused}")
    unknown = sorted(set(stderr_may_differ) - set(names))
    if unknown:
        problems_of_the_set.append(f"stderr_may_differ names no case: {unknown}")

    env = dict(os.environ)
    if not options.emulator:
        # -m fixes the decimal mark; the locale is fixed as well, so that no
        # message or conversion of the host's can come into the bytes.
        env["LC_ALL"] = "C.UTF-8"
        env.pop("LANG", None)
        env.pop("LC_NUMERIC", None)
    # Under Wine the locale stays as the caller set it: Wine rewrites its
    # prefix's regional settings whenever a program starts under another
    # locale, which would disturb the other tests sharing the prefix.

    failed = 0
    with wine_services.kept_up(shlex.split(options.emulator), env), \
            tempfile.TemporaryDirectory(prefix="shared-set-") as root:
        # The program runs in a copy: it must never write into the source tree.
        folder = os.path.join(root, "inputs")
        shutil.copytree(INPUTS, folder)
        if options.update:
            os.makedirs(EXPECTED, exist_ok=True)
        for case in cases:
            compared = case["name"] not in stderr_may_differ
            problems = []
            errors = {}
            for fmt in FORMATS:
                found, errors[fmt] = play(case, fmt, program, folder, env, options.update, compared)
                problems += [f"-f {fmt}: {p}" for p in found]
            if errors["csv"] != errors["json"] and compared:
                problems.append(difference("standard error of -f json against -f csv", errors["csv"], errors["json"]))
            if options.update:
                with open(os.path.join(EXPECTED, f"{case['name']}.err"), "wb") as f:
                    f.write(errors["csv"])
            print(("FAIL: " if problems else "PASS: ") + case["name"])
            for problem in problems:
                print("  " + problem.replace("\n", "\n  "))
            failed += bool(problems)

    # The expected files are exactly those the cases compare.
    wanted = {f"{case['name']}.{ext}" for case in cases for ext in ("err",) + FORMATS
              if ext == "err" or case.get("output", True) is not False}
    present = set(os.listdir(EXPECTED)) if os.path.isdir(EXPECTED) else set()
    for stale in sorted(present - wanted):
        if options.update:
            os.remove(os.path.join(EXPECTED, stale))
            print(f"removed expected/{stale}, which no case compares")
        else:
            problems_of_the_set.append(f"expected/{stale} is compared by no case")

    for problem in problems_of_the_set:
        print("FAIL: " + problem)
    print(f"{len(cases) - failed} of {len(cases)} cases passed" +
          (f"; {len(problems_of_the_set)} problems of the set itself" if problems_of_the_set else ""))
    failed += len(problems_of_the_set)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
