#!/usr/bin/env python3
"""Assembles the web page: index.html with the style sheet, the editor's
bundle (CodeMirror and the editor's own setup, made by esbuild), the page's
script, the worker (the compiled module, the worker's models, then
worker.js) and the bundled examples inlined, so that the page is one file
that works from disk.

The page's script is its models (--model), then its views (--view), each in
the order given (each may use what an earlier one declares), then app.js,
which wires them; they share one inline module script, since a page opened
from disk may not load other files. Sharing one scope, a model could call a
view: the models are checked to name nothing a view declares and not to
touch the page (`document`)."""

import argparse
import base64
import html
import os
import re
import sys


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


# A top-level declaration: the modules' own are not indented.
DECLARATION = re.compile(
    r"^(?:async\s+)?function\s*\*?\s*([A-Za-z_$][\w$]*)|^(?:const|let|var|class)\s+([A-Za-z_$][\w$]*)",
    re.MULTILINE)
LINE_COMMENT = re.compile(r"(^|\s)//.*$", re.MULTILINE)
WORD = re.compile(r"[A-Za-z_$][\w$]*")


def declared_names(text):
    return {a or b for a, b in DECLARATION.findall(text)}


def check_models(models, views):
    """Exits when a model names what a view declares, or the page itself."""
    view_names = {}
    for name, text in views:
        for declared in declared_names(text):
            view_names[declared] = name
    for name, text in models:
        words = set(WORD.findall(LINE_COMMENT.sub(r"\1", text)))
        for word in sorted(words & (set(view_names) | {"document"})):
            whose = f"{view_names[word]}'s " if word in view_names else ""
            sys.exit(f"assemble.py: the model {name} uses {whose}{word}")


def raw_text(text, what):
    """Text that may stand inside a script or style element as it is."""
    if re.search(r"</(script|style)|<!--", text, re.IGNORECASE):
        sys.exit(f"assemble.py: {what} holds text that would end its element")
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source", required=True, help="the web/ folder")
    parser.add_argument("--module", required=True, help="emscripten's output")
    parser.add_argument("--editor", required=True,
                        help="the editor's bundle, a script that declares lossless_editor")
    parser.add_argument("--model", action="append", default=[], metavar="FILE",
                        help="a model of the page's script, in order")
    parser.add_argument("--view", action="append", default=[], metavar="FILE",
                        help="a view of the page's script, in order, after the models")
    parser.add_argument("--worker-model", action="append", default=[], metavar="FILE",
                        help="a model of the worker's script, in order, before worker.js")
    parser.add_argument("--example", nargs=2, action="append", default=[],
                        metavar=("FILE", "TITLE"))
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    def modules(paths):
        return [(os.path.relpath(path, args.source).replace(os.sep, "/"), read_text(path))
                for path in paths]

    page = read_text(os.path.join(args.source, "index.html"))
    models = modules(args.model)
    views = modules(args.view)
    worker_models = modules(args.worker_model)
    check_models(models + worker_models, views)
    worker = "\n".join([read_text(args.module)] +
                       [text for _, text in worker_models] +
                       [read_text(os.path.join(args.source, "worker.js"))])
    scripts = []
    for name, text in models + views + modules([os.path.join(args.source, "app.js")]):
        scripts.append(f"// ---- {name}\n" + raw_text(text, name))
    options = []
    for path, title in args.example:
        with open(path, "rb") as f:
            data = base64.urlsafe_b64encode(f.read()).decode("ascii")
        options.append(f'<option data-bytes="{data}">{html.escape(title)}</option>')
    parts = {
        "style": raw_text(read_text(os.path.join(args.source, "style.css")),
                          "style.css"),
        "editor": "/*\n" + raw_text(read_text(os.path.join(args.source, "editor", "NOTICE")),
                                      "the editor's notice").replace("*/", "* /") + "*/\n" +
                  raw_text(read_text(args.editor), "the editor's bundle"),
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
