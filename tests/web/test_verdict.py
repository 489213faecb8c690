"""The web page's verdict: as typed, a fault or a warning at its line instead
of it or beside it, the counterexample, inputs too large for the steps."""

import json
import os
import subprocess
import sys
import tempfile
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from page_driver import ROOT, SIZES, PageTest, explain, lossless_verdict


class Verdict(PageTest):
    """The verdict, faults and warnings."""

    def test_typing_changes_the_verdict(self):
        self.open()
        self.choose_example("Employees and departments: lossless")
        self.assertEqual(self.verdict(), "true")
        editor = self.driver.find_element(By.ID, "input")
        editor.click()
        editor.send_keys(Keys.CONTROL, "a")
        editor.send_keys("Name,Dept\nName,Floor\n\nDept->Floor")
        self.assertEqual(self.verdict(), "false")
        # Name -> Dept makes the first schema's key a key of the whole.
        editor.send_keys("\nName->Dept")
        self.assertEqual(self.verdict(), "true")
        editor.send_keys(Keys.CONTROL, "a", Keys.DELETE)
        self.settled()
        self.assertIsNone(self.verdict())

    def test_a_fault_is_shown_at_its_line_instead_of_a_verdict(self):
        self.open()
        cases = [
            ("no arrow", "A,B\nB,C\n\nA->B\nB C\n", 5),
            ("unknown name", "A,B\nB,C\n\nA->B\nB->D\n", 5),
            ("blank before a name", "A,B\n\nA-> B\n", 3),
            ("a name in another case", "A,B\nB,C\n\nA->b\n", 4),
        ]
        far = self.long_input().split("\n")
        far[14999] = "B C"
        cases.append(("far down a long input", "\n".join(far), 15000))
        for what, text, line in cases:
            with self.subTest(fault=what):
                self.set_input(text)
                self.assertIsNone(self.verdict())
                shown = self.fault()
                self.assertTrue(shown.startswith(f"Line {line}: "), shown)
                # The same words as lossless-explain's refusal.
                with tempfile.NamedTemporaryFile("wb", suffix=".txt") as f:
                    f.write(text.encode())
                    f.flush()
                    refusal = explain(f.name)
                self.assertEqual(refusal.returncode, 1)
                message = shown[len(f"Line {line}: "):]
                hints = self.js("return Array.from(document.querySelectorAll('#fault-hints li'))"
                                ".map(li => li.textContent)")
                self.assertEqual(refusal.stderr.decode(),
                                 f"lossless-explain: {f.name}:{line}: {message}" +
                                 "".join("; hint: " + hint for hint in hints) + "\n")
                self.assertEqual(self.fault_line_marked(), line)
                self.driver.find_element(By.ID, "show-fault-line").click()
                self.next_frame()
                self.assertEqual(self.marked_lines("fault"), [line])
                self.assertEqual(
                    self.editor_selection(),
                    text.split("\n")[line - 1])
        self.set_input("A,B\nB,C\n\nA->B\n")
        self.assertEqual(self.verdict(), "false")
        self.assertEqual(self.fault(), "")

    def test_warnings_are_shown_at_their_lines_in_their_own_colour(self):
        cases = [
            ("lines after the dependencies", "A,B\nB,C\n\nA->B\n\nB->C\n"),
            ("no empty line before the dependencies", "A,B\nB->C\n\n"),
        ]
        for size in SIZES:
            with self.at_size(size):
                for what, text in cases:
                    with self.subTest(input=what):
                        self.set_input(text)
                        self.settled()
                        # The verdict stays that of lossless.
                        self.assertEqual(self.verdict(), lossless_verdict(text.encode()))
                        with tempfile.NamedTemporaryFile("wb", suffix=".txt") as f:
                            f.write(text.encode())
                            f.flush()
                            expected = [line for line in explain(f.name).stderr.decode()
                                        .splitlines() if ": warning: " in line]
                            prefix = f"lossless-explain: {f.name}:"
                        self.assertGreater(len(expected), 0)
                        shown = self.js(
                            "return Array.from(document.querySelectorAll('#warnings > li'))"
                            ".map(li => [li.dataset.line, li.firstChild.textContent,"
                            " Array.from(li.querySelectorAll('li')).map(h => h.textContent)])")
                        self.assertEqual(
                            [prefix + f"{line}: " + text[len(f"Line {line}: "):] +
                             "".join("; hint: " + hint for hint in hints)
                             for line, text, hints in shown], expected)
                        lines = sorted({int(line) for line, _, _ in shown})
                        self.assertEqual(self.marked_lines("warning"), lines)
                        self.assertEqual(self.js("return document.getElementById('editor')"
                                                 ".dataset.warningLines"),
                                         " ".join(line for line, _, _ in shown))
                        # Their own colour: not the fault's band.
                        colours = self.js(
                            "const band = document.querySelector('#editor .cm-warning-line');"
                            "const fault = document.createElement('div');"
                            "fault.className = 'cm-line cm-fault-line';"
                            "document.getElementById('editor').append(fault);"
                            "const found = [getComputedStyle(band).backgroundColor,"
                            " getComputedStyle(fault).backgroundColor]; fault.remove();"
                            "return found")
                        self.assertNotEqual(colours[0], colours[1])
                # An input without warnings clears them.
                self.set_input("A,B\nB,C\n\nA->B\n")
                self.settled()
                self.assertTrue(self.js("return document.getElementById('warnings').hidden"))
                self.assertEqual(self.marked_lines("warning"), [])
                self.assertIsNone(self.js("return document.getElementById('editor')"
                                          ".dataset.warningLines || null"))

    def test_counterexample_is_shown_for_a_lossy_decomposition(self):
        self.open()
        self.choose_example("Employees and departments: not lossless")
        self.assertEqual(self.verdict(), "false")
        tables = self.js("return document.querySelectorAll('#verdict-details table').length")
        # The relation, one projection per schema, their join.
        self.assertEqual(tables, 1 + 2 + 1)
        path = os.path.join(ROOT, "examples", "not_lossless.txt")
        example = json.loads(explain(path, "--format", "json").stdout)["counterexample"]
        read_tables = ("return Array.from(document.querySelectorAll('#verdict-details table'))"
                       ".map(t => Array.from(t.tBodies[0].rows).map(r => ({"
                       "extra: r.classList.contains('extra'),"
                       "cells: Array.from(r.cells).map(c => c.textContent)})))")
        shown = self.js(read_tables)
        join = shown[-1]
        self.assertEqual(len(join), len(example["join"]))
        self.assertEqual([i for i, row in enumerate(join) if row["extra"]], example["join_extra"])
        self.assertTrue(join[0]["extra"])
        self.assertTrue(all(cell == "a" for cell in join[0]["cells"][:-1]))
        # With values: r is the instance of lossless-explain --values.
        self.driver.find_element(By.ID, "counterexample-values").click()
        shown = self.js(read_tables)
        self.assertEqual([row["cells"] for row in shown[0]],
                         [[str(v) for v in row] for row in example["values"]])
        self.assertEqual(["".join(row["cells"][:-1]) for row in shown[-1] if row["extra"]][0],
                         "1" * len(example["tuple"]))

    def test_a_large_input_gets_its_verdict_without_the_steps(self):
        self.open()
        generated = subprocess.run(
            [sys.executable, os.path.join(ROOT, "bench", "gen_input.py"), "wide", "300", "100", "300"],
            capture_output=True, check=True).stdout
        self.set_input(generated.decode())
        self.assertEqual(self.verdict(), lossless_verdict(generated))
        self.assertIn("too large to show step by step",
                      self.js("return document.getElementById('status').textContent"))
        self.assertTrue(self.js("return document.getElementById('chase-section').hidden"))

    def test_an_explanation_refused_for_size_keeps_the_verdict(self):
        self.open()
        # 39 cells, but ten rows flip their C symbol at every one of the 34,000
        # dependencies in each of three passes: over a million writes.
        data = ("A\nB\n" + "A,B\n" * 10 + "C\n\n" + "A->C\nB->C\n" * 17000).encode()
        self.set_input(data.decode())
        self.assertEqual(self.verdict(), lossless_verdict(data))
        self.assertIsNotNone(self.verdict())
        self.assertEqual(self.fault(), "")
        self.assertTrue(self.js("return document.getElementById('fault-box').hidden"))
        self.assertIsNone(self.fault_line_marked())
        self.assertIn("too large to show step by step",
                      self.js("return document.getElementById('status').textContent"))
        self.assertTrue(self.js("return document.getElementById('chase-section').hidden"))

    def test_a_newer_edit_replaces_an_older_computation(self):
        self.open()
        generated = subprocess.run(
            [sys.executable, os.path.join(ROOT, "bench", "gen_input.py"), "chain", "1000"],
            capture_output=True, check=True).stdout
        self.set_input(generated.decode())
        self.set_input("Name,Dept\nName,Floor\n\nDept->Floor\n")
        self.assertEqual(self.verdict(), "false")
        # The older run's answer never shows up later.
        time.sleep(1)
        self.assertEqual(self.verdict(), "false")
        self.assertEqual(self.js("return document.getElementById('status').textContent"), "")
        self.assertEqual(self.js("return document.querySelector('#tableau tbody').rows.length"), 2)
