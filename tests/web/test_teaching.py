"""The page's parts for learning the method: the implication and equivalence
boxes, the minimal cover's own panel, the dependencies projected on each
schema, the single Normalize button with its recommendation, the on-screen
Undo, and the BCNF split chosen among a split's violations; each as
lossless-explain and lossless-normalize answer on the same input, at
desktop size and as a phone."""

import json
import os
import subprocess
import tempfile

from selenium.webdriver.common.by import By

import page_driver
from page_driver import SIZES, PageTest, explain_text, run_lossless

# A's closure is A,C,D: A->C breaks BCNF; BCNF loses dependencies here.
LOSSY = "A,D\nA,B\nB,E\nC,D,E\nA,E\n\nA->C\nB->C\nC->D\nD,E->C\nC,E->A\n"


def explained(text, *args):
    """lossless-explain --format json on this text, as its JSON."""
    return json.loads(explain_text(text, "--format", "json", *args)[0].stdout)


def normalized(text, *args):
    with tempfile.NamedTemporaryFile("wb", suffix=".txt") as f:
        f.write(text.encode())
        f.flush()
        done = subprocess.run([os.path.join(page_driver.options.tools, "lossless-normalize"),
                               *args, f.name], capture_output=True, check=False)
    return done


class Teaching(PageTest):
    """Implication, equivalence, cover, projections, Normalize, Undo, splits."""

    def properties_shown(self):
        self.settled()
        self.wait(lambda: self.js("return !document.getElementById('properties').hidden"),
                  "the properties")

    def type_into(self, field_id, text):
        self.js("const e = document.getElementById(arguments[0]); e.value = arguments[1];"
                "e.dispatchEvent(new Event('input'));", field_id, text)

    def test_implication_and_equivalence_boxes(self):
        cases = ["A->D", "A->B", "C,E->A,D", "B->E"]
        others = ["A->C\nB->C\nC->D\nD,E->C\nC,E->A\n", "A->C,D\nB->C\n", "A->B\n"]
        for size in SIZES:
            with self.at_size(size):
                self.set_input(LOSSY)
                self.properties_shown()
                for asked in cases:
                    with self.subTest(implies=asked):
                        expected = explained(LOSSY, "--implies", asked)["implies"]
                        self.type_into("implies-input", asked)
                        self.wait(lambda: self.js(
                            "return document.getElementById('implies-result').dataset.implied")
                            is not None, "the implication")
                        self.assertEqual(self.js(
                            "return document.getElementById('implies-result').dataset.implied"),
                            "true" if expected["implied"] else "false")
                        shown = self.js(
                            "return document.getElementById('implies-result').textContent")
                        self.assertIn("{" + ",".join(expected["closure"]) + "}", shown)
                # Both answers are among the cases.
                self.assertEqual({explained(LOSSY, "--implies", c)["implies"]["implied"]
                                  for c in cases}, {True, False})
                self.type_into("implies-input", "A->Q")
                self.wait(lambda: '"Q" is not an attribute' in self.js(
                    "return document.getElementById('implies-result').textContent"),
                    "the unknown name")
                for other in others:
                    with self.subTest(other=other), \
                            tempfile.NamedTemporaryFile("w", suffix=".txt") as g:
                        g.write("A,B,C,D,E\n\n" + other)
                        g.flush()
                        expected = explained(LOSSY, "--equivalent", g.name)["equivalent"]
                        self.type_into("equivalent-input", "; ".join(other.split()))
                        self.wait(lambda: self.js(
                            "return document.getElementById('equivalent-result')"
                            ".dataset.equivalent") is not None, "the equivalence")
                        self.assertEqual(self.js(
                            "return document.getElementById('equivalent-result')"
                            ".dataset.equivalent"), "true" if expected["equivalent"] else "false")
                        if not expected["equivalent"]:
                            shown = self.js("return document.getElementById("
                                            "'equivalent-result').textContent")
                            self.assertIn("of " + expected["witness"]["in"], shown)

    def test_cover_panel_and_projections(self):
        expected = explained(LOSSY, "--show", "cover,normal-forms")
        for size in SIZES:
            with self.at_size(size):
                self.set_input(LOSSY)
                self.properties_shown()
                self.driver.find_element(By.CSS_SELECTOR, "#cover .disclosure-summary").click()
                self.wait(lambda: self.js(
                    "return document.querySelectorAll('#cover .cover-steps li').length") > 0,
                    "the cover's steps")
                steps = self.js("return document.querySelectorAll('#cover .cover-steps li')"
                                ".length")
                self.assertEqual(steps, max(1, len(expected["cover"]["steps"])))
                self.driver.find_element(
                    By.CSS_SELECTOR, "#normal-forms .disclosure-summary").click()
                self.wait(lambda: self.js(
                    "return document.querySelectorAll('#normal-forms .projection').length")
                    == len(expected["projections"]), "the projections")
                for p in expected["projections"]:
                    shown = self.js(
                        "return document.querySelector("
                        "'#normal-forms .projection[data-schema=\"' + arguments[0] + '\"]')"
                        ".textContent", p["schema"])
                    for d in p["cover"]:
                        self.assertIn(d.replace("->", " → "), shown)

    def test_normalize_recommends_and_undo_takes_it_back(self):
        inputs = {"BCNF loses a dependency": LOSSY,
                  "BCNF preserves all": "A,B,C\n\nA->B\nB->C\n"}
        for size in SIZES:
            with self.at_size(size):
                for what, text in inputs.items():
                    with self.subTest(input=what):
                        expected = normalized(text, "--to", "auto")
                        steps = json.loads(normalized(text, "--to", "auto", "--format",
                                                      "json").stdout)
                        self.set_input(text)
                        self.settled()
                        before = self.request()
                        self.driver.find_element(By.ID, "normalize-auto").click()
                        self.settled(before)
                        self.assertEqual(self.editor_text(), expected.stdout.decode())
                        said = self.js("return document.getElementById("
                                       "'normalize-recommendation').textContent")
                        self.assertIn("use 3NF" if steps["recommended"] == "3nf" else "use it",
                                      said)
                        # The on-screen Undo: the input back, the steps hidden.
                        undo = self.driver.find_element(By.ID, "normalize-undo")
                        self.assertTrue(undo.is_displayed())
                        before = self.request()
                        undo.click()
                        self.settled(before)
                        self.assertEqual(self.editor_text(), text)
                        self.assertFalse(undo.is_displayed())
                        self.assertTrue(self.js(
                            "return document.getElementById('normalize-section').hidden"))

    def test_a_split_chosen_among_the_violations(self):
        steps = json.loads(normalized(LOSSY, "--to", "bcnf", "--format", "json").stdout)
        first = [s for s in steps["steps"] if s["step"] == "split"][0]
        others = [c for c in first["choices"] if c != first["violation"]]
        self.assertTrue(others, "the input offers another split")
        choice = others[0]
        split_on = ",".join(choice["left"]) + "->" + ",".join(choice["right"])
        expected = normalized(LOSSY, "--to", "bcnf", "--split-on", split_on)
        self.assertEqual(expected.returncode, 0)
        for size in SIZES:
            with self.at_size(size):
                self.set_input(LOSSY)
                self.settled()
                before = self.request()
                self.driver.find_element(By.ID, "normalize-bcnf").click()
                self.settled(before)
                buttons = self.driver.find_elements(By.CSS_SELECTOR,
                                                    '.split-choice[data-split="0"]')
                self.assertEqual(len(buttons), len(others))
                before = self.request()
                buttons[0].click()
                self.wait(lambda: self.editor_text() == expected.stdout.decode(),
                          "the split chosen")
                self.settled(before)
                self.assertIn("(chosen)", self.js(
                    "return document.getElementById('normalize-steps').textContent"))
                # Undo goes back to the input, not to the first result.
                before = self.request()
                self.driver.find_element(By.ID, "normalize-undo").click()
                self.settled(before)
                self.assertEqual(self.editor_text(), LOSSY)
                self.assertEqual(run_lossless(LOSSY.encode())[0],
                                 run_lossless(self.editor_text().encode())[0])

    def test_tableau_after_each_pass_and_a_proof_write_in_sight(self):
        expected = explained(LOSSY)
        for size in SIZES:
            with self.at_size(size):
                self.set_input(LOSSY)
                self.settled()
                values = self.js("return Array.from(document.querySelectorAll("
                                 "'#after-select option')).map(o => o.value)")
                with_writes = [i for i, p in enumerate(expected["passes"]) if p["writes"]]
                self.assertEqual([v for v in values if v.startswith("after ")],
                                 ["after %d" % i for i in with_writes])
                for i in with_writes:
                    with self.subTest(after_pass=i):
                        self.js("const s = document.getElementById('after-select');"
                                "s.value = arguments[0]; s.dispatchEvent(new Event('change'));",
                                "after %d" % i)
                        self.wait(lambda: self.js("return document.getElementById('chase-note')"
                                                  ".dataset.afterPass") == str(i),
                                  "the tableau after the pass")
                        tableau = expected["passes"][i]["tableau"]
                        self.assertEqual(
                            [[self.cell_symbol(r, c) for c in range(len(tableau[r]))]
                             for r in range(len(tableau))], tableau)
                        self.assertIn("tableau after pass", self.js(
                            "return document.getElementById('chase-note').textContent").lower())
        # A proof write clicked brings the step and its tableau into sight on
        # a 1280x800 screen.
        size = self.driver.get_window_size()
        self.driver.set_window_size(1280, 800)
        try:
            self.open()
            self.set_input(LOSSY)
            self.settled()
            buttons = self.driver.find_elements(By.CSS_SELECTOR, "#proof button")
            self.assertGreater(len(buttons), 0)
            for button in buttons[-2:]:
                self.js("window.scrollTo(0, 0)")
                button.click()
                seen = self.js(
                    "const r = document.getElementById('tableau').getBoundingClientRect();"
                    "const s = document.getElementById('step-info').getBoundingClientRect();"
                    "return [s.top, r.top, Math.min(r.bottom, window.innerHeight)]")
                self.assertGreaterEqual(seen[0], 0)
                self.assertLess(seen[1], seen[2], "the tableau is out of sight")
        finally:
            self.driver.set_window_size(size["width"], size["height"])
