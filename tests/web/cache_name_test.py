#!/usr/bin/env python3
"""web.cache_name: the service worker's cache name follows the site's files.

    /usr/bin/python3 cache_name_test.py CMAKE SOURCE_DIR

Writes the worker with site/write_service_worker.cmake for a small site in
a temporary folder: the same files give the same name (a rebuild does not
throw away the visitors' caches), and one byte changed in any file, or a
file renamed, gives another (the visitors get the new site).
"""

import pathlib
import re
import subprocess
import sys
import tempfile


def cache_name(cmake, source, site, files):
    subprocess.run([cmake, f"-DTEMPLATE={source}/site/sw.js", f"-DSITE_DIR={site}", "-DFILES=" + ",".join(files),
                    "-P", f"{source}/site/write_service_worker.cmake"], check=True)
    worker = (site / "sw.js").read_text(encoding="utf-8")
    listed = re.search(r"const FILES = \[(.*?)\];", worker).group(1)
    assert re.findall(r"'([^']+)'", listed) == ["./" if f == "index.html" else f for f in files], f"listed {listed}"
    return re.search(r"const CACHE = '(tessavo-[0-9a-f]{12}) ' \+ SCOPE;", worker).group(1)


def main(cmake, source):
    with tempfile.TemporaryDirectory() as folder:
        site = pathlib.Path(folder)
        (site / "fonts").mkdir()
        (site / "index.html").write_text("<p>page</p>")
        (site / "tessavo.wasm").write_bytes(b"\0asm\1\0\0\0")
        (site / "fonts" / "a.woff2").write_bytes(b"font")
        files = ["index.html", "tessavo.wasm", "fonts/a.woff2"]

        first = cache_name(cmake, source, site, files)
        assert cache_name(cmake, source, site, files) == first, "the same files gave another name"

        (site / "fonts" / "a.woff2").write_bytes(b"fonT")
        changed = cache_name(cmake, source, site, files)
        assert changed != first, "a changed font kept the cache name"

        (site / "fonts" / "a.woff2").rename(site / "fonts" / "b.woff2")
        renamed = cache_name(cmake, source, site, ["index.html", "tessavo.wasm", "fonts/b.woff2"])
        assert renamed not in (first, changed), "a renamed file kept the cache name"
    print("web.cache_name: the name follows the files:", first, changed, renamed)
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
