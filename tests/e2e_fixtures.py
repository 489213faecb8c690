"""What the end-to-end runners of lossless-explain, lossless-normalize,
lossless-exercise and lossless-check share: the comparison of a run's exit
status and standard streams with a case's, a runner's main, and the cases
of a program whose fixture folders come with generated cases (functions
given a command and a fresh work folder, returning their problems).
"""

import os
import shutil
import tempfile

import e2e


def stream_problems(done, case):
    """Problems of a finished run's exit status, standard output and
    standard error against those the case expects."""
    problems = []
    if done.returncode != case.status:
        problems.append("status %d, expected %d" % (done.returncode,
                                                    case.status))
    if done.stdout != case.stdout:
        problems.append(e2e.describe("standard output", case.stdout,
                                     done.stdout))
    if done.stderr != case.stderr:
        problems.append(e2e.describe("standard error", case.stderr,
                                     done.stderr))
    return problems


def run_program(doc, program, case_names, make_case, run_case):
    """The main of the runner of `program`, described by its doc string's
    first line."""
    return e2e.run_cases(doc.split("\n")[0],
                         "path of the %s executable" % program, case_names,
                         make_case, run_case)


def run_with_generated(doc, program, cases, generated, fixture_case,
                       run_fixture):
    """The main of a runner whose cases are the fixture folders in `cases`,
    read by `fixture_case(name, cases)` and run by `run_fixture`, and the
    functions of `generated` by name, each in a work folder of its own."""
    def case_names():
        return sorted(os.listdir(cases)) + sorted(generated)

    def make_case(name):
        if name in generated:
            return name
        return fixture_case(name, cases)

    def run_case(case, command, windows):
        if case in generated:
            work = tempfile.mkdtemp(prefix=program + "-e2e-")
            try:
                return generated[case](command, work)
            finally:
                shutil.rmtree(work, ignore_errors=True)
        return run_fixture(case, command, windows)

    return run_program(doc, program, case_names, make_case, run_case)
