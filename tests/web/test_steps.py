"""Stepping through the chase in the web page: the writes of lossless-explain
in order, passes, the renaming, the proof's links, a long chase the worker
sends window by window, the step buttons."""

import json
import os
import subprocess
import sys
import tempfile

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

from page_driver import EXAMPLES, ROOT, SIZES, PageTest, base64url, explain


class Steps(PageTest):
    """The tableau step by step."""

    def walk(self, title):
        """Steps through an example's writes forward and back, checking each
        against lossless-explain's JSON."""
        path = os.path.join(EXAMPLES, title)
        result = explain(path, "--format", "json")
        self.assertEqual(result.returncode, 0, result.stderr)
        expected = json.loads(result.stdout)
        writes = [w for p in expected["passes"] for w in p["writes"]] + expected["finish"]
        self.assertGreater(len(writes), 0)
        self.load_file(path)
        self.press(Keys.HOME)
        self.assertEqual(self.step_info(), {})
        for i, write in enumerate(writes):
            self.press(Keys.ARROW_RIGHT)
            shown = self.step_info()
            self.assertEqual(shown, {
                "write": str(i), "step": str(write["step"]),
                "dependency": str(write["dependency"]), "row": str(write["row"]),
                "column": str(write["column"]), "from": write["from"], "to": write["to"]})
            self.assertEqual(self.cell_symbol(write["row"], write["column"]), write["to"])
        self.press(Keys.ARROW_RIGHT)  # past the end: stays
        self.assertEqual(self.step_info()["write"], str(len(writes) - 1))
        for i in reversed(range(len(writes))):
            self.assertEqual(self.step_info()["write"], str(i))
            self.press(Keys.ARROW_LEFT)
            write = writes[i]
            self.assertEqual(self.cell_symbol(write["row"], write["column"]), write["from"])
        self.assertEqual(self.step_info(), {})
        rows = self.js("return Array.from(document.querySelector('#tableau tbody').rows)"
                       ".map(r => Array.from(r.cells).slice(1)"
                       ".map(c => c.dataset.symbol))")
        self.assertEqual(rows, expected["initial"])
        return expected, writes

    def test_stepping_shows_the_writes_of_lossless_explain_in_order(self):
        self.open()
        for name in ["lossless.txt", "textbook_lossless.txt", "textbook_lossy.txt",
                     "never_settles.txt"]:
            with self.subTest(example=name):
                expected, writes = self.walk(name)
                # Page Down goes to the first write of each pass in turn, the
                # renaming right after the pass that repeated an earlier one.
                passes = [p["writes"] for p in expected["passes"]]
                if expected["repeat"]:
                    passes.insert(expected["repeat"]["pass"], expected["finish"])
                start = 0
                for pass_writes in passes:
                    self.press(Keys.PAGE_DOWN)
                    if pass_writes:
                        self.assertEqual(self.step_info()["write"], str(start))
                    start += len(pass_writes)
                self.press(Keys.END)
                self.assertEqual(self.step_info()["write"], str(len(writes) - 1))
                rows = self.js("return Array.from(document.querySelector('#tableau tbody').rows)"
                               ".map(r => Array.from(r.cells).slice(1)"
                               ".map(c => c.dataset.symbol))")
                self.assertEqual(rows, expected["final"])

    def test_never_settling_input_shows_the_repeat_and_the_renaming(self):
        for size in SIZES:
            with self.at_size(size):
                self.choose_example("Passes that go round in circles")
                self.settled()
                expected = json.loads(explain(os.path.join(EXAMPLES, "never_settles.txt"),
                                              "--format", "json").stdout)
                repeat = expected["repeat"]
                # The menu in the order things happen: the renaming right after
                # the pass that repeated an earlier one, the last pass after it.
                labels = self.js("return Array.from(document.querySelectorAll('#pass-select option'))"
                                 ".map(o => o.textContent.replace(/ \\(.*/, ''))")
                passes = [f"Pass {i + 1}" for i in range(len(expected["passes"]))]
                passes.insert(repeat["pass"], "Finish by renaming")
                self.assertEqual(labels, ["Initial tableau"] + passes)
                # The renaming's step says why the passes cycle and what it does.
                Select(self.driver.find_element(By.ID, "pass-select")).select_by_index(
                    1 + repeat["pass"])
                renaming = expected["finish"][0]
                self.assertEqual(self.step_info()["from"], renaming["from"])
                # Symbols b with row and column below read as b12 in text.
                text = self.js("return document.getElementById('step-info').textContent"
                               ".replace(/b(\\d),(\\d)/g, 'b$1$2')")
                cycle = [w for w in expected["passes"][repeat["pass"] - 1]["writes"]
                         if w["column"] == renaming["column"]]
                self.assertGreater(len(cycle), 1)
                self.assertIn("Why the passes cycle: in every pass, in column C, row 2 takes b02 "
                              "from row 0 and then row 2 takes b12 from row 1: rows keep taking "
                              "each other's symbol, so pass 3 ended with the tableau of pass 2",
                              text)
                self.assertIn("What the renaming does: rows 2 and 0 agree on the left side, so "
                              "their symbols b12 and b02 must be one; every b12 of column C "
                              "becomes b02", text)
                self.press(Keys.END)
                note = self.js("return document.getElementById('chase-note').textContent")
                self.assertIn("never settle", note)

    def test_proof_steps_jump_to_their_write(self):
        self.open()
        self.choose_example("A to E in five schemas: lossless")
        self.settled()
        proof = self.js("return Array.from(document.querySelectorAll('#proof button'))"
                        ".map(b => b.dataset.write)")
        self.assertGreater(len(proof), 0)
        for index in proof:
            self.driver.find_element(By.CSS_SELECTOR, f'#proof button[data-write="{index}"]').click()
            self.assertEqual(self.step_info()["write"], index)

    def test_names_that_look_alike_keep_their_columns(self):
        # \xfe and \xff both show as U+FFFD. Columns in byte order: X, \xfe, \xff.
        def shown(cell, column):
            """A cell as the page writes it: b, then row and column below."""
            if cell == "a":
                return "a"
            return f"b{cell[1:-len(str(column))]},{column}"
        cases = [
            # Lossy: the counterexample's projections on {X, \xfe} and {X, \xff}.
            (b"\xfe,X\n\xff,X\n\nX->X\n", "false"),
            # Lossless: the write of \xfe->X looks at column 1, not 2.
            (b"\xfe,X\n\xfe,\xff\n\n\xfe->X\n", "true"),
        ]
        for data, lossless in cases:
            with self.subTest(input=data):
                self.open(self.url + "#input=" + base64url(data))
                self.assertEqual(self.verdict(), lossless)
                with tempfile.NamedTemporaryFile("wb", suffix=".txt") as f:
                    f.write(data)
                    f.flush()
                    expected = json.loads(explain(f.name, "--format", "json").stdout)
                names = sorted({name for line in data.split(b"\n\n")[0].split(b"\n")
                                for name in line.split(b",")})
                if lossless == "false":
                    schemas = [sorted(names.index(n) for n in line.split(b","))
                               for line in data.split(b"\n\n")[0].split(b"\n")]
                    tables = self.js(
                        "return Array.from(document.querySelectorAll('.projections table'))"
                        ".map(t => Array.from(t.tBodies[0].rows)"
                        ".map(r => Array.from(r.cells).map(c => c.textContent)))")
                    self.assertEqual(tables, [
                        [[shown(cell, columns[k]) for k, cell in enumerate(row)] for row in rows]
                        for columns, rows in zip(schemas, expected["counterexample"]["projections"])])
                else:
                    self.press(Keys.HOME)
                    self.press(Keys.ARROW_RIGHT)
                    self.assertEqual(self.js(
                        "return Array.from(document.querySelectorAll('#tableau thead th'))"
                        ".slice(1).map(th => th.classList.contains('left-column'))"),
                        [False, True, False])

    def test_a_schema_with_every_attribute_needs_no_write(self):
        self.open()
        self.set_input("A,B\nB\n\nA->B\n")
        self.assertEqual(self.verdict(), "true")
        self.assertEqual(self.step_info(), {})
        self.assertEqual(self.js("return document.getElementById('position').textContent"),
                         "Write 0 of 0")
        self.assertIn("all a from the start",
                      self.js("return document.getElementById('verdict-details').textContent"))

    def test_a_new_input_opens_on_the_first_step(self):
        for size in SIZES:
            with self.at_size(size):
                self.choose_example("A to E in five schemas: lossless")
                self.settled()
                self.assertEqual(self.step_info(), {})
                self.assertTrue(self.js("return document.getElementById('position').textContent"
                                        ".startsWith('Write 0 of ')"))
                self.driver.find_element(By.ID, "forward").click()
                self.driver.find_element(By.ID, "forward").click()
                self.assertEqual(self.step_info()["write"], "1")
                # Typed: a new input, the same shape of tableau.
                before = self.request()
                editor = self.driver.find_element(By.ID, "input")
                editor.send_keys(Keys.CONTROL, Keys.END)
                editor.send_keys("\nA->B")
                self.settled(before)
                self.assertEqual(self.step_info(), {})
                self.driver.find_element(By.ID, "last").click()
                self.choose_example("A to E in three schemas: not lossless")
                self.settled()
                self.assertEqual(self.step_info(), {})

    def test_focus_moves_to_a_live_control_when_its_button_is_disabled(self):
        for size in SIZES:
            with self.at_size(size):
                self.choose_example("A to E in five schemas: lossless")
                self.settled()
                self.press(Keys.ARROW_RIGHT)
                first = self.driver.find_element(By.ID, "first")
                first.send_keys(Keys.HOME)
                self.assertTrue(first.get_attribute("disabled"))
                self.assertEqual(self.js("return document.activeElement.id"), "forward")
                last = self.driver.find_element(By.ID, "last")
                last.send_keys(Keys.END)
                self.assertEqual(self.js("return document.activeElement.id"), "back")
                # Clicked to the end: Forward gives the focus away as well.
                self.press(Keys.END)
                self.press(Keys.ARROW_LEFT)
                self.driver.find_element(By.ID, "forward").click()
                self.assertEqual(self.js("return document.activeElement.id"), "back")

    # ---- a chase longer than the page holds at once --------------------------
    def tableau_shown(self):
        return self.js("return Array.from(document.querySelector('#tableau tbody').rows)"
                       ".map(r => Array.from(r.cells).slice(1)"
                       ".map(c => c.dataset.symbol))")

    def showing(self, index):
        """Waits until the step view shows write `index` (None: the
        initial tableau)."""
        wanted = {} if index is None else str(index)
        self.wait(lambda: (self.step_info() if index is None
                           else self.step_info().get("write")) == wanted,
                  f"write {index} to be shown")

    def test_a_long_chase_comes_from_the_worker_window_by_window(self):
        # Longer than the writes the page holds at once: the worker keeps the
        # explanation and sends the writes around the position asked for.
        for size in SIZES:
            with self.at_size(size):
                for family in [("chain", "50"), ("flip", "3", "200")]:
                    with self.subTest(input=family):
                        self.check_long_chase(family)

    def check_long_chase(self, family):
        data = subprocess.run([sys.executable, os.path.join(ROOT, "bench", "gen_input.py"),
                               *family], capture_output=True, check=True).stdout
        with tempfile.NamedTemporaryFile("wb", suffix=".txt") as f:
            f.write(data)
            f.flush()
            expected = json.loads(explain(f.name, "--format", "json").stdout)
        # The writes in the order they happen, the renaming after the pass
        # that repeated, and the tableau after each, from the JSON alone.
        passes = [p["writes"] for p in expected["passes"]]
        if expected["repeat"]:
            passes.insert(expected["repeat"]["pass"], expected["finish"])
        writes = [w for p in passes for w in p]
        self.assertGreater(len(writes), 1100)

        def tableau_after(count):
            cells = [row[:] for row in expected["initial"]]
            for w in writes[:count]:
                cells[w["row"]][w["column"]] = w["to"]
            return cells

        def shows(count):
            self.showing(count - 1 if count > 0 else None)
            if count > 0:
                w = writes[count - 1]
                self.assertEqual(self.step_info(), {
                    "write": str(count - 1), "step": str(w["step"]),
                    "dependency": str(w["dependency"]), "row": str(w["row"]),
                    "column": str(w["column"]), "from": w["from"], "to": w["to"]})
            self.assertEqual(self.tableau_shown(), tableau_after(count))
            self.assertEqual(self.js("return document.getElementById('position').textContent"),
                             f"Write {count} of {len(writes)}")

        before = self.request()
        self.set_input(data.decode())
        self.settled(before)
        shows(0)
        self.press(Keys.END)
        shows(len(writes))
        self.assertEqual(self.tableau_shown(), expected["final"])
        # Page Down from the start reaches each pass's first write in turn;
        # stepping back from the first past 1,100 crosses into the window
        # before.
        self.press(Keys.HOME)
        shows(0)
        start = 0
        crossed = None
        for pass_writes in passes:
            self.press(Keys.PAGE_DOWN)
            if pass_writes:
                self.showing(start)
                if crossed is None and start >= 1100:
                    crossed = start + 1
                    break
            start += len(pass_writes)
        self.assertIsNotNone(crossed)
        shows(crossed)
        for count in range(crossed - 1, crossed - 4, -1):
            self.press(Keys.ARROW_LEFT)
            shows(count)
        # From the menu: the last pass that writes, then the initial tableau.
        select = Select(self.driver.find_element(By.ID, "pass-select"))
        last_writing = max(i for i, p in enumerate(passes) if p)
        select.select_by_index(1 + last_writing)
        shows(sum(len(p) for p in passes[:last_writing]) + 1)
        select.select_by_index(0)
        shows(0)
        details = self.js("return document.getElementById('verdict-details').textContent")
        if expected["lossless"]:
            # A long proof lists its first 1,000 writes; each still opens its
            # own, wherever it is.
            proof = self.js("return Array.from(document.querySelectorAll('#proof button'))"
                            ".map(b => Number(b.dataset.write))")
            self.assertEqual(proof, expected["proof"][:1000])
            self.assertIn(f"The verdict rests on {len(expected['proof'])} of the "
                          f"{len(writes)} writes", details)
            self.assertIn("(the first 1000 are listed)", details)
            self.press(Keys.END)
            shows(len(writes))
            for index in [proof[0], proof[-1]]:
                self.driver.find_element(
                    By.CSS_SELECTOR, f'#proof button[data-write="{index}"]').click()
                shows(index + 1)
        if expected["repeat"]:
            # The renaming's note counts the writes of the repeated pass in its
            # column.
            select.select_by_index(1 + expected["repeat"]["pass"])
            renaming = expected["finish"][0]
            self.showing(writes.index(renaming))
            cycle = [w for w in expected["passes"][expected["repeat"]["pass"] - 1]["writes"]
                     if w["column"] == renaming["column"]]
            text = self.js("return document.getElementById('step-info').textContent")
            self.assertIn(f"and so on ({len(cycle)} writes)", text)


class AddedRows(PageTest):
    """An input with an MVD: the rows the chase adds become rows of the
    tableau, step by step, and the FD's writes follow them."""

    def test_added_rows_are_new_rows_of_the_tableau(self):
        self.open()
        text = "A,B\nA,C\nC,D\n\nA->>B\nC->D\n"
        with tempfile.NamedTemporaryFile("wb", suffix=".txt", delete=False) as f:
            f.write(text.encode())
        try:
            expected = json.loads(explain(f.name, "--format", "json").stdout)
            self.load_file(f.name)
        finally:
            os.unlink(f.name)
        self.assertEqual(self.verdict(), "true")
        self.assertGreater(len(expected["added"]), 0)
        # In step order: an added row is the writes of its cells.
        events = [(w["step"], w["row"], w["column"], w["to"]) for w in expected["finish"]]
        for added in expected["added"]:
            events += [(added["step"], added["row"], c, cell) for c, cell in enumerate(added["cells"])]
        events.sort(key=lambda e: e[0])
        self.press(Keys.HOME)
        for i, (step, row, column, to) in enumerate(events):
            self.press(Keys.ARROW_RIGHT)
            shown = self.step_info()
            self.assertEqual((shown["write"], shown["step"], shown["row"], shown["column"], shown["to"]),
                             (str(i), str(step), str(row), str(column), to))
            self.assertEqual(self.cell_symbol(row, column), to)
        rows = self.js("return Array.from(document.querySelector('#tableau tbody').rows)"
                       ".map(r => Array.from(r.cells).slice(1).map(c => c.dataset.symbol))")
        self.assertEqual(rows, expected["final"])
        labels = self.js("return Array.from(document.querySelectorAll('#tableau tbody th'))"
                         ".map(th => th.textContent)")
        self.assertIn("added", labels[len(expected["schemas"])])
        # Back at the start the added rows are empty again.
        self.press(Keys.HOME)
        self.assertEqual(self.cell_symbol(len(expected["schemas"]), 0), "")
