"""The page's "Check my answer" panel: the answer's parts and the tableau
grid (pre-set to the initial tableau, filled with the keyboard) judged as
lossless-check judges the same answer, part by part, the first wrong cell
marked; at desktop and phone sizes."""

import json
import os
import subprocess
import tempfile

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import page_driver
from page_driver import SIZES, PageTest

REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXERCISE = os.path.join(REPOSITORY, "examples", "textbook_lossless.txt")
# The tool's tableau after pass 1, but for row 4, column A: "a" where no
# order of applications writes one.
PASS_1 = [["a", "b12", "b13", "a", "b15"],
          ["a", "a", "b13", "a", "b25"],
          ["b31", "a", "b13", "b34", "a"],
          ["a", "b42", "a", "a", "a"],
          ["a", "b52", "b13", "a", "a"]]
ANSWER = "keys: BE; BCE\nclosure A: A, C, D\n3nf: BC; ACE; CDE\nnf R4: 3NF\nfrobnicate: 1\n"


class Check(PageTest):
    """Checking an answer on the page."""

    def tool_judgment(self, answer_text):
        with tempfile.NamedTemporaryFile("w", suffix=".txt") as f:
            f.write(answer_text)
            f.flush()
            done = subprocess.run([os.path.join(page_driver.options.tools, "lossless-check"),
                                   "--format", "json", EXERCISE, f.name],
                                  capture_output=True, check=False)
        self.assertEqual(done.returncode, 0, done.stderr)
        return json.loads(done.stdout.splitlines()[0])

    def grid(self):
        return self.js("return Array.from(document.querySelectorAll('#check-grid tbody tr'))"
                       ".map(r => Array.from(r.querySelectorAll('input')).map(i => i.value))")

    def test_the_panel_judges_as_lossless_check(self):
        with open(EXERCISE, encoding="utf-8") as f:
            exercise = f.read()
        explained = json.loads(subprocess.run(
            [os.path.join(page_driver.options.tools, "lossless-explain"), "--format", "json",
             EXERCISE], capture_output=True, check=True).stdout)
        for size in SIZES:
            with self.at_size(size):
                self.set_input(exercise)
                self.settled()
                # The grid is the initial tableau: "a" exactly where the
                # schema holds the column.
                self.wait(lambda: len(self.grid()) == 5, "the grid")
                initial = self.grid()
                for r, schema in enumerate(explained["schemas"]):
                    self.assertEqual([c for c, v in enumerate(initial[r]) if v == "a"],
                                     sorted(explained["attributes"].index(n) for n in schema))
                self.driver.find_element(By.ID, "check-answer").send_keys(ANSWER)
                self.driver.find_element(By.CSS_SELECTOR,
                                         "#check-tableau-part option[value='tableau after pass 1']"
                                         ).click()
                # Filled with the keyboard: a cell's text replaced, then the
                # arrows to the next cell, row after row.
                first = self.driver.find_element(By.CSS_SELECTOR,
                                                 "#check-grid input[data-row='0'][data-column='0']")
                first.click()
                for r, row in enumerate(PASS_1):
                    for c, label in enumerate(row):
                        active = self.driver.switch_to.active_element
                        self.assertEqual((active.get_attribute("data-row"),
                                          active.get_attribute("data-column")), (str(r), str(c)))
                        active.send_keys(Keys.CONTROL, "a")
                        active.send_keys(label)
                        active.send_keys(Keys.ARROW_RIGHT if c < 4 else Keys.ENTER)
                    if r < 4:
                        self.driver.find_element(
                            By.CSS_SELECTOR,
                            f"#check-grid input[data-row='{r + 1}'][data-column='0']").click()
                self.assertEqual(self.grid(), PASS_1)
                self.driver.find_element(By.ID, "check-button").click()
                self.wait(lambda: self.js(
                    "return document.querySelectorAll('#check-results li').length") > 0,
                    "the judgments")
                shown = self.js(
                    "return Array.from(document.querySelectorAll('#check-results li[data-part]'))"
                    ".map(li => [li.dataset.part, li.dataset.right, li.dataset.category,"
                    " li.textContent])")
                tableau = "tableau after pass 1:\n" + "\n".join(
                    "  " + " ".join(row) for row in PASS_1) + "\n"
                expected = self.tool_judgment(ANSWER + tableau)
                self.assertEqual([s[:3] for s in shown],
                                 [[p["part"], "true" if p["right"] else "false", p["category"]]
                                  for p in expected["parts"]])
                for item, part in zip(shown, expected["parts"]):
                    self.assertIn(part["reason"], item[3])
                self.assertEqual(self.js(
                    "return document.querySelectorAll('#check-results li.fault').length"), 1)
                # The first wrong cell, as lossless-check names it, is marked.
                wrong = expected["parts"][-1]["cell"]
                self.assertEqual(self.js(
                    "return Array.from(document.querySelectorAll('#check-grid .wrong-cell'))"
                    ".map(i => [Number(i.dataset.row), Number(i.dataset.column)])"),
                    [[wrong["row"], wrong["column"]]])
                # Reset: the initial tableau again, nothing marked.
                self.driver.find_element(By.ID, "check-reset-grid").click()
                self.assertEqual(self.grid(), initial)
                self.assertEqual(self.js(
                    "return document.querySelectorAll('#check-grid .wrong-cell').length"), 0)
