#!/usr/bin/env python3
"""web.batch_rows: 10^5 links on the batch's page (many.html) give, byte for
byte, the rows the shared set expects of each.

    /usr/bin/python3 batch_rows_test.py SITE_DIR SHARED_DIR

The input is the shared case ordinary_links (every input column, the
user's columns around them, Cyrillic texts, comma decimals) with its rows
repeated to 10^5; each link's output row depends on its input row alone,
so the expected CSV and JSON are the case's expected rows repeated in the
same order. The page's downloads are compared by their SHA-256, taken in
the page (some 40 MB of JSON would take longer to carry out than to make).
"""

import hashlib
import os
import sys
import tempfile

import web_session

ROWS = 100_000
CASE = "ordinary_links"


def repeated(lines, count):
    return [lines[i % len(lines)] for i in range(count)]


def expected_outputs(shared):
    """The input of 10^5 links and the CSV and JSON they must give."""
    with open(os.path.join(shared, "inputs", CASE + ".csv"), "rb") as f:
        header, *rows = f.read().split(b"\n")[:-1]
    with open(os.path.join(shared, "expected", CASE + ".csv"), "rb") as f:
        csv_header, *csv_rows = f.read().split(b"\n")[:-1]
    with open(os.path.join(shared, "expected", CASE + ".json"), "rb") as f:
        json_lines = f.read().split(b"\n")[:-1]
    # "[", then one object a line, each but the last ended by a comma, "]".
    assert json_lines[0] == b"[" and json_lines[-1] == b"]", json_lines
    objects = [line.removesuffix(b",") for line in json_lines[1:-1]]
    assert len(rows) == len(csv_rows) == len(objects), (len(rows), len(csv_rows), len(objects))

    input_bytes = b"\n".join([header] + repeated(rows, ROWS)) + b"\n"
    csv = b"\n".join([csv_header] + repeated(csv_rows, ROWS)) + b"\n"
    json = b"[\n" + b",\n".join(repeated(objects, ROWS)) + b"\n]\n"
    return input_bytes, csv, json


def blob_sha256(driver, href):
    digest = driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        fetch(arguments[0]).then((r) => r.arrayBuffer()).then((b) => crypto.subtle.digest('SHA-256', b))
          .then((d) => done(Array.from(new Uint8Array(d), (x) => x.toString(16).padStart(2, '0')).join('')),
                (error) => done('error: ' + error));""", href)
    assert not digest.startswith("error: "), digest
    return digest


def main(site, shared):
    web_session.skip_unless_browser()
    import batch_session

    input_bytes, csv, json = expected_outputs(shared)
    with web_session.served(site) as server, web_session.browser() as driver, \
            tempfile.TemporaryDirectory(prefix="tessavo-batch-rows-") as folder:
        path = os.path.join(folder, "links.csv")
        with open(path, "wb") as f:
            f.write(input_bytes)
        batch_session.open_page(driver, server)
        batch_session.run(driver, path, {"mark": ","})
        assert batch_session.messages(driver) == [], batch_session.messages(driver)
        offered = batch_session.downloads(driver)
        for name, expected in (("links-results.csv", csv), ("links-results.json", json)):
            assert name in offered, offered
            got = blob_sha256(driver, offered[name])
            assert got == hashlib.sha256(expected).hexdigest(), \
                f"{name}: SHA-256 {got}, expected that of {len(expected)} bytes"
        status = driver.find_element("id", "status").text
        assert status == "Готово: все линии рассчитаны.", status
    print(f"web.batch_rows: {ROWS} links, CSV ({len(csv)} bytes) and JSON ({len(json)} bytes) as expected")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
