"""The browser session and the helpers every test of the web page shares:
one headless Chromium for all the test classes, the page opened afresh at
desktop size or as a phone, waits for its answers, its hooks (web/README.md)
read, and the native lossless and lossless-explain run on the same bytes.
test_page.py sets `options` from its command line and ends the session."""

import base64
import contextlib
import os
import shutil
import subprocess
import tempfile
import unittest
import urllib.parse

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CASES = os.path.join(ROOT, "tests", "e2e", "cases")
EXAMPLES = os.path.join(ROOT, "examples")
CHROME_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync",
                "--disable-dev-shm-usage", "--window-size=1280,1000"]
# Waits for the page are generous: a loaded machine is slow, not wrong.
WAIT_SECONDS = 30
# A phone: its width in CSS pixels, a touch screen and no mouse.
SIZES = ["desktop", "phone"]
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True}

options = None  # the parsed command line

# A script's start that finds the editor (CodeMirror's EditorView, through the
# bundle's lossless_editor) as `view`.
EDITOR_VIEW = ("const view = lossless_editor.EditorView.findFromDOM("
               "document.querySelector('#editor .cm-editor'));")


def start_chromium(download_folder):
    chrome = webdriver.ChromeOptions()
    for flag in CHROME_FLAGS:
        chrome.add_argument(flag)
    chrome.add_argument("--user-data-dir=" + tempfile.mkdtemp(prefix="lossless-web-"))
    chrome.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    chrome.add_experimental_option("prefs", {
        "download.default_directory": download_folder,
        "download.prompt_for_download": False,
    })
    chrome.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = webdriver.Chrome(
        service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
        options=chrome)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": download_folder})
    return driver


def base64url(data):
    return base64.urlsafe_b64encode(data).decode("ascii").rstrip("=")


def run_lossless(input_bytes):
    """The output file and status of the real lossless on these bytes."""
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "input.txt")
        target = os.path.join(folder, "output.txt")
        with open(source, "wb") as f:
            f.write(input_bytes)
        status = subprocess.run([os.path.join(options.tools, "lossless"), source, target],
                                capture_output=True, check=False).returncode
        with open(target, "rb") as f:
            return f.read(), status


def lossless_verdict(input_bytes):
    output, status = run_lossless(input_bytes)
    if status != 0:
        return None
    return "false" if output.endswith(b"nem vesztesegmentes-----------------\n") else "true"


def explain(path, *extra):
    return subprocess.run([os.path.join(options.tools, "lossless-explain"), *extra, path],
                          capture_output=True, check=False)


def explain_text(text, *extra):
    """lossless-explain on this text, saved as a file: its run, and the
    prefix its lines on standard error start with (`lossless-explain:
    FILE:`)."""
    with tempfile.NamedTemporaryFile("wb", suffix=".txt") as f:
        f.write(text.encode())
        f.flush()
        return explain(f.name, *extra), f"lossless-explain: {f.name}:"


session = None  # (driver, download folder) while Chromium runs


def shared_session():
    """Chromium, started for the first test class and kept for the others:
    starting it takes seconds."""
    global session
    if session is None:
        downloads = tempfile.mkdtemp(prefix="lossless-downloads-")
        session = (start_chromium(downloads), downloads)
    return session


def close_session():
    global session
    if session is not None:
        driver, downloads = session
        session = None
        driver.quit()
        shutil.rmtree(downloads, ignore_errors=True)


class PageTest(unittest.TestCase):
    """The page in the shared browser; each test opens it afresh."""
    driver = None

    @classmethod
    def setUpClass(cls):
        if options is None:
            raise RuntimeError("the page's tests run through tests/web/test_page.py")
        cls.driver, cls.downloads = shared_session()
        cls.url = "file://" + urllib.parse.quote(os.path.abspath(options.page))

    @contextlib.contextmanager
    def at_size(self, size):
        """A subTest at desktop size or as a phone (PHONE: touch, no mouse),
        on the page opened afresh."""
        with self.subTest(size=size):
            if size == "phone":
                self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", PHONE)
                self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                            {"enabled": True, "maxTouchPoints": 5})
            try:
                self.open()
                yield
            finally:
                if size == "phone":
                    self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
                    self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                                {"enabled": False})

    def open(self, url=None):
        self.driver.get("about:blank")
        self.driver.get(url or self.url)

    def wait(self, condition, message):
        try:
            return WebDriverWait(self.driver, WAIT_SECONDS, poll_frequency=0.02).until(
                lambda driver: condition())
        except TimeoutException:
            self.fail("timed out waiting for " + message)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def request(self):
        """The number of the page's latest computation."""
        return int(self.js("return document.body.dataset.request || '0'"))

    def settled(self, since=None):
        """Waits until the page has its answer for its latest input (and,
        with `since`, for an input newer than that request)."""
        self.wait(lambda: self.js(
            "const d = document.body.dataset;"
            "return d.request !== undefined && d.answered === d.request"
            " && Number(d.request) > arguments[0]", -1 if since is None else since),
            "the answer")

    def verdict(self):
        self.settled()
        return self.js("return document.getElementById('verdict').getAttribute('data-lossless')")

    def fault(self):
        return self.js("return document.getElementById('input-fault').textContent")

    def set_input(self, text):
        """Replaces the editor's text, as a paste over the whole does."""
        self.js(EDITOR_VIEW + "view.dispatch({changes: {from: 0, to: view.state.doc.length,"
                " insert: arguments[0]}, userEvent: 'input.paste'});", text)

    def editor_text(self):
        """The editor's text (a lone CR is a CR there, drawn as ␍)."""
        return self.js(EDITOR_VIEW + "return view.state.doc.toString()")

    def editor_selection(self):
        """The text the editor's selection holds."""
        return self.js(EDITOR_VIEW + "const r = view.state.selection.main;"
                       "return view.state.doc.sliceString(r.from, r.to)")

    def select_in_editor(self, start, end=None):
        """Focuses the editor and selects [start, end) of its text (the
        cursor at `start` without `end`), brought into sight."""
        self.js(EDITOR_VIEW + "view.focus(); view.dispatch({selection: lossless_editor.EditorSelection"
                ".range(arguments[0], arguments[1]), scrollIntoView: true, userEvent: 'select'});",
                start, start if end is None else end)
        self.next_frame()

    def next_frame(self):
        self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "requestAnimationFrame(() => requestAnimationFrame(() => done()));")

    def marked_lines(self, kind):
        """The lines (from 1) drawn with the band of `kind` ("fault" or
        "warning") among the editor's lines on the page."""
        return self.js(EDITOR_VIEW + "return Array.from(document.querySelectorAll("
                       "'#editor .cm-line.cm-' + arguments[0] + '-line'))"
                       ".map(e => view.state.doc.lineAt(view.posAtDOM(e)).number)", kind)

    def fault_line_marked(self):
        """The line the editor marks as the fault's (its box's
        data-fault-line), None when none is."""
        line = self.js("return document.getElementById('editor').dataset.faultLine || null")
        return None if line is None else int(line)

    def editor(self):
        """The editor's editable element, to send keys to."""
        return self.driver.find_element(By.ID, "input")

    def scroll_editor_to(self, line):
        """Scrolls the editor so that `line` (from 1) is the first in sight;
        returns once a frame has been drawn."""
        self.js(EDITOR_VIEW + "view.dispatch({effects: lossless_editor.EditorView.scrollIntoView("
                "view.state.doc.line(arguments[0]).from, {y: 'start'})});", line)
        self.next_frame()

    def lines_in_sight(self):
        """The numbers of the lines in sight, from the line-number gutter."""
        return self.js(
            EDITOR_VIEW + "const box = view.scrollDOM.getBoundingClientRect();"
            "return Array.from(document.querySelectorAll('#editor .cm-lineNumbers .cm-gutterElement'))"
            ".filter(g => { const r = g.getBoundingClientRect();"
            " return getComputedStyle(g).visibility !== 'hidden' && r.height > 0"
            " && r.bottom > box.top + 2 && r.top < box.bottom - 2; })"
            ".map(g => Number(g.textContent))")

    def click_line(self, line):
        """Puts the cursor at the start of the editor's line `line` (from
        1), in sight, as a click there does."""
        if line not in self.lines_in_sight() or line + 1 not in self.lines_in_sight():
            self.scroll_editor_to(max(1, line - 3))
        # Offsets from the centre of the scrolling box, which is in sight.
        x, y = self.js(EDITOR_VIEW + "const r = view.coordsAtPos(view.state.doc.line(arguments[0]).from);"
                       "const c = view.scrollDOM.getBoundingClientRect();"
                       "return [r.left + 2 - (c.left + c.right) / 2,"
                       " (r.top + r.bottom) / 2 - (c.top + c.bottom) / 2]", line)
        scroller = self.driver.find_element(By.CSS_SELECTOR, "#editor .cm-scroller")
        ActionChains(self.driver).move_to_element_with_offset(scroller, int(x), int(y)).click().perform()
        self.editor().send_keys(Keys.HOME)

    def load_file(self, path):
        """Opens a file through the page's file field; returns when the page
        has its answer."""
        before = self.request()
        field = self.driver.find_element(By.ID, "file-input")
        self.js("arguments[0].hidden = false", field)
        field.send_keys(os.path.abspath(path))
        self.js("arguments[0].hidden = true", field)
        self.settled(before)

    def step_info(self):
        return self.js("return Object.assign({}, document.getElementById('step-info').dataset)")

    def cell_symbol(self, row, column):
        return self.js(
            "return document.querySelector('#tableau tbody').rows[arguments[0]]"
            ".cells[arguments[1] + 1].dataset.symbol", row, column)

    def press(self, key):
        self.driver.find_element(By.CSS_SELECTOR, ".table-wrap").send_keys(key)

    def examples(self):
        return self.js("return Array.from(document.querySelectorAll('#example option'))"
                       ".filter(o => o.dataset.bytes).map(o => o.textContent)")

    def choose_example(self, title):
        Select(self.driver.find_element(By.ID, "example")).select_by_visible_text(title)

    def example_bytes(self, title):
        encoded = self.js("return Array.from(document.querySelectorAll('#example option'))"
                          ".find(o => o.textContent === arguments[0]).dataset.bytes", title)
        return base64.urlsafe_b64decode(encoded + "=" * (-len(encoded) % 4))

    def download(self):
        """Clicks Download and returns the bytes of the file saved."""
        for name in os.listdir(self.downloads):
            os.remove(os.path.join(self.downloads, name))
        self.settled()
        button = self.driver.find_element(By.ID, "download")
        self.wait(lambda: button.is_enabled(), "the output file")

        def saved():
            names = os.listdir(self.downloads)
            if len(names) == 1 and not names[0].endswith(".crdownload"):
                return os.path.join(self.downloads, names[0])
            return None
        # Headless Chromium on a loaded machine now and then starts no
        # download for a click (seen in about one run of four, on a
        # different file each time, never when the test runs alone): a
        # click that saved nothing within ten seconds is given again.
        path = None
        for _ in range(3):
            if os.listdir(self.downloads):
                break
            button.click()
            try:
                path = WebDriverWait(self.driver, 10, poll_frequency=0.05).until(
                    lambda _: saved())
                break
            except TimeoutException:
                pass
        if path is None:
            path = self.wait(saved, "the download")
        with open(path, "rb") as f:
            return f.read()

    def long_input(self):
        """20,001 lines: schemas AB and BC by turns, then A->B again and
        again; lossy until B->C or B->A is added."""
        return ("".join("A,B\n" if i % 2 == 0 else "B,C\n" for i in range(10000)) + "\n" +
                "A->B\n" * 10000)

    def page_width(self):
        """The page's scrolling width and the window's, in CSS pixels."""
        return self.js("return [document.documentElement.scrollWidth, innerWidth]")
