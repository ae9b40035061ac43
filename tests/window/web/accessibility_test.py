#!/usr/bin/python3
"""What a screen reader learns of the calculator page, read from chromium's
own accessibility tree (DevTools Accessibility.getFullAXTree), the tree
that the browser hands to the platform's screen reader.

    accessibility_test.py SITE_FOLDER WINDOW_CASES_JSON

Checks, in a ru-RU session: every field and result label of the table's
SpokenAtStart rows has the row's name and value; the radio buttons are radios
with their checked state as at start; the calculate button is a button; the
verdict label is a live region (role status, live polite) whose text after
a press is the verdict, with each result label's value following the
press. Exit code 0 when all hold, 1 otherwise, 77 where the browser, its
driver or selenium is missing.
"""

import json
import os
import sys
import time

import page_session


class AxTree:
    """The page's full accessibility tree, its nodes found by the id of
    the DOM element they stand for."""

    def __init__(self, driver, ids):
        self._nodes = {}
        self.by_id = {}
        tree = driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})
        for node in tree["nodes"]:
            self._nodes[node["nodeId"]] = node
        root = driver.execute_cdp_cmd("DOM.getDocument", {"depth": 0})["root"]["nodeId"]
        backend_of = {}
        for element_id in ids:
            found = driver.execute_cdp_cmd("DOM.querySelector", {"nodeId": root, "selector": f"#{element_id}"})
            if found.get("nodeId"):
                described = driver.execute_cdp_cmd("DOM.describeNode", {"nodeId": found["nodeId"]})
                backend_of[described["node"]["backendNodeId"]] = element_id
        for node in tree["nodes"]:
            element_id = backend_of.get(node.get("backendDOMNodeId"))
            if element_id is not None and not node.get("ignored"):
                self.by_id[element_id] = node

    @staticmethod
    def _value(field):
        return None if field is None else field.get("value")

    def role(self, element_id):
        node = self.by_id.get(element_id)
        return node and self._value(node.get("role"))

    def name(self, element_id):
        node = self.by_id.get(element_id)
        return node and self._value(node.get("name"))

    def value(self, element_id):
        node = self.by_id.get(element_id)
        return node and self._value(node.get("value"))

    def property(self, element_id, name):
        node = self.by_id.get(element_id)
        for prop in (node or {}).get("properties", []):
            if prop["name"] == name:
                return self._value(prop.get("value"))
        return None

    def text(self, element_id):
        """The text that the node's static text children read out."""
        node = self.by_id.get(element_id)
        parts = []

        def walk(n):
            for child_id in n.get("childIds", []):
                child = self._nodes.get(child_id)
                if child is None:
                    continue
                if self._value(child.get("role")) == "StaticText":
                    parts.append(self._value(child.get("name")) or "")
                else:
                    walk(child)
        if node:
            walk(node)
        return "".join(parts)


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "lib"))
import checks  # noqa: E402


class Checks(checks.Checks):
    """Each control's facts as named checks; `failures` repeated at the end."""

    @property
    def played(self):
        return self.count

    def expect(self, tag, what, actual, expected):
        return super().expect(f"{tag}: {what}", actual, expected)


def main(argv):
    site = page_session.site_folder_from_arguments(argv, __doc__.splitlines()[4].strip())
    if len(argv) != 3:
        print(__doc__.splitlines()[4].strip(), file=sys.stderr)
        return 2
    reason = page_session.skip_reason()
    if reason:
        print(f"skipped: {reason}")
        return page_session.SKIP
    with open(argv[2], encoding="utf-8") as file:
        cases = json.load(file)
    names = cases["names"]
    verdict = names["verdict_label"]
    button = names["calculate_button"]
    radios = [b["name"] for b in cases["boxes"] if b["kind"] == "radio_button"]
    spoken = cases["spoken_at_start"]
    ids = [s["control"] for s in spoken] + radios + [button, verdict]
    checks = Checks()
    began = time.monotonic()

    with page_session.SiteServer(site) as server, page_session.Browser("ru-RU") as browser:
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys

        driver = browser.driver
        browser.open(server.url)
        tree = AxTree(driver, ids)
        for row in spoken:
            control = row["control"]
            checks.expect(control, "name", tree.name(control), row["name"])
            checks.expect(control, "value", tree.value(control), row["value"])
            if control.startswith("Edit"):
                checks.expect(control, "role", tree.role(control), "textbox")
        for radio in radios:
            checks.expect(radio, "role", tree.role(radio), "radio")
            expected = "true" if radio in cases["start"]["checked"] else "false"
            checks.expect(radio, "checked", str(tree.property(radio, "checked")).lower(), expected)
        checks.expect(button, "role", tree.role(button), "button")
        checks.expect(button, "name", tree.name(button), cases["start"]["captions"][button])
        checks.expect(verdict, "role", tree.role(verdict), "status")
        checks.expect(verdict, "live", tree.property(verdict, "live"), "polite")

        # A press over the texts of a link that works: the results' values
        # and the verdict's text as the tree has them afterwards.
        press = next(c for c in cases["budget_cases"] if c["tag"] == "operable")
        chain = ActionChains(driver, duration=0)
        for control, text in press["inputs"]:
            chain.move_to_element(driver.find_element(By.ID, control)).click()
            chain.key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL).send_keys(text)
        chain.move_to_element(driver.find_element(By.ID, button)).click()
        chain.perform()
        browser.settle()
        tree = AxTree(driver, ids)
        for label, text in zip(names["result_labels"], press["rows"]):
            checks.expect(f"{label} after a press", "value", tree.value(label), text)
        checks.expect(f"{verdict} after a press", "text", tree.text(verdict), press["verdict"])
        checks.expect(f"{verdict} after a press", "role", tree.role(verdict), "status")

    for failure in checks.failures:
        print(failure)
    print(f"accessibility: {checks.played} checks, {len(checks.failures)} failed, "
          f"{time.monotonic() - began:.1f} s")
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
