#!/usr/bin/env python3
"""End-to-end tests of lossless-normalize: runs the real program and compares
its standard output, standard error, output file and exit status byte for
byte, with the fixture folders of e2e_explain.py (in tests/e2e/normalize/).
Generated cases, the functions named case_* below, pipe the result into
lossless and lossless-explain, found beside lossless-normalize.
"""

import os
import subprocess
import sys

import e2e
import e2e_explain
import e2e_fixtures

HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.dirname(HERE)
CASES = os.path.join(HERE, "e2e", "normalize")
EXAMPLES = os.path.join(REPOSITORY, "examples")


def run(command, work, stdin=b""):
    return subprocess.run(command, cwd=work, input=stdin,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=e2e_explain.TIMEOUT_SECONDS)


def round_trip(command, work, input_bytes, target):
    """Problems of normalising the input and checking the result with
    lossless (it must say lossless) and lossless-explain --format json."""
    tools = os.path.dirname(command[-1])
    lossless = command[:-1] + [os.path.join(tools, "lossless")]
    explain = command[:-1] + [os.path.join(tools, "lossless-explain")]
    with open(os.path.join(work, "rel.txt"), "wb") as f:
        f.write(input_bytes)
    done = run(command + ["--to", target, "rel.txt"], work)
    if done.returncode != 0 or done.stderr:
        return ["lossless-normalize: status %d, %r" % (done.returncode,
                                                       done.stderr)]
    with open(os.path.join(work, "dec.txt"), "wb") as f:
        f.write(done.stdout)
    problems = []
    checked = run(lossless + ["dec.txt", "out.txt"], work)
    out = e2e.read_optional(os.path.join(work, "out.txt")) or b""
    if checked.returncode != 0 or not out.endswith(b"\n" + e2e.LOSSLESS):
        problems.append("lossless does not say lossless: %r" % out[-80:])
    explained = run(explain + ["--format", "json", "-"], work, done.stdout)
    if explained.returncode != 0 or b'"lossless": true' not in \
            explained.stdout:
        problems.append("lossless-explain does not say lossless")
    return problems


def case_round_trips(command, work):
    problems = []
    for name in sorted(os.listdir(EXAMPLES)):
        if not os.path.isfile(os.path.join(EXAMPLES, name)):
            continue  # examples/check/: answers, not inputs
        with open(os.path.join(EXAMPLES, name), "rb") as f:
            input_bytes = f.read()
        for target in ("3nf", "bcnf"):
            problems += ["%s to %s: %s" % (name, target, p)
                         for p in round_trip(command, work, input_bytes,
                                             target)]
    return problems


def case_readme_round_trip(command, work):
    # The guide's round trip: its rel.txt, dec.txt and verdict, as the
    # programs write them today.
    with open(os.path.join(REPOSITORY, "docs", "normalize.md"), "rb") as f:
        readme = f.read()
    command_line = (b"lossless-normalize --to bcnf rel.txt > dec.txt && "
                    b"lossless dec.txt out.txt")
    if command_line not in readme:
        return ["docs/normalize.md does not show the round trip"]
    blocks = readme.split(b"<!-- round trip -->", 1)[1].split(b"```\n")
    rel, dec, out = blocks[1], blocks[3], blocks[5]
    problems = round_trip(command, work, rel, "bcnf")
    if e2e.read_optional(os.path.join(work, "dec.txt")) != dec:
        problems.append("dec.txt differs from the guide's")
    if e2e.read_optional(os.path.join(work, "out.txt")) != out:
        problems.append("out.txt differs from the guide's")
    return problems


def case_terminal_control_bytes(command, work):
    # Names of control bytes: a terminal shows them as \xNN; a pipe gets the
    # input's bytes, to be read back.
    with open(os.path.join(work, "rel.txt"), "wb") as f:
        f.write(b"A\x1b[2J,B\rC,D\x07\n\nA\x1b[2J->B\rC\nB\rC->D\x07\n")
    status, shown = e2e_explain.run_on_terminal(command + ["rel.txt"], work,
                                                dict(os.environ))
    problems = []
    shown = shown.replace(b"\r\n", b"\n")  # the terminal's own line ends
    if status != 0:
        problems.append("status %d on a terminal" % status)
    raw = [b for b in shown if (b < 32 and b != 10) or b == 127]
    if raw:
        problems.append("raw control bytes on the terminal: %r" % bytes(raw))
    if b"A\\x1b[2J" not in shown or b"B\\x0dC" not in shown:
        problems.append("the names are not shown quoted: %r" % shown)
    piped = run(command + ["rel.txt"], work)
    if b"A\x1b[2J" not in piped.stdout or b"B\rC" not in piped.stdout:
        problems.append("the names are not written as they are to a pipe")
    return problems


def case_standard_input_as_output(command, work):
    # --output naming the file that standard input reads, under its name or
    # a link's: refused by both programs, the file untouched.
    tools = os.path.dirname(command[-1])
    explain = command[:-1] + [os.path.join(tools, "lossless-explain")]
    text = b"A,B\n\nA->B\n"
    path = os.path.join(work, "x.txt")
    with open(path, "wb") as f:
        f.write(text)
    names = ["x.txt"]
    if hasattr(os, "symlink"):
        os.symlink("x.txt", os.path.join(work, "link.txt"))
        names.append("link.txt")
    problems = []
    for program in (command, explain):
        for name in names:
            with open(path, "rb") as stdin:
                done = subprocess.run(program + ["--output", name, "-"], cwd=work,
                                      stdin=stdin, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE,
                                      timeout=e2e_explain.TIMEOUT_SECONDS)
            said = os.path.basename(program[-1]).encode() + b": " + \
                name.encode() + b": is an input too; nothing is written\n"
            if done.returncode != 1 or done.stderr != said:
                problems.append("%s --output %s -: status %d, %r" % (
                    os.path.basename(program[-1]), name, done.returncode,
                    done.stderr))
            if e2e.read_optional(path) != text:
                problems.append("x.txt was overwritten")
    return problems


def case_file_size_limit(command, work):
    # Writes past the file size limit (ulimit -f): each program says it
    # cannot write and exits with status 1, rather than dying of SIGXFSZ.
    try:
        import resource
    except ImportError:
        return []
    tools = os.path.dirname(command[-1])
    name = "B" * 3000
    with open(os.path.join(work, "big.txt"), "wb") as f:
        f.write(("A,%s\n\nA->%s\n" % (name, name)).encode())

    def limited():
        resource.setrlimit(resource.RLIMIT_FSIZE, (2048, 2048))

    runs = [
        ([os.path.join(tools, "lossless"), "big.txt", "out.txt"],
         b"A kimeneti file nem irhato!\n", "stdout"),
        ([os.path.join(tools, "lossless-explain"), "--output", "out.txt",
          "big.txt"], b"lossless-explain: out.txt: cannot be written\n",
         "stderr"),
        (command + ["--format", "text", "--output", "out.txt", "big.txt"],
         b"lossless-normalize: out.txt: cannot be written\n", "stderr"),
    ]
    problems = []
    for program, said, stream in runs:
        done = subprocess.run(command[:-1] + program, cwd=work,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              preexec_fn=limited,
                              timeout=e2e_explain.TIMEOUT_SECONDS)
        if done.returncode != 1 or getattr(done, stream) != said:
            problems.append("%s: status %d, %s %r" % (
                os.path.basename(program[0]), done.returncode, stream,
                getattr(done, stream)))
    return problems


def case_summary_long_names(command, work):
    # Summary rows of inputs whose long names share their first 200 bytes:
    # each row names its own file, cut in the middle.
    tools = os.path.dirname(command[-1])
    explain = command[:-1] + [os.path.join(tools, "lossless-explain")]
    names = ["a" * 240 + "1.txt", "a" * 240 + "2.txt"]
    for name in names:
        with open(os.path.join(work, name), "wb") as f:
            f.write(b"A,B\n\nA->B\n")
    done = run(explain + ["--format", "summary"] + names, work)
    rows = [line.split(b"\t")[0] for line in done.stdout.splitlines()]
    problems = []
    if done.returncode != 0 or len(rows) != 2 or rows[0] == rows[1]:
        problems.append("summary rows do not tell the files apart: %r" % rows)
    for row, name in zip(rows, names):
        if len(row) > 200 or not row.endswith(name[-10:].encode()):
            problems.append("a summary row does not end with its name's end: %r" % row)
    return problems


GENERATED = {"round_trips": case_round_trips,
             "summary_long_names": case_summary_long_names,
             "file_size_limit": case_file_size_limit,
             "standard_input_as_output": case_standard_input_as_output,
             "readme_round_trip": case_readme_round_trip,
             "terminal_control_bytes": case_terminal_control_bytes}


def main():
    return e2e_fixtures.run_with_generated(__doc__, "lossless-normalize",
                                           CASES, GENERATED,
                                           e2e_explain.fixture_case,
                                           e2e_explain.run_case)


if __name__ == "__main__":
    sys.exit(main())
