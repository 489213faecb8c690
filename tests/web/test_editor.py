"""The web page's editor: its lines are those lossless reads, the line
numbers beside them; a lone CR shown as ␍ and written back as a CR, a ␍
written by the user kept as one; a long input edited, pasted into, undone
and redone where the keys go."""

import base64
import os
import random
import subprocess
import tempfile

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import page_driver
from page_driver import EDITOR_VIEW, SIZES, PageTest, base64url, lossless_verdict, run_lossless

SYMBOL_FOR_CR = "\u240d"  # ␍, as the editor shows a lone CR
SYMBOL = SYMBOL_FOR_CR.encode()
# Names that hold ␍ (written so) beside names that hold a lone CR: both show
# as X␍Y. Not lossless: the schemas share no attribute.
BOTH = b"X" + SYMBOL + b"Y,B\nX\rY,C\n\nX" + SYMBOL + b"Y->B\n"


class Editor(PageTest):
    """The editor, short and long inputs."""

    def test_the_editor_lines_are_the_lines_lossless_reads(self):
        # A lone CR ends no line: line 2 names "\rC" and B, and the fault is
        # at line 5.
        data = b"A,B\n\rC,B\n\nA->B\nB C\n"
        self.open(self.url + "#input=" + base64url(data))
        self.assertIsNone(self.verdict())
        self.assertTrue(self.fault().startswith("Line 5: "), self.fault())
        self.assertEqual(self.js(EDITOR_VIEW + "return view.state.doc.lines"), len(data.split(b"\n")))
        self.assertEqual(self.lines_in_sight(), list(range(1, len(data.split(b"\n")) + 1)))
        # The CR drawn as ␍, in its line.
        self.assertEqual(self.js("return Array.from(document.querySelectorAll('#editor .cm-lone-cr'))"
                                 ".map(e => [e.textContent, e.closest('.cm-line').textContent])"),
                         [[SYMBOL_FOR_CR, SYMBOL_FOR_CR + "C,B"]])
        self.driver.find_element(By.ID, "show-fault-line").click()
        self.assertEqual(self.editor_selection(), "B C")
        # Edited, the input keeps its CR.
        before = self.request()
        self.js(EDITOR_VIEW + "const at = view.state.doc.toString().indexOf('B C\\n');"
                "view.dispatch({changes: {from: at, to: at + 4}});")
        self.settled(before)
        self.assertEqual(self.verdict(), lossless_verdict(b"A,B\n\rC,B\n\nA->B\n"))
        self.assertEqual(self.download(), run_lossless(b"A,B\n\rC,B\n\nA->B\n")[0])

    def test_the_line_numbers_are_beside_their_lines(self):
        lines = 3000
        for size in SIZES:
            with self.at_size(size):
                self.set_input("".join(f"A{i},B\n" for i in range(lines - 1)))
                self.settled()
                for top in [1, 1234, lines - 5]:
                    with self.subTest(top=top):
                        self.scroll_editor_to(top)
                        numbers = self.lines_in_sight()
                        self.assertIn(top, numbers)
                        self.assertEqual(numbers, list(range(numbers[0], numbers[0] + len(numbers))))
                        self.assertLessEqual(numbers[-1], lines)
                        # Each number level with its line, and the line's text
                        # the text's line.
                        drawn = self.js(
                            EDITOR_VIEW + "const numbers = Array.from(document.querySelectorAll("
                            "'#editor .cm-lineNumbers .cm-gutterElement'))"
                            ".filter(g => getComputedStyle(g).visibility !== 'hidden');"
                            "return Array.from(document.querySelectorAll('#editor .cm-line')).map(e => {"
                            " const n = view.state.doc.lineAt(view.posAtDOM(e)).number;"
                            " const g = numbers.find(g => Number(g.textContent) === n);"
                            " return [n, e.textContent, e.getBoundingClientRect().top,"
                            "  g ? g.getBoundingClientRect().top : null]; })")
                        self.assertTrue(any(n == top for n, _, _, _ in drawn))
                        for number, text, line_top, number_top in drawn:
                            if number not in numbers:
                                continue
                            self.assertEqual(text, f"A{number - 1},B" if number < lines else "")
                            self.assertIsNotNone(number_top, number)
                            self.assertAlmostEqual(line_top, number_top, delta=1)

    # ---- lone CRs drawn as ␍, and a ␍ written ----------------------------------
    def held_bytes(self):
        """The bytes of the page's input, as its share link carries them."""
        self.settled()
        self.driver.find_element(By.ID, "share").click()
        link = self.js("return document.getElementById('share-link').value")
        encoded = link.split("#input=", 1)[1].split("&", 1)[0]
        return base64.urlsafe_b64decode(encoded + "=" * (-len(encoded) % 4))

    def keys_at(self, offset, *keys, paste=None):
        """Puts the editor's cursor at `offset` of its value (where it is,
        None) and types `keys` or pastes `paste`; returns once the page has
        its answer."""
        before = self.request()
        if offset is not None:
            self.select_in_editor(offset)
        if paste is None:
            self.editor().send_keys(*keys)
        else:
            self.paste(paste)
        self.settled(before)

    def assert_holds(self, data):
        self.assertEqual(self.held_bytes(), data)
        self.assertEqual(self.verdict(), lossless_verdict(data))

    def test_an_edit_keeps_a_written_symbol_for_cr_and_a_lone_cr_as_they_were(self):
        # Enter at the end of the last line adds a line end and changes
        # nothing else: the verdict stays.
        cases = {
            "␍ and a lone CR in names": (BOTH, b"\n"),
            "the same with CR LF line ends": (BOTH.replace(b"\n", b"\r\n"), b"\r\n"),
            # Line 2's last name is C and a CR (lossless drops one CR before
            # an LF), so that A->C names no attribute.
            "a lone CR ending a line": (b"A,B\nA,C\r\r\n\nA->C\n", b"\n"),
        }
        for what, (data, line_end) in cases.items():
            for how in ["link", "file"]:
                with self.subTest(input=what, loaded_from=how):
                    if how == "link":
                        self.open(self.url + "#input=" + base64url(data))
                    else:
                        self.open()
                        with tempfile.NamedTemporaryFile("wb", suffix=".txt", delete=False) as f:
                            f.write(data)
                        self.addCleanup(os.remove, f.name)
                        self.load_file(f.name)
                    self.assert_holds(data)
                    loaded_verdict = self.verdict()
                    value = self.editor_text()
                    self.assertEqual(value, data.decode().replace("\r\n", "\n"))
                    self.assertEqual(self.js("return document.querySelectorAll('#editor .cm-lone-cr')"
                                             ".length"), value.count("\r"))
                    self.keys_at(len(value), Keys.ENTER)
                    self.assert_holds(data + line_end)
                    self.assertEqual(self.verdict(), loaded_verdict)

    def test_a_symbol_for_cr_typed_or_pasted_is_that_character(self):
        data = b"X\rY,B\nX\rY,C\n\n"
        # As a CR, X␍Y would be the schemas' common name: lossless.
        dependency = "X" + SYMBOL_FOR_CR + "Y->B"
        for how in ["typed", "pasted"]:
            with self.subTest(how=how):
                self.open(self.url + "#input=" + base64url(data))
                self.settled()
                if how == "typed":
                    self.keys_at(len(data), dependency)
                else:
                    self.keys_at(len(data), paste=dependency)
                self.assert_holds(data + dependency.encode())

    def test_undo_puts_a_lone_cr_back_as_a_cr(self):
        # Line 1's ␍ was written, line 2's is a lone CR: each deleted and then
        # undone is what it was. The text as loaded holds the loaded bytes;
        # Enter after it shows that the CRs are the same.
        line_2 = BOTH.index(b"\r")
        without_cr = BOTH.replace(b"\r", b"")
        neither = without_cr.replace(SYMBOL, b"", 1)
        offset_2 = len(BOTH[:line_2 + 1].decode())  # after line 2's ␍
        steps = [
            ("line 2's ␍ deleted", (offset_2, Keys.BACKSPACE), without_cr),
            ("line 1's ␍ deleted", (2, Keys.BACKSPACE), neither),
            ("undo", (None, Keys.CONTROL, "z"), without_cr),
            ("undo again", (None, Keys.CONTROL, "z"), BOTH),
            ("redo", (None, Keys.CONTROL, Keys.SHIFT, "z"), without_cr),
            ("undo once more", (None, Keys.CONTROL, "z"), BOTH),
            ("Enter at the end", (len(BOTH.decode()), Keys.ENTER), BOTH + b"\n"),
        ]
        self.open(self.url + "#input=" + base64url(BOTH))
        self.settled()
        for what, (offset, *keys), expected in steps:
            with self.subTest(step=what):
                self.keys_at(offset, *keys)
                self.assert_holds(expected)

    def test_a_rewritten_input_keeps_its_crs_and_undo_brings_them_back(self):
        # Normalizing puts the module's output in the editor: its lone CRs
        # stay CRs, its ␍ stays one; undo brings back the text as loaded.
        with tempfile.NamedTemporaryFile("wb", suffix=".txt") as f:
            f.write(BOTH)
            f.flush()
            normalized = subprocess.run(
                [os.path.join(page_driver.options.tools, "lossless-normalize"), "--to", "bcnf", f.name],
                capture_output=True, check=True).stdout
        self.assertIn(b"\r", normalized)
        self.assertIn(SYMBOL, normalized)
        self.open(self.url + "#input=" + base64url(BOTH))
        self.settled()
        before = self.request()
        self.driver.find_element(By.ID, "normalize-bcnf").click()
        self.settled(before)
        self.assert_holds(normalized)
        self.keys_at(None, Keys.CONTROL, "z")
        self.assert_holds(BOTH)
        self.keys_at(len(BOTH.decode()), Keys.ENTER)
        self.assert_holds(BOTH + b"\n")

    def test_a_long_input_keeps_its_lone_crs_far_from_the_view(self):
        # 2,103 lines; line 1's ␍ is a lone CR, the others were written.
        # Without line 1's CR, X\rY names no schema's attribute.
        data = b"X\rY,B\n" + (b"X" + SYMBOL + b"Y,C\n") * 2100 + b"\nX\rY->B\n"
        self.open(self.url + "#input=" + base64url(data))
        self.assert_holds(data)
        editor = self.editor()
        editor.click()
        # Each step: the keys pressed together, one chord after another.
        steps = [
            ("Enter at the end", [(Keys.CONTROL, Keys.END), (Keys.ENTER,)], data + b"\n"),
            ("line 1's ␍ deleted", [(Keys.CONTROL, Keys.HOME), (Keys.ARROW_RIGHT, Keys.DELETE)],
             data.replace(b"\r", b"", 1) + b"\n"),
            ("undo, the view at the end", [(Keys.CONTROL, Keys.END), (Keys.CONTROL, "z")],
             data + b"\n"),
            ("undo again", [(Keys.CONTROL, "z")], data),
        ]
        for what, chords, expected in steps:
            with self.subTest(step=what):
                before = self.request()
                for chord in chords:
                    editor.send_keys(*chord)
                self.settled(before)
                self.assert_holds(expected)

    # ---- a long input in the editor ------------------------------------------
    def test_a_long_input_is_edited_where_the_keys_go(self):
        original = self.long_input()

        def inserted(text, line, what):
            lines = text.split("\n")
            return "\n".join(lines[:line - 1] + [what + lines[line - 1]] + lines[line:])

        for size in SIZES:
            with self.at_size(size):
                self.set_input(original)
                self.assertEqual(self.verdict(), "false")
                # The editor draws the lines about those in sight only.
                self.assertLess(self.js("return document.querySelectorAll('#editor .cm-line').length"),
                                500)
                editor = self.editor()

                def select_lines_with_keys():
                    self.scroll_editor_to(95)
                    self.click_line(100)
                    editor.send_keys(Keys.SHIFT + Keys.ARROW_DOWN * 600)
                    # Whole, though the view moved far past where it started.
                    self.assertEqual(self.editor_selection(),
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
                        # The scroll bar is the whole text's: 20 pixels a line.
                        height, box = self.js(EDITOR_VIEW + "const s = view.scrollDOM;"
                                              "return [s.scrollHeight, s.clientHeight]")
                        self.assertAlmostEqual(height, max(box, (expected.count("\n") + 1) * 20 + 16),
                                               delta=30)

    def test_random_edits_of_a_long_input_match_a_model_of_them(self):
        """Edits at random places of a long input, each where the view was
        scrolled just before (the editor draws other lines each time), with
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
                editor = self.editor()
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
        self.editor().send_keys(Keys.CONTROL, "v")

    def test_a_paste_goes_where_the_cursor_is_and_undo_takes_it_back(self):
        original = self.long_input()
        lines = original.split("\n")
        for size in SIZES:
            with self.at_size(size):
                self.set_input(original)
                self.assertEqual(self.verdict(), "false")
                editor = self.editor()
                # Many lines over three lines selected, then a few, their CR
                # LF line ends made LF.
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

    def test_an_edit_of_many_lines_is_one_undo_step(self):
        # 1,900 lines, 300 more pasted at the end in one edit.
        short = "A,B\nB,C\n\n" + "A->B\n" * 1897
        added = "B->C\n" * 300
        self.open()
        self.set_input(short)
        self.assertEqual(self.verdict(), "false")
        editor = self.editor()
        editor.click()
        editor.send_keys(Keys.CONTROL, Keys.END)
        before = self.request()
        self.paste(added)
        self.settled(before)
        self.assertEqual(self.verdict(), "true")
        self.assertEqual(self.download(), run_lossless((short + added).encode())[0])
        self.assertIn((short + added).count("\n") + 1, self.lines_in_sight())
        before = self.request()
        editor.send_keys(Keys.CONTROL, "z")
        self.settled(before)
        self.assertEqual(self.verdict(), "false")
        self.assertEqual(self.download(), run_lossless(short.encode())[0])
