#!/usr/bin/env python3
"""Makes the single-file page: the site's index.html with its style, its
script (the program linked with its WebAssembly module inside), the fonts
and the icons written into the one file, so that it opens from disk
(file://), where a page can fetch nothing beside it.

    python3 inline_page.py --page index.html --style classic.css \
        --script tessavo.js --assets SITE_DIR --out single/tessavo.html

What only a served site has is left out: elements marked data-site (the
web manifest, the service worker's registration, the link to the batch's
page). Files that the style or
the page name (url(...), an icon's href) are read from the assets folder and
become data: URLs.
"""

import argparse
import base64
import mimetypes
import re
import sys
from pathlib import Path

TYPES = {
    ".woff2": "font/woff2",
    ".png": "image/png",
    ".ico": "image/x-icon",
}


def data_url(assets, name):
    """The file the site names NAME, as a data: URL."""
    path = assets / name
    if not path.is_file():
        raise SystemExit(f"inline_page.py: {name} is not in {assets}")
    kind = TYPES.get(path.suffix) or mimetypes.guess_type(path.name)[0] or "application/octet-stream"
    return f"data:{kind};base64," + base64.b64encode(path.read_bytes()).decode("ascii")


def inline_style(css, assets):
    """The style with every url() of a file of the site as a data: URL."""

    def replace(match):
        name = match.group(2)
        if name.startswith(("data:", "#")):
            return match.group(0)
        return f'url("{data_url(assets, name)}")'

    css = re.sub(r"""url\((['"]?)([^'")]+)\1\)""", replace, css)
    if re.search(r"</style", css, re.I):
        raise SystemExit("inline_page.py: the style holds '</style', which would end it early")
    return css


def inline_script(script):
    """The script as the content of a <script> element: the HTML parser ends
    it at the first '</script', and '<!--' changes how it reads what
    follows, so neither may stand in it."""
    script = re.sub(r"</(script)", r"<\\/\1", script, flags=re.I)
    if "<!--" in script:
        raise SystemExit("inline_page.py: the script holds '<!--', which an inline script cannot")
    return script


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--page", type=Path, required=True)
    parser.add_argument("--style", type=Path, required=True)
    parser.add_argument("--script", type=Path, required=True)
    parser.add_argument("--assets", type=Path, required=True)
    parser.add_argument("--out", type=Path, required=True)
    args = parser.parse_args()

    page = args.page.read_text(encoding="utf-8")
    style = inline_style(args.style.read_text(encoding="utf-8"), args.assets)
    script = inline_script(args.script.read_text(encoding="utf-8"))

    # What a served site alone has, whole elements with their line.
    page = re.sub(r"[ \t]*<link\b[^>]*\bdata-site\b[^>]*>\n?", "", page)
    page = re.sub(r"[ \t]*<script\b[^>]*\bdata-site\b[^>]*>.*?</script>\n?", "", page, flags=re.S)
    page = re.sub(r"[ \t]*<nav\b[^>]*\bdata-site\b[^>]*>.*?</nav>\n?", "", page, flags=re.S)

    # The style sheet and the script, by the names the page gives them;
    # functions as replacements, so that nothing in them is read as a
    # back-reference.
    page, styles = re.subn(r'<link rel="stylesheet" href="' + re.escape(args.style.name) + r'">',
                           lambda _: "<style>\n" + style + "</style>", page)
    page, scripts = re.subn(r'<script src="' + re.escape(args.script.name) + r'"></script>',
                            lambda _: "<script>\n" + script + "</script>", page)
    if styles != 1 or scripts != 1:
        raise SystemExit(f"inline_page.py: {args.page} does not link {args.style.name} and "
                         f"{args.script.name} once each")

    # The remaining links to files of the site (the icon).
    page = re.sub(r'(<link\b[^>]*\bhref=")([^":]+)(")',
                  lambda m: m.group(1) + data_url(args.assets, m.group(2)) + m.group(3), page)

    args.out.parent.mkdir(parents=True, exist_ok=True)
    args.out.write_text(page, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
