"""Opening an input in the web page: the bundled examples and their menu,
a file opened or dropped; the output file it downloads."""

import glob
import os

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from page_driver import CASES, EXAMPLES, SIZES, PageTest, lossless_verdict, run_lossless


class Input(PageTest):
    """The examples, files and the output file."""

    def test_bundled_examples_show_the_verdict_of_lossless(self):
        self.open()
        titles = self.examples()
        self.assertGreaterEqual(len(titles), 5)
        for title in titles:
            with self.subTest(example=title):
                self.choose_example(title)
                expected = lossless_verdict(self.example_bytes(title))
                self.assertIsNotNone(expected)
                self.assertEqual(self.verdict(), expected)
                self.assertEqual(self.fault(), "")

    def test_examples_are_the_files_in_examples(self):
        self.open()
        contents = sorted(self.example_bytes(title) for title in self.examples())
        files = []
        for name in ["lossless.txt", "not_lossless.txt", "never_settles.txt",
                     "textbook_lossless.txt", "textbook_lossy.txt"]:
            with open(os.path.join(EXAMPLES, name), "rb") as f:
                files.append(f.read())
        self.assertEqual(contents, sorted(files))

    def test_a_file_dropped_on_the_editor_is_opened(self):
        self.open()
        self.assertEqual(self.verdict(), "true")
        before = self.request()
        data = b"Name,Dept\r\nName,Floor\r\n\r\nDept->Floor\r\n"
        self.js("const data = new Uint8Array(arguments[0]);"
                "const files = new DataTransfer();"
                "files.items.add(new File([data], 'dropped.txt'));"
                "document.getElementById('input').dispatchEvent(new DragEvent('drop',"
                " {dataTransfer: files, bubbles: true, cancelable: true}));", list(data))
        self.settled(before)
        self.assertEqual(self.verdict(), "false")
        self.assertEqual(self.editor_text(), data.decode().replace("\r\n", "\n"))
        self.assertEqual(self.download(), run_lossless(data)[0])

    def test_example_menu_shows_an_edited_text_and_plain_titles(self):
        self.open()
        for title in self.examples():
            self.assertNotIn("README", title)
            self.assertNotIn("(", title)
        selected = "return document.getElementById('example').selectedOptions[0].textContent"
        edited = "return document.getElementById('example').dataset.edited || null"
        for size in SIZES:
            with self.at_size(size):
                title = "Employees and departments: lossless"
                self.choose_example(title)
                self.settled()
                self.assertEqual(self.js(selected), title)
                self.assertIsNone(self.js(edited))
                editor = self.driver.find_element(By.ID, "input")
                editor.send_keys(Keys.CONTROL, Keys.END)
                editor.send_keys("X")
                self.settled()
                self.assertEqual(self.js(selected), "Edited: " + title)
                self.assertEqual(self.js(edited), "true")
                editor.send_keys(Keys.BACKSPACE)  # the example's text again
                self.settled()
                self.assertEqual(self.js(selected), title)
                self.assertIsNone(self.js(edited))
                editor.send_keys("\n")
                self.choose_example("Passes that go round in circles")
                self.settled()
                self.assertEqual(self.examples()[0], title)
                self.assertIsNone(self.js(edited))
                # A file replaces the example.
                self.load_file(os.path.join(EXAMPLES, "lossless.txt"))
                self.assertEqual(self.js("return document.getElementById('example').value"), "")

    def test_downloaded_output_file_is_what_lossless_writes(self):
        self.open()
        checked = 0
        for folder in sorted(glob.glob(os.path.join(CASES, "*"))):
            input_path = os.path.join(folder, "input.txt")
            expected_path = os.path.join(folder, "expected.txt")
            if not (os.path.exists(input_path) and os.path.exists(expected_path)) or \
                    os.path.exists(os.path.join(folder, "args")):
                continue
            with self.subTest(case=os.path.basename(folder)):
                self.load_file(input_path)
                with open(expected_path, "rb") as f:
                    self.assertEqual(self.download(), f.read())
                checked += 1
        self.assertGreaterEqual(checked, 20)
