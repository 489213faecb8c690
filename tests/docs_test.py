#!/usr/bin/env python3
"""Every console message and verdict line of lossless is in the README's
table of messages and in the manual page lossless(1), the lines that end a
run of lossless-explain in the README and in lossless-explain(1); the manual
page of every program has the sections a reader looks for."""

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


def message_texts():
    """The console texts of src/messages.cpp by name; a text that quotes
    what it is about, up to the quote."""
    texts = re.findall(r'^const char (\w+)\[\] = "([^"]*)";', read("src", "messages.cpp"), re.M)
    return {name: text.rstrip(": ") for name, text in texts}


# The lines of lossless-explain that end a run on their own, after the file
# they concern if any.
EXPLAIN_ENDINGS = ("explain_cannot_be_read", "explain_cannot_be_written",
                   "explain_out_of_memory", "explain_unexpected_error",
                   "explain_output_is_input")


def tool_messages():
    """The fixed part of every line that lossless writes on its own."""
    messages = [text for name, text in message_texts().items()
                if not name.startswith("explain_")]
    verdicts = re.findall(r'^const char \w+\[\] = "([^"]*)";', read("src", "run.cpp"), re.M)
    return messages + verdicts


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

    texts = message_texts()
    explain_page = roff_text(read("man", "lossless-explain.1.in"))
    readme = read("README.md")
    for name in EXPLAIN_ENDINGS:
        line = f"lossless-explain: {texts[name]}"
        if name in ("explain_cannot_be_read", "explain_cannot_be_written",
                    "explain_output_is_input"):
            line = f": {texts[name]}"
        if line not in explain_page:
            failures.append(f"lossless-explain(1) lacks {line!r}")
        if not re.search(r"`lossless-explain: [^`]*" + re.escape(texts[name]), readme):
            failures.append(f"README lacks {line!r}")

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
