"""How the web page reads its input: a verdict read with warnings says so in
the verdict box, its first warning right under it; the Relation field
declares R; "Read as textbook notation" rewrites a textbook exercise into
the file format in the editor, one undo step away."""

import json

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from page_driver import SIZES, PageTest, explain_text, lossless_verdict

# The textbook exercise R(A,B,C,D,E), F = {A->C, B->C, C->D, DE->C, CE->A},
# decomposed into AD, AB, BE, CDE, AE, in the file format.
EXERCISE = "A,D\nA,B\nB,E\nC,D,E\nA,E\n\nA->C\nB->C\nC->D\nD,E->C\nC,E->A\n"

# Slips made copying it.
SLIPS = {
    "the relation line copied first": "R(A,B,C,D,E)\n" + EXERCISE,
    "R as a first schema line": "A,B,C,D,E\n" + EXERCISE,
    "a name in lower case": EXERCISE.replace("A,D\n", "a,d\n", 1),
    "trailing commas": EXERCISE.replace("A,D\n", "A,D,\n", 1).replace("A->C\n", "A->C,\n", 1),
    "no empty line before the dependencies": EXERCISE.replace("\n\n", "\n", 1),
}

# The exercise as textbooks write it: R declared by a relation line, or not.
TEXTBOOK = {
    "named schemas": "R(A, B, C, D, E)\nR1(A, D), R2(A, B), R3(B, E), R4(C, D, E), R5(A, E)\n"
                     "F = {A -> C, B -> C, C -> D, DE -> C, CE -> A}\n",
    "compact names": "R(ABCDE)\nρ = {AD, AB, BE, CDE, AE}\n"
                     "F = {A -> C, B -> C, C -> D, DE -> C, CE -> A}\n",
    "no relation line": "{A, D}, {A, B}, {B, E}, {C, D, E}, {A, E}\n"
                        "F = {A -> C, B -> C, C -> D, DE -> C, CE -> A}\n",
}

# Textbook texts the rewriting refuses.
TEXTBOOK_FAULTS = {
    "a double arrow": "R(A, B, C)\nR1(A, B), R2(B, C)\nF = {A => B}\n",
    "an ambiguous set": "R(A, B, C)\nR1(A, B), R2(B, C)\nD = {AB, BC}\nF = {A -> B}\n",
    "a schema name twice": "R(A, B, C)\nR1(A, B), R1(B, C)\nF = {A -> B}\n",
}

# The Relation field's cases: the text and R.
RELATION_CASES = [
    ("R the union of the schemas", EXERCISE, "A,B,C,D,E"),
    ("an attribute dropped", EXERCISE, "A,B,C,D,E,F"),
    ("a name outside R", EXERCISE, "A,B,C,D"),
    ("a redundant schema", "A,D\nA,B\nA,D\n\nA->D\n", "A,B,D"),
]


def explained(text, *extra):
    """The JSON of lossless-explain on this text."""
    run, _ = explain_text(text, "--format", "json", *extra)
    return json.loads(run.stdout)


class Reading(PageTest):
    """The verdict box's warnings, the Relation field, textbook notation."""

    def shown_warnings(self):
        return self.js("return Array.from(document.querySelectorAll('#warnings > li'))"
                       ".map(li => [Number(li.dataset.line), li.firstChild.textContent])")

    def reading_line(self):
        """The verdict box's line on the warnings, None while it is hidden."""
        return self.js("const line = document.querySelector('#verdict-box #verdict-reading');"
                       "return line && !line.hidden && line.getClientRects().length > 0"
                       " ? line.textContent : null")

    def relation_field(self):
        return self.js("return document.getElementById('relation-input').value")

    def type_relation(self, names):
        """Types R's names in the Relation field over what it holds; returns
        once the page has the answer (the keys' events have all been handled
        when send_keys returns, so the latest request is the last key's)."""
        if self.relation_field() == names:
            return
        field = self.driver.find_element(By.ID, "relation-input")
        before = self.request()
        field.send_keys(Keys.CONTROL, "a", Keys.DELETE)
        if names:
            field.send_keys(names)
        self.settled(before)

    def offered(self):
        """Whether "Read as textbook notation" is in sight."""
        return self.js("return document.getElementById('read-textbook').getClientRects().length > 0")

    def first_warning_geometry(self):
        """The verdict box's bottom, the first warning's top and bottom, and
        the top of whatever else of the verdict's panel is highest below
        the heading (besides the box, the warnings and what they hold)."""
        return self.js("""
            const rect = (id) => document.getElementById(id).getBoundingClientRect();
            const first = document.querySelector('#warnings > li').getBoundingClientRect();
            const apart = ['result-heading', 'verdict-box', 'warnings'].map(id => document.getElementById(id));
            const others = Array.from(document.querySelectorAll('#result-section *'))
              .filter(e => !apart.some(a => a.contains(e)) && e.getClientRects().length > 0)
              .map(e => e.getBoundingClientRect().top);
            return {box: rect('verdict-box').bottom, top: first.top, bottom: first.bottom,
                    others: Math.min(...others)};""")

    def test_a_verdict_read_with_warnings_says_so_and_its_first_warning_is_under_it(self):
        for size in SIZES:
            with self.at_size(size):
                for what, text in SLIPS.items():
                    with self.subTest(slip=what):
                        expected = explained(text)["warnings"]
                        self.assertGreater(len(expected), 0)
                        self.set_input(text)
                        self.assertEqual(self.verdict(), lossless_verdict(text.encode()))
                        count, line = len(expected), expected[0]["line"]
                        self.assertEqual(self.reading_line(),
                                         f"read with {count} warning{'s' if count > 1 else ''}: "
                                         f"see line {line}")
                        self.assertEqual(self.shown_warnings()[0],
                                         [line, f"Line {line}: warning: {expected[0]['message']}"])
                        self.assertEqual([w for w, _ in self.shown_warnings()],
                                         [w["line"] for w in expected])
                        box = self.first_warning_geometry()
                        self.assertGreaterEqual(box["top"], box["box"] - 0.5, box)
                        self.assertLess(box["top"] - box["box"], 20, box)
                        self.assertGreaterEqual(box["others"], box["bottom"] - 0.5, box)
                        self.assertFalse(self.offered())
                        # "see line N" selects that line in the editor.
                        self.driver.find_element(By.CSS_SELECTOR, "#verdict-reading button").click()
                        self.assertEqual(self.editor_selection(), text.split("\n")[line - 1])

    def test_the_examples_are_read_without_warnings(self):
        self.open()
        for title in self.examples():
            with self.subTest(example=title):
                self.choose_example(title)
                self.assertIsNotNone(self.verdict())
                self.assertEqual(self.shown_warnings(), [])
                self.assertIsNone(self.reading_line())
                self.assertTrue(self.js("return document.getElementById('warnings').hidden"))
                self.assertFalse(self.offered())

    def test_warnings_past_the_first_few_are_a_click_away(self):
        self.open()
        text = SLIPS["no empty line before the dependencies"]
        self.set_input(text)
        self.settled()
        in_sight = ("return Array.from(document.querySelectorAll('#warnings > li'))"
                    ".map(li => li.getClientRects().length > 0)")
        shown = self.js(in_sight)
        self.assertGreater(len(shown), 3)
        self.assertEqual(shown, [True] * 3 + [False] * (len(shown) - 3))
        more = self.driver.find_element(By.ID, "more-warnings")
        self.assertEqual(more.text, f"Show {len(shown) - 3} more warnings")
        more.click()
        self.assertEqual(self.js(in_sight), [True] * len(shown))

    def test_the_relation_field_declares_r(self):
        self.open()
        for what, text, relation in RELATION_CASES:
            with self.subTest(case=what):
                expected = explained(text, "--relation", relation)
                self.set_input(text)
                self.settled()
                self.type_relation(relation)
                fault = expected.get("fault")
                if fault:
                    # A name outside R: the fault at its line, no verdict.
                    self.assertIsNone(self.verdict())
                    self.assertEqual(self.fault(), f"Line {fault['line']}: {fault['message']}")
                    self.assertEqual(self.fault_line_marked(), fault["line"])
                    continue
                # The verdict is the explanation's over R, not that of lossless.
                self.assertEqual(self.verdict(), "true" if expected["lossless"] else "false")
                self.assertEqual(self.shown_warnings(),
                                 [[w["line"], f"Line {w['line']}: warning: {w['message']}"]
                                  for w in expected["warnings"]])
                findings = expected["relation"]
                if findings["dropped"]:
                    self.assertNotEqual(self.verdict(), lossless_verdict(text.encode()))
                    self.assertTrue(any(name in message for name in findings["dropped"]
                                        for _, message in self.shown_warnings()))
                    self.assertIsNotNone(self.reading_line())
                if findings["redundant"]:
                    self.assertEqual(len(self.shown_warnings()), len(findings["redundant"]))
        # An empty field declares no R again.
        self.type_relation("")
        self.assertEqual(self.relation_field(), "")
        self.assertEqual(self.verdict(), lossless_verdict(text.encode()))

    def test_a_tableau_too_large_to_explain_gets_no_verdict_over_r(self):
        # 201 schemas of 100 attributes: more cells than the page explains.
        names = [f"A{i}" for i in range(100)]
        text = ",".join(names) + "\n" + "A0,A1\n" * 200 + "\nA0->A1\n"
        self.open()
        self.set_input(text)
        self.assertEqual(self.verdict(), lossless_verdict(text.encode()))
        self.type_relation(",".join(names))
        # lossless reads no R: its verdict is not shown for R.
        self.assertIsNone(self.verdict())
        status = self.js("return document.getElementById('status').textContent")
        self.assertIn("too large to show step by step", status)
        self.assertIn("read against R", status)
        self.type_relation("")
        self.assertEqual(self.verdict(), lossless_verdict(text.encode()))

    def test_read_as_textbook_notation_rewrites_the_editor_one_undo_away(self):
        for size in SIZES:
            with self.at_size(size):
                for what, text in TEXTBOOK.items():
                    with self.subTest(textbook=what):
                        rewritten, _ = explain_text(text, "--notation", "textbook", "--format", "input")
                        self.assertEqual(rewritten.returncode, 0)
                        file_text = rewritten.stdout.decode()
                        declared = explained(text, "--notation", "textbook").get("relation")
                        self.type_relation("")
                        self.set_input(text)
                        self.settled()
                        self.assertTrue(self.offered())
                        before = self.request()
                        self.driver.find_element(By.ID, "read-textbook").click()
                        self.settled(before)
                        self.assertEqual(self.editor_text(), file_text)
                        self.assertEqual(self.relation_field(),
                                         ",".join(declared["names"]) if declared else "")
                        self.assertEqual(self.verdict(), lossless_verdict(file_text.encode()))
                        self.assertFalse(self.offered())
                        # One undo brings the textbook text back.
                        before = self.request()
                        self.driver.find_element(By.ID, "input").send_keys(Keys.CONTROL, "z")
                        self.settled(before)
                        self.assertEqual(self.editor_text(), text)
                        self.assertTrue(self.offered())

    def test_a_textbook_text_the_rewriting_refuses_shows_its_fault_at_its_line(self):
        self.open()
        for what, text in TEXTBOOK_FAULTS.items():
            with self.subTest(textbook=what):
                refusal, prefix = explain_text(text, "--notation", "textbook", "--format", "input")
                self.assertEqual(refusal.returncode, 1)
                self.set_input(text)
                self.settled()
                self.assertTrue(self.offered())
                self.driver.find_element(By.ID, "read-textbook").click()
                self.wait(lambda: self.js("return document.getElementById('textbook-fault')"
                                          ".textContent") != "", "the refusal")
                shown = self.js("return document.getElementById('textbook-fault').textContent")
                # The words of lossless-explain --notation textbook, at its line.
                self.assertTrue(shown.startswith("Line "), shown)
                self.assertEqual(prefix + shown[len("Line "):],
                                 refusal.stderr.decode().split("; hint: ")[0].rstrip("\n"))
                line = int(shown[len("Line "):].split(":")[0])
                self.assertEqual(self.fault_line_marked(), line)
                self.assertEqual(self.marked_lines("fault"), [line])
                self.assertEqual(self.editor_text(), text)
