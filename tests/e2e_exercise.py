#!/usr/bin/env python3
"""End-to-end tests of lossless-exercise: runs the real program and compares
its standard output, standard error and exit status byte for byte, with the
fixture folders of e2e_explain.py (in tests/e2e/exercise/). Generated cases,
the functions named case_* below, read what it writes as a quiz system or
lossless would: the Moodle XML parsed and checked question by question
against the JSON answers, the input files run through lossless and
lossless-explain, found beside lossless-exercise.
"""

import itertools
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

import e2e
import e2e_explain
import e2e_fixtures

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(HERE, "e2e", "exercise")
FORMS = ["BCNF", "3NF", "2NF", "1NF"]


def run(command, work):
    return subprocess.run(command, cwd=work, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE,
                          timeout=e2e_explain.TIMEOUT_SECONDS)


def answers_of(command, work, args):
    done = run(command + args + ["--format", "json"], work)
    return [json.loads(line) for line in done.stdout.decode().splitlines()]


def schema_count(exercise):
    return len(exercise["input"].split("\n\n")[0].splitlines())


def check_question(question, exercise, number):
    """Problems of one question of the quiz against the exercise's answers."""
    kind = question.get("type")
    name = question.findtext("name/text") or ""
    text = question.findtext("questiontext/text") or ""
    answers = [(a.findtext("text"), a.get("fraction"))
               for a in question.findall("answer")]
    right = sorted(t for t, f in answers if f == "100")
    a = exercise["answers"]
    problems = []
    if not name.startswith("Exercise %d: " % number):
        problems.append("question %r is not named by its exercise" % name)
    if question.find("questiontext").get("format") != "html" or \
            not text.startswith("<p>") or "decomposed into" not in text:
        problems.append("%s: the question text is not the exercise" % name)
    if kind == "truefalse":
        truth = a["lossless"] if name.endswith("lossless-join") else \
            a["preserving"]
        if sorted(t for t, _ in answers) != ["false", "true"] or \
                right != [str(truth).lower()]:
            problems.append("%s: answers %r" % (name, answers))
    elif kind == "multichoice":
        which = name.rsplit(" ", 1)[1]
        form = a["form_of_r"] if which == "R" else \
            a["forms"][int(which[1:]) - 1]
        if question.findtext("single") != "true" or \
                [t for t, _ in answers] != FORMS or right != [form]:
            problems.append("%s: answers %r, expected %s" % (name, answers,
                                                            form))
    elif kind == "shortanswer":
        expected = sorted(comma.join(order) for key in a["keys"]
                          for comma in (",", ", ")
                          for order in itertools.permutations(key))
        if right != expected or len(right) != len(answers):
            problems.append("%s: answers %r, expected %r" % (name, right,
                                                            expected))
    else:
        problems.append("%s: unknown question type %r" % (name, kind))
    return problems


def case_moodle_structure(command, work):
    # The quiz as Moodle reads it: one category, then for each exercise its
    # questions, each of its type with the answers that grade it right.
    problems = []
    for args in (["--count", "4", "--seed", "11"],
                 ["--count", "3", "--seed", "5", "--names", "words",
                  "--attributes", "5-7", "--keys", "2"],
                 ["--count", "2", "--seed", "8", "--lossless", "no",
                  "--preserving", "no"]):
        exercises = answers_of(command, work, args)
        done = run(command + args + ["--format", "moodle"], work)
        if done.returncode != 0:
            problems.append("%r: status %d" % (args, done.returncode))
            continue
        try:
            quiz = ElementTree.fromstring(done.stdout)
        except ElementTree.ParseError as error:
            problems.append("%r: not well-formed XML: %s" % (args, error))
            continue
        questions = quiz.findall("question")
        if quiz.tag != "quiz" or not questions or \
                questions[0].get("type") != "category":
            problems.append("%r: no quiz of a category first" % args)
            continue
        by_exercise = {}
        for question in questions[1:]:
            name = question.findtext("name/text") or ""
            number = int(name.split(":")[0].split()[-1])
            by_exercise.setdefault(number, []).append(question)
        if sorted(by_exercise) != list(range(1, len(exercises) + 1)):
            problems.append("%r: exercises %r" % (args, sorted(by_exercise)))
            continue
        for number, exercise in enumerate(exercises, 1):
            kinds = [q.get("type") for q in by_exercise[number]]
            expected = ["truefalse", "truefalse"] + \
                ["multichoice"] * (1 + schema_count(exercise))
            if max(len(k) for k in exercise["answers"]["keys"]) <= 4:
                expected.append("shortanswer")
            if kinds != expected:
                problems.append("exercise %d: questions %r" % (number, kinds))
            for question in by_exercise[number]:
                problems += check_question(question, exercise, number)
    return problems


def case_gift_structure(command, work):
    # GIFT: one question a blank-separated block, each named and ending in
    # its answers; as many as the Moodle XML has.
    args = ["--count", "3", "--seed", "2"]
    gift = run(command + args + ["--format", "gift"], work).stdout.decode()
    moodle = run(command + args + ["--format", "moodle"], work).stdout
    blocks = [b for b in gift.split("\n\n") if b.strip()]
    problems = []
    if not blocks[0].startswith("$CATEGORY: "):
        problems.append("no category first")
    questions = blocks[1:]
    count = len(ElementTree.fromstring(moodle).findall("question")) - 1
    if len(questions) != count:
        problems.append("%d questions, the XML has %d" % (len(questions),
                                                           count))
    for q in questions:
        if not q.startswith("::Exercise ") or not q.endswith("}"):
            problems.append("not a GIFT question: %r" % q[:60])
    return problems


def case_agrees_with_lossless(command, work):
    # The input files read by lossless give the verdict of the answers,
    # and lossless-explain counts the same passes.
    tools = os.path.dirname(command[-1])
    lossless = command[:-1] + [os.path.join(tools, "lossless")]
    explain = command[:-1] + [os.path.join(tools, "lossless-explain")]
    args = ["--count", "12", "--seed", "3", "--attributes", "4-7"]
    exercises = answers_of(command, work, args)
    done = run(command + args + ["--output", "ex.txt"], work)
    problems = []
    if done.returncode != 0 or done.stdout or done.stderr:
        return ["--output ex.txt: status %d, %r" % (done.returncode,
                                                    done.stderr)]
    for number, exercise in enumerate(exercises, 1):
        name = "ex%d.txt" % number
        text = e2e.read_optional(os.path.join(work, name))
        if text != exercise["input"].encode():
            problems.append("%s is not the exercise's input" % name)
            continue
        run(lossless + [name, "out.txt"], work)
        out = e2e.read_optional(os.path.join(work, "out.txt")) or b""
        said = out.endswith(b"\n" + e2e.LOSSLESS)
        if said != exercise["answers"]["lossless"]:
            problems.append("%s: lossless says %r" % (name, out[-50:]))
        model = json.loads(run(explain + ["--format", "json", name],
                               work).stdout)
        changed = sum(1 for p in model["passes"] if p["writes"])
        if changed != exercise["answers"]["passes"]:
            problems.append("%s: %d passes write, the answers say %d" % (
                name, changed, exercise["answers"]["passes"]))
    return problems


def case_seed_reproducible(command, work):
    # A seed gives the same exercises in every format; another seed others.
    problems = []
    for fmt in ("json", "latex", "moodle"):
        args = ["--count", "5", "--format", fmt, "--cover-differs"]
        first = run(command + args + ["--seed", "9"], work).stdout
        again = run(command + args + ["--seed", "9"], work).stdout
        other = run(command + args + ["--seed", "10"], work).stdout
        if first != again:
            problems.append("%s: seed 9 twice differs" % fmt)
        if first == other:
            problems.append("%s: seeds 9 and 10 give the same" % fmt)
    return problems


GENERATED = {"moodle_structure": case_moodle_structure,
             "gift_structure": case_gift_structure,
             "agrees_with_lossless": case_agrees_with_lossless,
             "seed_reproducible": case_seed_reproducible}


def run_fixture(case, command, windows):
    del windows  # not run under wine
    work = tempfile.mkdtemp(prefix="lossless-exercise-e2e-")
    try:
        try:
            done = run(command + case.args, work)
        except subprocess.TimeoutExpired:
            return ["no end within %d s" % e2e_explain.TIMEOUT_SECONDS]
        problems = e2e_fixtures.stream_problems(done, case)
        if "json" in case.args:
            # JSON Lines: an object on each line, with its three keys.
            for line in done.stdout.decode("utf-8").splitlines():
                try:
                    keys = list(json.loads(line))
                except ValueError as error:
                    problems.append("not JSON: %s" % error)
                    continue
                if keys != ["input", "relation", "answers"]:
                    problems.append("keys %r" % keys)
        return problems
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    return e2e_fixtures.run_with_generated(__doc__, "lossless-exercise",
                                           CASES, GENERATED,
                                           e2e_explain.fixture_case,
                                           run_fixture)


if __name__ == "__main__":
    sys.exit(main())
