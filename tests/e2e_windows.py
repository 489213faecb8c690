#!/usr/bin/env python3
"""End-to-end cases that only the Windows build has: wildcard patterns that
the C runtime expands at start-up, Windows spellings of one file name, names
outside the ANSI code page, and text mode ending the input at Ctrl-Z. Cases
shared with Linux are run by e2e.py --windows; this file reuses its runner.
The cases of lossless-explain.exe, lossless-normalize.exe and
lossless-check.exe run them from
the folder of lossless.exe.

    python3 tests/e2e_windows.py --tool build-win/lossless.exe \
        --launcher /usr/lib/wine/wine64 [CASE ...]

Under wine, start the wine server and its services first with their output
going elsewhere (see .ci/steps/windows.sh): a wine that starts them itself
hands them the console pipes, and every run then waits for them to end.
"""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e  # noqa: E402

TEXT = b"A,B\nB,C\n\nB->C\n"
# Another input, in the file whose name the ANSI code page would make of
# the one named: reading it shows in the result.
OTHER = b"A,B\nC\n\nA->B\n"
WRONG_COUNT = b"Nem megfelelo parameterszam!\n"
BAD_NAME = b"Hibas filenev!\n"
KEPT = b"kept as it was\n"
# Names that the ANSI code page cannot spell: o with double acute, which the
# Western code pages write as "o", and Chinese, which they write as "?".
O_ACUTE = "\u0151"
CHINESE = "\u4e2d\u6587"


def second_input(work):
    shutil.copy(os.path.join(work, "input.txt"),
                os.path.join(work, "input2.txt"))


def make_sub(work):
    os.mkdir(os.path.join(work, "sub"))


def hard_link(work):
    os.link(os.path.join(work, "input.txt"), os.path.join(work, "link.txt"))


def with_files(files):
    """A setup writing `files`, each name's bytes."""
    def setup(work):
        for name, data in files.items():
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
    return setup


def files_hold(files):
    """A check that each of `files` holds its bytes (None: no such file)."""
    def check(work):
        problems = []
        for name, data in files.items():
            found = e2e.read_optional(os.path.join(work, name))
            if found != data:
                problems.append("%s: %r, expected %r" % (name, found, data))
        return problems
    return check


class ProgramCase(e2e.Case):
    """A case of `program`, found beside lossless.exe: `files` written
    before the run, `after` the files expected then."""

    def __init__(self, program, name, args, files, after, stdout=b"",
                 stderr=b"", status=0):
        super().__init__(name, None, None, stdout, status, args,
                         setup=with_files(files), stderr=stderr,
                         check=files_hold(after))
        self.program = program


def run_case(case, command, windows):
    program = getattr(case, "program", None)
    if program:
        command = command[:-1] + [
            os.path.join(os.path.dirname(command[-1]), program)]
    return e2e.run_case(case, command, windows)


def name_cases(verdict):
    """Names outside the ANSI code page: the file named is read or written,
    never the one that the code page would make of its name."""
    win = e2e.windows_form
    feladat, feladat_o = "feladat_%s.txt" % O_ACUTE, "feladat_o.txt"
    out, out_o = "out_%s.txt" % O_ACUTE, "out_o.txt"
    chinese = "%s.txt" % CHINESE
    both_inputs = {feladat: TEXT, feladat_o: OTHER}
    kept_output = {out_o: KEPT}
    explain, normalize = "lossless-explain.exe", "lossless-normalize.exe"
    answer = "valasz_%s.txt" % O_ACUTE
    answers = {answer: b"keys: AB\n", "valasz_o.txt": b"keys: A\n"}
    cannot_be_read = b"lossless-explain: nincs_" + O_ACUTE.encode() + \
        b".txt: cannot be read\n"
    return [
        e2e.Case("win_name_input_and_output", None, None,
                 args=(feladat, "kimenet_%s.txt" % CHINESE),
                 setup=with_files(both_inputs),
                 check=files_hold({"kimenet_%s.txt" % CHINESE: win(verdict),
                                   feladat: TEXT, feladat_o: OTHER})),
        e2e.Case("win_name_chinese_input", None, verdict,
                 args=(chinese, "output.txt"),
                 setup=with_files({chinese: TEXT})),
        # The output named is written; the one the code page makes of its
        # name stays as it was.
        e2e.Case("win_name_output_kept_other", TEXT, None,
                 args=("input.txt", out), setup=with_files(kept_output),
                 check=files_hold({out: win(verdict), out_o: KEPT})),
        # The input named is missing: the other is not read in its place.
        e2e.Case("win_name_missing_input", None, b"", BAD_NAME, 1,
                 args=("nincs_%s.txt" % O_ACUTE, "output.txt"),
                 setup=with_files({"nincs_o.txt": TEXT})),
        e2e.Case("win_name_same_file_other_case", None, None, e2e.SAME_FILE,
                 1, args=(feladat, "FELADAT_\u0150.TXT"),
                 setup=with_files({feladat: TEXT}),
                 check=files_hold({feladat: TEXT})),
        # Patterns match the names as they are and may hold such letters.
        e2e.Case("win_name_pattern_matches", None, verdict,
                 args=("feladat_*.txt", "output.txt"),
                 setup=with_files({feladat: TEXT})),
        e2e.Case("win_name_pattern_of_chinese", None, verdict,
                 args=(CHINESE[0] + "*.txt", "output.txt"),
                 setup=with_files({chinese: TEXT, "x.txt": OTHER})),
        e2e.Case("win_name_pattern_no_match", None, b"", BAD_NAME, 1,
                 args=("nincs_%s*.txt" % O_ACUTE, "output.txt"),
                 setup=with_files({"nincs_o.txt": TEXT})),
        ProgramCase(explain, "win_name_explain_reads_named",
                    ("--format", "input", feladat), both_inputs, both_inputs,
                    stdout=TEXT),
        # The name on the console is the name's UTF-8.
        ProgramCase(explain, "win_name_explain_summary_shows_name",
                    ("--format", "summary", chinese), {chinese: TEXT}, {},
                    stdout=chinese.encode() +
                    b"\tlossless\tpreserving\tBCNF,BCNF\tA,B\tnone\n"),
        ProgramCase(explain, "win_name_explain_missing",
                    ("nincs_%s.txt" % O_ACUTE,), {"nincs_o.txt": TEXT}, {},
                    stderr=cannot_be_read, status=1),
        ProgramCase(explain, "win_name_explain_output",
                    ("--format", "input", "--output", out, feladat),
                    dict(both_inputs, **kept_output),
                    {out: win(TEXT), out_o: KEPT}),
        ProgramCase(normalize, "win_name_normalize_reads_named", (feladat,),
                    both_inputs, both_inputs,
                    stdout=b"B,C\nA,B\n\nB->C\n"),
        # --output is written as it is, without CR.
        ProgramCase(normalize, "win_name_normalize_output",
                    ("--output", out, feladat), dict(both_inputs, **kept_output),
                    {out: b"B,C\nA,B\n\nB->C\n", out_o: KEPT}),
        # The exercise and the answer named are read, and the student is
        # the answer's name in UTF-8.
        ProgramCase("lossless-check.exe", "win_name_check_reads_named",
                    (feladat, answer), dict(both_inputs, **answers),
                    dict(both_inputs, **answers),
                    stdout=answer.encode() + b": 1 of 1 parts right\n"
                    b"  right  keys: the one key\n"),
    ]


def cases():
    verdict = e2e.echo_and_verdict(TEXT, e2e.LOSSLESS)
    return name_cases(verdict) + [
        # The pattern becomes the one matching name.
        e2e.Case("win_pattern_one_match", TEXT, verdict,
                 args=("inp*.txt", "output.txt")),
        e2e.Case("win_pattern_question_mark", TEXT, verdict,
                 args=("input.tx?", "output.txt")),
        # Two matching names make three arguments.
        e2e.Case("win_pattern_two_matches", TEXT, None, WRONG_COUNT, 1,
                 args=("inp*.txt", "output.txt"), setup=second_input),
        # A pattern that matches nothing stays as it is: no such file.
        e2e.Case("win_pattern_no_match", TEXT, b"", BAD_NAME, 1,
                 args=("none*.txt", "output.txt")),
        # ... and as an output name it cannot be created.
        e2e.Case("win_pattern_no_match_output", TEXT, None,
                 e2e.NOT_WRITABLE, 1, args=("input.txt", "result*.txt")),
        # Names are case-insensitive.
        e2e.Case("win_same_file_other_case", TEXT, None, e2e.SAME_FILE, 1,
                 args=("input.txt", "INPUT.TXT")),
        e2e.Case("win_same_file_backslashes", TEXT, None, e2e.SAME_FILE, 1,
                 args=("input.txt", ".\\sub\\..\\input.txt"), setup=make_sub),
        # Trailing dots and spaces are dropped from a name.
        e2e.Case("win_same_file_trailing_dot", TEXT, None, e2e.SAME_FILE, 1,
                 args=("input.txt", "input.txt.")),
        e2e.Case("win_same_file_hard_link", TEXT, None, e2e.SAME_FILE, 1,
                 args=("input.txt", "link.txt"), setup=hard_link),
        e2e.Case("win_output_missing_folder", TEXT, None, e2e.NOT_WRITABLE,
                 1, args=("input.txt", "missing\\output.txt")),
        e2e.Case("win_output_directory", TEXT, None, e2e.NOT_WRITABLE, 1,
                 args=("input.txt", "sub\\"), setup=make_sub),
        e2e.Case("win_directory_input", None, b"", BAD_NAME, 1,
                 args=("sub\\", "output.txt"), setup=make_sub),
        # Under wine a full device (Z:\dev\full); on Windows, no such folder.
        e2e.Case("win_output_write_fails", TEXT, None, e2e.NOT_WRITABLE, 1,
                 args=("input.txt", "/dev/full")),
        # NUL is the null device in every folder.
        e2e.Case("win_output_null_device", TEXT, None,
                 args=("input.txt", "NUL")),
        # Text mode reads Ctrl-Z as the end of the file.
        e2e.Case("win_ctrl_z_ends_input", TEXT + b"\x1aC\n",
                 verdict),
    ]


def main():
    parser = e2e.argument_parser(__doc__.split("\n")[0], "path of lossless.exe")
    options = parser.parse_args()

    selected = cases()
    if options.list:
        print(";".join(case.name for case in selected))
        return 0
    if options.cases:
        selected = [case for case in selected if case.name in options.cases]
    by_name = {case.name: case for case in selected}
    return e2e.run_and_report(list(by_name), by_name.get,
                              e2e.tool_command(parser, options), True,
                              run_case)


if __name__ == "__main__":
    sys.exit(main())
