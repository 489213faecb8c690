#!/usr/bin/env python3
"""Every console message and verdict line of lossless is in the README's
table of messages and in the manual page lossless(1); the manual page of
every program has the sections a reader looks for."""

import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read(*path):
    with open(os.path.join(TOP, *path), encoding="utf-8") as f:
        return f.read()


def roff_text(source):
    """The text of a roff page, near enough to find words in it."""
    text = re.sub(r"\\f[BIRP]|\\&", "", source)
    return text.replace("\\-", "-").replace("\\(dq", '"').replace("\\e", "\\")


def tool_messages():
    """The fixed part of every line that lossless writes on its own."""
    messages = re.findall(r'^const char \w+\[\] = "([^"]*)";', read("src", "run.cpp"), re.M)
    # Faults quote what they are about: their text up to the quote.
    faults = re.findall(r'input_fault = "([^"\\]*)', read("src", "v_matrix.cpp"))
    return messages + [fault.rstrip(': ') for fault in faults]


def main():
    failures = []
    messages = tool_messages()
    if len(messages) < 8:
        failures.append(f"only {len(messages)} messages found in src/: {messages}")
    readme_table = "\n".join(line for line in read("README.md").splitlines()
                             if line.startswith("| `"))
    man_page = roff_text(read("man", "lossless.1.in"))
    for message in messages:
        is_verdict = message.startswith("-")
        if not is_verdict and f"`{message}" not in readme_table:
            failures.append(f"README's table of messages lacks {message!r}")
        if message not in man_page:
            failures.append(f"lossless(1) lacks {message!r}")

    for page in ("lossless.1.in", "lossless-explain.1.in"):
        sections = re.findall(r"^\.SH (.*)$", read("man", page), re.M)
        for wanted in ("NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS",
                       "DIAGNOSTICS", "FILES", "EXAMPLES", "SEE ALSO"):
            if wanted not in sections:
                failures.append(f"{page} has no section {wanted}")

    for failure in failures:
        print("docs:", failure)
    print(f"docs: {len(messages)} messages checked" if not failures else "docs: FAILED")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
