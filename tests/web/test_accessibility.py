"""The web page as axe-core checks it for accessibility: at desktop size and
on a phone, in the light and the dark colour scheme, in the page's main
states. A violation of impact serious or critical fails; the others, and
what axe could not decide, are listed on standard error. Every box that
scrolls is checked besides: the keyboard reaches it, and it has a role and a
name. axe-core comes from npm for the tests alone
(tests/web/package.json, `npm ci --prefix tests/web`): the test puts it into
the page it checks, and the page itself never holds it."""

import os
import sys

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from page_driver import HERE, SIZES, PageTest
from test_reading import SLIPS

AXE = os.path.join(HERE, "node_modules", "axe-core", "axe.min.js")
FAILING = {"serious", "critical"}
SCHEMES = ["light", "dark"]
# Twenty long names: the tableau and the counterexample's tables wider than
# their panel at either size.
WIDE = ",".join(f"Attribute_{i:02}" for i in range(20))
WIDE_LOSSY = WIDE + "\nAttribute_19,Z\n\nZ->Attribute_19\n"

# What axe says of each violation, kept small enough to read in a failure.
RUN_AXE = """
const done = arguments[arguments.length - 1];
const brief = (found) => found.map((v) => ({
  id: v.id, impact: v.impact, help: v.help,
  nodes: v.nodes.map((n) => ({ target: n.target.join(" "), summary: n.failureSummary })),
}));
axe.run(document, { resultTypes: ["violations", "incomplete"] }).then(
  (results) => done({ violations: brief(results.violations), incomplete: brief(results.incomplete) }),
  (error) => done(String(error)));
"""

# The boxes that scroll (overflow auto or scroll) and lack what the keyboard
# and a screen reader need: a place in the tab order, a role, a name. The
# editor's box is left out: its editable element takes the focus and the
# keys that scroll it; so is a list that a field controls (the editor's
# completions: the arrows in the editor move in it).
UNREACHED_SCROLLING_BOXES = """
const scrolls = (value) => value === "auto" || value === "scroll";
return Array.from(document.querySelectorAll("body *")).filter((box) => {
  const style = getComputedStyle(box);
  if (!(scrolls(style.overflowX) || scrolls(style.overflowY)) || box.getClientRects().length === 0) return false;
  if (box.querySelector("textarea, [contenteditable=true]")) return false;
  const list = box.closest("[role=listbox]");
  if (list && list.id && document.querySelector(`[aria-controls~="${list.id}"]`)) return false;
  return !(box.tabIndex === 0 && box.getAttribute("role") && box.getAttribute("aria-label"));
}).map((box) => box.outerHTML.slice(0, 120));
"""


class Accessibility(PageTest):
    """axe-core on the page's states, at both sizes and in both schemes."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if not os.path.exists(AXE):
            raise RuntimeError(f"no {AXE}: run `npm ci --prefix tests/web` first")
        with open(AXE, encoding="utf-8") as f:
            cls.axe_source = f.read()

    # ---- The states checked, each made from whatever the page shows ------------
    def show_lossless_with_steps(self):
        self.choose_example("A to E in five schemas: lossless")
        self.settled()
        self.press(Keys.HOME)
        for _ in range(3):
            self.press(Keys.ARROW_RIGHT)
        self.assertTrue(self.js("return document.querySelectorAll('#proof button').length > 0"))

    def show_lossy_with_its_counterexample(self):
        self.choose_example("A to E in three schemas: not lossless")
        self.settled()
        for button in self.driver.find_elements(
                By.CSS_SELECTOR, "#verdict-details .disclosure-summary[aria-expanded='false']"):
            button.click()
        self.assertGreater(self.js("return document.querySelectorAll('#verdict-details table').length"),
                           1)

    def show_lossy_with_values(self):
        self.show_lossy_with_its_counterexample()
        self.driver.find_element(By.ID, "counterexample-values").click()

    def show_wide_tables(self):
        self.set_input(WIDE_LOSSY)
        self.settled()
        self.press(Keys.END)
        self.assertTrue(self.js(
            "const boxes = document.querySelectorAll('.table-wrap, #verdict-details table');"
            "return Array.from(boxes).some(b => b.scrollWidth > b.parentElement.clientWidth)"))

    def show_fault(self):
        self.set_input("A,B\nB,C\n\nA->B\nB C\n")
        self.settled()
        self.assertTrue(self.fault().startswith("Line 5: "))

    def show_warnings(self):
        self.set_input(SLIPS["the relation line copied first"])
        self.settled()
        self.assertTrue(self.js("return !document.getElementById('verdict-reading').hidden"))

    def show_properties_open(self):
        self.choose_example("Employees and departments: not lossless")
        self.settled()
        for button in self.driver.find_elements(
                By.CSS_SELECTOR, "#properties .disclosure-summary[aria-expanded='false']"):
            button.click()
        closure = self.driver.find_element(By.ID, "closure-input")
        closure.clear()
        closure.send_keys("Name")
        self.wait(lambda: self.js("return document.getElementById('closure-result')"
                                  ".hasAttribute('data-closure')"), "the closure")

    def show_normalized(self):
        self.choose_example("A to E in three schemas: not lossless")
        self.settled()
        before = self.request()
        self.driver.find_element(By.ID, "normalize-bcnf").click()
        self.settled(before)
        self.assertTrue(self.js("return document.querySelectorAll('#normalize-steps li').length > 0"))

    def show_note_at_its_line(self):
        self.show_fault()
        self.click_line(5)
        self.wait(lambda: self.js("return document.querySelector('#editor .cm-note-tooltip') !== null"),
                  "the note of the line")

    def show_editor_panels(self):
        # The search panel, the list of the notes, and a completion offered.
        self.set_input("Name,Dept\nDept,Floor\n\nA->B\nB C\n")
        self.settled()
        self.select_in_editor(len("Name,Dept\nDept,Floor\n\n"))
        self.editor().send_keys(Keys.CONTROL, "f")
        self.wait(lambda: self.js("return document.querySelector('#editor .cm-search') !== null"),
                  "the search panel")
        self.select_in_editor(len("Name,Dept\nDept,Floor\n\n"))
        self.editor().send_keys(Keys.CONTROL, Keys.SHIFT, "m")
        self.wait(lambda: self.js("return document.querySelector('#editor .cm-panel-lint') !== null"),
                  "the list of the notes")
        self.select_in_editor(len("Name,Dept\nDept,Floor\n\n"))
        self.editor().send_keys("D")
        self.wait(lambda: self.js("return document.querySelector('#editor .cm-tooltip-autocomplete')"
                                  " !== null"), "a completion")

    STATES = {
        "a note shown at its line": show_note_at_its_line,
        "the editor's panels open": show_editor_panels,
        "lossless, at a write of its steps": show_lossless_with_steps,
        "not lossless, its counterexample open": show_lossy_with_its_counterexample,
        "the counterexample with values": show_lossy_with_values,
        "wide tables that scroll": show_wide_tables,
        "a fault at its line": show_fault,
        "read with warnings": show_warnings,
        "the properties open": show_properties_open,
        "normalized, with its steps": show_normalized,
    }

    def violations(self):
        if not self.js("return typeof axe === 'object'"):
            self.js(self.axe_source)
        self.driver.set_script_timeout(60)
        found = self.driver.execute_async_script(RUN_AXE)
        if isinstance(found, str):
            self.fail("axe failed: " + found)
        return found["violations"], found["incomplete"]

    def test_axe_finds_no_serious_violation(self):
        others = {}
        try:
            for size in SIZES:
                for scheme in SCHEMES:
                    self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
                        "features": [{"name": "prefers-color-scheme", "value": scheme}]})
                    with self.at_size(size), self.subTest(scheme=scheme):
                        self.assertEqual(self.js(
                            "return matchMedia('(prefers-color-scheme: dark)').matches"),
                            scheme == "dark")
                        for state, make in self.STATES.items():
                            with self.subTest(state=state):
                                make(self)
                                found, undecided = self.violations()
                                where = f"{size}, {scheme}, {state}"
                                for v in found:
                                    if v["impact"] not in FAILING:
                                        others.setdefault((v["id"], v["impact"]), {})[where] = v
                                for v in undecided:
                                    others.setdefault((v["id"], "undecided"), {})[where] = v
                                serious = [v for v in found if v["impact"] in FAILING]
                                with self.subTest(check="axe"):
                                    self.assertEqual(serious, [], "\n".join(
                                        f"{v['impact']} {v['id']}: {v['help']}\n" + "\n".join(
                                            f"  {n['target']}: {n['summary']}" for n in v["nodes"])
                                        for v in serious))
                                with self.subTest(check="scrolling boxes"):
                                    self.assertEqual(self.js(UNREACHED_SCROLLING_BOXES), [])
        finally:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
            for (rule, impact), where in sorted(others.items()):
                first = next(iter(where.values()))
                print(f"axe, {impact} (not failing): {rule} ({first['help']}), in {len(where)} "
                      f"of the states, such as {min(where)}: "
                      + "; ".join(n["target"] for n in first["nodes"][:3]), file=sys.stderr)

    def test_the_keys_scroll_a_wide_counterexample_table(self):
        # Its box takes the focus, and the arrows scroll it instead of
        # stepping through the chase.
        for size in SIZES:
            with self.at_size(size):
                self.show_wide_tables()
                self.press(Keys.HOME)
                position = self.js("return document.getElementById('position').textContent")
                box = self.driver.find_element(By.CSS_SELECTOR, "#verdict-details .relation-wrap")
                self.assertEqual(box.get_attribute("aria-label"), "Counterexample: the relation r")
                self.assertTrue(self.js("return arguments[0].scrollWidth > arguments[0].clientWidth", box))
                box.send_keys(Keys.ARROW_RIGHT)
                self.assertTrue(self.js("return document.activeElement === arguments[0]", box))
                self.wait(lambda: self.js("return arguments[0].scrollLeft > 0", box), "the table to scroll")
                # The chase's keys are the box's own there.
                box.send_keys(Keys.END)
                box.send_keys(Keys.ARROW_LEFT)
                self.assertEqual(self.js("return document.getElementById('position').textContent"),
                                 position)
