"""The web page's layout at desktop size and on a phone, every control reached
by keyboard; and the pictures of the page its guide shows."""

import os

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import page_driver
from page_driver import PHONE, SIZES, PageTest, base64url
from test_reading import SLIPS


class Layout(PageTest):
    """Widths, labels, the keyboard; the screenshots."""

    def test_on_a_phone_nothing_widens_the_page(self):
        wide_lossy = "A,B,C,D,E,F,G,H,I,J,K\nK,L\n\nL->K\n"
        wide_written = "A,B,C,D,E,F,G,H,I,J,K\nA,L\n\nA->L\n"
        wide_names = ("Employee_number,Employee_name,Department_name,Department_floor\n"
                      "Employee_number,Employee_name,Department_name\n"
                      "Department_name,Department_floor\n\n"
                      "Department_name->Department_floor\n")
        for size in SIZES:
            with self.at_size(size):
                if size == "phone":
                    self.assertEqual(self.page_width()[1], PHONE["width"])
                inputs = [(title, None) for title in self.examples()] + \
                    [("wide, lossy", wide_lossy), ("long names", wide_names)]
                for what, text in inputs:
                    if text is None:
                        self.choose_example(what)
                    else:
                        self.set_input(text)
                    self.settled()
                    self.press(Keys.END)
                    width, window = self.page_width()
                    self.assertLessEqual(width, window, what)
                # The rows of the tableau: R0, ... with the schemas above on a
                # phone, the schema itself at desktop size.
                labels = self.js("return Array.from(document.querySelectorAll('#tableau tbody th'))"
                                 ".map(th => th.innerText)")
                above = self.js("return document.getElementById('row-schemas').innerText")
                if size == "phone":
                    self.assertEqual(labels, ["R0", "R1", "R2"])
                    self.assertTrue(above.startswith(
                        "R0 = Department_floor,Department_name,Employee_name,Employee_number; R1 = "),
                        above)
                else:
                    self.assertEqual(labels[1], "1: Department_name,Employee_name,Employee_number")
                    self.assertFalse(self.js("return document.getElementById('row-schemas')"
                                             ".getClientRects().length > 0"))
                # The written cell is in sight within the tableau's box.
                self.set_input(wide_written)
                self.settled()
                self.press(Keys.HOME)
                self.press(Keys.ARROW_RIGHT)
                column = int(self.step_info()["column"])
                self.assertEqual(column, 11)  # L, at the right end
                inside = self.js(
                    "const box = document.querySelector('.table-wrap').getBoundingClientRect();"
                    "const cell = document.querySelector('#tableau td.written').getBoundingClientRect();"
                    "return cell.left >= box.left && cell.right <= box.right + 0.5")
                self.assertTrue(inside)
                help_shown = self.js("return document.getElementById('keyboard-help')"
                                     ".getClientRects().length > 0")
                self.assertEqual(help_shown, size == "desktop")

    def test_keyboard_alone_reaches_every_control(self):
        self.open()
        self.choose_example("A to E in five schemas: lossless")
        self.settled()
        self.press(Keys.HOME)
        self.press(Keys.ARROW_RIGHT)  # every step button enabled
        body = self.driver.find_element(By.TAG_NAME, "body")
        body.click()
        reached = set()
        for _ in range(40):
            self.driver.switch_to.active_element.send_keys(Keys.TAB)
            reached.add(self.js("return document.activeElement.id || "
                                "document.activeElement.className"))
        for control in ["example", "open-file", "input", "download", "share", "first",
                        "back", "forward", "last", "pass-select", "table-wrap"]:
            self.assertIn(control, reached)

    def test_screenshot(self):
        """Not a check: pictures of the page for the guide, at desktop size
        (--screenshot) and as a phone (the same name ending in -phone); and
        of a slip's warnings beside the verdict (the name ending in
        -warnings, and -warnings-phone)."""
        if not page_driver.options.screenshot:
            self.skipTest("no --screenshot")
        base, extension = os.path.splitext(page_driver.options.screenshot)
        for size in SIZES:
            if size == "desktop":
                self.driver.set_window_size(1280, 1400)
            try:
                with self.at_size(size):
                    self.choose_example("A to E in five schemas: lossless")
                    self.settled()
                    for _ in range(4):
                        self.press(Keys.ARROW_RIGHT)
                    self.js("document.activeElement.blur()")
                    if size == "phone":
                        self.js("document.getElementById('chase-section').scrollIntoView()")
                        self.driver.save_screenshot(base + "-phone" + extension)
                    else:
                        self.driver.save_screenshot(page_driver.options.screenshot)
            finally:
                self.driver.set_window_size(1280, 1000)
        for size in SIZES:
            if size == "desktop":
                self.driver.set_window_size(1280, 900)
            try:
                with self.at_size(size):
                    # Opened from a link, as a file would be: no example is edited.
                    self.open(self.url + "#input=" +
                              base64url(SLIPS["the relation line copied first"].encode()))
                    self.settled()
                    self.js("document.activeElement.blur()")
                    suffix = "-warnings" + ("-phone" if size == "phone" else "")
                    if size == "phone":
                        self.js("document.getElementById('result-section').scrollIntoView()")
                    self.driver.save_screenshot(base + suffix + extension)
            finally:
                self.driver.set_window_size(1280, 1000)
