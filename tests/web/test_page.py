#!/usr/bin/python3
"""Tests of the web page in a real headless Chromium, driven by Selenium.

  test_page.py --page build-web/web/index.html --tools build [--screenshot docs/web.png]

--tools is a native build folder holding `lossless` and `lossless-explain`:
the page's verdicts, faults, writes and output files are compared with what
the programs give on the same bytes. Needs Debian's chromium,
chromium-driver and python3-selenium; run it with /usr/bin/python3.
"""

import argparse
import base64
import contextlib
import functools
import glob
import http.server
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CASES = os.path.join(ROOT, "tests", "e2e", "cases")
EXAMPLES = os.path.join(ROOT, "examples")
CHROME_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync",
                "--disable-dev-shm-usage", "--window-size=1280,1000"]
# Waits for the page are generous: a loaded machine is slow, not wrong.
WAIT_SECONDS = 30
# A phone: its width in CSS pixels, a touch screen and no mouse.
SIZES = ["desktop", "phone"]
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True}

options = None  # the parsed command line


def start_chromium(download_folder):
    chrome = webdriver.ChromeOptions()
    for flag in CHROME_FLAGS:
        chrome.add_argument(flag)
    chrome.add_argument("--user-data-dir=" + tempfile.mkdtemp(prefix="lossless-web-"))
    chrome.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    chrome.add_experimental_option("prefs", {
        "download.default_directory": download_folder,
        "download.prompt_for_download": False,
    })
    chrome.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = webdriver.Chrome(
        service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
        options=chrome)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": download_folder})
    return driver


def base64url(data):
    return base64.urlsafe_b64encode(data).decode("ascii").rstrip("=")


def run_lossless(input_bytes):
    """The output file and status of the real lossless on these bytes."""
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "input.txt")
        target = os.path.join(folder, "output.txt")
        with open(source, "wb") as f:
            f.write(input_bytes)
        status = subprocess.run([os.path.join(options.tools, "lossless"), source, target],
                                capture_output=True, check=False).returncode
        with open(target, "rb") as f:
            return f.read(), status


def lossless_verdict(input_bytes):
    output, status = run_lossless(input_bytes)
    if status != 0:
        return None
    return "false" if output.endswith(b"nem vesztesegmentes-----------------\n") else "true"


def explain(path, *extra):
    return subprocess.run([os.path.join(options.tools, "lossless-explain"), *extra, path],
                          capture_output=True, check=False)


class Page(unittest.TestCase):
    driver = None

    @classmethod
    def setUpClass(cls):
        cls.downloads = tempfile.mkdtemp(prefix="lossless-downloads-")
        cls.driver = start_chromium(cls.downloads)
        cls.url = "file://" + urllib.parse.quote(os.path.abspath(options.page))

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.downloads, ignore_errors=True)

    # ---- helpers -------------------------------------------------------
    @contextlib.contextmanager
    def at_size(self, size):
        """A subTest at desktop size or as a phone (PHONE: touch, no mouse),
        on the page opened afresh."""
        with self.subTest(size=size):
            if size == "phone":
                self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", PHONE)
                self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                            {"enabled": True, "maxTouchPoints": 5})
            try:
                self.open()
                yield
            finally:
                if size == "phone":
                    self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
                    self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                                {"enabled": False})

    def open(self, url=None):
        self.driver.get("about:blank")
        self.driver.get(url or self.url)

    def wait(self, condition, message):
        try:
            return WebDriverWait(self.driver, WAIT_SECONDS, poll_frequency=0.02).until(
                lambda driver: condition())
        except TimeoutException:
            self.fail("timed out waiting for " + message)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def request(self):
        """The number of the page's latest computation."""
        return int(self.js("return document.body.dataset.request || '0'"))

    def settled(self, since=None):
        """Waits until the page has its answer for its latest input (and,
        with `since`, for an input newer than that request)."""
        self.wait(lambda: self.js(
            "const d = document.body.dataset;"
            "return d.request !== undefined && d.answered === d.request"
            " && Number(d.request) > arguments[0]", -1 if since is None else since),
            "the answer")

    def verdict(self):
        self.settled()
        return self.js("return document.getElementById('verdict').getAttribute('data-lossless')")

    def fault(self):
        return self.js("return document.getElementById('input-fault').textContent")

    def set_input(self, text):
        """Replaces the editor's text, as a paste does."""
        self.js("const e = document.getElementById('input'); e.value = arguments[0];"
                "e.dispatchEvent(new Event('input'));", text)

    def load_file(self, path):
        """Opens a file through the page's file field; returns when the page
        has its answer."""
        before = self.request()
        field = self.driver.find_element(By.ID, "file-input")
        self.js("arguments[0].hidden = false", field)
        field.send_keys(os.path.abspath(path))
        self.js("arguments[0].hidden = true", field)
        self.settled(before)

    def step_info(self):
        return self.js("return Object.assign({}, document.getElementById('step-info').dataset)")

    def cell_symbol(self, row, column):
        return self.js(
            "return document.querySelector('#tableau tbody').rows[arguments[0]]"
            ".cells[arguments[1] + 1].dataset.symbol", row, column)

    def press(self, key):
        self.driver.find_element(By.CSS_SELECTOR, ".table-wrap").send_keys(key)

    def examples(self):
        return self.js("return Array.from(document.querySelectorAll('#example option'))"
                       ".filter(o => o.dataset.bytes).map(o => o.textContent)")

    def choose_example(self, title):
        Select(self.driver.find_element(By.ID, "example")).select_by_visible_text(title)

    def example_bytes(self, title):
        encoded = self.js("return Array.from(document.querySelectorAll('#example option'))"
                          ".find(o => o.textContent === arguments[0]).dataset.bytes", title)
        return base64.urlsafe_b64decode(encoded + "=" * (-len(encoded) % 4))

    # ---- cases -----------------------------------------------------------
    def test_bundled_examples_show_the_verdict_of_lossless(self):
        self.open()
        titles = self.examples()
        self.assertGreaterEqual(len(titles), 5)
        for title in titles:
            with self.subTest(example=title):
                self.choose_example(title)
                expected = lossless_verdict(self.example_bytes(title))
                self.assertIsNotNone(expected)
                self.assertEqual(self.verdict(), expected)
                self.assertEqual(self.fault(), "")

    def test_examples_are_the_files_in_examples(self):
        self.open()
        contents = sorted(self.example_bytes(title) for title in self.examples())
        files = []
        for name in ["lossless.txt", "not_lossless.txt", "never_settles.txt",
                     "textbook_lossless.txt", "textbook_lossy.txt"]:
            with open(os.path.join(EXAMPLES, name), "rb") as f:
                files.append(f.read())
        self.assertEqual(contents, sorted(files))

    def test_a_file_dropped_on_the_editor_is_opened(self):
        self.open()
        self.assertEqual(self.verdict(), "true")
        before = self.request()
        data = b"Name,Dept\r\nName,Floor\r\n\r\nDept->Floor\r\n"
        self.js("const data = new Uint8Array(arguments[0]);"
                "const files = new DataTransfer();"
                "files.items.add(new File([data], 'dropped.txt'));"
                "document.getElementById('input').dispatchEvent(new DragEvent('drop',"
                " {dataTransfer: files, bubbles: true, cancelable: true}));", list(data))
        self.settled(before)
        self.assertEqual(self.verdict(), "false")
        self.assertEqual(self.js("return document.getElementById('input').value"),
                         data.decode().replace("\r\n", "\n"))
        self.assertEqual(self.download(), run_lossless(data)[0])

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
                self.assertTrue(self.js(
                    "return !document.getElementById('fault-band').hidden"))
                self.driver.find_element(By.ID, "show-fault-line").click()
                self.assertEqual(
                    self.js("const e = document.getElementById('input');"
                            "return e.value.slice(e.selectionStart, e.selectionEnd)"),
                    text.split("\n")[line - 1])
        self.set_input("A,B\nB,C\n\nA->B\n")
        self.assertEqual(self.verdict(), "false")
        self.assertEqual(self.fault(), "")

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

    def test_a_schema_with_every_attribute_needs_no_write(self):
        self.open()
        self.set_input("A,B\nB\n\nA->B\n")
        self.assertEqual(self.verdict(), "true")
        self.assertEqual(self.step_info(), {})
        self.assertEqual(self.js("return document.getElementById('position').textContent"),
                         "Write 0 of 0")
        self.assertIn("all a from the start",
                      self.js("return document.getElementById('verdict-details').textContent"))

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

    def test_share_link_round_trips(self):
        cases = {
            "non-ASCII names": "Név,Osztály\nOsztály,Emelet\n\nOsztály->Emelet\n".encode(),
            "CR LF": b"Name,Dept\r\nName,Floor\r\n\r\nDept->Floor\r\n",
            "an empty name": b",B\nB,C\n\n->C\n",
            "all three": "Ár,\r\n,Öt\r\n\r\n->Öt\r\n".encode(),
        }
        for what, data in cases.items():
            with self.subTest(input=what):
                link = self.url + "#input=" + base64url(data)
                self.open(link)
                self.assertEqual(self.verdict(), lossless_verdict(data))
                self.driver.find_element(By.ID, "share").click()
                made = self.js("return document.getElementById('share-link').value")
                self.assertEqual(made, link)
                # Padding is optional.
                padded = self.url + "#input=" + base64.urlsafe_b64encode(data).decode()
                self.open(padded)
                self.assertEqual(self.verdict(), lossless_verdict(data))
                self.driver.find_element(By.ID, "share").click()
                self.assertEqual(self.js("return document.getElementById('share-link').value"),
                                 link)
                self.assertEqual(self.download(), run_lossless(data)[0])

    def test_an_edited_input_keeps_its_cr_lf_line_ends(self):
        data = b"Name,Dept\r\nName,Floor\r\n\r\nDept->Floor\r\n"
        self.open(self.url + "#input=" + base64url(data))
        self.assertEqual(self.verdict(), "false")
        editor = self.driver.find_element(By.ID, "input")
        editor.click()
        editor.send_keys(Keys.CONTROL, Keys.END)
        editor.send_keys("Name->Dept")
        self.assertEqual(self.verdict(), "true")
        self.driver.find_element(By.ID, "share").click()
        link = self.js("return document.getElementById('share-link').value")
        self.assertEqual(link, self.url + "#input=" + base64url(data + b"Name->Dept"))

    def test_the_editor_lines_are_the_lines_lossless_reads(self):
        # A lone CR ends no line: line 2 names "\rC" and B, and the fault is
        # at line 5.
        data = b"A,B\n\rC,B\n\nA->B\nB C\n"
        self.open(self.url + "#input=" + base64url(data))
        self.assertIsNone(self.verdict())
        self.assertTrue(self.fault().startswith("Line 5: "), self.fault())
        self.assertEqual(self.js("return document.getElementById('gutter').textContent"
                                 ".split('\\n').length"), len(data.split(b"\n")))
        self.driver.find_element(By.ID, "show-fault-line").click()
        self.assertEqual(self.js("const e = document.getElementById('input');"
                                 "return e.value.slice(e.selectionStart, e.selectionEnd)"), "B C")
        # Edited, the input keeps its CR.
        before = self.request()
        self.js("const e = document.getElementById('input'); e.value = e.value.replace('B C\\n', '');"
                "e.dispatchEvent(new Event('input'));")
        self.settled(before)
        self.assertEqual(self.verdict(), lossless_verdict(b"A,B\n\rC,B\n\nA->B\n"))
        self.assertEqual(self.download(), run_lossless(b"A,B\n\rC,B\n\nA->B\n")[0])

    def test_the_gutter_numbers_the_lines_in_sight(self):
        # 3,000 lines: more than the textarea holds at once.
        lines = 3000
        for size in SIZES:
            with self.at_size(size):
                self.set_input("".join(f"A{i},B\n" for i in range(lines - 1)))
                self.settled()
                for top in [0, 1234, lines - 1]:
                    with self.subTest(top=top):
                        self.scroll_editor_to(top + 1)
                        numbers, first, count = self.js(
                            "const s = document.getElementById('input-scroll');"
                            "const g = document.getElementById('gutter');"
                            "return [g.textContent.split('\\n').map(Number),"
                            " Math.floor(s.scrollTop / 20) + 1,"
                            " Math.ceil(s.clientHeight / 20)]")
                        # From the first line in sight (or the one before,
                        # partly in sight), one number a line, as many as fit,
                        # and none past the last line.
                        self.assertIn(first - numbers[0], [0, 1])
                        self.assertEqual(numbers, list(range(first, first + len(numbers))))
                        self.assertGreaterEqual(len(numbers), min(count, lines - first + 1))
                        self.assertLessEqual(numbers[-1], lines)
                        self.assertLess(len(numbers), 100)
                        # Each number beside its line, and that line's text
                        # there in the textarea.
                        text_top, gutter_top, text = self.js(
                            "const g = document.getElementById('gutter');"
                            "const e = document.getElementById('input');"
                            "const s = document.getElementById('input-scroll');"
                            "const window_first = Math.round((e.getBoundingClientRect().top"
                            " - s.getBoundingClientRect().top + s.scrollTop) / 20);"
                            "const line = arguments[0] - 1 - window_first;"
                            "return [e.getBoundingClientRect().top + 8 + line * 20,"
                            " g.getBoundingClientRect().top"
                            " + parseFloat(getComputedStyle(g).paddingTop)"
                            " + (arguments[0] - arguments[1]) * 20 - g.scrollTop,"
                            " e.value.split('\\n')[line]]", first, numbers[0])
                        self.assertAlmostEqual(text_top, gutter_top, delta=1)
                        self.assertEqual(text, f"A{first - 1},B" if first < lines else "")

    # ---- a long input in the editor ------------------------------------------
    def long_input(self):
        """20,001 lines: schemas AB and BC by turns, then A->B again and
        again; lossy until B->C or B->A is added."""
        return ("".join("A,B\n" if i % 2 == 0 else "B,C\n" for i in range(10000)) + "\n" +
                "A->B\n" * 10000)

    def scroll_editor_to(self, line):
        """Scrolls the editor so that `line` (from 1) is the first in sight;
        returns once a frame has been drawn."""
        self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "document.getElementById('input-scroll').scrollTop = (arguments[0] - 1) * 20;"
            "requestAnimationFrame(() => requestAnimationFrame(() => done()));", line)

    def lines_in_sight(self):
        numbers = self.js("return document.getElementById('gutter').textContent")
        return [int(n) for n in numbers.split("\n")]

    def click_line(self, line):
        """Clicks the start of the editor's line `line` (from 1), in sight."""
        scroller = self.driver.find_element(By.ID, "input-scroll")
        width, height, top = self.js("const r = arguments[0].getBoundingClientRect();"
                                     "return [r.width, r.height, arguments[0].scrollTop]", scroller)
        y = 8 + (line - 1) * 20 + 10 - top
        ActionChains(self.driver).move_to_element_with_offset(
            scroller, 12 - width / 2, y - height / 2).click().perform()
        self.driver.find_element(By.ID, "input").send_keys(Keys.HOME)

    def test_a_long_input_is_edited_where_the_keys_go(self):
        original = self.long_input()

        def inserted(text, line, what):
            lines = text.split("\n")
            return "\n".join(lines[:line - 1] + [what + lines[line - 1]] + lines[line:])

        for size in SIZES:
            with self.at_size(size):
                self.set_input(original)
                self.assertEqual(self.verdict(), "false")
                # The textarea holds the lines about those in sight only.
                self.assertLess(self.js("return document.getElementById('input').value.length"),
                                len(original) // 10)
                editor = self.driver.find_element(By.ID, "input")

                def select_lines_with_keys():
                    self.scroll_editor_to(95)
                    self.click_line(100)
                    editor.send_keys(Keys.SHIFT + Keys.ARROW_DOWN * 600)
                    # Whole in the textarea, though the view moved past the
                    # window it started in.
                    self.assertEqual(self.js("const e = document.getElementById('input');"
                                             "return e.value.slice(e.selectionStart, e.selectionEnd)"),
                                     "".join(line + "\n" for line in lines[99:699]))
                    editor.send_keys("X")

                edited = inserted(original, 15002, "B->C\n")
                appended = edited + "B->A"
                lines = appended.split("\n")
                selected_over = "\n".join(lines[:99] + ["X" + lines[699]] + lines[700:])
                steps = [
                    ("a line clicked far down", lambda: (
                        self.scroll_editor_to(14995), self.click_line(15002),
                        editor.send_keys("B->C\n")), edited, 15002),
                    ("undo, the view elsewhere", lambda: (
                        self.scroll_editor_to(1), editor.send_keys(Keys.CONTROL, "z")),
                     original, 15002),
                    ("redo", lambda: editor.send_keys(Keys.CONTROL, Keys.SHIFT, "z"), edited, 15003),
                    ("a key after scrolling away from the cursor", lambda: (
                        self.scroll_editor_to(1), self.click_line(3), self.scroll_editor_to(19000),
                        editor.send_keys("X")), inserted(edited, 3, "X"), 3),
                    ("the text's end", lambda: (
                        editor.send_keys(Keys.CONTROL, "z"), editor.send_keys(Keys.CONTROL, Keys.END),
                        editor.send_keys("B->A")), appended, 20003),
                    ("lines selected with the keys, typed over", select_lines_with_keys,
                     selected_over, 100),
                    ("all of it replaced", lambda: (
                        editor.send_keys(Keys.CONTROL, "a"), editor.send_keys("A,B\n\nA->B\n")),
                     "A,B\n\nA->B\n", 4),
                ]
                for what, act, expected, line in steps:
                    with self.subTest(step=what):
                        before = self.request()
                        act()
                        self.settled(before)
                        data = expected.encode()
                        self.assertEqual(self.verdict(), lossless_verdict(data))
                        self.assertEqual(self.download(), run_lossless(data)[0])
                        # The edit's line is in sight.
                        self.assertIn(line, self.lines_in_sight())
                        # As tall as the whole text.
                        height, box = self.js("const s = document.getElementById('input-scroll');"
                                              "return [s.scrollHeight, s.clientHeight]")
                        self.assertEqual(height, max(box, (expected.count("\n") + 1) * 20 + 16))

    def test_random_edits_of_a_long_input_match_a_model_of_them(self):
        """Edits at random places of a long input, each where the view was
        scrolled just before (the editor's window moves between them), with
        undo and redo; after each one the page's input is that of a model
        of the edits, kept apart as a list of lines."""
        schemas, dependencies = 1000, 1600
        start = ["A,B" if i % 2 == 0 else "B,C" for i in range(schemas)] + [""] + \
            ["A->B"] * dependencies + [""]
        ops_per_size = 14
        for size in SIZES:
            with self.at_size(size):
                chance = random.Random(f"edits-{size}")
                lines = list(start)
                done, undone = [], []
                self.set_input("\n".join(lines))
                self.settled()
                editor = self.driver.find_element(By.ID, "input")
                last_caret = None

                def pick_line(room=1):
                    # A line of either section with `room` lines of it from there on.
                    blank = lines.index("")
                    while True:
                        line = chance.randrange(1, len(lines))
                        section_end = blank if line <= blank else len(lines) - 1
                        if line != blank + 1 and line + room - 1 <= section_end and \
                                line != last_caret:
                            return line, ("A->B" if line > blank else "B,C")

                def click(line):
                    self.scroll_editor_to(max(1, line - chance.randrange(0, 8)))
                    self.click_line(line)

                for step in range(ops_per_size):
                    kind = chance.choice(["insert", "insert", "delete", "away", "undo", "redo"])
                    if kind == "undo" and not done or kind == "redo" and not undone:
                        kind = "insert"
                    shown_line = None
                    before = self.request()
                    if kind in ["insert", "away"]:
                        line, text = pick_line()
                        click(line)
                        if kind == "away":
                            self.scroll_editor_to(chance.choice([1, len(lines) - 10]))
                        editor.send_keys(text + "\n")
                        done.append(list(lines))
                        lines.insert(line - 1, text)
                        last_caret, shown_line = line + 1, line + 1
                    elif kind == "delete":
                        count = chance.choice([1, 5, 450, 700])
                        line, _ = pick_line(count)
                        click(line)
                        editor.send_keys(Keys.SHIFT + Keys.ARROW_DOWN * count)
                        editor.send_keys(Keys.DELETE)
                        done.append(list(lines))
                        del lines[line - 1:line - 1 + count]
                        last_caret, shown_line = line, line
                    elif kind == "undo":
                        editor.send_keys(Keys.CONTROL, "z")
                        undone.append(list(lines))
                        lines = done.pop()
                        last_caret = None
                    else:
                        editor.send_keys(Keys.CONTROL, Keys.SHIFT, "z")
                        done.append(list(lines))
                        lines = undone.pop()
                        last_caret = None
                    if kind in ["insert", "delete", "away"]:
                        undone = []
                    with self.subTest(step=step, edit=kind):
                        self.settled(before)
                        data = "\n".join(lines).encode()
                        self.assertEqual(self.download(), run_lossless(data)[0])
                        if shown_line is not None:
                            self.assertIn(shown_line, self.lines_in_sight())

    def paste(self, text):
        """Puts text on the clipboard and pastes it with Ctrl+V in the editor."""
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "navigator.clipboard.writeText(arguments[0]).then(() => done(true), () => done(false));",
            text)
        self.driver.find_element(By.ID, "input").send_keys(Keys.CONTROL, "v")

    def test_a_paste_goes_where_the_cursor_is_and_undo_takes_it_back(self):
        original = self.long_input()
        lines = original.split("\n")
        for size in SIZES:
            with self.at_size(size):
                self.set_input(original)
                self.assertEqual(self.verdict(), "false")
                editor = self.driver.find_element(By.ID, "input")
                # Many lines (the page puts them in itself) over three lines
                # selected, then a few (the browser's own paste).
                many = lines[:15001] + ["B->C"] * 2000 + lines[15004:]
                few = many[:9] + ["A,C"] * 10 + many[9:]
                steps = [
                    ("2,000 lines over a selection", lambda: (
                        self.scroll_editor_to(14995), self.click_line(15002),
                        editor.send_keys(Keys.SHIFT + Keys.ARROW_DOWN * 3),
                        self.paste("B->C\n" * 2000)), many, 17002),
                    ("10 lines", lambda: (
                        self.scroll_editor_to(1), self.click_line(10), self.paste("A,C\r\n" * 10)),
                     few, 20),
                    ("undo", lambda: editor.send_keys(Keys.CONTROL, "z"), many, 10),
                    ("undo again", lambda: editor.send_keys(Keys.CONTROL, "z"), lines, 15002),
                ]
                for what, act, expected, line in steps:
                    with self.subTest(step=what):
                        before = self.request()
                        act()
                        self.settled(before)
                        data = "\n".join(expected).encode()
                        self.assertEqual(self.verdict(), lossless_verdict(data))
                        self.assertEqual(self.download(), run_lossless(data)[0])
                        self.assertIn(line, self.lines_in_sight())

    def test_an_edit_that_makes_the_text_long_is_one_undo_step(self):
        # 1,900 lines, whole in the textarea; 300 more typed in one edit
        # make it long, held by a window from then on.
        short = "A,B\nB,C\n\n" + "A->B\n" * 1897
        added = "B->C\n" * 300
        self.open()
        self.set_input(short)
        self.assertEqual(self.verdict(), "false")
        editor = self.driver.find_element(By.ID, "input")
        editor.click()
        editor.send_keys(Keys.CONTROL, Keys.END)
        before = self.request()
        # One edit through the editor, as a paste is. (Chromium's insertText
        # takes seconds for a few thousand lines: hence only 300.)
        self.js("document.execCommand('insertText', false, arguments[0])", added)
        self.settled(before)
        self.assertEqual(self.verdict(), "true")
        self.assertEqual(self.download(), run_lossless((short + added).encode())[0])
        self.assertIn((short + added).count("\n") + 1, self.lines_in_sight())
        before = self.request()
        editor.send_keys(Keys.CONTROL, "z")
        self.settled(before)
        self.assertEqual(self.verdict(), "false")
        self.assertEqual(self.download(), run_lossless(short.encode())[0])

    def test_a_bad_share_link_says_so_and_loads_nothing(self):
        for text in ["not*base64", "QUJD=x", "A"]:
            with self.subTest(link=text):
                self.open(self.url + "#input=" + text)
                self.assertIn("not valid base64url",
                              self.js("return document.getElementById('status').textContent"))
                time.sleep(1)  # an example loaded now would answer within this
                self.assertIn("not valid base64url",
                              self.js("return document.getElementById('status').textContent"))
                self.assertEqual(self.js("return document.getElementById('input').value"), "")
                self.assertIsNone(self.js("return document.body.dataset.request || null"))

    def test_an_input_too_long_for_a_link_says_so(self):
        self.open()
        self.set_input("A,B\n\n" + "A->B\n" * 10000)
        self.settled()
        self.driver.find_element(By.ID, "share").click()
        self.assertIn("too long for a link",
                      self.js("return document.getElementById('share-message').textContent"))
        self.assertEqual(self.js("return document.getElementById('share-link').value"), "")

    def download(self):
        """Clicks Download and returns the bytes of the file saved."""
        for name in os.listdir(self.downloads):
            os.remove(os.path.join(self.downloads, name))
        self.settled()
        button = self.driver.find_element(By.ID, "download")
        self.wait(lambda: button.is_enabled(), "the output file")

        def saved():
            names = os.listdir(self.downloads)
            if len(names) == 1 and not names[0].endswith(".crdownload"):
                return os.path.join(self.downloads, names[0])
            return None
        # Headless Chromium on a loaded machine now and then starts no
        # download for a click (seen in about one run of four, on a
        # different file each time, never when the test runs alone): a
        # click that saved nothing within ten seconds is given again.
        path = None
        for _ in range(3):
            if os.listdir(self.downloads):
                break
            button.click()
            try:
                path = WebDriverWait(self.driver, 10, poll_frequency=0.05).until(
                    lambda _: saved())
                break
            except TimeoutException:
                pass
        if path is None:
            path = self.wait(saved, "the download")
        with open(path, "rb") as f:
            return f.read()

    def test_downloaded_output_file_is_what_lossless_writes(self):
        self.open()
        checked = 0
        for folder in sorted(glob.glob(os.path.join(CASES, "*"))):
            input_path = os.path.join(folder, "input.txt")
            expected_path = os.path.join(folder, "expected.txt")
            if not (os.path.exists(input_path) and os.path.exists(expected_path)) or \
                    os.path.exists(os.path.join(folder, "args")):
                continue
            with self.subTest(case=os.path.basename(folder)):
                self.load_file(input_path)
                with open(expected_path, "rb") as f:
                    self.assertEqual(self.download(), f.read())
                checked += 1
        self.assertGreaterEqual(checked, 20)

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
        self.assertTrue(self.js("return document.getElementById('fault-band').hidden"))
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

    def test_keyboard_alone_reaches_every_control(self):
        self.open()
        self.choose_example("A to E in five schemas: lossless")
        self.settled()
        self.press(Keys.HOME)
        self.press(Keys.ARROW_RIGHT)  # every step button enabled
        body = self.driver.find_element(By.TAG_NAME, "body")
        body.click()
        reached = set()
        for _ in range(40):
            self.driver.switch_to.active_element.send_keys(Keys.TAB)
            reached.add(self.js("return document.activeElement.id || "
                                "document.activeElement.className"))
        for control in ["example", "open-file", "input", "download", "share", "first",
                        "back", "forward", "last", "pass-select", "table-wrap"]:
            self.assertIn(control, reached)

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

    def test_example_menu_shows_an_edited_text_and_plain_titles(self):
        self.open()
        for title in self.examples():
            self.assertNotIn("README", title)
            self.assertNotIn("(", title)
        selected = "return document.getElementById('example').selectedOptions[0].textContent"
        edited = "return document.getElementById('example').dataset.edited || null"
        for size in SIZES:
            with self.at_size(size):
                title = "Employees and departments: lossless"
                self.choose_example(title)
                self.settled()
                self.assertEqual(self.js(selected), title)
                self.assertIsNone(self.js(edited))
                editor = self.driver.find_element(By.ID, "input")
                editor.send_keys(Keys.CONTROL, Keys.END)
                editor.send_keys("X")
                self.settled()
                self.assertEqual(self.js(selected), "Edited: " + title)
                self.assertEqual(self.js(edited), "true")
                editor.send_keys(Keys.BACKSPACE)  # the example's text again
                self.settled()
                self.assertEqual(self.js(selected), title)
                self.assertIsNone(self.js(edited))
                editor.send_keys("\n")
                self.choose_example("Passes that go round in circles")
                self.settled()
                self.assertEqual(self.examples()[0], title)
                self.assertIsNone(self.js(edited))
                # A file replaces the example.
                self.load_file(os.path.join(EXAMPLES, "lossless.txt"))
                self.assertEqual(self.js("return document.getElementById('example').value"), "")

    def page_width(self):
        """The page's scrolling width and the window's, in CSS pixels."""
        return self.js("return [document.documentElement.scrollWidth, innerWidth]")

    def test_on_a_phone_nothing_widens_the_page(self):
        wide_lossy = "A,B,C,D,E,F,G,H,I,J,K\nK,L\n\nL->K\n"
        wide_written = "A,B,C,D,E,F,G,H,I,J,K\nA,L\n\nA->L\n"
        wide_names = ("Employee_number,Employee_name,Department_name,Department_floor\n"
                      "Employee_number,Employee_name,Department_name\n"
                      "Department_name,Department_floor\n\n"
                      "Department_name->Department_floor\n")
        for size in SIZES:
            with self.at_size(size):
                if size == "phone":
                    self.assertEqual(self.page_width()[1], PHONE["width"])
                inputs = [(title, None) for title in self.examples()] + \
                    [("wide, lossy", wide_lossy), ("long names", wide_names)]
                for what, text in inputs:
                    if text is None:
                        self.choose_example(what)
                    else:
                        self.set_input(text)
                    self.settled()
                    self.press(Keys.END)
                    width, window = self.page_width()
                    self.assertLessEqual(width, window, what)
                # The rows of the tableau: R0, ... with the schemas above on a
                # phone, the schema itself at desktop size.
                labels = self.js("return Array.from(document.querySelectorAll('#tableau tbody th'))"
                                 ".map(th => th.innerText)")
                above = self.js("return document.getElementById('row-schemas').innerText")
                if size == "phone":
                    self.assertEqual(labels, ["R0", "R1", "R2"])
                    self.assertTrue(above.startswith(
                        "R0 = Department_floor,Department_name,Employee_name,Employee_number; R1 = "),
                        above)
                else:
                    self.assertEqual(labels[1], "1: Department_name,Employee_name,Employee_number")
                    self.assertFalse(self.js("return document.getElementById('row-schemas')"
                                             ".getClientRects().length > 0"))
                # The written cell is in sight within the tableau's box.
                self.set_input(wide_written)
                self.settled()
                self.press(Keys.HOME)
                self.press(Keys.ARROW_RIGHT)
                column = int(self.step_info()["column"])
                self.assertEqual(column, 11)  # L, at the right end
                inside = self.js(
                    "const box = document.querySelector('.table-wrap').getBoundingClientRect();"
                    "const cell = document.querySelector('#tableau td.written').getBoundingClientRect();"
                    "return cell.left >= box.left && cell.right <= box.right + 0.5")
                self.assertTrue(inside)
                help_shown = self.js("return document.getElementById('keyboard-help')"
                                     ".getClientRects().length > 0")
                self.assertEqual(help_shown, size == "desktop")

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

    def test_a_fault_line_keeps_its_number_in_sight(self):
        for size in SIZES:
            with self.at_size(size):
                self.set_input("A,B\nB,C\n\nA->B\nB C\n")
                self.settled()
                self.assertTrue(self.fault().startswith("Line 5: "))
                band, gutter = self.js(
                    "const r = (id) => document.getElementById(id).getBoundingClientRect();"
                    "return [r('fault-band'), r('gutter')]")
                # Beside the gutter, not over it, at the gutter's fifth line.
                self.assertGreaterEqual(band["left"], gutter["right"] - 0.5)
                self.assertAlmostEqual(band["top"], gutter["top"] + 8 + 4 * 20, delta=1)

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
                        bands = self.js(
                            "return Array.from(document.querySelectorAll('.warning-band'))"
                            ".map(b => b.dataset.line)")
                        self.assertEqual(bands, [line for line, _, _ in shown])
                        colours = self.js(
                            "const band = document.querySelector('.warning-band');"
                            "const fault = document.getElementById('fault-band');"
                            "return [getComputedStyle(band).backgroundColor,"
                            " getComputedStyle(fault).backgroundColor]")
                        self.assertNotEqual(colours[0], colours[1])
                # An input without warnings clears them.
                self.set_input("A,B\nB,C\n\nA->B\n")
                self.settled()
                self.assertTrue(self.js("return document.getElementById('warnings').hidden"))
                self.assertEqual(self.js("return document.querySelectorAll('.warning-band').length"),
                                 0)

    def test_properties_at_a_glance_are_those_of_lossless_explain(self):
        lost = "A,B\nA,C\n\nA->B\nB->C\n"
        lost_path = tempfile.NamedTemporaryFile("wb", suffix=".txt", delete=False)
        lost_path.write(lost.encode())
        lost_path.close()
        self.addCleanup(os.remove, lost_path.name)
        inputs = [os.path.join(EXAMPLES, name) for name in
                  ["not_lossless.txt", "textbook_lossless.txt", "textbook_lossy.txt"]]
        inputs.append(lost_path.name)
        for size in SIZES:
            with self.at_size(size):
                for path in inputs:
                    with self.subTest(input=os.path.basename(path)):
                        result = explain(path, "--format", "json", "--show",
                                         "preservation,normal-forms,keys")
                        expected = json.loads(result.stdout)
                        self.load_file(path)
                        shown = self.js(
                            "const p = document.getElementById('preservation');"
                            "return {preserving: p.dataset.preserving,"
                            " forms: Array.from(document.querySelectorAll('#normal-forms .normal-form'))"
                            "  .map(f => [f.dataset.schema, f.dataset.form]),"
                            " keys: Array.from(document.querySelectorAll('#keys .disclosure-summary .key'))"
                            "  .map(k => k.textContent), lost: p.querySelector('.disclosure-summary').textContent}")
                        self.assertEqual(shown["preserving"],
                                         json.dumps(expected["preservation"]["preserving"]))
                        self.assertEqual(shown["forms"],
                                         [[str(i), nf["form"] or ""] for i, nf in
                                          enumerate(expected["normal_forms"]["schemas"])])
                        self.assertEqual(shown["keys"], ["{" + ",".join(key) + "}"
                                                         for key in expected["keys"]["keys"]])
                        lost_ones = [d for d in expected["preservation"]["dependencies"]
                                     if d["preserved"] is False]
                        if path == lost_path.name:
                            self.assertEqual(len(lost_ones), 1)
                            self.assertIn("(lost: B → C)", shown["lost"])
                        # Each opens its steps (and stays open for the next input).
                        for box in ["preservation", "normal-forms", "keys"]:
                            button = self.driver.find_element(
                                By.CSS_SELECTOR, f"#{box} > .disclosure-summary")
                            if button.get_attribute("aria-expanded") == "true":
                                button.click()
                            self.assertFalse(self.js(
                                f"return document.querySelector('#{box} ul') !== null &&"
                                f" document.querySelector('#{box} ul').getClientRects().length > 0"))
                            button.click()
                            self.assertEqual(button.get_attribute("aria-expanded"), "true")
                            self.assertTrue(self.js(
                                f"const list = document.querySelector('#{box} ul');"
                                f"return list !== null && list.getClientRects().length > 0"))
                        if size == "phone":
                            width, window = self.page_width()
                            self.assertLessEqual(width, window)

    def test_many_lost_dependencies_are_counted_at_a_glance(self):
        # Bi->Ci lies in neither schema: each of the 25 is lost.
        count = 25
        text = (",".join(["A"] + [f"B{i}" for i in range(count)]) + "\n" +
                ",".join(["A"] + [f"C{i}" for i in range(count)]) + "\n\n" +
                "".join(f"B{i}->C{i}\n" for i in range(count)))
        with tempfile.NamedTemporaryFile("wb", suffix=".txt") as f:
            f.write(text.encode())
            f.flush()
            expected = json.loads(explain(f.name, "--format", "json", "--show",
                                          "preservation").stdout)
        lost = [d["dependency"] for d in expected["preservation"]["dependencies"]
                if d["preserved"] is False]
        self.assertEqual(len(lost), count)
        self.open()
        self.set_input(text)
        self.settled()
        summary = self.js("return document.querySelector('#preservation .disclosure-summary').textContent")
        named = ", ".join(f"B{d} → C{d}" for d in lost[:20])
        self.assertIn(f"(lost: {named} and 5 more)", summary)
        # Opened, it lists every dependency.
        self.driver.find_element(By.CSS_SELECTOR, "#preservation .disclosure-summary").click()
        self.wait(lambda: self.js("return document.querySelectorAll('#preservation li').length")
                  == count, "the list of dependencies")

    def test_the_closure_box_computes_the_closure_as_typed(self):
        path = os.path.join(EXAMPLES, "textbook_lossless.txt")
        for size in SIZES:
            with self.at_size(size):
                self.load_file(path)
                box = self.driver.find_element(By.ID, "closure-input")
                closure = "return document.getElementById('closure-result').dataset.closure || null"
                for names in ["A", "A,B", "C,E"]:
                    with self.subTest(names=names):
                        box.send_keys(Keys.CONTROL, "a")
                        box.send_keys(names)
                        expected = json.loads(explain(path, "--format", "json", "--show", "chase",
                                                      "--closure", names).stdout)
                        want = json.dumps(expected["closures"][0]["closure"], separators=(",", ":"))
                        self.wait(lambda: self.js(closure) == want, "the closure of " + names)
                        steps = self.js("return document.querySelectorAll('#closure-result li').length")
                        self.assertEqual(steps, len(expected["closures"][0]["steps"]))
                box.send_keys(Keys.CONTROL, "a")
                box.send_keys("Q")
                self.wait(lambda: "not an attribute" in self.js(
                    "return document.getElementById('closure-result').textContent"), "the refusal")
                self.assertIsNone(self.js(closure))
                # A new input keeps the names asked for and answers anew.
                box.send_keys(Keys.BACKSPACE, "A")
                self.wait(lambda: self.js(closure) is not None, "the closure")
                self.set_input("A,B\nB,C\n\nA->B\n")
                self.settled()
                self.wait(lambda: self.js(closure) == '["A","B"]', "the closure of the new input")

    def normalized(self, path, target, *extra):
        return subprocess.run([os.path.join(options.tools, "lossless-normalize"), "--to", target,
                               *extra, path], capture_output=True, check=False)

    def test_normalize_buttons_put_the_result_in_the_editor(self):
        inputs = {
            "a chain": "A,B,C,D\n\nA->B\nB->C\n",
            "3NF but not BCNF": "S,J,T\n\nS,J->T\nT->J\n",
            # Held in the editor by a window of lines: undo is the page's own.
            "a long input": self.long_input(),
        }
        editor_text = "return document.getElementById('input').value"

        def assert_text(text):
            # A long text is compared through the output file, a copy of it.
            if len(text) < 1000:
                self.assertEqual(self.js(editor_text), text)
            else:
                self.assertEqual(self.download(), run_lossless(text.encode())[0])

        for size in SIZES:
            with self.at_size(size):
                for what, text in inputs.items():
                    for target in ["3nf", "bcnf"]:
                        with self.subTest(input=what, target=target), \
                                tempfile.NamedTemporaryFile("wb", suffix=".txt") as f:
                            f.write(text.encode())
                            f.flush()
                            expected = self.normalized(f.name, target)
                            steps = json.loads(self.normalized(f.name, target, "--format",
                                                               "json").stdout)
                            self.assertEqual(expected.returncode, 0)
                            self.set_input(text)
                            self.settled()
                            before = self.request()
                            self.driver.find_element(By.ID, "normalize-" + target).click()
                            self.settled(before)
                            assert_text(expected.stdout.decode())
                            # The verdict panel is the result's: lossless, its properties.
                            self.assertEqual(self.verdict(), "true")
                            forms = self.js(
                                "return Array.from(document.querySelectorAll("
                                "'#normal-forms .normal-form')).map(f => f.dataset.form)")
                            self.assertEqual(len(forms), len(steps["schemas"]))
                            if target == "bcnf":
                                self.assertEqual(set(forms), {"BCNF"})
                            self.assertFalse(self.js(
                                "return document.getElementById('normalize-section').hidden"))
                            self.assertEqual(
                                self.js("return document.querySelectorAll('#normalize-steps li')"
                                        ".length"), 1 + len(steps["steps"]))
                            # One undo step away from the input.
                            editor = self.driver.find_element(By.ID, "input")
                            editor.send_keys(Keys.CONTROL, "z")
                            self.settled()
                            assert_text(text)
                            self.assertTrue(self.js(
                                "return document.getElementById('normalize-section').hidden"))
                # A refused input is said so, the editor left alone.
                self.set_input("A,B\n\nA->C\n")
                self.settled()
                self.driver.find_element(By.ID, "normalize-3nf").click()
                self.wait(lambda: "Not normalized" in self.js(
                    "return document.getElementById('normalize-message').textContent"),
                    "the refusal")
                self.assertEqual(self.js(editor_text), "A,B\n\nA->C\n")

    def copied(self, button):
        """Clicks a copy button; returns the text put on the clipboard."""
        self.js("window.copied_text = null;"
                "navigator.clipboard.writeText = async (text) => { window.copied_text = text; };")
        self.driver.find_element(By.ID, button).click()
        self.wait(lambda: self.js("return window.copied_text !== null"), "the copy")
        return self.js("return window.copied_text")

    def test_copy_as_latex_and_markdown_give_what_lossless_explain_writes(self):
        for size in SIZES:
            with self.at_size(size):
                for name in ["not_lossless.txt", "never_settles.txt"]:
                    path = os.path.join(EXAMPLES, name)
                    self.load_file(path)
                    for button, form in [("copy-latex", "latex"), ("copy-markdown", "markdown")]:
                        with self.subTest(example=name, form=form):
                            expected = explain(path, "--format", form)
                            self.assertEqual(expected.returncode, 0)
                            self.assertEqual(self.copied(button), expected.stdout.decode())
                            self.assertIn("Copied the explanation",
                                          self.js("return document.getElementById('copy-message')"
                                                  ".textContent"))
                self.set_input("A,B\n\nA->C\n")
                self.settled()
                self.assertTrue(self.driver.find_element(By.ID, "copy-latex").get_attribute("disabled"))

    def test_number_from_1_numbers_as_lossless_explain_does(self):
        for size in SIZES:
            with self.at_size(size):
                for name in ["lossless.txt", "never_settles.txt"]:
                    with self.subTest(example=name):
                        self.check_number_from_1(os.path.join(EXAMPLES, name), size)

    def check_number_from_1(self, path, size):
        self.load_file(path)
        box = self.driver.find_element(By.ID, "number-from-1")
        if not box.is_selected():
            box.click()
        text = explain(path, "--number-from", "1").stdout.decode()
        lines = text.splitlines()
        first = lines.index("Initial tableau") + 2
        rows = []
        for line in lines[first:]:
            if not line.strip():
                break
            rows.append(line.split())
        self.press(Keys.HOME)
        shown = self.js(
            "return Array.from(document.querySelector('#tableau tbody').rows).map(r =>"
            " [r.cells[0].querySelector('.long-label').textContent.split(':')[0],"
            "  r.cells[0].querySelector('.short-label').textContent,"
            "  ...Array.from(r.cells).slice(1).map(c => c.textContent)])")
        self.assertEqual(shown, [[r[0], f"R{r[0]}", *r[2:]] for r in rows])
        # The hooks keep the JSON's symbols.
        expected = json.loads(explain(path, "--format", "json", "--show",
                                      "chase,normal-forms").stdout)
        self.assertEqual(self.cell_symbol(0, 1), expected["initial"][0][1])
        # The first write: its step and its group's rows.
        self.press(Keys.ARROW_RIGHT)
        step = re.search(r"step (\d+): .*; rows ([\d, ]+) agree on", text)
        info = self.js("return document.getElementById('step-info').textContent")
        self.assertIn(f"step {step[1]}: dependency", info)
        self.assertIn(f"Rows {step[2]} agree on", info)
        self.assertEqual(self.step_info()["write"], "0")
        details = self.js("return document.getElementById('verdict-details').textContent")
        all_a = re.search(r'Lossless: row (\d+) is all "a"', text)
        if all_a:
            self.assertIn(f"Row {all_a[1]} (schema ", details)
        if size == "phone":
            self.assertTrue(self.js("return document.getElementById('row-schemas').textContent")
                            .startswith(f"R{rows[0][0]} = "))
        forms = self.js("return Array.from(document.querySelectorAll('#normal-forms .normal-form'))"
                        ".map(f => f.textContent)")
        self.assertEqual(forms, [f"R{i + 1} {nf['form'] or 'not decided'}"
                                 for i, nf in enumerate(expected["normal_forms"]["schemas"])])
        self.assertEqual(self.copied("copy-markdown"),
                         explain(path, "--format", "markdown", "--number-from", "1").stdout.decode())
        # Unticked: from 0 again.
        box.click()
        self.assertTrue(self.js("return document.querySelector('#tableau tbody th .long-label')"
                                ".textContent").startswith("0: "))
        self.assertEqual(self.js("return document.querySelector('#normal-forms .normal-form')"
                                 ".textContent"), f"R0 {expected['normal_forms']['schemas'][0]['form']}")

    def test_no_request_but_the_page_itself(self):
        self.driver.get_log("performance")  # drop what earlier tests did
        self.open()
        for title in self.examples():
            self.choose_example(title)
            self.verdict()
        self.set_input("A,B\n\nA->C\n")
        self.settled()
        self.download()
        requested = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                requested.append(message["params"]["request"]["url"])
        self.assertIn(self.url, requested)
        # Blob URLs are the page's own memory: its worker and its download.
        others = [url for url in requested
                  if url != self.url and not url.startswith("blob:")]
        self.assertEqual(others, [])

    def test_from_a_static_file_server_only_the_page_is_asked_for(self):
        asked = []

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                asked.append(self.path)
        handler = functools.partial(Handler, directory=os.path.dirname(os.path.abspath(options.page)))
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        thread = threading.Thread(target=server.serve_forever, daemon=True)
        thread.start()
        try:
            self.open(f"http://127.0.0.1:{server.server_port}/index.html")
            self.assertEqual(self.verdict(), "true")
            self.choose_example("Employees and departments: not lossless")
            self.assertEqual(self.verdict(), "false")
        finally:
            server.shutdown()
            server.server_close()
        self.assertEqual(asked, ["/index.html"])

    def test_screenshot(self):
        """Not a check: pictures of the page for the README, at desktop size
        (--screenshot) and as a phone (the same name ending in -phone)."""
        if not options.screenshot:
            self.skipTest("no --screenshot")
        base, extension = os.path.splitext(options.screenshot)
        for size in SIZES:
            if size == "desktop":
                self.driver.set_window_size(1280, 1400)
            try:
                with self.at_size(size):
                    self.choose_example("A to E in five schemas: lossless")
                    self.settled()
                    for _ in range(4):
                        self.press(Keys.ARROW_RIGHT)
                    self.js("document.activeElement.blur()")
                    if size == "phone":
                        self.js("document.getElementById('chase-section').scrollIntoView()")
                        self.driver.save_screenshot(base + "-phone" + extension)
                    else:
                        self.driver.save_screenshot(options.screenshot)
            finally:
                self.driver.set_window_size(1280, 1000)

def main():
    global options
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page", required=True, help="the built index.html")
    parser.add_argument("--tools", required=True,
                        help="native build folder with lossless and lossless-explain")
    parser.add_argument("--screenshot", help="save a picture of the page here")
    options, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], "-v", *rest])


if __name__ == "__main__":
    main()
