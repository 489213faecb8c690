"""The web page's New exercise: an exercise with the properties chosen, put
into the editor one undo step away, its answers hidden until asked, checked
against the native lossless and lossless-explain."""

import json
import os
import subprocess
import tempfile

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

import page_driver
from page_driver import SIZES, PageTest, run_lossless


class Exercise(PageTest):
    """New exercise into the editor."""

    def passes_of(self, text):
        """The passes that write, by the native lossless-explain."""
        with tempfile.NamedTemporaryFile("wb", suffix=".txt") as f:
            f.write(text.encode())
            f.flush()
            done = subprocess.run([os.path.join(page_driver.options.tools, "lossless-explain"),
                                   "--format", "json", f.name], capture_output=True, check=True)
        return sum(1 for p in json.loads(done.stdout)["passes"] if p["writes"])

    def choose(self, **choices):
        for name, value in choices.items():
            Select(self.driver.find_element(By.ID, "exercise-" + name)).select_by_value(value)

    def new_exercise(self):
        before = self.request()
        self.driver.find_element(By.ID, "new-exercise").click()
        self.settled(before)
        return self.editor_text()

    def test_new_exercise_has_the_properties_chosen(self):
        cases = [
            ({"lossless": "yes", "passes": "2"}, True),
            ({"lossless": "no", "preserving": "no"}, False),
            ({"lossless": "yes", "keys": "2"}, True),
        ]
        for size in SIZES:
            with self.at_size(size):
                for choices, lossless in cases:
                    with self.subTest(choices=choices):
                        self.choose(**choices)
                        text = self.new_exercise()
                        self.assertEqual(self.verdict(), "true" if lossless else "false")
                        # The native tool's verdict on the same text.
                        output = run_lossless(text.encode())[0]
                        self.assertEqual(output.endswith(b"vesztesegmentes-----------------\n")
                                         and b"nem vesztesegmentes" not in output, lossless)
                        if "passes" in choices:
                            self.assertGreaterEqual(self.passes_of(text), int(choices["passes"]))
                        self.choose(lossless="any", preserving="any", passes="any", keys="any")

    def test_answers_hidden_until_asked_and_undo_restores_the_input(self):
        before_text = "A,B\nB,C\n\nA->B\n"
        for size in SIZES:
            with self.at_size(size):
                self.set_input(before_text)
                self.settled()
                self.choose(lossless="no")
                text = self.new_exercise()
                self.assertNotEqual(text, before_text)
                answers = self.driver.find_element(By.ID, "exercise-answer-list")
                show = self.driver.find_element(By.ID, "show-answers")
                self.assertTrue(show.is_displayed())
                self.assertFalse(answers.is_displayed())
                self.assertEqual(show.get_attribute("aria-expanded"), "false")
                show.click()
                self.assertTrue(answers.is_displayed())
                self.assertIn("Lossless-join: no", answers.text)
                self.assertEqual(show.get_attribute("aria-expanded"), "true")
                # No sideways scrolling on a phone's width.
                width, window = self.page_width()
                self.assertLessEqual(width, window)
                # One undo step away from the text before; the answers go.
                editor = self.driver.find_element(By.ID, "input")
                editor.send_keys(Keys.CONTROL, "z")
                self.settled()
                self.assertEqual(self.editor_text(), before_text)
                self.assertFalse(show.is_displayed())
