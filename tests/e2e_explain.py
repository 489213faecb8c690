#!/usr/bin/env python3
"""End-to-end tests of lossless-explain: runs the real program and compares
its standard output, standard error and exit status byte for byte.

A fixture case is a folder in tests/e2e/explain/ holding
  args         the arguments, one per line
  input.txt    the input, copied to input.txt in a fresh work folder
  input_from   instead: a path in the repository whose bytes are input.txt
  files/       more files, copied into the work folder (several inputs)
  stdin        a file whose bytes go to standard input (absent: nothing)
  stdout       the standard output expected (absent: none)
  stderr       the standard error expected (absent: none)
  status       the exit status expected (absent: 0)
  output       the bytes expected in out.txt (absent: no out.txt)
No case may change input.txt.
Generated cases are the functions named case_* below. JSON output, when
expected, must also parse as JSON.
"""

import json
import os
import pty
import shutil
import subprocess
import sys
import tempfile

import e2e
import e2e_fixtures

HERE = os.path.dirname(os.path.abspath(__file__))
REPOSITORY = os.path.dirname(HERE)
CASES = os.path.join(HERE, "e2e", "explain")

TIMEOUT_SECONDS = 60


class Case:
    def __init__(self, name, args, input_bytes=None, stdin=b"", stdout=b"",
                 stderr=b"", status=0, output=None, terminal=False, env=None,
                 files=None, links=None):
        self.name = name
        self.args = list(args)
        self.input = input_bytes
        self.stdin = stdin
        self.stdout = stdout
        self.stderr = stderr
        self.status = status
        self.output = output
        self.terminal = terminal  # standard output a terminal
        self.env = env or {}
        self.files = files  # a folder whose files go into the work folder
        self.links = links or {}  # symbolic link name: its target


def fixture_case(name, cases=CASES):
    folder = os.path.join(cases, name)

    def optional(file):
        return e2e.read_optional(os.path.join(folder, file))

    input_bytes = optional("input.txt")
    source = optional("input_from")
    if source is not None:
        with open(os.path.join(REPOSITORY, source.decode().strip()), "rb") as f:
            input_bytes = f.read()
    status = optional("status")
    return Case(name, optional("args").decode().splitlines(), input_bytes,
                stdin=optional("stdin") or b"",
                stdout=optional("stdout") or b"",
                stderr=optional("stderr") or b"",
                status=int(status) if status else 0,
                output=optional("output"),
                files=os.path.join(folder, "files")
                if os.path.isdir(os.path.join(folder, "files")) else None)


def never_settling_input():
    with open(os.path.join(REPOSITORY, "examples", "never_settles.txt"),
              "rb") as f:
        return f.read()


def case_huge_tableau():
    # 100,000 schemas of one new name each: a tableau of 10^10 cells.
    text = b"\n" + b"".join(b"n%d\n" % i for i in range(100000)) + b"\n"
    return Case("huge_tableau", ["input.txt"], text,
                stderr=b"lossless-explain: input.txt:100001: warning: no"
                b" dependency is read: the dependency section after the"
                b" schemas is empty\n"
                b"lossless-explain: input.txt:2: the tableau of 100000"
                b" rows and 100000 columns is too large for memory\n",
                status=1)


def case_read_error():
    # Reading /proc/self/mem fails at once: the reader says so at line 1.
    return Case("read_error", ["/proc/self/mem"], None,
                stderr=b"lossless-explain: /proc/self/mem:1: reading the input"
                b" failed here\n",
                status=1)


def coloured(name, env, colour):
    # Only cells written in a pass are coloured, so the escape shows exactly
    # when colours are on.
    def make():
        return Case(name, ["input.txt"], never_settling_input(),
                    terminal=True, env=env,
                    stdout=b"\x1b[1;33m" if colour else None)
    return make


def case_readme_example():
    # The guide's text example, as the program writes it today.
    with open(os.path.join(REPOSITORY, "docs", "explain.md"), "rb") as f:
        readme = f.read()
    command = b"`lossless-explain examples/textbook_lossless.txt`"
    after = readme.split(command, 1)[1]
    blocks = after.split(b"```\n")
    with open(os.path.join(REPOSITORY, "examples", "textbook_lossless.txt"),
              "rb") as f:
        input_bytes = f.read()
    assert blocks[1] == input_bytes, "the guide's example input differs"
    return Case("readme_example", ["input.txt"], input_bytes,
                stdout=blocks[3])


def case_readme_show_all():
    # The guide's example of every part.
    with open(os.path.join(REPOSITORY, "docs", "explain.md"), "rb") as f:
        readme = f.read()
    command = (b"`lossless-explain --show all --closure Dept "
               b"examples/lossless.txt`")
    after = readme.split(command, 1)[1]
    with open(os.path.join(REPOSITORY, "examples", "lossless.txt"),
              "rb") as f:
        input_bytes = f.read()
    return Case("readme_show_all",
                ["--show", "all", "--closure", "Dept", "input.txt"],
                input_bytes, stdout=after.split(b"```\n")[1])


def case_output_through_link():
    # The output named through a symbolic link to the input: refused, the
    # input untouched.
    return Case("output_through_link", ["--output", "link.txt", "input.txt"],
                never_settling_input(), links={"link.txt": "input.txt"},
                stderr=b"lossless-explain: link.txt: is an input too; nothing"
                b" is written\n", status=1)


def case_refusal_one_megabyte_line():
    # The refusal quotes 200 bytes of the line, as lossless does.
    line = b"x" * (1 << 20)
    return Case("refusal_one_megabyte_line", ["input.txt"],
                b"A,B\n\nA->B\n" + line + b"\n",
                stderr=b'lossless-explain: input.txt:4: the dependency "' +
                line[:200] + b'..." has no "->"\n', status=1)


def case_file_name_control_bytes():
    # A file name reaches the terminal with its control bytes quoted.
    return Case("file_name_control_bytes", ["in\x1b]0;x\x07.txt"],
                b"A,B\n\nA->C\n", links={"in\x1b]0;x\x07.txt": "input.txt"},
                stderr=b"lossless-explain: in\\x1b]0;x\\x07.txt:3: \"C\" is not"
                b" an attribute of any schema\n", status=1)


def size_refused(name, format_args, stdout):
    # 300 closures of about 2,000 attributes each: some 22 MB of text
    # against a bound of 100 times the input (the file and the names of
    # the closures, each with a byte after it) plus 10 MiB.
    text = (",".join("A%d" % i for i in range(2001)) + "\n\n" +
            "".join("A%d->A%d\n" % (i, i + 1) for i in range(2000))).encode()
    closures = ["A%d" % i for i in range(1, 301)]
    size = len(text) + sum(len(c) + 1 for c in closures)
    bound = 100 * size + 10 * 1024 * 1024
    message = ("the explanation would take more than %d bytes (100 times the"
               " input's %d, plus 10 MiB): nothing of it is written (the"
               " decomposition is lossless)" % (bound, size))
    args = list(format_args) + ["--show", "chase"]
    for c in closures:
        args += ["--closure", c]
    return Case(name, args + ["input.txt"], text,
                stdout=stdout(message),
                stderr=b"lossless-explain: input.txt: " + message.encode() +
                b"\n", status=1)


def case_size_refused_text():
    return size_refused("size_refused_text", [], lambda message: b"")


def case_size_refused_json():
    # The refusal object, with the verdict.
    return size_refused(
        "size_refused_json", ["--format", "json"],
        lambda message: b'{"version": 1,\n"fault": {"line": 0, "message": "' +
        message.encode() + b'"},\n"lossless": true}\n')


GENERATED = [case_size_refused_text, case_size_refused_json, case_huge_tableau, case_read_error, case_readme_example,
             case_readme_show_all, case_output_through_link,
             case_refusal_one_megabyte_line, case_file_name_control_bytes]
TERMINAL = {"terminal_colours": coloured("terminal_colours", {}, True),
            "terminal_no_color": coloured("terminal_no_color",
                                          {"NO_COLOR": "1"}, False),
            "terminal_no_color_empty": coloured("terminal_no_color_empty",
                                                {"NO_COLOR": ""}, False)}


def case_names():
    names = sorted(os.listdir(CASES))
    names += [make.__name__[len("case_"):] for make in GENERATED]
    return names + sorted(TERMINAL)


def make_case(name):
    for make in GENERATED:
        if make.__name__ == "case_" + name:
            return make()
    if name in TERMINAL:
        return TERMINAL[name]()
    return fixture_case(name)


def run_on_terminal(command, work, env):
    """Runs with standard output on a pseudo-terminal; returns status and
    the bytes written there."""
    leader, follower = pty.openpty()
    try:
        process = subprocess.Popen(command, cwd=work, stdout=follower,
                                   stderr=subprocess.DEVNULL,
                                   stdin=subprocess.DEVNULL, env=env)
        os.close(follower)
        follower = None
        data = b""
        while True:
            try:
                chunk = os.read(leader, 65536)
            except OSError:  # the terminal closed
                break
            if not chunk:
                break
            data += chunk
        return process.wait(timeout=TIMEOUT_SECONDS), data
    finally:
        if follower is not None:
            os.close(follower)
        os.close(leader)


def run_case(case, command, windows):
    del windows  # not run under wine
    work = tempfile.mkdtemp(prefix="lossless-explain-e2e-")
    try:
        if case.input is not None:
            with open(os.path.join(work, "input.txt"), "wb") as f:
                f.write(case.input)
        if case.files is not None:
            shutil.copytree(case.files, work, dirs_exist_ok=True)
        for link, target in case.links.items():
            os.symlink(target, os.path.join(work, link))
        env = {key: value for key, value in os.environ.items()
               if key != "NO_COLOR"}
        env.update(case.env)
        problems = []
        if case.terminal:
            status, data = run_on_terminal(command + case.args, work, env)
            if status != case.status:
                problems.append("status %d, expected %d" % (status,
                                                             case.status))
            if case.stdout is None and b"\x1b[" in data:
                problems.append("colours on the terminal")
            if case.stdout is not None and case.stdout not in data:
                problems.append("no colours on the terminal")
            return problems
        try:
            done = subprocess.run(command + case.args, cwd=work,
                                  input=case.stdin, stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, env=env,
                                  timeout=TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired:
            return ["no end within %d s" % TIMEOUT_SECONDS]
        problems += e2e_fixtures.stream_problems(done, case)
        if case.input is not None and e2e.read_optional(
                os.path.join(work, "input.txt")) != case.input:
            problems.append("input.txt changed")
        output = e2e.read_optional(os.path.join(work, "out.txt"))
        if output != case.output:
            problems.append(e2e.describe("out.txt", case.output or b"",
                                         output or b"") if output is not None
                            and case.output is not None else
                            "out.txt %s" % ("missing" if output is None
                                            else "written"))
        for data in (case.stdout, case.output or b""):
            if not data.startswith(b"{"):
                continue
            # One object, or JSON Lines (several inputs, or lossless-check's
            # students): one on each line, each naming its file or student.
            several = data.startswith(b'{"version": 1, "file": ') or \
                data.startswith(b'{"version": 1, "student": ')
            for text in data.splitlines() if several else [data]:
                try:
                    json.loads(text.decode("utf-8"))
                except ValueError as error:
                    problems.append("not JSON: %s" % error)
        return problems
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    return e2e_fixtures.run_program(__doc__, "lossless-explain", case_names,
                                    make_case, run_case)


if __name__ == "__main__":
    sys.exit(main())
