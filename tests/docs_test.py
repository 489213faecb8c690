#!/usr/bin/env python3
"""The docs held to the code. Every console message and verdict line of
lossless is in the table of messages of docs/lossless.md and in the manual
page lossless(1), the lines that end a run of lossless-explain in
docs/explain.md and in lossless-explain(1); the synopsis of lossless-explain
and lossless-normalize in their guides is their usage line, and every option
their --help names is in the guide and the manual page; the manual page of
every program has the sections a reader looks for. The links of the README
and the guides lead to files and headings that exist, every guide is linked
from the README, every listing of the README is a guide's, and the README's
test command is the one .ci/run runs.

The sources are found by name anywhere under src/, so that moving them
between folders leaves this test as it is."""

import glob
import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def read(*path):
    with open(os.path.join(TOP, *path), encoding="utf-8") as f:
        return f.read()


def source(name):
    """The text of the one file called `name` under src/."""
    found = glob.glob(os.path.join(TOP, "src", "**", name), recursive=True)
    if len(found) != 1:
        raise SystemExit(f"docs: {len(found)} files named {name} under src/: {found}")
    with open(found[0], encoding="utf-8") as f:
        return f.read()


def roff_text(source_text):
    """The text of a roff page, near enough to find words in it."""
    text = re.sub(r"\\f[BIRP]|\\&", "", source_text)
    return text.replace("\\-", "-").replace("\\(dq", '"').replace("\\e", "\\")


def c_string(text, name):
    """The value of `const char name[] = "..." "...";` in C++ source."""
    match = re.search(r"^const char " + name + r"\[\] =((?:\s*\"(?:[^\"\\]|\\.)*\")+);",
                      text, re.M)
    if not match:
        raise SystemExit(f"docs: no string {name} found")
    pieces = re.findall(r'"((?:[^"\\]|\\.)*)"', match.group(1))
    escapes = {"n": "\n", '"': '"', "\\": "\\", "t": "\t"}
    return "".join(re.sub(r"\\(.)", lambda m: escapes[m.group(1)], p) for p in pieces)


def message_texts():
    """The console texts of messages.cpp by name; a text that quotes what it
    is about, up to the quote."""
    texts = re.findall(r'^const char (\w+)\[\] = "([^"]*)";', source("messages.cpp"), re.M)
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
    verdicts = re.findall(r'^const char \w+\[\] = "([^"]*)";', source("run.cpp"), re.M)
    return messages + verdicts


def fenced_blocks(markdown):
    """The fenced blocks of a Markdown text, in order: (the language after the
    opening fence, the text inside, and the start and end offsets of the
    whole block)."""
    blocks = []
    opening = None
    offset = 0
    for line in markdown.splitlines(keepends=True):
        fence = re.match(r" *```(.*)$", line)
        if fence and opening is None:
            opening = (fence.group(1).strip(), offset, offset + len(line))
        elif fence and fence.group(1).strip() == "":
            language, start, inside = opening
            blocks.append((language, markdown[inside:offset], start, offset + len(line)))
            opening = None
        offset += len(line)
    return blocks


def without_code_blocks(markdown):
    """The Markdown with its fenced blocks blanked out, lines kept."""
    text = markdown
    for _, _, start, end in reversed(fenced_blocks(markdown)):
        text = text[:start] + "\n" * markdown.count("\n", start, end) + text[end:]
    return text


def listings(markdown):
    """The fenced blocks of a Markdown text that have no language: the
    listings of inputs and outputs, as opposed to commands."""
    return [text for language, text, _, _ in fenced_blocks(markdown) if language == ""]


def anchors(markdown):
    """The anchors GitHub gives the headings of a Markdown text."""
    seen = {}
    result = set()
    for heading in re.findall(r"^#+ (.*)$", without_code_blocks(markdown), re.M):
        slug = re.sub(r"[^\w\- ]", "", heading.strip().lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        result.add(slug if count == 0 else f"{slug}-{count}")
    return result


def link_failures(page):
    """The links of a Markdown page (relative to TOP) that lead nowhere: a
    file that does not exist, or an anchor that is no heading of it."""
    text = read(page)
    prose = re.sub(r"`[^`\n]*`", "", without_code_blocks(text))
    targets = re.findall(r"\]\(([^)\s]+)\)", prose)
    targets += re.findall(r'<img src="([^"]+)"', prose)
    failures = []
    for target in targets:
        if re.match(r"[a-z]+:", target):
            continue  # a web address
        path, _, anchor = target.partition("#")
        file = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
        if not os.path.isfile(os.path.join(TOP, file)):
            failures.append(f"{page} links to {target}, which does not exist")
        elif anchor and anchor not in anchors(read(file)):
            failures.append(f"{page} links to {target}: {file} has no heading #{anchor}")
    return failures


def guide_synopsis(guide, program):
    """The synopsis listing of a guide: the block that starts with the
    program's name and an option."""
    for block in listings(guide):
        if block.startswith(program + " ["):
            return block
    return None


def option_failures(program, main_source, guide_file, page_file):
    main = source(main_source)
    usage = c_string(main, "usage")
    options = sorted(set(re.findall(r"--[a-z][a-z0-9-]*", usage + c_string(main, "help"))))
    failures = []
    if len(options) < 3:
        failures.append(f"only {options} found in the help of {program}")
    guide = read("docs", guide_file)
    page = roff_text(read("man", page_file))
    synopsis = guide_synopsis(guide, program)
    wanted = " ".join(usage.replace("usage: ", "", 1).split())
    if synopsis is None:
        failures.append(f"docs/{guide_file} has no synopsis of {program}")
    elif " ".join(synopsis.split()) != wanted:
        failures.append(f"docs/{guide_file}'s synopsis is not the usage of {program}: {wanted!r}")
    for option in options:
        if f"`{option}" not in guide:
            failures.append(f"docs/{guide_file} lacks {option}")
        if not re.search(re.escape(option) + r"(?![a-z-])", page):
            failures.append(f"{page_file} lacks {option}")
    return failures


def main():
    failures = []
    messages = tool_messages()
    if len(messages) < 8:
        failures.append(f"only {len(messages)} messages found in src/: {messages}")
    table = "\n".join(line for line in read("docs", "lossless.md").splitlines()
                      if line.startswith("| `"))
    man_page = roff_text(read("man", "lossless.1.in"))
    for message in messages:
        is_verdict = message.startswith("-")
        if not is_verdict and f"`{message}" not in table:
            failures.append(f"the table of messages of docs/lossless.md lacks {message!r}")
        if message not in man_page:
            failures.append(f"lossless(1) lacks {message!r}")

    texts = message_texts()
    explain_page = roff_text(read("man", "lossless-explain.1.in"))
    explain_guide = read("docs", "explain.md")
    for name in EXPLAIN_ENDINGS:
        line = f"lossless-explain: {texts[name]}"
        if name in ("explain_cannot_be_read", "explain_cannot_be_written",
                    "explain_output_is_input"):
            line = f": {texts[name]}"
        if line not in explain_page:
            failures.append(f"lossless-explain(1) lacks {line!r}")
        if not re.search(r"`lossless-explain: [^`]*" + re.escape(texts[name]), explain_guide):
            failures.append(f"docs/explain.md lacks {line!r}")

    failures += option_failures("lossless-explain", "explain_main.cpp", "explain.md",
                                "lossless-explain.1.in")
    failures += option_failures("lossless-normalize", "normalize_main.cpp", "normalize.md",
                                "lossless-normalize.1.in")
    failures += option_failures("lossless-exercise", "exercise_main.cpp", "exercise.md",
                                "lossless-exercise.1.in")
    failures += option_failures("lossless-check", "check_main.cpp", "check.md",
                                "lossless-check.1.in")

    for page in ("lossless.1.in", "lossless-explain.1.in", "lossless-normalize.1.in",
                 "lossless-exercise.1.in", "lossless-check.1.in"):
        sections = re.findall(r"^\.SH (.*)$", read("man", page), re.M)
        for wanted in ("NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS",
                       "DIAGNOSTICS", "FILES", "EXAMPLES", "SEE ALSO"):
            if wanted not in sections:
                failures.append(f"{page} has no section {wanted}")
        # mandoc's lint (the package's check) wants text lines within 80
        # bytes; the examples between .EX and .EE are set as written.
        in_example = False
        for number, line in enumerate(read("man", page).splitlines(), 1):
            if line.startswith((".EX", ".nf")):
                in_example = True
            elif line.startswith((".EE", ".fi")):
                in_example = False
            elif not in_example and not line.startswith(".") and len(line.encode()) > 80:
                failures.append(f"{page}:{number}: a text line longer than 80 bytes")

    guides = sorted(os.path.relpath(p, TOP).replace(os.sep, "/")
                    for p in glob.glob(os.path.join(TOP, "docs", "*.md")))
    pages = ["README.md"] + guides + ["bench/README.md", "fuzz/README.md", "web/README.md"]
    for page in pages:
        failures += link_failures(page)

    readme = read("README.md")
    readme_links = set(re.findall(r"\]\(([^)#\s]+)", without_code_blocks(readme)))
    for guide in guides:
        if guide not in readme_links:
            failures.append(f"the README does not link {guide}")

    # The README's listings are copies of the guides' (the end-to-end tests
    # run those of the README): a copy that drifts leaves a guide wrong.
    guide_texts = [read(guide) for guide in guides]
    for listing in listings(readme):
        if not any(f"```\n{listing}```" in text for text in guide_texts):
            first = listing.split("\n", 1)[0]
            failures.append(f"the README's listing that starts {first!r} is in no guide")

    ci_run = read(".ci", "run").splitlines()
    marker = "# The README's test command."
    if marker not in ci_run or ci_run.index(marker) + 1 >= len(ci_run):
        failures.append(f".ci/run has no line {marker!r}")
    else:
        command = ci_run[ci_run.index(marker) + 1]
        if not re.search(r"^```sh\n" + re.escape(command) + r"\n```$", readme, re.M):
            failures.append(f"the README lacks .ci/run's test command {command!r}")

    for failure in failures:
        print("docs:", failure)
    print(f"docs: {len(messages)} messages checked" if not failures else "docs: FAILED")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
