"""What a screen reader learns of the page's elements, read alike in every
engine: for the DOM element of an id, the role, name, value, checked state
and live region of the accessible that stands for it, and the text it
reads out.

Each engine is read where its screen reader reads it:

- Chromium: its own accessibility tree through DevTools
  (Accessibility.getFullAXTree), the tree it hands the platform;
- Firefox and WebKitGTK: AT-SPI, the tree the browser hands the desktop's
  screen reader over the accessibility bus, in a D-Bus session of the
  test's own (tests/lib/accessibility_bus.py); the browser has to be
  started inside it, with what platform_session() gives.

    with accessibility_tree.platform_session(engine) as options:
        browser = browsers.Browser(engine, **options)
        reader = accessibility_tree.reader(engine, browser.driver, url)
        tree = reader.until(ids, lambda tree: tree.name("Edit1") == "...")
        tree.role("Edit1")                   # "textbox"

Roles are given by their ARIA names (textbox, radio, button, status) where
the platform's role is one of those, else by the platform's own name, so
that a failure shows what a screen reader would say.
"""

import contextlib
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "lib"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "scripts", "lib"))
import accessibility_bus  # noqa: E402

ATSPI_ENGINES = ("firefox", "webkit")


def missing(engine):
    """What is missing here to read ENGINE's tree; an empty list where
    nothing is (Chromium needs only itself)."""
    if engine not in ATSPI_ENGINES:
        return []
    absent = accessibility_bus.missing()
    if engine == "firefox" and not os.access("/usr/bin/Xvfb", os.X_OK):
        absent.append("/usr/bin/Xvfb (Debian package xvfb)")
    return absent


@contextlib.contextmanager
def platform_session(engine):
    """For the length of the block, what ENGINE needs to hand its tree to a
    screen reader; yields more keyword arguments for browsers.Browser."""
    if engine not in ATSPI_ENGINES:
        yield {}
        return
    saved = os.environ.get("NO_AT_BRIDGE")
    with contextlib.ExitStack() as stack:
        stack.enter_context(accessibility_bus.Session())
        # browsers.py keeps the browsers off any accessibility bus unless
        # told otherwise (NO_AT_BRIDGE=1): this one is the test's own.
        os.environ["NO_AT_BRIDGE"] = "0"
        stack.callback(_restore, "NO_AT_BRIDGE", saved)
        options = {}
        if engine == "firefox":
            from screen import virtual_screen

            # Firefox serves AT-SPI only from a window on a display, not
            # headless, and only when told that a screen reader is there,
            # as a desktop tells it with GNOME_ACCESSIBILITY.
            display = stack.enter_context(virtual_screen(window_manager=False, size="1600x1200x24"))
            options["firefox_options"] = {"headless": False, "env": {"DISPLAY": display, "GNOME_ACCESSIBILITY": "1"}}
        yield options


def _restore(name, value):
    if value is None:
        os.environ.pop(name, None)
    else:
        os.environ[name] = value


def reader(engine, driver, url):
    """The reader of ENGINE's tree for the page at URL that DRIVER shows."""
    if engine in ATSPI_ENGINES:
        return AtspiReader(url)
    return DevToolsReader(driver)


class Tree:
    """The facts of each element found, as one read of the tree had them;
    each method gives None for an element that has no accessible."""

    def __init__(self, facts):
        self._facts = facts  # element id -> {"role": ..., "name": ..., ...}

    def _fact(self, element_id, what):
        return self._facts.get(element_id, {}).get(what)

    def role(self, element_id):
        return self._fact(element_id, "role")

    def name(self, element_id):
        return self._fact(element_id, "name")

    def value(self, element_id):
        """What the screen reader reads as the element's value: a text
        field's text."""
        return self._fact(element_id, "value")

    def checked(self, element_id):
        """The checked state: "true", "false" or "mixed"."""
        return self._fact(element_id, "checked")

    def live(self, element_id):
        """The politeness of the live region the element is: "polite",
        "assertive", or None where it is none."""
        return self._fact(element_id, "live")

    def text(self, element_id):
        """The text the element reads out, its descendants' included."""
        return self._fact(element_id, "text")


class _Reader:
    def close(self):
        pass

    def read(self, ids):
        """The tree as it is now, for the elements of IDS."""
        raise NotImplementedError

    def until(self, ids, holds, seconds=20):
        """The tree once HOLDS(tree) is true, or as the last read had it when
        SECONDS have passed: a platform's tree follows the page a moment
        later (Firefox's through its content process, WebKit's from its
        web process), so what is checked is what it settles at."""
        deadline = time.monotonic() + seconds
        while True:
            tree = self.read(ids)
            if holds(tree) or time.monotonic() > deadline:
                return tree
            time.sleep(0.05)


class DevToolsReader(_Reader):
    """Chromium's full accessibility tree, its nodes found by the backend
    node id of the DOM element of each id."""

    source = "DevTools"

    def __init__(self, driver):
        self._driver = driver

    def read(self, ids):
        cdp = self._driver.execute_cdp_cmd
        tree = cdp("Accessibility.getFullAXTree", {})
        nodes = {node["nodeId"]: node for node in tree["nodes"]}
        root = cdp("DOM.getDocument", {"depth": 0})["root"]["nodeId"]
        element_of = {}
        for element_id in ids:
            found = cdp("DOM.querySelector", {"nodeId": root, "selector": f"#{element_id}"})
            if found.get("nodeId"):
                described = cdp("DOM.describeNode", {"nodeId": found["nodeId"]})
                element_of[described["node"]["backendNodeId"]] = element_id
        facts = {}
        for node in tree["nodes"]:
            element_id = element_of.get(node.get("backendDOMNodeId"))
            if element_id is not None and not node.get("ignored"):
                facts[element_id] = self._facts(node, nodes)
        return Tree(facts)

    @staticmethod
    def _value(field):
        return None if field is None else field.get("value")

    def _facts(self, node, nodes):
        properties = {p["name"]: self._value(p.get("value")) for p in node.get("properties", [])}
        checked = properties.get("checked")
        parts = []

        def walk(n):
            for child_id in n.get("childIds", []):
                child = nodes.get(child_id)
                if child is None:
                    continue
                if self._value(child.get("role")) == "StaticText":
                    parts.append(self._value(child.get("name")) or "")
                else:
                    walk(child)
        walk(node)
        return {
            "role": self._value(node.get("role")),
            "name": self._value(node.get("name")),
            "value": self._value(node.get("value")),
            "checked": None if checked is None else str(checked).lower(),
            "live": properties.get("live"),
            "text": "".join(parts),
        }


# AT-SPI's roles for the ARIA roles that the checks name, as the browsers map
# them on Linux: a screen reader announces the AT-SPI role, so each pair is
# one role to the listener.
ARIA_ROLE = {"entry": "textbox", "radio button": "radio", "push button": "button", "status bar": "status"}
# Roles whose value a screen reader reads from the text they hold.
TEXT_VALUE_ROLES = {"entry", "text", "password text", "spin button", "combo box"}
CHECKABLE_ROLES = {"radio button", "check box", "toggle button", "radio menu item", "check menu item"}
EMBEDDED_OBJECT = "\ufffc"


class AtspiReader(_Reader):
    """The page's document as the accessibility bus has it, its elements
    found by the "id" object attribute that Firefox and WebKitGTK both give
    an element's accessible."""

    source = "AT-SPI"

    def __init__(self, url):
        import atspi_client

        self._client = atspi_client
        self._bus = atspi_client.Bus(os.environ["AT_SPI_BUS_ADDRESS"])
        self._url = url
        self._document = None

    def close(self):
        self._bus.close()

    def read(self, ids):
        wanted = set(ids)
        facts = {}
        try:
            document = self._find_document()
            if document is None:
                return Tree({})
            for node, attributes in self._walk(document):
                element_id = attributes.get("id")
                if element_id in wanted:
                    facts[element_id] = self._facts(node, attributes)
        except self._client.Gone:
            # The document went while it was read (a new page in its place),
            # or is not yet whole: found afresh next time.
            self._document = None
            return Tree({})
        return Tree(facts)

    def _find_document(self):
        if self._document is None:
            for application in self._bus.desktop().children():
                try:
                    self._document = self._find_in(application)
                except self._client.Gone:
                    continue  # an application that left the bus while it was read
                if self._document is not None:
                    break
        return self._document

    def _find_in(self, node):
        """The document of the page at the reader's URL under NODE, if any;
        what is inside a document is not searched."""
        if node.role_name() == "document web":
            attributes = node.document_attributes()
            # Firefox names it DocURL, WebKitGTK URI.
            return node if self._url in (attributes.get("DocURL"), attributes.get("URI")) else None
        for child in node.children():
            found = self._find_in(child)
            if found is not None:
                return found
        return None

    @staticmethod
    def _walk(node):
        """Each node under NODE (itself included) with its object attributes."""
        stack = [node]
        while stack:
            node = stack.pop()
            yield node, node.attributes()
            stack.extend(reversed(node.children()))

    def _facts(self, node, attributes):
        platform_role = node.role_name()
        states = node.states()
        interfaces = node.interfaces()
        text = self._text(node, interfaces)
        if platform_role in TEXT_VALUE_ROLES:
            value = text
        elif "org.a11y.atspi.Value" in interfaces:
            number = node.value()
            value = str(int(number)) if number.is_integer() else str(number)
        else:
            value = None
        if "checked" in states:
            checked = "true"
        elif "indeterminate" in states and "checkable" in states:
            checked = "mixed"
        elif "checkable" in states or platform_role in CHECKABLE_ROLES:
            # Orca says "not selected" of a radio button without its checked
            # state, whether or not the browser calls it checkable.
            checked = "false"
        else:
            checked = None
        # An element's own politeness, else that of the live region it is
        # in: a change to it is announced with the region's, the same to
        # the listener.
        live = attributes.get("live") or attributes.get("container-live")
        return {
            "role": ARIA_ROLE.get(platform_role, platform_role),
            "name": node.name(),
            "value": value,
            "checked": checked,
            "live": None if live in (None, "", "off") else live,
            "text": text,
        }

    def _text(self, node, interfaces=None, depth=0):
        """The node's text as a screen reader reads it out: each embedded
        object (a child element within the text) replaced by its own text."""
        interfaces = node.interfaces() if interfaces is None else interfaces
        if "org.a11y.atspi.Text" not in interfaces:
            return None
        text = node.text()
        if EMBEDDED_OBJECT not in text or "org.a11y.atspi.Hypertext" not in interfaces or depth > 20:
            return text
        parts = []
        for offset, char in enumerate(text):
            if char != EMBEDDED_OBJECT:
                parts.append(char)
                continue
            child = node.embedded_object(offset)
            parts.append((self._text(child, depth=depth + 1) or "") if child is not None else "")
        return "".join(parts)
