"""Copies of the web page's explanation (LaTeX, Markdown) and its numbering
from 1, against what lossless-explain writes."""

import json
import os
import re

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from page_driver import EXAMPLES, SIZES, PageTest, explain


class Copy(PageTest):
    """Copying the explanation, numbering from 1."""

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
