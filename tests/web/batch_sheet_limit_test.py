#!/usr/bin/env python3
"""web.batch_sheet_limit: on the batch's page (many.html), with the box of
the workbook download ticked, an input of one row more than a sheet holds
(1,048,576 links below the header) loses its workbook and nothing else:
no .xlsx is offered, the warning is among the messages in Russian, and the
CSV holds every row.

    /usr/bin/python3 batch_sheet_limit_test.py SITE_DIR
"""

import os
import sys
import tempfile

import web_session
from batch_cancel_test import write_links

ROWS = 1_048_576
WARNING = ("warning: the workbook beside the results is left out: the input has more than the 1,048,575 rows a "
           "sheet holds below its header; the other results hold every row")


def main(site):
    web_session.skip_unless_browser()
    import batch_session

    with web_session.served(site) as server, web_session.browser() as driver, \
            tempfile.TemporaryDirectory(prefix="tessavo-batch-sheet-limit-") as folder:
        path = os.path.join(folder, "long.csv")
        write_links(path, ROWS)
        batch_session.open_page(driver, server)
        batch_session.run(driver, path, {"mark": ",", "xlsx": True}, timeout=280)
        offered = batch_session.downloads(driver)
        assert set(offered) == {"long-results.csv", "long-results.json", "long-report.html"}, sorted(offered)
        messages = batch_session.messages(driver)
        shown = batch_session.shown_messages(driver)
        assert WARNING in messages, messages
        russian = shown[messages.index(WARNING)]
        assert russian.startswith("предупреждение: книга (.xlsx) не записана"), russian
        lines = driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            fetch(arguments[0]).then((r) => r.text()).then((t) => done(t.split('\\n').length - 1));""",
            offered["long-results.csv"])
        assert lines == ROWS + 1, f"{lines} lines in the CSV for {ROWS} links and the header"
        status = web_session.shown_text(driver, "status")
        assert status.startswith("Готово"), status
    print(f"web.batch_sheet_limit: {ROWS} links with the workbook asked for: no workbook, the warning in Russian, "
          "every row in the CSV")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
