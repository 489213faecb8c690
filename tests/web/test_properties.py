"""The web page's properties at a glance (dependency preservation, normal
forms, keys) and its closure box, against lossless-explain."""

import json
import os
import tempfile

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from page_driver import EXAMPLES, SIZES, PageTest, explain


class Properties(PageTest):
    """Preservation, normal forms, keys, closures."""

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
