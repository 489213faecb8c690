#!/usr/bin/env python3
"""End-to-end tests: runs the real lossless binary on real files and compares
the output file byte for byte, the console text and the exit status.

A fixture case is a folder in tests/e2e/cases/ holding
  input.txt      the input, copied to input.txt in a fresh work folder
  expected.txt   the output file expected (absent: no output.txt may exist)
  console.txt    the console text expected (absent: none)
  status         the exit status expected (absent: 0)
  args           the arguments, one per line (absent: input.txt, output.txt)
  existing.txt   content of an output.txt that exists before the run
Generated cases (large inputs, links, unwritable outputs) are the functions
named case_* below. The input file must never change.

With --windows, expected line ends are CR LF, as Windows text mode writes.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(HERE, "e2e", "cases")

LOSSLESS = b"---------------vesztesegmentes-----------------\n"
NOT_LOSSLESS = b"---------------nem vesztesegmentes-----------------\n"
SAME_FILE = b"A bemeneti es a kimeneti file ugyanaz!\n"
NOT_WRITABLE = b"A kimeneti file nem irhato!\n"
NO_MEMORY = b"Nincs eleg memoria!\n"
UNREADABLE = b"A bemeneti file nem olvashato!\n"

# A run that takes longer than this is taken for a hang.
TIMEOUT_SECONDS = 60


class Case:
    def __init__(self, name, input_bytes=None, expected=None, console=b"",
                 status=0, args=("input.txt", "output.txt"), existing=None,
                 setup=None, closed=(), address_space=None, stderr=b"",
                 check=None):
        self.name = name
        self.input = input_bytes
        self.expected = expected
        self.console = console
        self.stderr = stderr  # standard error expected (lossless writes none)
        self.status = status
        self.args = list(args)
        self.existing = existing
        self.setup = setup  # called with the work folder before the run
        self.closed = closed  # standard descriptors the tool starts without
        self.address_space = address_space  # its limit in bytes, if any
        # Called with the work folder after the run: the problems it finds.
        self.check = check


def read_optional(path):
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def fixture_case(name):
    folder = os.path.join(CASES, name)
    status = read_optional(os.path.join(folder, "status"))
    args = read_optional(os.path.join(folder, "args"))
    return Case(
        name,
        input_bytes=read_optional(os.path.join(folder, "input.txt")),
        expected=read_optional(os.path.join(folder, "expected.txt")),
        console=read_optional(os.path.join(folder, "console.txt")) or b"",
        status=int(status) if status else 0,
        args=args.decode().splitlines() if args is not None else
        ("input.txt", "output.txt"),
        existing=read_optional(os.path.join(folder, "existing.txt")))


def echo_and_verdict(input_bytes, verdict):
    """The output for an input whose every line the reader reads."""
    echo = input_bytes if input_bytes.endswith(b"\n") or not input_bytes \
        else input_bytes + b"\n"
    if input_bytes.endswith(b"\n") or not input_bytes:
        echo += b"\n"  # the read that meets the end of the input
    return echo + b"\n" + verdict


def case_long_line():
    name = b"N" * (4 << 20)
    text = name + b"\n\n" + name + b"->" + name + b"\n"
    return Case("long_line", text, echo_and_verdict(text, LOSSLESS))


def case_many_empty_lines():
    text = b"\n" * 100000
    return Case("many_empty_lines", text, echo_and_verdict(text, NOT_LOSSLESS))


def case_huge_tableau():
    # 100,000 schemas of one new name each: a tableau of 10^10 cells.
    text = b"".join(b"n%d\n" % i for i in range(100000)) + b"\n"
    return Case("huge_tableau", text, text + b"\n", NO_MEMORY, 1)


def case_unreadable_input():
    # Reading /proc/self/mem at offset 0 fails with an I/O error.
    return Case("unreadable_input", None, b"", UNREADABLE, 1,
                ("/proc/self/mem", "output.txt"))


def case_fault_one_megabyte_line():
    line = b"x" * (1 << 20)
    text = b"A,B\n\nA->B\n" + line + b"\n"
    return Case("fault_one_megabyte_line", text, text + b"\n",
                b'Hibas fuggoseg: "' + line[:200] + b'..."\n', 1)


FAULTY = b"A,B\n\nA->C\n"


def case_closed_stdout_on_fault():
    return Case("closed_stdout_on_fault", FAULTY, FAULTY + b"\n", b"", 1,
                closed=(1,))


def case_closed_stdin_stdout_on_fault():
    # The input would take descriptor 0 and the output file descriptor 1.
    return Case("closed_stdin_stdout_on_fault", FAULTY, FAULTY + b"\n", b"",
                1, closed=(0, 1))


def case_closed_all_on_fault():
    return Case("closed_all_on_fault", FAULTY, FAULTY + b"\n", b"", 1,
                closed=(0, 1, 2))


def case_closed_all_with_verdict():
    text = b"A,B\nB,C\n\nB->C\n"
    return Case("closed_all_with_verdict", text,
                echo_and_verdict(text, LOSSLESS), b"", 0, closed=(0, 1, 2))


# A small address space stands in for a machine without memory to spare.
SMALL_ADDRESS_SPACE = 64 << 20


def case_endless_line():
    return Case("endless_line", None, b"", NO_MEMORY, 1,
                ("/dev/zero", "output.txt"),
                address_space=SMALL_ADDRESS_SPACE)


def sparse_input(head, size):
    """A setup writing `head`, then zero bytes up to `size` (a sparse file)."""
    def setup(work):
        with open(os.path.join(work, "input.txt"), "wb") as f:
            f.write(head)
            f.truncate(size)
    return setup


def case_huge_zero_file():
    return Case("huge_zero_file", None, b"", NO_MEMORY, 1,
                setup=sparse_input(b"", 2 << 30),
                address_space=SMALL_ADDRESS_SPACE)


def case_huge_line_after_lines():
    return Case("huge_line_after_lines", None, b"A,B\nC\n", NO_MEMORY, 1,
                setup=sparse_input(b"A,B\nC\n", 1 << 30),
                address_space=SMALL_ADDRESS_SPACE)


def case_tableau_over_address_space():
    # 4,096 schemas of one new name each: about 650 MB of cells.
    text = b"".join(b"n%d\n" % i for i in range(4096)) + b"\n"
    return Case("tableau_over_address_space", text, text + b"\n", NO_MEMORY, 1,
                address_space=128 << 20)


def case_same_file_other_spelling():
    text = b"A,B\n\nA->B\n"
    return Case("same_file_other_spelling", text, None, SAME_FILE, 1,
                ("input.txt", os.path.join(".", "sub", "..", "input.txt")),
                setup=lambda work: os.mkdir(os.path.join(work, "sub")))


def case_same_file_symlink():
    text = b"A,B\n\nA->B\n"
    return Case("same_file_symlink", text, None, SAME_FILE, 1,
                ("input.txt", "link.txt"),
                setup=lambda work: os.symlink(
                    "input.txt", os.path.join(work, "link.txt")))


def case_same_file_hard_link():
    text = b"A,B\n\nA->B\n"
    return Case("same_file_hard_link", text, None, SAME_FILE, 1,
                ("input.txt", "link.txt"),
                setup=lambda work: os.link(os.path.join(work, "input.txt"),
                                           os.path.join(work, "link.txt")))


def case_output_dev_full():
    text = b"A,B\n\nA->B\n"
    return Case("output_dev_full", text, None, NOT_WRITABLE, 1,
                ("input.txt", "/dev/full"))


GENERATED = [case_long_line, case_many_empty_lines, case_huge_tableau,
             case_unreadable_input, case_fault_one_megabyte_line,
             case_closed_stdout_on_fault, case_closed_stdin_stdout_on_fault,
             case_closed_all_on_fault, case_closed_all_with_verdict,
             case_endless_line, case_huge_zero_file, case_huge_line_after_lines,
             case_tableau_over_address_space,
             case_same_file_other_spelling, case_same_file_symlink,
             case_same_file_hard_link, case_output_dev_full]
# Cases under a limit on the address space: AddressSanitizer reserves more.
ADDRESS_SPACE_LIMITED = {"endless_line", "huge_zero_file",
                         "huge_line_after_lines", "tableau_over_address_space"}
LINUX_ONLY = {"same_file_symlink", "same_file_hard_link", "output_dev_full",
              "unreadable_input", "closed_stdout_on_fault",
              "closed_stdin_stdout_on_fault", "closed_all_on_fault",
              "closed_all_with_verdict"} | ADDRESS_SPACE_LIMITED


def case_names(platform, sanitized=False):
    names = sorted(os.listdir(CASES))
    names += [make.__name__[len("case_"):] for make in GENERATED]
    return [name for name in names
            if (platform == "linux" or name not in LINUX_ONLY) and
            not (sanitized and name in ADDRESS_SPACE_LIMITED)]


def make_case(name):
    for make in GENERATED:
        if make.__name__ == "case_" + name:
            return make()
    return fixture_case(name)


def windows_form(data):
    return data.replace(b"\n", b"\r\n")


def describe(label, expected, actual):
    if len(expected) + len(actual) < 2000:
        return "%s differs:\n  expected %r\n  actual   %r" % (
            label, expected, actual)
    at = next((i for i, (a, b) in enumerate(zip(expected, actual)) if a != b),
              min(len(expected), len(actual)))
    return "%s differs at byte %d (expected %d bytes, got %d)" % (
        label, at, len(expected), len(actual))


def run_case(case, command, windows):
    work = tempfile.mkdtemp(prefix="lossless-e2e-")
    try:
        if case.input is not None:
            with open(os.path.join(work, "input.txt"), "wb") as f:
                f.write(case.input)
        if case.existing is not None:
            with open(os.path.join(work, "output.txt"), "wb") as f:
                f.write(case.existing)
        if case.setup:
            case.setup(work)
        if case.address_space is not None:
            command = ["prlimit", "--as=%d" % case.address_space, "--"] + \
                command

        def close_descriptors():
            for fd in case.closed:
                os.close(fd)
        try:
            done = subprocess.run(command + case.args, cwd=work,
                                  stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE,
                                  stdin=subprocess.DEVNULL,
                                  preexec_fn=close_descriptors
                                  if case.closed else None,
                                  timeout=TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired:
            return ["no end within %d s" % TIMEOUT_SECONDS]
        expected_console = windows_form(case.console) if windows \
            else case.console
        expected_stderr = windows_form(case.stderr) if windows \
            else case.stderr
        problems = []
        if done.returncode != case.status:
            problems.append("status %d, expected %d" %
                            (done.returncode, case.status))
        if done.stdout != expected_console:
            problems.append(describe("console", expected_console, done.stdout))
        if done.stderr != expected_stderr:
            problems.append(describe("standard error", expected_stderr,
                                     done.stderr))
        output = read_optional(os.path.join(work, "output.txt"))
        if case.expected is None:
            if output is not None and output != case.existing:
                problems.append("output.txt written: %r" % output[:200])
        else:
            expected = windows_form(case.expected) if windows \
                else case.expected
            if output is None:
                problems.append("no output.txt")
            elif output != expected:
                problems.append(describe("output.txt", expected, output))
        if case.input is not None and \
                read_optional(os.path.join(work, "input.txt")) != case.input:
            problems.append("input.txt changed")
        if case.check:
            problems += case.check(work)
        return problems
    finally:
        shutil.rmtree(work, ignore_errors=True)


def run_and_report(names, make, command, windows, run=None):
    """Runs the cases `make(name)` for `names` with `run` (default
    run_case); returns the exit status."""
    run = run or run_case
    failed = 0
    for name in names:
        problems = run(make(name), command, windows)
        print("%s %s" % ("FAIL" if problems else "ok  ", name))
        for problem in problems:
            print("    " + problem)
        failed += bool(problems)
    print("%d passed, %d failed" % (len(names) - failed, failed))
    return 1 if failed else 0


def argument_parser(description, tool_help):
    """The options that every end-to-end runner takes."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--tool", help=tool_help)
    parser.add_argument("--launcher", default="",
                        help="command that runs the tool, e.g. wine64")
    parser.add_argument("--list", action="store_true",
                        help="print the case names and stop")
    parser.add_argument("cases", nargs="*", help="cases to run (default all)")
    return parser


def tool_command(parser, options):
    """The command that runs the tool: the launcher's words, then the tool."""
    if not options.tool:
        parser.error("--tool is needed to run cases")
    return options.launcher.split() + [os.path.abspath(options.tool)]


def run_cases(description, tool_help, case_names, make_case, run_case):
    """The main of a runner whose cases do not depend on the platform."""
    parser = argument_parser(description, tool_help)
    options = parser.parse_args()
    names = case_names()
    if options.list:
        print(";".join(names))
        return 0
    if options.cases:
        names = [name for name in names if name in options.cases]
    return run_and_report(names, make_case, tool_command(parser, options),
                          False, run_case)


def main():
    parser = argument_parser(__doc__.split("\n")[0],
                             "path of the lossless executable")
    parser.add_argument("--windows", action="store_true",
                        help="expect Windows line ends and behaviour")
    parser.add_argument("--sanitized", action="store_true",
                        help="the tool is built with AddressSanitizer")
    options = parser.parse_args()

    names = case_names("windows" if options.windows else "linux",
                       options.sanitized)
    if options.list:
        print(";".join(names))
        return 0
    if options.cases:
        names = [name for name in names if name in options.cases]
    return run_and_report(names, make_case, tool_command(parser, options),
                          options.windows)


if __name__ == "__main__":
    sys.exit(main())
