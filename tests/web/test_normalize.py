"""The web page's normalize buttons: 3NF and BCNF as lossless-normalize gives
them, in the editor one undo step away from the input."""

import json
import os
import subprocess
import tempfile

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import page_driver
from page_driver import SIZES, PageTest, run_lossless


class Normalize(PageTest):
    """Normalizing into the editor."""

    def normalized(self, path, target, *extra):
        return subprocess.run([os.path.join(page_driver.options.tools, "lossless-normalize"),
                               "--to", target, *extra, path], capture_output=True, check=False)

    def test_normalize_buttons_put_the_result_in_the_editor(self):
        inputs = {
            "a chain": "A,B,C,D\n\nA->B\nB->C\n",
            "3NF but not BCNF": "S,J,T\n\nS,J->T\nT->J\n",
            # 20,001 lines.
            "a long input": self.long_input(),
        }

        def assert_text(text):
            # A long text is compared through the output file, a copy of it.
            if len(text) < 1000:
                self.assertEqual(self.editor_text(), text)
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
                self.assertEqual(self.editor_text(), "A,B\n\nA->C\n")
