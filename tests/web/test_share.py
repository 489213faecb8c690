"""The web page's share links: the input's bytes and the declared R in the
link and back, a bad link or an input too long for one said so."""

import base64
import json
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from page_driver import PageTest, base64url, explain_text, lossless_verdict, run_lossless


class Share(PageTest):
    """Share links."""

    def test_share_link_round_trips(self):
        cases = {
            "non-ASCII names": "Név,Osztály\nOsztály,Emelet\n\nOsztály->Emelet\n".encode(),
            "CR LF": b"Name,Dept\r\nName,Floor\r\n\r\nDept->Floor\r\n",
            "an empty name": b",B\nB,C\n\n->C\n",
            "all three": "Ár,\r\n,Öt\r\n\r\n->Öt\r\n".encode(),
        }
        for what, data in cases.items():
            with self.subTest(input=what):
                link = self.url + "#input=" + base64url(data)
                self.open(link)
                self.assertEqual(self.verdict(), lossless_verdict(data))
                self.driver.find_element(By.ID, "share").click()
                made = self.js("return document.getElementById('share-link').value")
                self.assertEqual(made, link)
                # Padding is optional.
                padded = self.url + "#input=" + base64.urlsafe_b64encode(data).decode()
                self.open(padded)
                self.assertEqual(self.verdict(), lossless_verdict(data))
                self.driver.find_element(By.ID, "share").click()
                self.assertEqual(self.js("return document.getElementById('share-link').value"),
                                 link)
                self.assertEqual(self.download(), run_lossless(data)[0])

    def test_the_relation_r_round_trips_in_the_link(self):
        data = b"A,D\nA,B\nB,E\nC,D,E\nA,E\n\nA->C\nB->C\nC->D\nD,E->C\nC,E->A\n"
        field = "return document.getElementById('relation-input').value"
        for relation in ["A,B,C,D,E,F", "A,B,C,D,E,Év"]:
            with self.subTest(relation=relation):
                self.open(self.url + "#input=" + base64url(data))
                self.assertEqual(self.js(field), "")
                self.assertEqual(self.verdict(), lossless_verdict(data))
                before = self.request()
                self.driver.find_element(By.ID, "relation-input").send_keys(relation)
                self.settled(before)
                with_r = self.verdict()
                self.driver.find_element(By.ID, "share").click()
                link = self.js("return document.getElementById('share-link').value")
                self.assertEqual(link, self.url + "#input=" + base64url(data) +
                                 "&relation=" + base64url(relation.encode()))
                self.open(link)
                self.assertEqual(self.js(field), relation)
                self.assertEqual(self.verdict(), with_r)
                # R holds an attribute that no schema holds: the verdict is
                # lossless-explain's over R, no longer that of lossless.
                run, _ = explain_text(data.decode(), "--format", "json", "--relation", relation)
                self.assertEqual(with_r, "true" if json.loads(run.stdout)["lossless"] else "false")
                self.assertNotEqual(with_r, lossless_verdict(data))
        # A relation that is not base64url spoils the link.
        self.open(self.url + "#input=" + base64url(data) + "&relation=not*base64")
        self.assertIn("not valid base64url",
                      self.js("return document.getElementById('status').textContent"))
        self.assertEqual(self.editor_text(), "")

    def test_an_edited_input_keeps_its_cr_lf_line_ends(self):
        data = b"Name,Dept\r\nName,Floor\r\n\r\nDept->Floor\r\n"
        self.open(self.url + "#input=" + base64url(data))
        self.assertEqual(self.verdict(), "false")
        editor = self.driver.find_element(By.ID, "input")
        editor.click()
        editor.send_keys(Keys.CONTROL, Keys.END)
        editor.send_keys("Name->Dept")
        self.assertEqual(self.verdict(), "true")
        self.driver.find_element(By.ID, "share").click()
        link = self.js("return document.getElementById('share-link').value")
        self.assertEqual(link, self.url + "#input=" + base64url(data + b"Name->Dept"))

    def test_a_bad_share_link_says_so_and_loads_nothing(self):
        for text in ["not*base64", "QUJD=x", "A"]:
            with self.subTest(link=text):
                self.open(self.url + "#input=" + text)
                self.assertIn("not valid base64url",
                              self.js("return document.getElementById('status').textContent"))
                time.sleep(1)  # an example loaded now would answer within this
                self.assertIn("not valid base64url",
                              self.js("return document.getElementById('status').textContent"))
                self.assertEqual(self.editor_text(), "")
                self.assertIsNone(self.js("return document.body.dataset.request || null"))

    def test_an_input_too_long_for_a_link_says_so(self):
        self.open()
        self.set_input("A,B\n\n" + "A->B\n" * 10000)
        self.settled()
        self.driver.find_element(By.ID, "share").click()
        self.assertIn("too long for a link",
                      self.js("return document.getElementById('share-message').textContent"))
        self.assertEqual(self.js("return document.getElementById('share-link').value"), "")
