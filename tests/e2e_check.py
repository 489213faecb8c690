#!/usr/bin/env python3
"""End-to-end tests of lossless-check: runs the real program on real files
and compares its standard output, standard error and exit status byte for
byte, with the fixture folders of e2e_explain.py (in tests/e2e/check/).
Generated cases, the functions named case_* below, run the worked example
of docs/check.md as it is written there, read every JSON line back, and
grade a class with a huge answer among good ones.
"""

import json
import os
import shutil
import subprocess
import sys

import e2e_explain
import e2e_fixtures

HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.dirname(HERE)
CASES = os.path.join(HERE, "e2e", "check")


def run(command, work, args, stdin=b""):
    return subprocess.run(command + args, cwd=work, input=stdin,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=e2e_explain.TIMEOUT_SECONDS)


def case_readme_example(command, work):
    # The guide's worked example, from the repository's top, as the program
    # writes it today.
    with open(os.path.join(REPOSITORY, "docs", "check.md"), "rb") as f:
        guide = f.read()
    line = (b"lossless-check examples/textbook_lossless.txt "
            b"examples/check/right.answer examples/check/wrong.answer")
    if line not in guide:
        return ["docs/check.md does not show the worked example"]
    listing = guide.split(line, 1)[1].split(b"```\n")[1]
    done = run(command, REPOSITORY, [a.decode() for a in line.split()[1:]])
    problems = []
    if done.returncode != 0 or done.stderr:
        problems.append("status %d, %r" % (done.returncode, done.stderr))
    if done.stdout != listing:
        problems.append("the output differs from docs/check.md:\n%s" %
                        done.stdout.decode())
    return problems


def case_json_lines_read_back(command, work):
    # Every line is one JSON object: a student's, then the class's.
    shutil.copy(os.path.join(REPOSITORY, "examples", "textbook_lossless.txt"),
                work)
    answers = [os.path.join(REPOSITORY, "examples", "check", name)
               for name in ("right.answer", "wrong.answer")]
    done = run(command, work, ["--format", "json", "textbook_lossless.txt"] +
               answers)
    problems = []
    objects = [json.loads(line) for line in done.stdout.splitlines()]
    if [o.get("student") for o in objects[:2]] != ["right.answer",
                                                   "wrong.answer"]:
        problems.append("the students are not the files' names")
    if any(not p["right"] for p in objects[0]["parts"]):
        problems.append("a right answer is judged wrong")
    summary = objects[-1]["class"]
    if summary["students"] != 2 or not summary["parts"]:
        problems.append("no class summary: %r" % summary)
    for part in summary["parts"]:
        wrong = part["answered"] - part["right"]
        if sum(part["categories"].values()) != wrong:
            problems.append("%s: categories do not add up" % part["part"])
    return problems


def case_huge_answer_among_good_ones(command, work):
    shutil.copy(os.path.join(REPOSITORY, "examples", "textbook_lossless.txt"),
                work)
    with open(os.path.join(work, "huge.txt"), "wb") as f:
        f.write(b"keys: BE\n" * 200000)
    with open(os.path.join(work, "good.txt"), "wb") as f:
        f.write(b"keys: BE\n")
    done = run(command, work, ["textbook_lossless.txt", "huge.txt",
                               "good.txt"])
    problems = []
    if done.returncode != 0:
        problems.append("status %d" % done.returncode)
    if b"lossless-check: huge.txt: the answer has" not in done.stderr:
        problems.append("the huge answer is not said: %r" % done.stderr)
    if b"good.txt: 1 of 1 parts right\n" not in done.stdout:
        problems.append("the good answer is not judged: %r" % done.stdout)
    return problems


GENERATED = {"readme_example": case_readme_example,
             "json_lines_read_back": case_json_lines_read_back,
             "huge_answer_among_good_ones": case_huge_answer_among_good_ones}


def main():
    return e2e_fixtures.run_with_generated(__doc__, "lossless-check", CASES,
                                           GENERATED, e2e_explain.fixture_case,
                                           e2e_explain.run_case)


if __name__ == "__main__":
    sys.exit(main())
