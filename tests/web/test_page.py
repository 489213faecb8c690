#!/usr/bin/python3
"""Tests of the web page in a real headless Chromium, driven by Selenium.

  test_page.py --page build-web/web/index.html --tools build [--screenshot docs/web.png]

--tools is a native build folder holding `lossless` and `lossless-explain`:
the page's verdicts, faults, writes and output files are compared with what
the programs give on the same bytes. Needs Debian's chromium,
chromium-driver and python3-selenium; run it with /usr/bin/python3.
Further arguments go to unittest (a test class or test, -k PATTERN).

The tests are in the modules beside this runner, one a part of the page
(test_input, test_verdict, test_steps, test_editor, test_editor_marks,
test_properties, test_normalize, test_teaching, test_exercise, test_check,
test_copy, test_share, test_layout, test_requests, test_reading,
test_accessibility); all of them share the one browser of
page_driver. test_accessibility needs axe-core from npm: `npm ci --prefix
tests/web` first (.ci/steps/web.sh does).
"""

import argparse
import sys
import unittest

import page_driver
from test_accessibility import Accessibility  # noqa: F401 (unittest finds the classes here)
from test_check import Check  # noqa: F401
from test_copy import Copy  # noqa: F401
from test_editor import Editor  # noqa: F401
from test_editor_marks import EditorMarks  # noqa: F401
from test_exercise import Exercise  # noqa: F401
from test_input import Input  # noqa: F401
from test_layout import Layout  # noqa: F401
from test_normalize import Normalize  # noqa: F401
from test_properties import Properties  # noqa: F401
from test_reading import Reading  # noqa: F401
from test_requests import Requests  # noqa: F401
from test_share import Share  # noqa: F401
from test_steps import AddedRows, Steps  # noqa: F401
from test_teaching import Teaching  # noqa: F401
from test_verdict import Verdict  # noqa: F401


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page", required=True, help="the built index.html")
    parser.add_argument("--tools", required=True,
                        help="native build folder with lossless and lossless-explain")
    parser.add_argument("--screenshot", help="save a picture of the page here")
    page_driver.options, rest = parser.parse_known_args()
    try:
        program = unittest.main(argv=[sys.argv[0], "-v", *rest], exit=False)
    finally:
        page_driver.close_session()
    sys.exit(not program.result.wasSuccessful())


if __name__ == "__main__":
    main()
