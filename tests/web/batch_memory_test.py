#!/usr/bin/env python3
"""web.batch_memory: a run of 10^6 links on the batch's page (many.html)
keeps its outputs out of the module's memory.

    /usr/bin/python3 batch_memory_test.py SITE_DIR

The results of a million links are some 100 MB and the input some 23 MB;
the module's memory at the end of the run must stay well below the
results (it starts at 16 MiB), or they were gathered in it rather than
streamed out, or the input was read whole.
"""

import os
import sys
import tempfile

import web_session
from batch_cancel_test import write_links

ROWS = 1_000_000


def main(site):
    web_session.skip_unless_browser()
    import batch_session

    with web_session.served(site) as server, web_session.browser() as driver, \
            tempfile.TemporaryDirectory(prefix="tessavo-batch-memory-") as folder:
        path = os.path.join(folder, "million.csv")
        write_links(path, ROWS)
        batch_session.open_page(driver, server)
        batch_session.run(driver, path, {"mark": ","}, timeout=280)
        offered = batch_session.downloads(driver)
        results = driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            fetch(arguments[0]).then((r) => r.blob()).then((b) => done(b.size));""",
            offered["million-results.csv"])
        heap = int(driver.execute_script("return document.body.dataset.heapBytes"))
        input_size = os.path.getsize(path)
        assert results > 4 * input_size, f"results of {results} bytes for {ROWS} links"
        assert heap <= 32 * 1024 * 1024, \
            f"the module's memory grew to {heap} bytes for an input of {input_size} and results of {results}"
    print(f"web.batch_memory: {ROWS} links, input {input_size} bytes, results {results}, module memory {heap}")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
