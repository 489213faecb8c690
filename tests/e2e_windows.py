#!/usr/bin/env python3
"""End-to-end cases that only the Windows build has: wildcard patterns that
the C runtime expands at start-up, Windows spellings of one file name, and
text mode ending the input at Ctrl-Z. Cases shared with Linux are run by
e2e.py --windows; this file reuses its runner.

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
WRONG_COUNT = b"Nem megfelelo parameterszam!\n"
BAD_NAME = b"Hibas filenev!\n"


def second_input(work):
    shutil.copy(os.path.join(work, "input.txt"),
                os.path.join(work, "input2.txt"))


def make_sub(work):
    os.mkdir(os.path.join(work, "sub"))


def hard_link(work):
    os.link(os.path.join(work, "input.txt"), os.path.join(work, "link.txt"))


def cases():
    verdict = e2e.echo_and_verdict(TEXT, e2e.LOSSLESS)
    return [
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
                              e2e.tool_command(parser, options), True)


if __name__ == "__main__":
    sys.exit(main())
