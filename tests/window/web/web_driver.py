#!/usr/bin/python3
"""The shared window cases played on the calculator page in a browser.

    web_driver.py SITE_FOLDER WINDOW_CASES_JSON [--program-name NAME] [--screenshots FOLDER]

The engine is the one TESSAVO_BROWSER names (chromium, firefox or webkit;
scripts/lib/browsers.py). Given a folder, the driver also saves the page as
that engine draws it at start, after a press, with a box open and at a
phone's width (ENGINE-start.png, ...).

The third driver of tests/window/window_cases.h, beside QTest's and Win32's:
every row that a page can have, played with real input (WebDriver's keys
and mouse presses and releases at points) on the page served from
127.0.0.1, read back from the page's DOM (tests/window/web/page_session.py
and the DOM that forms/web builds). The page is loaded afresh for every row
that starts from the window as it opens. The rows with the decimal comma
run in a browser whose language is ru-RU, those with the full stop in one
whose language is en-US.

Prints each table's count of rows played, skipped (with the reason) and
failed, and for each failure the row's tag and what differed. Exit code 0
when every row played passed, 1 otherwise, 77 where the browser, its driver
or selenium is missing.
"""

import argparse
import json
import os
import sys
import time
from collections import OrderedDict

import page_session

# ---------------------------------------------------------------- results


class Tally:
    def __init__(self):
        self.played = 0
        self.failed = 0
        self.seconds = 0.0
        self.skipped = OrderedDict()  # reason -> count


class Results:
    """Rows played, skipped and failed, table by table."""

    def __init__(self):
        self.tables = OrderedDict()

    def tally(self, table):
        return self.tables.setdefault(table, Tally())

    def skip(self, table, count, reason):
        skipped = self.tally(table).skipped
        skipped[reason] = skipped.get(reason, 0) + count

    def play(self, table, tag, body):
        """Runs body(row); the row fails on any difference it noted or on
        any exception that it raised."""
        row = Row()
        tally = self.tally(table)
        tally.played += 1
        began = time.monotonic()
        try:
            body(row)
        except RowStopped:
            pass  # its difference is noted already
        except Exception as error:  # a page that breaks a row breaks only that row
            first_line = str(error).splitlines()[0] if str(error) else ""
            row.differences.append(f"stopped: {type(error).__name__}: {first_line}")
        tally.seconds += time.monotonic() - began
        if row.differences:
            tally.failed += 1
            for difference in row.differences:
                print(f"FAIL {table}/{tag}: {difference}", flush=True)

    def report(self):
        failed = 0
        for table, tally in self.tables.items():
            skipped = sum(tally.skipped.values())
            print(f"{table}: {tally.played} played, {tally.failed} failed, {skipped} skipped"
                  + (f" ({tally.seconds:.1f} s)" if tally.played else ""))
            for reason, count in tally.skipped.items():
                print(f"  skipped {count}: {reason}")
            failed += tally.failed
        return failed


class Row:
    def __init__(self):
        self.differences = []

    def expect(self, what, actual, expected):
        if actual != expected:
            self.differences.append(f"{what}: got {actual!r}, expected {expected!r}")
            return False
        return True

    def require(self, what, actual, expected):
        """Like expect, but the row cannot go on without it."""
        if not self.expect(what, actual, expected):
            raise RowStopped(what)


class RowStopped(Exception):
    pass


# How long a row waits for what the page should already have done once it
# has settled: the page's work after an input is immediate, so a wait this
# long is spent only on a row that fails.
SETTLED_WAIT_SECONDS = 5


def until(probe, seconds=page_session.WAIT_SECONDS):
    """Polls probe() until it gives a true value or the time is up; returns
    its last value either way, so that a failure shows what the page had."""
    deadline = time.monotonic() + seconds
    while True:
        value = probe()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.02)


# ---------------------------------------------------------------- the page


# What the page shows, read in one call: every field's text and selection,
# every label's text, the radio buttons' checks, the focus and the verdict's
# colour beside the colour of a label that nothing colours.
READ_STATE = """
const out = {fields: {}, selected: {}, labels: {}, checked: {}, focus: '', verdictColour: '', textColour: ''};
for (const el of document.querySelectorAll('#Form1 input.field')) {
  out.fields[el.id] = el.value;
  out.selected[el.id] = el.value.substring(el.selectionStart || 0, el.selectionEnd || 0);
}
for (const el of document.querySelectorAll('#Form1 .label')) out.labels[el.id] = el.textContent;
for (const el of document.querySelectorAll('#Form1 .radio')) out.checked[el.id] = el.getAttribute('aria-checked');
const active = document.activeElement;
out.focus = active && active !== document.body ? (active.id || active.className) : '';
const verdict = document.getElementById(arguments[0]);
out.verdictColour = verdict ? getComputedStyle(verdict).color : '';
const plain = document.getElementById('Label1');
out.textColour = plain ? getComputedStyle(plain).color : '';
return out;
"""

# The open message box, or null: its texts, whether its button has the
# focus, and the window beneath it. The box is marked as seen, so that the
# driver can tell a box that follows it from the box itself.
READ_BOX = """
const boxes = document.querySelectorAll('.message-box');
if (boxes.length === 0) return null;
const box = boxes[boxes.length - 1];
const text = (selector) => { const el = box.querySelector(selector); return el ? el.textContent : null; };
const ok = box.querySelector('button.ok');
const form = document.getElementById('Form1');
const result = {count: boxes.length, seen: box.__driverSeen === true, text: text('.message-text'),
  caption: text('.caption-text'), ok: ok ? ok.textContent : null,
  okFocused: ok !== null && document.activeElement === ok, role: box.getAttribute('role'),
  modal: box.getAttribute('aria-modal'), inert: form !== null && form.hasAttribute('inert'),
  hasCloseBox: box.querySelector('.close-box') !== null};
box.__driverSeen = true;
return result;
"""

# The points of the open box (a grid over it, its edges included) where
# something else is drawn on top. Hit testing finds what is painted topmost,
# but skips the inert window and the labels (pointer-events: none): both are
# lifted for the moment of the look, within this one script, so that nothing
# the user could do comes in between.
READ_BOX_COVERED = """
const boxes = document.querySelectorAll('.message-box');
if (boxes.length === 0) return null;
const box = boxes[boxes.length - 1];
const form = document.getElementById('Form1');
const inert = form.inert;
const style = document.head.appendChild(document.createElement('style'));
style.textContent = '* { pointer-events: auto !important; }';
form.inert = false;
const covered = [];
try {
  const r = box.getBoundingClientRect();
  const steps = 12;
  for (let i = 0; i <= steps; i++) {
    for (let j = 0; j <= steps; j++) {
      const x = r.left + 0.5 + (r.width - 1) * i / steps, y = r.top + 0.5 + (r.height - 1) * j / steps;
      const hit = document.elementFromPoint(x, y);
      if (!hit || !box.contains(hit)) {
        covered.push([Math.round(x), Math.round(y), hit ? (hit.id || hit.className || hit.tagName) : 'outside the viewport']);
      }
    }
  }
} finally {
  form.inert = inert;
  style.remove();
}
return covered;
"""

# Where each control stands: its element's kind, its parent, its rectangle
# in the parent (offset*), its place in the client area, and the text it
# shows beside the controls it holds (a caption).
READ_BOXES = """
const names = arguments[0];
const known = new Set(arguments[1]);
const client = document.querySelector('#Form1 .client');
const origin = client.getBoundingClientRect();
const out = {};
for (const name of names) {
  const el = document.getElementById(name);
  if (!el) { out[name] = null; continue; }
  const r = el.getBoundingClientRect();
  const parent = el.parentElement;
  const own = el.cloneNode(true);
  for (const inner of own.querySelectorAll('[id]')) if (known.has(inner.id)) inner.remove();
  out[name] = {
    classes: Array.from(el.classList), tag: el.tagName.toLowerCase(),
    parent: parent === client ? '' : (parent.id || '(' + parent.className + ')'),
    offsetParentIsParent: el.offsetParent === parent,
    rect: [el.offsetLeft, el.offsetTop, el.offsetWidth, el.offsetHeight],
    inClient: [Math.round(r.left - origin.left - client.clientLeft + client.scrollLeft),
               Math.round(r.top - origin.top - client.clientTop + client.scrollTop)],
    caption: own.textContent,
  };
}
return out;
"""

READ_WINDOW = """
const form = document.getElementById('Form1');
const client = form && form.querySelector('.client');
const r = form ? form.getBoundingClientRect() : null;
const caption = form && form.querySelector('.caption .caption-text');
const label = document.getElementById('Label1');
const family = label ? getComputedStyle(label).fontFamily.split(',')[0].trim().replace(/^["']|["']$/g, '') : '';
let served = false;
for (const face of document.fonts) {
  if (face.status === 'loaded' && face.family.replace(/^["']|["']$/g, '') === family) served = true;
}
return {
  title: document.title, viewport: document.documentElement.clientWidth,
  outer: r ? [Math.round(r.left + scrollX), Math.round(r.top + scrollY),
              Math.round(r.width), Math.round(r.height)] : null,
  windowClass: form ? form.className : null,
  caption: caption ? caption.textContent : null,
  closeBox: form ? form.querySelector('.close-box') !== null : false,
  extent: client ? client.getAttribute('data-scroll-extent') : null,
  scrolls: client ? [client.scrollWidth > client.clientWidth, client.scrollHeight > client.clientHeight] : null,
  labelFamily: family, faceServed: served,
};
"""


class Page:
    """The calculator page in one browser: loading it, real input, reading it."""

    def __init__(self, browser, url, cases, screenshots=None):
        from selenium.webdriver.common.keys import Keys

        self.screenshots = screenshots
        self.browser = browser
        self.driver = browser.driver
        self.url = url
        self.cases = cases
        self.verdict = cases["names"]["verdict_label"]
        self.keys = {
            "enter": Keys.RETURN,
            # WebDriver's other Enter is the keypad's (code NumpadEnter).
            "keypad_enter": Keys.ENTER,
            "escape": Keys.ESCAPE,
            "space": Keys.SPACE,
            "tab": Keys.TAB,
            "f4": Keys.F4,
            "letter_a": "a",
            "left": Keys.LEFT,
            "right": Keys.RIGHT,
            "up": Keys.UP,
            "down": Keys.DOWN,
            "home": Keys.HOME,
            "end": Keys.END,
        }
        self.modifier_keys = {"shift": Keys.SHIFT, "ctrl": Keys.CONTROL, "alt": Keys.ALT}
        self.Keys = Keys

    def open(self):
        self.browser.open(self.url)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def actions(self):
        from selenium.webdriver.common.action_chains import ActionChains

        # No pointer travel time: a move is one event, as a jump of the mouse.
        return ActionChains(self.driver, duration=0)

    def element(self, name):
        from selenium.webdriver.common.by import By

        return self.driver.find_element(By.ID, name)

    def state(self):
        return self.js(READ_STATE, self.verdict)

    def focus_name(self):
        return self.state()["focus"]

    def box(self):
        return self.js(READ_BOX)

    # A press and release of the left button at the centre of the element.
    def click(self, name):
        self.actions().move_to_element(self.element(name)).click().perform()

    def click_css(self, selector):
        from selenium.webdriver.common.by import By

        self.actions().move_to_element(self.driver.find_element(By.CSS_SELECTOR, selector)).click().perform()

    def double_click(self, name):
        self.actions().move_to_element(self.element(name)).double_click().perform()

    def centre_of(self, name):
        """The centre of the element `name`, in the viewport."""
        return self.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                       "return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];", name)

    def in_client_of(self, parent, x, y):
        """The point (x, y) of the client area of the element `parent` (the
        window's client area for ""), in the viewport."""
        return self.js("const el = arguments[0] ? document.getElementById(arguments[0])"
                       "  : document.querySelector('#Form1 .client');"
                       "const r = el.getBoundingClientRect();"
                       "return [Math.round(r.left + el.clientLeft - el.scrollLeft + arguments[1]),"
                       "        Math.round(r.top + el.clientTop - el.scrollTop + arguments[2])];", parent, x, y)

    def press_and_release_at(self, press, release):
        """The left button pressed at one point of the viewport and released
        at another, the pointer moving between them."""
        from selenium.webdriver.common.actions.action_builder import ActionBuilder

        builder = ActionBuilder(self.driver, duration=0)
        builder.pointer_action.move_to_location(*press).pointer_down().move_to_location(*release).pointer_up()
        builder.perform()

    def press(self, key, modifiers=()):
        chain = self.actions()
        for modifier in modifiers:
            chain.key_down(self.modifier_keys[modifier])
        chain.send_keys(self.keys[key])
        for modifier in reversed(modifiers):
            chain.key_up(self.modifier_keys[modifier])
        chain.perform()

    def press_table_key(self, press):
        self.press(press["key"], press["modifiers"])

    def focus(self, name):
        """Gives `name` the focus as the program would (the other drivers'
        setFocus): the element's own focus(), no input event."""
        self.js("document.getElementById(arguments[0]).focus()", name)

    def type_into(self, inputs):
        """Each field clicked, its text selected with Ctrl+A and typed over
        (Delete for an empty text), as a user does: one chain of input."""
        chain = self.actions()
        for name, text in inputs:
            chain.move_to_element(self.element(name)).click()
            chain.key_down(self.Keys.CONTROL).send_keys("a").key_up(self.Keys.CONTROL)
            chain.send_keys(text if text else self.Keys.DELETE)
        chain.perform()

    def settle(self):
        self.browser.settle()

    def wait_for(self, probe):
        """Once the page has settled, until probe() holds (or a short time
        has passed: then probe()'s last value says what the page had)."""
        self.settle()
        return until(probe, SETTLED_WAIT_SECONDS)

    def expect_box_on_top(self, row, what):
        """The open box drawn above everything, at every point of it."""
        covered = self.js(READ_BOX_COVERED)
        if covered:
            row.differences.append(f"{what} drawn under something at {len(covered)} point(s): "
                                   + ", ".join(f"({x}, {y}) {name}" for x, y, name in covered[:4]))

    def screenshot(self, name):
        """Saves the page as this engine draws it, where the driver was given
        a folder for screenshots."""
        if self.screenshots:
            self.browser.browser.screenshot(os.path.join(self.screenshots, f"{self.browser.engine}-{name}.png"))

    def wait_box_gone(self):
        """Until the box that was read last is gone: none open, or another
        one."""
        return self.wait_for(lambda: self.js(
            "const b = document.querySelectorAll('.message-box');"
            "return b.length === 0 || b[b.length - 1].__driverSeen !== true;"))


# ---------------------------------------------------------------- rows


def colour_css(colour):
    return None if colour is None else f"rgb({colour[0]}, {colour[1]}, {colour[2]})"


def results_of(state, cases):
    return [state["labels"].get(name) for name in cases["names"]["result_labels"]]


def expected_title(cases, program_name):
    """The application title of the page's program file, from the title
    cases: the row whose path names that file."""
    for row in cases["title_cases"]:
        path = row["path"].replace("\\", "/")
        if path.rsplit("/", 1)[-1] == program_name:
            return row["tag"], row["title"]
    return None, None


def check_start(page, row, cases):
    start = cases["start"]
    window = page.js(READ_WINDOW)
    row.expect("window class", window["windowClass"], "window")
    row.expect("caption", window["caption"], start["caption"])
    row.expect("close box drawn", window["closeBox"], True)
    if window["viewport"] >= start["left"] + start["outer_width"]:
        row.expect("outer rectangle", window["outer"],
                   [start["left"], start["top"], start["outer_width"], start["outer_height"]])
    else:
        row.differences.append(f"viewport only {window['viewport']} px wide: the window's place cannot be checked")
    row.expect("scroll extent", window["extent"], f"{start['extent_width']}x{start['extent_height']}")
    row.expect("client area scrolls (horizontally, vertically)", window["scrolls"], [False, False])

    state = page.state()
    row.expect("focus", state["focus"], start["focus"])
    row.expect(f"selected text of {start['focus']}", state["selected"].get(start["focus"]), start["selected"])
    for name, text in start["fields"].items():
        row.expect(f"text of {name}", state["fields"].get(name), text)
    for name, text in start["labels"].items():
        row.expect(f"text of {name}", state["labels"].get(name), text)
    for name in start["checked"]:
        row.expect(f"{name} checked", state["checked"].get(name), "true")
    for name in start["unchecked"]:
        row.expect(f"{name} checked", state["checked"].get(name), "false")
    captions = page.js(READ_BOXES, list(start["captions"]), [b["name"] for b in cases["boxes"]])
    for name, text in start["captions"].items():
        seen = captions.get(name)
        row.expect(f"caption of {name}", seen and seen["caption"], text)
    row.expect("verdict colour", state["verdictColour"], state["textColour"])
    return window


KIND_CLASS = {"label": "label", "field": "field", "group_box": "group-box", "panel": "panel",
              "radio_button": "radio", "push_button": "button"}


def play_boxes(page, results, cases, face_served):
    """Every control's rectangle in its parent and its place in the client
    area. A label's size is its text's in the page's face: exact where the
    classic face is served with the page, and else only the edge that the
    label keeps and its top are the table's, as on Qt with a stand-in face."""
    boxes = cases["boxes"]
    seen = page.js(READ_BOXES, [b["name"] for b in boxes], [b["name"] for b in boxes])
    for box in boxes:
        def body(row, box=box):
            got = seen.get(box["name"])
            row.require("element exists", got is not None, True)
            row.expect("kind", KIND_CLASS[box["kind"]] in got["classes"], True)
            row.expect("parent element", got["parent"], box["parent"])
            row.expect("offsetParent is the parent element", got["offsetParentIsParent"], True)
            expected = [box["left"], box["top"], box["width"], box["height"]]
            if box["kind"] == "label" and not face_served:
                left, top, width, _ = got["rect"]
                if box["anchor"] == "right_edge":
                    row.expect("right edge", left + width, box["left"] + box["width"])
                else:
                    row.expect("left edge", left, box["left"])
                row.expect("top", top, box["top"])
            else:
                row.expect("rectangle in the parent", got["rect"], expected)
            row.expect("place in the client area", got["inClient"], box["in_client_area"])
        results.play("boxes", box["name"], body)
    if not face_served:
        print("note: the classic face is not served with the page: labels checked by their kept edge and top only")


def play_tab_cycles(page, results, cases):
    for cycle in cases["tab_cycles"]:
        def body(row, cycle=cycle):
            page.open()
            for name in cycle["clicked_first"]:
                page.click(name)
            page.focus(cycle["cycle"][0])
            row.require("focus before the first Tab", page.focus_name(), cycle["cycle"][0])
            forward = []
            for _ in cycle["cycle"]:
                page.press("tab")
                state = page.state()
                forward.append(state["focus"])
                # A field entered from the keyboard has its whole text selected.
                if state["focus"] in state["fields"]:
                    row.expect(f"selection in {state['focus']} after Tab", state["selected"][state["focus"]],
                               state["fields"][state["focus"]])
            row.expect("Tab order", forward, cycle["cycle"][1:] + cycle["cycle"][:1])
            backward = []
            for _ in cycle["cycle"]:
                page.press("tab", ["shift"])
                backward.append(page.focus_name())
            row.expect("Shift+Tab order", backward, list(reversed(cycle["cycle"])))
        results.play("tab_cycles", cycle["tag"], body)


# Keys whose name an engine leaves unknown, as WebKitGTK gives Shift+Tab
# (key "Unidentified", code "Tab", keyCode 9): the page takes them by code.
# Dispatched from the page's script, since no driver makes an engine send
# them; such an event has no default action, so what moves the focus or
# presses the button is the page's own handling.
UNIDENTIFIED_KEYS = [
    # tag, the key's code and keyCode, Shift held, where the focus starts
    # and where it ends (a place in the first tab cycle), whether it presses
    ("shift_tab", "Tab", 9, True, 0, -1, False),
    ("tab", "Tab", 9, False, 0, 1, False),
    ("enter_on_the_button", "Enter", 13, False, "button", "button", True),
    ("keypad_enter_on_the_button", "NumpadEnter", 13, False, "button", "button", True),
    ("space_on_the_button", "Space", 32, False, "button", "button", True),
]

DISPATCH_UNIDENTIFIED = """
const [code, keyCode, shift] = arguments;
const target = document.activeElement;
const kept = [];
for (const type of ['keydown', 'keyup']) {
  const e = new KeyboardEvent(type, {key: 'Unidentified', code, keyCode, which: keyCode, shiftKey: shift,
                                     bubbles: true, cancelable: true});
  kept.push(target.dispatchEvent(e) ? '' : type);
}
return kept.filter(Boolean);
"""


def play_unidentified_keys(page, results, cases):
    cycle = cases["tab_cycles"][0]["cycle"]
    button = cases["names"]["calculate_button"]

    def place(at):
        return button if at == "button" else cycle[at]
    for tag, code, key_code, shift, start, end, presses in UNIDENTIFIED_KEYS:
        def body(row, code=code, key_code=key_code, shift=shift, start=place(start), end=place(end),
                 presses=presses):
            page.open()
            page.focus(start)
            row.require("focus before the key", page.focus_name(), start)
            stopped = page.js(DISPATCH_UNIDENTIFIED, code, key_code, shift)
            page.settle()
            state = page.state()
            row.expect("focus after the key", state["focus"], end)
            row.expect("calculated", state["labels"].get(page.verdict) != "", presses)
            # The window's key: the browser's own use of it stopped, going
            # down, and for Space coming up too (a button's click).
            row.expect("the browser's use of the key going down stopped", "keydown" in stopped, True)
            if code == "Space":
                row.expect("the browser's use of Space coming up stopped", "keyup" in stopped, True)
            row.expect("no box open", page.box(), None)
        results.play("unidentified_keys", tag, body)


def save_screenshots(page, row, cases):
    """The page at start, after a press that leaves power over (the verdict
    in green) and with the warning's box open."""
    page.open()
    page.screenshot("start")
    press = next(c for c in cases["budget_cases"]
                 if c["mark"] == "," and not c["boxes"] and c["colour"] and c["colour"][1] > c["colour"][0])
    fill_and_press(page, row, press["inputs"])
    shown = page.wait_for(lambda: page.state()["labels"].get(page.verdict) == press["verdict"])
    row.require("verdict before the screenshot", shown, True)
    page.screenshot("after-press")
    warning = next(c for c in cases["budget_cases"] if c["tag"] == cases["names"]["press_with_a_warning"])
    page.open()
    fill_and_press(page, row, warning["inputs"])
    row.require("box before the screenshot", page.wait_for(lambda: page.box()) is not None, True)
    page.screenshot("box")
    page.press("enter")
    row.require("box closed", page.wait_box_gone(), True)


def play_arrow_walks(page, results, cases):
    radios = {b["name"] for b in cases["boxes"] if b["kind"] == "radio_button"}
    zeros = results_of({"labels": cases["start"]["labels"]}, cases)
    for walk in cases["arrow_walks"]:
        def body(row, walk=walk):
            page.open()
            if walk["start"] in radios:
                page.click(walk["start"])
            else:
                page.focus(walk["start"])
            row.require("focus at the walk's start", page.focus_name(), walk["start"])
            for i, step in enumerate(walk["steps"]):
                page.press(step["key"])
                state = page.state()
                at = f"after step {i + 1} ({step['key']})"
                row.expect(f"focus {at}", state["focus"], step["focus"])
                row.expect(f"Edit8 {at}", state["fields"].get("Edit8"), step["edit8"])
                row.expect(f"Edit12 {at}", state["fields"].get("Edit12"), step["edit12"])
                if state["focus"] in radios:
                    row.expect(f"{state['focus']} checked {at}", state["checked"].get(state["focus"]), "true")
                if state["focus"] in state["fields"]:
                    row.expect(f"selection in {state['focus']} {at}", state["selected"][state["focus"]],
                               state["fields"][state["focus"]])
            page.settle()
            state = page.state()
            row.expect("rows after the walk", results_of(state, cases), zeros)
            row.expect("verdict after the walk", state["labels"].get(page.verdict), "")
        results.play("arrow_walks", walk["tag"], body)


def play_calculate_keys(page, results, cases):
    for case in cases["calculate_keys"]:
        def body(row, case=case):
            page.open()
            page.focus(case["focus"])
            row.require("focus before the key", page.focus_name(), case["focus"])
            page.press_table_key(case["press"])
            page.settle()
            state = page.state()
            # As at start the budget is short by the margin: a run shows the verdict.
            row.expect("calculated", state["labels"].get(page.verdict) != "", case["calculates"])
            row.expect("focus after the key", state["focus"], case["focus"])
            row.expect("no box open", page.box(), None)
        results.play("calculate_keys", case["tag"], body)


def play_presets(page, results, cases):
    for preset in cases["presets"]:
        def body(row, preset=preset):
            page.open()
            for name in preset["clicks"]:
                page.click(name)
            state = page.state()
            last = preset["clicks"][-1]
            row.expect(f"text of {preset['field']}", state["fields"].get(preset["field"]), preset["text"])
            row.expect(f"{last} checked", state["checked"].get(last), "true")
            row.expect(f"{preset['unchecked']} checked", state["checked"].get(preset["unchecked"]), "false")
            row.expect("focus", state["focus"], last)
        results.play("presets", preset["tag"], body)


def texts_and_checks(state):
    """Every field's and label's text and every radio button's check."""
    return {"fields": state["fields"], "labels": state["labels"], "checked": state["checked"]}


def play_keys_in_place(page, results, cases):
    for case in cases["keys_in_place"]:
        press = case["press"]
        if page.browser.engine == "firefox" and press["key"] == "tab" and "ctrl" in press["modifiers"]:
            # The page leaves Ctrl+Tab to the browser, as the window leaves
            # it to the desktop; Firefox takes it to the next tab and, with
            # one tab, takes the keyboard's focus out of the page to its
            # tab strip.
            results.skip("keys_in_place", 1, f"{case['tag']}: Ctrl+Tab is Firefox's own key (the next tab), "
                                             "which takes the focus out of the page")
            continue

        def body(row, case=case):
            page.open()
            page.focus(case["focus"])
            row.require("focus before the key", page.focus_name(), case["focus"])
            before = texts_and_checks(page.state())
            page.press_table_key(case["press"])
            page.settle()
            state = page.state()
            row.expect("focus after the key", state["focus"], case["focus"])
            row.expect("texts and checks after the key", texts_and_checks(state), before)
        results.play("keys_in_place", case["tag"], body)


def play_caret_cases(page, results, cases):
    for case in cases["caret_cases"]:
        def body(row, case=case):
            page.open()
            field = case["field"]
            # What the program does: the text set, the field focused with its
            # whole text selected.
            page.js("const el = document.getElementById(arguments[0]); el.value = arguments[1];"
                    "el.focus(); el.select();", field, case["text"])
            state = page.state()
            row.require("focus before the keys", state["focus"], field)
            row.require(f"selected text of {field}", state["selected"].get(field), case["text"])
            for i, key in enumerate(case["keys"]):
                page.press(key)
                row.expect(f"focus after key {i + 1} ({key})", page.focus_name(), field)
            page.actions().send_keys(case["typed"]).perform()
            page.settle()
            state = page.state()
            row.expect(f"text of {field}", state["fields"].get(field), case["expected"])
            row.expect("focus after typing", state["focus"], field)
        results.play("caret_cases", case["tag"], body)


def play_releases_outside(page, results, cases):
    for case in cases["releases_outside"]:
        def body(row, case=case):
            page.open()
            button, field = case["button"], case["field"]
            row.require(f"{button} checked at start", page.state()["checked"].get(button), "false")
            page.press_and_release_at(page.centre_of(button), page.centre_of(case["release_on"]))
            page.settle()
            state = page.state()
            row.expect("focus", state["focus"], button)
            row.expect(f"{button} checked", state["checked"].get(button), "false")
            row.expect(f"text of {field}", state["fields"].get(field), case["before"])
            page.press("space")
            page.settle()
            state = page.state()
            row.expect("focus after Space", state["focus"], button)
            row.expect(f"{button} checked after Space", state["checked"].get(button), "true")
            row.expect(f"text of {field} after Space", state["fields"].get(field), case["preset"])
        results.play("releases_outside", case["tag"], body)


def play_double_clicks(page, results, cases):
    for case in cases["double_clicks"]:
        def body(row, case=case):
            page.open()
            button, field = case["button"], case["field"]
            page.double_click(button)
            page.settle()
            state = page.state()
            row.expect(f"{button} checked", state["checked"].get(button), "true")
            row.expect(f"{case['unchecked']} checked", state["checked"].get(case["unchecked"]), "false")
            row.expect("focus", state["focus"], button)
            row.expect(f"text of {field}", state["fields"].get(field), case["preset"])
            page.type_into([(field, case["typed"])])
            row.require(f"typed text of {field}", page.state()["fields"].get(field), case["typed"])
            page.double_click(button)
            page.settle()
            state = page.state()
            row.expect(f"{button} checked after the second double-click", state["checked"].get(button), "true")
            row.expect("focus after the second double-click", state["focus"], button)
            row.expect(f"text of {field} after the second double-click", state["fields"].get(field), case["typed"])
        results.play("double_clicks", case["tag"], body)


def play_overlap_clicks(page, results, cases):
    for case in cases["overlap_clicks"]:
        def body(row, case=case):
            page.open()
            at = page.in_client_of(case["parent"], case["x"], case["y"])
            page.press_and_release_at(at, at)
            page.settle()
            state = page.state()
            row.expect(f"{case['checked']} checked", state["checked"].get(case["checked"]), "true")
            row.expect(f"{case['unchecked']} checked", state["checked"].get(case["unchecked"]), "false")
            row.expect("focus", state["focus"], case["checked"])
            row.expect(f"text of {case['field']}", state["fields"].get(case["field"]), case["text"])
        results.play("overlap_clicks", case["tag"], body)


def play_anchored_texts(page, results, cases, face_served):
    """The result labels after a press: each keeps its right edge, top and
    height; its width is its text's in the classic face where the page
    serves that face."""
    boxes = {b["name"]: b for b in cases["boxes"]}
    names = cases["names"]["result_labels"]
    for case in cases["anchored_texts"]:
        def body(row, case=case):
            page.open()
            fill_and_press(page, row, case["inputs"])
            page.wait_for(lambda: results_of(page.state(), cases) == case["rows"])
            row.require("rows", results_of(page.state(), cases), case["rows"])
            row.expect("no box open", page.box(), None)
            seen = page.js(READ_BOXES, names, list(boxes))
            for name, width in zip(names, case["widths"]):
                box = boxes[name]
                row.expect(f"{name} anchored at its right edge", box["anchor"], "right_edge")
                left, top, got_width, height = seen[name]["rect"]
                row.expect(f"right edge of {name}", left + got_width, box["left"] + box["width"])
                row.expect(f"top of {name}", top, box["top"])
                if face_served:
                    row.expect(f"width of {name}", got_width, width)
                    row.expect(f"height of {name}", height, box["height"])
        results.play("anchored_texts", case["tag"], body)


def play_verdict_scrolls(page, results, cases):
    start = cases["start"]
    verdict_box = next(b for b in cases["boxes"] if b["name"] == cases["names"]["verdict_label"])
    for case in cases["verdict_scrolls"]:
        def body(row, case=case):
            page.open()
            fill_and_press(page, row, case["inputs"])
            page.wait_for(lambda: page.state()["labels"].get(page.verdict) == case["verdict"])
            row.require("verdict", page.state()["labels"].get(page.verdict), case["verdict"])
            left, top, width, _ = page.js(READ_BOXES, [page.verdict], [page.verdict])[page.verdict]["rect"]
            row.expect("verdict's left edge", left, verdict_box["left"])
            row.expect("verdict's top", top, verdict_box["top"])
            window = page.wait_for(lambda: (lambda w: w if w["scrolls"][0] else None)(page.js(READ_WINDOW))) \
                or page.js(READ_WINDOW)
            row.expect("scroll extent", window["extent"], f"{left + width}x{start['extent_height']}")
            row.expect("client area scrolls horizontally", window["scrolls"][0], True)
            fill_and_press(page, row, case["back"])
            page.wait_for(lambda: page.state()["labels"].get(page.verdict) == case["verdict_back"])
            row.require("verdict after the second press", page.state()["labels"].get(page.verdict),
                        case["verdict_back"])
            window = page.wait_for(lambda: (lambda w: w if not w["scrolls"][0] else None)(page.js(READ_WINDOW))) \
                or page.js(READ_WINDOW)
            row.expect("scroll extent after the second press", window["extent"],
                       f"{start['extent_width']}x{start['extent_height']}")
            row.expect("client area scrolls after the second press", window["scrolls"], [False, False])
        results.play("verdict_scrolls", case["tag"], body)


# The open message box's text, laid out: its element's size, the lines the
# text takes and whether all of it shows, the box's rectangle and the
# viewport's size.
READ_BOX_LAYOUT = """
const boxes = document.querySelectorAll('.message-box');
if (boxes.length === 0) return null;
const box = boxes[boxes.length - 1];
const text = box.querySelector('.message-text');
const range = document.createRange();
range.selectNodeContents(text);
const tops = new Set(Array.from(range.getClientRects()).filter(r => r.width > 0).map(r => Math.round(r.top)));
const b = box.getBoundingClientRect();
const t = text.getBoundingClientRect();
return {text: text.textContent, width: text.offsetWidth, lines: tops.size,
  cut: text.scrollWidth > text.clientWidth || text.scrollHeight > text.clientHeight,
  inside: t.left >= b.left && t.right <= b.right && t.top >= b.top && t.bottom <= b.bottom,
  box: [b.left, b.top, b.width, b.height],
  viewport: [document.documentElement.clientWidth, document.documentElement.clientHeight]};
"""


def play_box_texts(page, results, cases):
    """The page's program shows no text of the driver's choosing: its boxes
    show the warning or the error. A row whose text is one of those is
    played by a press whose first box shows it; a row that wraps with
    another text is played as the warning on a viewport narrower than twice
    the warning's width (DevTools' device emulation, a phone's screen),
    where the warning is the long text."""
    warning = next(c for c in cases["budget_cases"] if c["tag"] == cases["names"]["press_with_a_warning"])
    for case in cases["box_texts"]:
        press = next((c for c in cases["budget_cases"] if c["mark"] == "," and c["boxes"][:1] == [case["text"]]), None)
        narrow = press is None
        if narrow and not case["wraps"]:
            results.skip("box_texts", 1, f"{case['tag']}: the page shows no box of that text")
            continue
        if narrow:
            press = warning

        def body(row, case=case, press=press, narrow=narrow):
            if narrow:
                page.browser.browser.set_viewport(360, 740)
            try:
                page.open()
                fill_and_press(page, row, press["inputs"])
                layout = page.wait_for(lambda: page.js(READ_BOX_LAYOUT))
                row.require("box shown", layout is not None, True)
                row.expect("box text", layout["text"], press["boxes"][0])
                half = layout["viewport"][0] // 2
                row.expect(f"text no wider than half the viewport ({half})", layout["width"] <= half, True)
                row.expect("text takes several lines", layout["lines"] > 1, case["wraps"])
                row.expect(f"text takes at least {case['min_lines']} lines", layout["lines"] >= case["min_lines"], True)
                if case["wraps"]:
                    row.expect(f"text wider than two thirds of {half} (wrapped at the half)",
                               layout["width"] > half * 2 // 3, True)
                row.expect("nothing of the text cut", layout["cut"], False)
                row.expect("text inside the box", layout["inside"], True)
                page.expect_box_on_top(row, "box")
                if narrow:
                    page.screenshot("phone-box")
                left, top, width, height = layout["box"]
                row.expect("box centred across the viewport within a pixel",
                           abs(2 * left + width - layout["viewport"][0]) <= 2, True)
                row.expect("box centred down the viewport within a pixel",
                           abs(2 * top + height - layout["viewport"][1]) <= 2, True)
                page.press("enter")
                row.require("box closed by Enter", page.wait_box_gone(), True)
            finally:
                if narrow:
                    page.browser.browser.clear_viewport()
        results.play("box_texts", case["tag"], body)


def play_narrow_screen(page, results, cases):
    """On a screen narrower than the window the page scales the whole window
    to the screen's width (a CSS transform) and leaves its layout as it is:
    every control keeps the table's place in its parent."""

    def body(row):
        # The viewport a phone's screen gives.
        page.browser.browser.set_viewport(360, 740)
        page.open()
        page.screenshot("phone")
        window = page.js(READ_WINDOW)
        start = cases["start"]
        width = window["viewport"]
        row.require("viewport narrower than the window", width < start["outer_width"], True)
        left, top, outer_width, outer_height = window["outer"]
        row.expect("window's left edge", left, 0)
        row.expect("window's top edge", top, start["top"])
        row.expect("window's scaled width within a pixel of the screen's", abs(outer_width - width) <= 1, True)
        scaled_height = start["outer_height"] * width / start["outer_width"]
        row.expect(f"window's scaled height within a pixel of {scaled_height:.1f}",
                   abs(outer_height - scaled_height) <= 1, True)
        names = [b["name"] for b in cases["boxes"]]
        seen = page.js(READ_BOXES, names, names)
        for box in cases["boxes"]:
            if box["kind"] == "label" and not window["faceServed"]:
                continue
            got = seen.get(box["name"])
            row.expect(f"rectangle of {box['name']} in its parent", got and got["rect"],
                       [box["left"], box["top"], box["width"], box["height"]])
        state = page.state()
        row.expect("focus", state["focus"], start["focus"])

    results.play("narrow_screen", "phone_width", body)


def fill_and_press(page, row, inputs):
    page.type_into(inputs)
    state = page.state()
    for name, text in inputs:
        row.require(f"typed text of {name}", state["fields"].get(name), text)
    page.click(page.cases["names"]["calculate_button"])


def check_box(page, row, box, index, title):
    at = f"box {index + 1}"
    page.expect_box_on_top(row, at)
    row.expect(f"{at} caption", box["caption"], title)
    row.expect(f"{at} role", box["role"], "dialog")
    row.expect(f"{at} aria-modal", box["modal"], "true")
    row.expect(f"{at} button", box["ok"], "OK")
    row.expect(f"{at} button focused", box["okFocused"], True)
    row.expect(f"{at} window inert", box["inert"], True)
    row.expect(f"{at} close box drawn", box["hasCloseBox"], True)


def play_budget(page, results, cases, mark, title):
    zeros = results_of({"labels": cases["start"]["labels"]}, cases)
    names = cases["names"]
    for case in cases["budget_cases"]:
        if case["mark"] != mark:
            continue

        def body(row, case=case):
            page.open()
            fill_and_press(page, row, case["inputs"])
            for i, text in enumerate(case["boxes"]):
                box = page.wait_for(lambda: (lambda b: b if b and not b["seen"] else None)(page.box()))
                if not row.expect(f"box {i + 1} shown", box is not None, True):
                    break
                row.expect(f"box {i + 1} text", box["text"], text)
                check_box(page, row, box, i, title)
                rows_now = results_of(page.state(), cases)
                if text == names["warning"]:
                    row.expect(f"rows while box {i + 1} is open", rows_now, zeros)
                if text == names["error"]:
                    row.expect(f"rows while box {i + 1} is open", rows_now, case["rows"])
                page.press("enter")
                row.require(f"box {i + 1} closed by Enter", page.wait_box_gone(), True)
            if case["verdict"]:
                page.wait_for(lambda: page.box() is not None
                              or page.state()["labels"].get(page.verdict) == case["verdict"])
            page.settle()
            extra = page.box()
            if extra is not None:
                row.differences.append(f"a box more than expected: {extra['text']!r}")
            state = page.state()
            row.expect("rows", results_of(state, cases), case["rows"])
            row.expect("verdict", state["labels"].get(page.verdict), case["verdict"])
            row.expect("verdict colour", state["verdictColour"], colour_css(case["colour"]) or state["textColour"])
            # The fields are read, never written.
            for name, text in case["inputs"]:
                row.expect(f"text of {name} after the press", state["fields"].get(name), text)
        results.play(f"budget_cases ({page.browser.language})", case["tag"], body)


def play_box_closes(page, results, cases, title):
    press = next(c for c in cases["budget_cases"] if c["tag"] == cases["names"]["press_with_a_warning"])
    button = cases["names"]["calculate_button"]
    for way in cases["box_closes"]:
        if way["way"] == "key" and "alt" in way["press"]["modifiers"]:
            results.skip("box_closes", 1, f"{way['tag']}: Alt+F4 is the browser window's own key; "
                                          "in a page it closes the browser, not the page's box")
            continue

        def body(row, way=way):
            page.open()
            fill_and_press(page, row, press["inputs"])
            box = page.wait_for(lambda: page.box())
            row.require("box shown", box is not None, True)
            row.expect("box text", box["text"], press["boxes"][0])
            check_box(page, row, box, 0, title)
            row.expect("verdict while the box is open", page.state()["labels"].get(page.verdict), "")
            if way["way"] == "key":
                page.press_table_key(way["press"])
            elif way["way"] == "close_box":
                page.click_css(".message-box .close-box")
            else:
                page.click_css(".message-box button.ok")
            if way["closes"]:
                row.require("box closed", page.wait_box_gone(), True)
            else:
                page.settle()
                box = page.box()
                row.require("box still open", box is not None, True)
                row.expect("box button still focused", box["okFocused"], True)
                page.click_css(".message-box button.ok")
                row.require("box closed by a click on OK after the key", page.wait_box_gone(), True)
            page.wait_for(lambda: page.state()["labels"].get(page.verdict) == press["verdict"])
            state = page.state()
            # The press went on after the box: the verdict came after it closed.
            row.expect("verdict", state["labels"].get(page.verdict), press["verdict"])
            row.expect("rows", results_of(state, cases), press["rows"])
            row.expect("focus back", state["focus"], button)
            row.expect("window inert after the box", page.js(
                "return document.getElementById('Form1').hasAttribute('inert')"), False)
            row.expect("a box open", page.box(), None)
        results.play("box_closes", way["tag"], body)


def play_field_limits(page, results, cases):
    """Typing by keys, pasting by Ctrl+V and Shift+Insert from the browser's
    own clipboard, which the page's script fills (allowed as a user allows
    it, each engine its own way: browsers.Browser.allow_clipboard)."""
    origin = page.url.rsplit("/", 1)[0]
    try:
        page.browser.browser.allow_clipboard(origin)
    except Exception as error:
        results.skip("field_limit_cases", len(cases["field_limit_cases"]),
                     f"the clipboard cannot be written here ({error})")
        return
    for case in cases["field_limit_cases"]:
        def body(row, case=case):
            page.open()
            start = "7" * case["start_length"]
            # What the program sets, as the other drivers' SetText.
            page.js("document.getElementById('Edit2').value = arguments[0]", start)
            page.focus("Edit2")
            row.require("focus", page.focus_name(), "Edit2")
            if case["select_all"]:
                page.actions().key_down(page.Keys.CONTROL).send_keys("a").key_up(page.Keys.CONTROL).perform()
            else:
                page.actions().send_keys(page.Keys.END).perform()
            if case["by"] != "typing":
                written = page.driver.execute_async_script(
                    "const done = arguments[arguments.length - 1];"
                    "navigator.clipboard.writeText('1'.repeat(arguments[0]))"
                    ".then(() => done('ok'), e => done(String(e)));",
                    case["pasted"])
                row.require("clipboard written", written, "ok")
            if case["by"] == "typing":
                page.actions().send_keys("8").perform()
            elif case["by"] == "ctrl_v":
                page.actions().key_down(page.Keys.CONTROL).send_keys("v").key_up(page.Keys.CONTROL).perform()
            else:
                page.actions().key_down(page.Keys.SHIFT).send_keys(page.Keys.INSERT).key_up(page.Keys.SHIFT).perform()
            page.settle()
            after = page.js("return document.getElementById('Edit2').value")
            row.expect("length of the text", len(after), case["expected_length"])
            if case["expected_length"] == case["start_length"]:
                row.expect("a refused edit left the text as it was", after == start, True)
        results.play("field_limit_cases", case["tag"], body)


# ---------------------------------------------------------------- main


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("site", help="the folder that holds the built page (index.html)")
    parser.add_argument("cases", help="the window cases as JSON (window_cases_json)")
    parser.add_argument("--program-name", default="tessavo",
                        help="the page's program file, whose name gives the application title")
    parser.add_argument("--screenshots", metavar="FOLDER",
                        help="save the page as the engine draws it into FOLDER (ENGINE-start.png...)")
    args = parser.parse_args(argv[1:])

    reason = page_session.skip_reason()
    if reason:
        print(f"skipped: {reason}")
        return page_session.SKIP
    with open(args.cases, encoding="utf-8") as file:
        cases = json.load(file)
    title_tag, title = expected_title(cases, args.program_name)
    if title is None:
        print(f"no title case names the program file {args.program_name!r}", file=sys.stderr)
        return 2

    if args.screenshots:
        os.makedirs(args.screenshots, exist_ok=True)
    results = Results()
    began = time.monotonic()
    with page_session.SiteServer(args.site) as server:
        with page_session.Browser("ru-RU") as browser:
            page = Page(browser, server.url, cases, args.screenshots)
            print(f"web driver: {browser.engine} "
                  f"{browser.driver.capabilities.get('browserVersion', '')}", flush=True)
            page.open()
            face_served = [False]

            def start(row):
                window = check_start(page, row, cases)
                face_served[0] = window["faceServed"]
            results.play("start", "at_start", start)
            # The page's title, and each box's caption (below), are those of
            # the page's program file.
            results.play("title_cases", title_tag, lambda row: row.expect(
                "document.title", page.js("return document.title"), title))
            play_boxes(page, results, cases, face_served[0])
            play_tab_cycles(page, results, cases)
            play_unidentified_keys(page, results, cases)
            play_arrow_walks(page, results, cases)
            play_calculate_keys(page, results, cases)
            play_keys_in_place(page, results, cases)
            play_caret_cases(page, results, cases)
            play_presets(page, results, cases)
            play_releases_outside(page, results, cases)
            play_double_clicks(page, results, cases)
            play_overlap_clicks(page, results, cases)
            play_anchored_texts(page, results, cases, face_served[0])
            play_verdict_scrolls(page, results, cases)
            play_box_texts(page, results, cases)
            play_budget(page, results, cases, ",", title)
            play_box_closes(page, results, cases, title)
            play_field_limits(page, results, cases)
            if args.screenshots:
                results.play("screenshots", "start_press_box", lambda row: save_screenshots(page, row, cases))
        with page_session.Browser("en-US") as browser:
            page = Page(browser, server.url, cases, args.screenshots)
            play_budget(page, results, cases, ".", title)
        # A phone held upright.
        with page_session.Browser("ru-RU") as browser:
            play_narrow_screen(Page(browser, server.url, cases, args.screenshots), results, cases)

    results.skip("density_cases", len(cases["density_cases"]),
                 "a page has 96 CSS pixels per inch by definition; the browser zooms, the layout never refits")
    results.skip("spoken_at_start", len(cases["spoken_at_start"]), "played by accessibility_test.py")
    # The title's derivation is toolkit-free (tests/forms plays every row);
    # here the page and its boxes show the one of the page's program file.
    results.skip("title_cases", len(cases["title_cases"]) - 1,
                 "the derivation from a path is toolkit-free and played by tests/forms; "
                 f"the page shows the title of its own program file (row {title_tag}; also each box's caption)")
    failed = results.report()
    print(f"web driver ({page_session.browsers.chosen()}): {time.monotonic() - began:.1f} s, "
          f"{failed} row(s) failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
