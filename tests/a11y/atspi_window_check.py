"""What a screen reader meets over AT-SPI: the calculator's window, its radio
buttons, fields and result labels, read and driven through the accessibility
bus as Orca would, not through the toolkit's in-process interfaces.

Run by run_atspi_test.sh inside its own D-Bus session and X screen.
Usage: atspi_window_check.py APPLICATION_NAME
"""
import os
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from checks import Checks  # noqa: E402

DEADLINE_S = 60  # a generous bound for a busy machine; a wait ends as soon as its condition holds

WINDOW = "Tessavo калькулятор"
# Each result label: its row caption, the column header and the unit.
RESULTS = [
    "Длина магистрали, Результат, дБ",
    "Сварные соединения, Результат, дБ",
    "Оптические разъемы, Результат, дБ",
    "Механические соединители, Результат, дБ",
    "OADM мультиплексор, Результат, дБ",
    "xWDM мультиплексор, Результат, дБ",
]
RADIOS = {"1310": False, "1550": True, "x2": False, "x4": False, "x8": False, "x16": False}

checks = Checks()
check = checks.check


def wait_for(what, probe):
    end = time.monotonic() + DEADLINE_S
    while True:
        value = probe()
        if value or time.monotonic() > end:
            return value
        time.sleep(0.05)


def find_application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def by_role_and_name(nodes, role, name):
    return [n for n in nodes if n.getRoleName() == role and n.name == name]


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


def main():
    app_name = sys.argv[1]
    app = wait_for("the application on the bus", lambda: find_application(app_name))
    if app is None:
        print(f"FAIL: no application {app_name!r} on the accessibility bus")
        return 1
    # The window is on the bus once the application has a child; its tree
    # is read once (every call is a round trip on the bus).
    wait_for("the window", lambda: app.childCount > 0)
    nodes = list(walk(app))
    frames = [n for n in nodes if n.getRoleName() == "frame" and n.name == WINDOW]
    check("the main window is a frame named by its caption", len(frames) == 1,
          f"top level: {[(n.getRoleName(), n.name) for n in nodes[:3]]}")

    for caption, checked in RADIOS.items():
        found = by_role_and_name(nodes, "radio button", caption)
        check(f"radio button {caption} is announced as one", len(found) == 1)
        if found:
            state = found[0].getState().contains(pyatspi.STATE_CHECKED)
            check(f"radio button {caption} is {'checked' if checked else 'unchecked'}", state == checked)

    labels = {}
    for caption in RESULTS:
        found = by_role_and_name(nodes, "label", caption)
        check(f"result {caption!r} is a label named by its row", len(found) == 1)
        if found:
            labels[caption] = found[0]
            check(f"result {caption!r} reads 0 at start", text_of(found[0]) == "0", repr(text_of(found[0])))

    # Type into fields and press the button through the bus, as a user of a
    # screen reader's own commands would.
    def field(name):
        found = by_role_and_name(nodes, "text", name)
        return found[0] if len(found) == 1 else None

    entries = {
        "Мощность передатчика, дБм": "3",
        "Чувствительность приемника, дБм": "-28",
        "Длина магистрали, Кол-во, км.": "40",
        "Сварные соединения, Кол-во, шт.": "10",
        "Оптические разъемы, Кол-во, шт.": "4",
    }
    for name, value in entries.items():
        node = field(name)
        check(f"field {name!r} is reachable", node is not None)
        if node is not None:
            node.queryEditableText().setTextContents(value)
            check(f"field {name!r} took {value}", wait_for("text", lambda: text_of(node) == value))

    buttons = by_role_and_name(nodes, "push button", "Посчитать")
    check("the calculate button is reachable", len(buttons) == 1)
    if buttons:
        action = buttons[0].queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        check("the calculate button can be pressed", len(names) > 0, repr(names))
        if names:
            action.doAction(0)

    # The verdict is written last; once it is read, every row has been.
    verdicts = [n for n in nodes if n.getRoleName() == "status bar"]
    check("the verdict is one status bar", len(verdicts) == 1)
    if verdicts:
        verdict = "Система работоспособна. Избыток: 15,5дБ"
        got = wait_for("verdict", lambda: text_of(verdicts[0]) == verdict)
        check("the verdict is read after the press", bool(got),
              f"name={verdicts[0].name!r} text={text_of(verdicts[0])!r}")

    expected = ["10", "0,5", "2", "0", "0", "0"]
    for caption, value in zip(RESULTS, expected):
        node = labels.get(caption)
        if node is not None:
            check(f"result {caption!r} reads {value} after the press", text_of(node) == value, repr(text_of(node)))

    return checks.summary()


if __name__ == "__main__":
    sys.exit(main())
