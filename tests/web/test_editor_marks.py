"""The editor's marks and aids: the fault and the warnings at their lines
(the band, the underline, the gutter's marker, the message and hints on
hover, on a tap and from the keyboard), the input format highlighted, names
completed in dependency lines, search, the Undo and Redo buttons, and a
rewriting of the text as an undo step of its own."""

import json
import os
import tempfile
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from page_driver import EDITOR_VIEW, SIZES, PageTest, explain, lossless_verdict

# Line 5 has no arrow (a fault); nothing of the schemas is unused.
FAULTY = "A,B\nB,C\n\nA->B\nB C\n"
# Line 6 is after the empty line that ends the dependencies: a warning there.
WARNED = "A,B\nB,C\n\nA->B\n\nB->C\n"


def explained(text):
    """lossless-explain's JSON and its fault or warnings for this text."""
    with tempfile.NamedTemporaryFile("wb", suffix=".txt", delete=False) as f:
        f.write(text.encode())
    try:
        run = explain(f.name, "--format", "json")
    finally:
        os.remove(f.name)
    return json.loads(run.stdout)


class EditorMarks(PageTest):
    """The notes at their lines, the highlighting, completion, undo."""

    def note_texts(self, selector):
        """The text of each element the selector finds, in order."""
        return self.js("return Array.from(document.querySelectorAll(arguments[0]))"
                       ".map(e => e.textContent)", selector)

    def line_of(self, selector):
        """The line (from 1) of each element of the editor's text the
        selector finds."""
        return self.js(EDITOR_VIEW + "return Array.from(document.querySelectorAll(arguments[0]))"
                       ".map(e => view.state.doc.lineAt(view.posAtDOM(e)).number)", selector)

    def expected_notes(self, text):
        """[(line, "Line N: ..." with the words of lossless-explain, hints)]."""
        json_ = explained(text)
        notes = [(w["line"], f"Line {w['line']}: warning: {w['message']}", w.get("hints", []))
                 for w in json_.get("warnings", [])]
        fault = json_.get("fault")
        if fault:
            notes.append((fault["line"], f"Line {fault['line']}: {fault['message']}",
                          fault.get("hints", [])))
        return notes

    def test_each_note_is_at_its_line_with_its_message(self):
        for size in SIZES:
            with self.at_size(size):
                for text, kind in [(FAULTY, "error"), (WARNED, "warning")]:
                    with self.subTest(kind=kind):
                        self.set_input(text)
                        self.settled()
                        notes = self.expected_notes(text)
                        self.assertEqual(len(notes), 1)
                        line, message, hints = notes[0]
                        band = "fault" if kind == "error" else "warning"
                        self.assertEqual(self.marked_lines(band), [line])
                        # The underline and the gutter's marker, at that line.
                        self.assertEqual(self.line_of(f"#editor .cm-lintRange-{kind}"), [line])
                        marker, line_top, line_bottom = self.js(
                            EDITOR_VIEW + "const m = document.querySelector("
                            "'#editor .cm-lint-marker-' + arguments[0]).getBoundingClientRect();"
                            "const l = view.coordsAtPos(view.state.doc.line(arguments[1]).from);"
                            "return [(m.top + m.bottom) / 2, l.top, l.bottom]", kind, line)
                        self.assertTrue(line_top < marker < line_bottom, (line_top, marker, line_bottom))
                        # A tap (a click) on the line shows its note below it.
                        self.click_line(line)
                        self.wait(lambda: self.note_texts("#editor .cm-note-tooltip p") == [message],
                                  "the note of the line tapped")
                        self.assertEqual(self.note_texts("#editor .cm-note-tooltip li"), hints)
                        # Typing hides it.
                        self.editor().send_keys("x")
                        self.wait(lambda: not self.note_texts("#editor .cm-note-tooltip"),
                                  "the note gone")

    def test_a_note_shows_on_hover(self):
        self.open()
        self.set_input(FAULTY)
        self.settled()
        line, message, hints = self.expected_notes(FAULTY)[0]
        underline = self.driver.find_element(By.CSS_SELECTOR, "#editor .cm-lintRange-error")
        ActionChains(self.driver).move_to_element(underline).perform()
        self.wait(lambda: self.note_texts("#editor .cm-tooltip-lint .cm-line-note p") == [message],
                  "the note on hover")
        self.assertEqual(self.note_texts("#editor .cm-tooltip-lint .cm-line-note li"), hints)

    def test_the_notes_are_reached_from_the_keyboard(self):
        text = "A,B\nB,C\n\nA->B\nB C\nB->D\n"
        self.open()
        self.set_input(text)
        self.settled()
        notes = self.expected_notes(text)
        self.assertGreater(len(notes), 0)
        line, message, _ = notes[0]
        self.select_in_editor(0)
        # F8: to the next note, which shows.
        self.editor().send_keys(Keys.F8)
        self.wait(lambda: self.note_texts("#editor .cm-note-tooltip p") == [message],
                  "the note at the cursor")
        self.assertEqual(self.js(EDITOR_VIEW + "return view.state.doc.lineAt("
                                 "view.state.selection.main.head).number"), line)
        # The arrows bring the cursor to a line and its note.
        self.select_in_editor(0)
        self.editor().send_keys(Keys.ARROW_DOWN * (line - 1))
        self.wait(lambda: self.note_texts("#editor .cm-note-tooltip p") == [message],
                  "the note of the line reached by the arrows")
        # Ctrl+Shift+M: the list of every note, focused.
        self.editor().send_keys(Keys.CONTROL, Keys.SHIFT, "m")
        self.wait(lambda: self.note_texts("#editor .cm-panel-lint li .cm-line-note p") ==
                  [m for _, m, _ in sorted(notes)], "the list of the notes")
        self.assertTrue(self.js("return document.activeElement.closest('.cm-panel-lint') !== null"))
        self.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
        self.wait(lambda: not self.note_texts("#editor .cm-panel-lint"), "the list closed")

    def test_the_notes_follow_each_computation(self):
        self.open()
        self.set_input(FAULTY)
        self.settled()
        self.assertEqual(self.fault_line_marked(), 5)
        self.set_input(WARNED)
        self.settled()
        self.assertIsNone(self.fault_line_marked())
        self.assertEqual(self.marked_lines("fault"), [])
        self.assertEqual(self.line_of("#editor .cm-lintRange-error"), [])
        self.assertEqual(self.line_of("#editor .cm-lintRange-warning"), [6])
        self.set_input("A,B\nB,C\n\nA->B\n")
        self.settled()
        self.assertEqual(self.marked_lines("warning"), [])
        self.assertEqual(self.js("return document.querySelectorAll('#editor .cm-lint-marker').length"), 0)

    def test_the_input_format_is_highlighted(self):
        # Line 4 names Z, which no schema has; line 6 is after the
        # dependencies' end, not read.
        text = "A,B\nB,C\n\nA->B,Z\n\nrest\n"
        expected = {
            "cm-schema-line": [1, 2], "cm-section-break": [3], "cm-dependency-line": [4],
            "cm-unread-line": [5, 6, 7],
        }
        for size in SIZES:
            with self.at_size(size):
                self.set_input(text)
                self.settled()
                for kind, lines in expected.items():
                    with self.subTest(kind=kind):
                        self.assertEqual(self.line_of(f"#editor .cm-line.{kind}"), lines)
                self.assertEqual(self.note_texts("#editor .tok-arrow"), ["->"])
                self.assertEqual(self.note_texts("#editor .tok-unknown"), ["Z"])
                self.assertEqual(self.note_texts("#editor .cm-dependency-line .tok-name"), ["A", "B"])
                self.assertEqual(self.note_texts("#editor .cm-schema-line .tok-name"),
                                 ["A", "B", "B", "C"])
                colour = ("return getComputedStyle(document.querySelector(arguments[0])).color")
                self.assertNotEqual(self.js(colour, "#editor .tok-unknown"),
                                    self.js(colour, "#editor .cm-dependency-line .tok-name"))
                self.assertNotEqual(self.js(colour, "#editor .tok-arrow"),
                                    self.js(colour, "#editor .cm-dependency-line .tok-name"))
                # A name given by a new schema line is known from then on.
                self.select_in_editor(len("A,B\nB,C"))
                before = self.request()
                self.editor().send_keys("\nZ")
                self.settled(before)
                self.assertEqual(self.note_texts("#editor .tok-unknown"), [])

    def test_the_sections_follow_each_edit(self):
        """Edits that move where the runs of lines start and end, each by
        keys at a place in the text; after each, every line's kind is that
        of the text read afresh."""

        def kinds(text):
            # Runs of empty and non-empty lines by turns, from an empty one
            # (of no line, maybe): lead, schemas, break, dependencies, then
            # lines not read.
            names = ["lead", "cm-schema-line", "cm-section-break", "cm-dependency-line"]
            run, found = 0, []
            for line in text.split("\n"):
                while (run % 2 == 0) != (line == ""):
                    run += 1
                found.append(names[run] if run < len(names) else "cm-unread-line")
            return found

        start = "A,B\nB,C\n\nA->B\nB->C\n\nB->A\n"
        # (what, offset to put the cursor at, keys)
        steps = [
            ("Enter at the end of the dependencies", len("A,B\nB,C\n\nA->B\nB->C"), [Keys.ENTER]),
            ("the empty line taken back", None, [Keys.BACKSPACE]),
            ("the empty line after them deleted", len("A,B\nB,C\n\nA->B\nB->C\n"), [Keys.DELETE]),
            ("an empty line among them", len("A,B\nB,C\n\nA->B"), [Keys.ENTER]),
            ("the first dependency emptied", len("A,B\nB,C\n\n"),
             [Keys.SHIFT + Keys.END, Keys.DELETE]),
            ("a dependency typed again", None, ["A->C"]),
            ("a line typed after the dependencies", None,
             [Keys.CONTROL + Keys.END, Keys.ENTER, Keys.ENTER, "C->A"]),
            ("the schemas' empty line deleted", len("A,B\nB,C"), [Keys.DELETE]),
        ]
        self.open()
        self.set_input(start)
        self.settled()
        for what, offset, keys in steps:
            with self.subTest(step=what):
                if offset is not None:
                    self.select_in_editor(offset)
                before = self.request()
                for key in keys:
                    self.editor().send_keys(key)
                self.settled(before)
                text = self.editor_text()
                drawn = self.js(EDITOR_VIEW + "return Array.from(document.querySelectorAll("
                                "'#editor .cm-line')).map(e => ['cm-schema-line', 'cm-section-break',"
                                " 'cm-dependency-line', 'cm-unread-line'].find(k => e.classList"
                                ".contains(k)) || 'lead')")
                self.assertEqual(drawn, kinds(text), text)

    def completions(self):
        return self.note_texts("#editor .cm-tooltip-autocomplete li .cm-completionLabel")

    def offered(self, names):
        """Waits for these names to be offered, and for the editor to take
        a key as a choice (not before 75 ms: a key meant for the text,
        typed as the list appears, is not taken as one)."""
        self.wait(lambda: self.completions() == names, f"{names} offered")
        time.sleep(0.15)

    def test_names_complete_in_dependency_lines(self):
        text = "Name,Dept\nDept,Floor\n\n"
        for size in SIZES:
            with self.at_size(size):
                for key in [Keys.TAB, Keys.ENTER]:
                    with self.subTest(key="Tab" if key == Keys.TAB else "Enter"):
                        self.set_input(text)
                        self.settled()
                        self.select_in_editor(len(text))
                        self.editor().send_keys("Fl")
                        self.offered(["Floor"])
                        self.editor().send_keys(key)
                        self.editor().send_keys("->N")
                        self.offered(["Name"])
                        before = self.request()
                        self.editor().send_keys(key)
                        self.settled(before)
                        self.assertEqual(self.editor_text(), text + "Floor->Name")
                        self.assertEqual(self.verdict(), lossless_verdict((text + "Floor->Name").encode()))
                        # After a comma, the next name.
                        self.editor().send_keys(",D")
                        self.offered(["Dept"])
                        self.editor().send_keys(Keys.ESCAPE)
                # No completion in a schema line.
                self.select_in_editor(len("Name,Dept"))
                self.editor().send_keys(",Fl")
                self.next_frame()
                self.assertEqual(self.completions(), [])

    def test_search_finds_the_text_asked_for(self):
        text = "Name,Dept\nDept,Floor\n\nDept->Floor\n"
        for size in SIZES:
            with self.at_size(size):
                self.set_input(text)
                self.settled()
                self.select_in_editor(0)
                self.editor().send_keys(Keys.CONTROL, "f")
                self.wait(lambda: self.js("return document.activeElement.matches("
                                          "'#editor .cm-search input[name=search]')"),
                          "the search field")
                found = []
                for _ in range(3):
                    self.driver.switch_to.active_element.send_keys(
                        "Floor" if not found else "", Keys.ENTER)
                    found.append(self.js(EDITOR_VIEW + "const r = view.state.selection.main;"
                                         "return [r.from, view.state.doc.sliceString(r.from, r.to)]"))
                # Each Enter the next "Floor", and round again to the first.
                first, second = text.index("Floor"), text.index("Floor", text.index("Floor") + 1)
                self.assertEqual(found, [[first, "Floor"], [second, "Floor"], [first, "Floor"]])
                self.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
                self.wait(lambda: self.js("return document.activeElement.id") == "input",
                          "the focus back in the editor")

    def test_the_undo_and_redo_buttons(self):
        for size in SIZES:
            with self.at_size(size):
                self.settled()
                original = self.editor_text()
                undo = self.driver.find_element(By.ID, "undo")
                redo = self.driver.find_element(By.ID, "redo")
                # A loaded example has nothing to undo.
                self.assertFalse(undo.is_enabled())
                self.assertFalse(redo.is_enabled())
                self.select_in_editor(len(original))
                before = self.request()
                self.editor().send_keys("X,Y")
                self.settled(before)
                self.assertTrue(undo.is_enabled())
                before = self.request()
                undo.click()
                self.settled(before)
                self.assertEqual(self.editor_text(), original)
                self.assertFalse(undo.is_enabled())
                self.assertTrue(redo.is_enabled())
                before = self.request()
                redo.click()
                self.settled(before)
                self.assertEqual(self.editor_text(), original + "X,Y")
                self.assertFalse(redo.is_enabled())
                # The editor keeps the focus: a phone's keyboard stays up.
                self.assertEqual(self.js("return document.activeElement.id"), "input")

    def test_normalizing_is_an_undo_step_of_its_own(self):
        text = "A,B,C,D\n\nA->B\n"
        for size in SIZES:
            with self.at_size(size):
                self.set_input(text)
                self.settled()
                self.select_in_editor(len(text))
                # Keys typed, then Normalize at once: two undo steps.
                self.editor().send_keys("B->C")
                before = self.request()
                self.driver.find_element(By.ID, "normalize-3nf").click()
                self.settled(before)
                self.assertNotEqual(self.editor_text(), text + "B->C")
                undo = self.driver.find_element(By.ID, "undo")
                for expected in [text + "B->C", text]:
                    before = self.request()
                    if size == "phone":
                        undo.click()
                    else:
                        self.editor().send_keys(Keys.CONTROL, "z")
                    self.settled(before)
                    self.assertEqual(self.editor_text(), expected)
