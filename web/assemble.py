#!/usr/bin/env python3
"""Assembles the web page: index.html with the style sheet, the page's
script, the worker (the compiled module, the worker's modules, then
worker.js) and the
bundled examples inlined, so that the page is one file that works from
disk.

The page's script is its modules (--script, in the order given: each may use
what an earlier one declares) followed by app.js, which wires them; they
share one inline module script, since a page opened from disk may not load
other files."""

import argparse
import base64
import html
import os
import re
import sys


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def raw_text(text, what):
    """Text that may stand inside a script or style element as it is."""
    if re.search(r"</(script|style)|<!--", text, re.IGNORECASE):
        sys.exit(f"assemble.py: {what} holds text that would end its element")
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source", required=True, help="the web/ folder")
    parser.add_argument("--module", required=True, help="emscripten's output")
    parser.add_argument("--script", action="append", default=[], metavar="FILE",
                        help="a module of the page's script, in order")
    parser.add_argument("--worker-script", action="append", default=[], metavar="FILE",
                        help="a module of the worker's script, in order, before worker.js")
    parser.add_argument("--example", nargs=2, action="append", default=[],
                        metavar=("FILE", "TITLE"))
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    page = read_text(os.path.join(args.source, "index.html"))
    worker = "\n".join([read_text(args.module)] +
                       [read_text(path) for path in args.worker_script] +
                       [read_text(os.path.join(args.source, "worker.js"))])
    scripts = []
    for path in args.script + [os.path.join(args.source, "app.js")]:
        name = os.path.relpath(path, args.source).replace(os.sep, "/")
        scripts.append(f"// ---- {name}\n" + raw_text(read_text(path), name))
    options = []
    for path, title in args.example:
        with open(path, "rb") as f:
            data = base64.urlsafe_b64encode(f.read()).decode("ascii")
        options.append(f'<option data-bytes="{data}">{html.escape(title)}</option>')
    parts = {
        "style": raw_text(read_text(os.path.join(args.source, "style.css")),
                          "style.css"),
        "script": "\n".join(scripts),
        "worker": raw_text(worker, "the worker"),
        "examples": "\n".join(options),
    }
    for name, text in parts.items():
        marker = "<!-- " + name + " -->"
        if page.count(marker) != 1:
            sys.exit(f"assemble.py: index.html needs one {marker}")
        page = page.replace(marker, text)
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    with open(args.output, "w", encoding="utf-8", newline="\n") as f:
        f.write(page)


if __name__ == "__main__":
    main()
