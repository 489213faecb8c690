#!/usr/bin/python3
"""Speed and weight of the web page in headless Chromium (a benchmark, not a
test: it prints figures and the targets they are held against).

  bench/web_bench.py [--page build-web/web/index.html] [--runs N]

- bytes: everything the page loads, counted by a local static file server
  (the page asks for nothing but itself), held against 2 MiB;
- load: from navigation to the verdict of the worked example (the page's
  first example) being shown, page opened from disk;
- keystroke: on a 40-schema, 40-dependency input (bench/gen_input.py wide
  40 40 40), from the key going down to the verdict and the tableau being
  updated and the next frame drawn; and, for information, to the output
  file for the download being ready as well (computed after the
  explanation) and the next frame drawn;
- large explanation: a 150 KB input (gen_input.py flip 10 15000) whose
  explanation is 121 MB of JSON with 900,000 writes: from the paste to the
  page settled, the longest task on the page's main thread on the way, the
  page's JavaScript heap once settled; then a key typed at the end of it:
  the longest main-thread task until the page has settled again;
- 1 MB typing: a 1 MB input of 200,000 lines (gen_input.py flip 10 100000,
  whose explanation is refused for size): the paste to the next frame, then
  keys typed at its end (a letter and its removal; Enter and its removal,
  which change the line count) from the key going down to the next frame
  drawn, and the longest main-thread task until the page has settled; then
  the same text pasted from the clipboard (Ctrl+V) over the whole;
- 20,001 lines (the web tests' long input): the paste to the next frame,
  then a letter typed at its end (and its removal), key to next frame.

"Key to next frame" ends at the next frame drawn after the page has seen
the edit (its input event, or the new computation it starts).

Needs Debian's chromium, chromium-driver and python3-selenium.
"""

import argparse
import functools
import http.server
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CHROME_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage",
                "--enable-precise-memory-info", "--js-flags=--expose-gc"]

# Installed before any script of the page runs: notes when the verdict mark
# appears, and when a keystroke's answer is on the page and drawn.
PROBE = """
window.__bench = {verdict_at: null, key_at: null, drawn_at: null, shown_at: null,
                  typed_at: null, tasks: []};
// Tasks of the main thread longer than 50 ms: [start, duration].
new PerformanceObserver((list) => {
  for (const task of list.getEntries()) window.__bench.tasks.push([task.startTime, task.duration]);
}).observe({type: 'longtask', buffered: true});
// The time the next frame has been drawn, into window.__bench[field].
function __bench_after_frame(field) {
  requestAnimationFrame(() => setTimeout(() => {
    if (window.__bench[field] === null) window.__bench[field] = performance.now();
  }, 0));
}
new MutationObserver(() => {
  const verdict = document.getElementById('verdict');
  if (window.__bench.verdict_at === null && verdict && verdict.hasAttribute('data-lossless'))
    window.__bench.verdict_at = performance.now();
  // The verdict is marked again once the new explanation, tableau included,
  // is on the page.
  if (window.__bench.key_at !== null && window.__bench.shown_at === null &&
      !window.__bench.shown_pending && verdict && verdict.hasAttribute('data-lossless')) {
    window.__bench.shown_pending = true;
    __bench_after_frame('shown_at');
  }
  const body = document.body;
  if (window.__bench.key_at !== null && window.__bench.drawn_at === null && body &&
      body.dataset.answered && body.dataset.answered === body.dataset.request &&
      Number(body.dataset.request) > window.__bench.key_request)
    __bench_after_frame('drawn_at');
  // An edit the page has seen (a key that the editor handles itself, as
  // Enter and Backspace are in CodeMirror, fires no input event).
  if (window.__bench.key_at !== null && window.__bench.typed_at === null && body &&
      Number(body.dataset.request || 0) > window.__bench.key_request)
    __bench_after_frame('typed_at');
}).observe(document, {subtree: true, attributes: true, childList: true});
addEventListener('input', () => __bench_after_frame('typed_at'), true);
addEventListener('keydown', () => {
  window.__bench.key_at = performance.now();
  window.__bench.typed_at = null;
  window.__bench.drawn_at = null;
  window.__bench.shown_at = null;
  window.__bench.shown_pending = false;
  window.__bench.key_request = Number(document.body.dataset.request || 0);
}, true);
"""


def start_chromium():
    chrome = webdriver.ChromeOptions()
    for flag in CHROME_FLAGS:
        chrome.add_argument(flag)
    chrome.add_argument("--user-data-dir=" + tempfile.mkdtemp(prefix="lossless-bench-"))
    chrome.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    driver = webdriver.Chrome(
        service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
        options=chrome)
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": PROBE})
    return driver


def wait(driver, script):
    return WebDriverWait(driver, 60, poll_frequency=0.01).until(
        lambda d: d.execute_script(script))


def bytes_loaded(driver, page):
    served = []

    class Handler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def copyfile(self, source, target):
            data = source.read()
            served.append((self.path, len(data)))
            target.write(data)
    handler = functools.partial(Handler, directory=os.path.dirname(page))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        driver.get(f"http://127.0.0.1:{server.server_port}/{os.path.basename(page)}")
        wait(driver, "return window.__bench.verdict_at")
    finally:
        server.shutdown()
        server.server_close()
    return served


SETTLED = "const d = document.body.dataset; return d.answered === d.request"


# Replaces the editor's text by arguments[0], as a paste over the whole does:
# through CodeMirror's view, or (a page from before it) the textarea's value.
SET_TEXT = """
    if (window.lossless_editor) {
      const view = lossless_editor.EditorView.findFromDOM(document.querySelector('#editor .cm-editor'));
      view.dispatch({changes: {from: 0, to: view.state.doc.length, insert: arguments[0]},
                     userEvent: 'input.paste'});
    } else {
      const editor = document.getElementById('input');
      editor.value = arguments[0];
      editor.dispatchEvent(new Event('input'));
    }
"""
LINE_COUNT = """
    return window.lossless_editor
      ? lossless_editor.EditorView.findFromDOM(document.querySelector('#editor .cm-editor')).state.doc.lines
      : Number(document.getElementById('gutter').textContent.split('\\n').pop())
"""


def paste(driver, text):
    """Puts the text in the editor as a paste does; returns the time from
    then to the next frame drawn, in ms."""
    return driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        const start = performance.now();
        window.__bench.paste_at = start;
        """ + SET_TEXT + """
        requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
        """, text)


def longest_task_since(driver, since):
    return driver.execute_script(
        "return Math.max(0, ...window.__bench.tasks.filter(t => t[0] + t[1] >= arguments[0])"
        ".map(t => t[1]))", since)


def heap_mb(driver):
    return driver.execute_script(
        "if (window.gc) window.gc(); return performance.memory.usedJSHeapSize / 1048576")


def generated(*family):
    return subprocess.run([sys.executable, os.path.join(HERE, "gen_input.py"), *family],
                          capture_output=True, check=True, text=True).stdout


def open_and_paste(driver, url, family):
    """Opens the page, pastes the generated input and waits until it has
    settled: the text, the time from the paste to the next frame in ms and
    the paste's start."""
    driver.get("about:blank")
    driver.get(url)
    wait(driver, SETTLED)
    text = generated(*family)
    frame = paste(driver, text)
    start = driver.execute_script("return window.__bench.paste_at")
    wait(driver, SETTLED)
    return text, frame, start


def keys_typed(driver, editor, key, runs):
    """The key, then Backspace, by turns: for each, from the key going down
    to the next frame, and the longest main-thread task until settled."""
    frames, tasks = [], []
    for i in range(runs):
        editor.send_keys(key if i % 2 == 0 else Keys.BACKSPACE)
        wait(driver, "return window.__bench.typed_at !== null")
        wait(driver, SETTLED)
        key_at, typed_at = driver.execute_script(
            "return [window.__bench.key_at, window.__bench.typed_at]")
        frames.append(typed_at - key_at)
        tasks.append(longest_task_since(driver, key_at))
    return frames, tasks


def large_explanation(driver, url, runs):
    """The paste of a 150 KB input with a 121 MB explanation, then keys at
    its end: figures in ms, and the heap in MB."""
    text, frame, start = open_and_paste(driver, url, ["flip", "10", "15000"])
    settled = driver.execute_script("return performance.now()") - start
    # The step view is there: the page did get the explanation.
    writes = driver.execute_script("return document.getElementById('position').textContent")
    figures = {"paste to frame": frame, "paste to settled": settled,
               "paste longest task": longest_task_since(driver, start),
               "heap": heap_mb(driver), "position": writes}
    editor = driver.find_element(By.ID, "input")
    editor.send_keys(Keys.CONTROL, Keys.END)
    figures["key to frame"], figures["key longest task"] = keys_typed(driver, editor, "x", runs)
    return figures


def typing_large_input(driver, url, runs):
    """A 1 MB paste, then letters and line ends typed at its end."""
    text, frame, start = open_and_paste(driver, url, ["flip", "10", "100000"])
    figures = {"bytes": len(text.encode()), "lines": text.count("\n"), "paste to frame": frame,
               "paste longest task": longest_task_since(driver, start)}
    editor = driver.find_element(By.ID, "input")
    editor.send_keys(Keys.CONTROL, Keys.END)
    for name, key in [("letter", "x"), ("enter", Keys.ENTER)]:
        figures[name + " key to frame"], figures[name + " longest task"] = keys_typed(
            driver, editor, key, runs)
    # The same text pasted from the clipboard with Ctrl+V over the whole
    # (the browser's own paste, then the page's handling of it).
    driver.execute_cdp_cmd("Browser.grantPermissions",
                           {"permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
    driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "navigator.clipboard.writeText(arguments[0]).then(() => done(), () => done());", text)
    editor.send_keys(Keys.CONTROL, "a")
    wait(driver, SETTLED)
    editor.send_keys(Keys.CONTROL, "v")
    wait(driver, "return window.__bench.typed_at !== null")
    key_at, typed_at = driver.execute_script(
        "return [window.__bench.key_at, window.__bench.typed_at]")
    figures["clipboard paste to frame"] = typed_at - key_at
    # Pasted whole: the page then has the same line count as before.
    wait(driver, SETTLED)
    figures["clipboard paste lines"] = driver.execute_script(LINE_COUNT)
    return figures


def twenty_thousand_lines(driver, url, runs):
    """20,001 lines (the web tests' long input: schemas AB and BC by turns,
    then A->B again and again): the paste to the next frame, then keys
    typed at its end."""
    driver.get("about:blank")
    driver.get(url)
    wait(driver, SETTLED)
    text = ("".join("A,B\n" if i % 2 == 0 else "B,C\n" for i in range(10000)) + "\n" +
            "A->B\n" * 10000)
    figures = {"paste to frame": paste(driver, text)}
    wait(driver, SETTLED)
    editor = driver.find_element(By.ID, "input")
    editor.send_keys(Keys.CONTROL, Keys.END)
    figures["key to frame"], figures["key longest task"] = keys_typed(driver, editor, "x", runs)
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page", default=os.path.join(ROOT, "build-web", "web", "index.html"))
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("--only", choices=["small", "large"],
                        help="the worked example and 40 x 40 figures, or the large inputs' alone")
    args = parser.parse_args()
    page = os.path.abspath(args.page)
    url = "file://" + urllib.parse.quote(page)
    driver = start_chromium()
    driver.set_script_timeout(600)
    if args.only != "small":
        try:
            large = large_explanation(driver, url, args.runs)
            typing = typing_large_input(driver, url, args.runs)
            twenty = twenty_thousand_lines(driver, url, args.runs)
        finally:
            if args.only == "large":
                driver.quit()
        print_large(large, typing, twenty, args.runs)
        if args.only == "large":
            return
    try:
        served = bytes_loaded(driver, page)
        total = sum(size for _, size in served)

        loads = []
        for _ in range(args.runs):
            driver.get("about:blank")
            driver.get(url)
            loads.append(wait(driver, "return window.__bench.verdict_at"))

        text = subprocess.run([sys.executable, os.path.join(HERE, "gen_input.py"),
                               "wide", "40", "40", "40"],
                              capture_output=True, check=True, text=True).stdout
        driver.execute_script(SET_TEXT, text + "\n")
        wait(driver, "const d = document.body.dataset; return d.answered === d.request")
        cells = driver.execute_script(
            "return document.querySelectorAll('#tableau td').length")
        editor = driver.find_element(By.ID, "input")
        editor.click()
        editor.send_keys(Keys.CONTROL, Keys.END)
        keys, files = [], []
        # Typed after the empty line that ends the dependencies: read by no
        # one, but every keystroke is a new input, computed and drawn anew.
        for i in range(args.runs):
            editor.send_keys("x" if i % 2 == 0 else Keys.BACKSPACE)
            both = wait(driver, "const b = window.__bench;"
                        "return b.drawn_at !== null && b.shown_at !== null &&"
                        " [b.shown_at - b.key_at, b.drawn_at - b.key_at]")
            keys.append(both[0])
            files.append(both[1])
    finally:
        driver.quit()

    def line(what, values, limit, unit):
        median = statistics.median(values)
        print(f"| {what} | {median:.1f} {unit} | {min(values):.1f} to {max(values):.1f} {unit} "
              f"| <= {limit} {unit} | {'met' if median <= limit else 'MISSED'} |")

    print(f"files loaded: {', '.join(f'{p} ({n} bytes)' for p, n in served)}")
    print(f"keystroke input: 40 schemas, 40 dependencies, tableau {cells} cells")
    print(f"runs: {args.runs}")
    print("| figure | median | range | target | |")
    print("|---|---|---|---|---|")
    print(f"| bytes loaded | {total / 1024:.0f} KiB ({total} bytes) | - | <= 2 MiB | "
          f"{'met' if total <= 2 * 1024 * 1024 else 'MISSED'} |")
    line("navigation to verdict, worked example", loads, 500, "ms")
    line("keystroke to verdict and tableau, 40 x 40", keys, 50, "ms")
    print(f"| keystroke to the output file ready too, 40 x 40 | {statistics.median(files):.1f} ms "
          f"| {min(files):.1f} to {max(files):.1f} ms | - | |")


def print_large(large, typing, twenty, runs):
    def cell(values):
        if not isinstance(values, list):
            return f"{values:.0f} ms"
        return (f"{statistics.median(values):.1f} ms (max {max(values):.1f})")
    print(f"large explanation: flip 10 15000 (150 KB, 121 MB of JSON), {large['position']}")
    print(f"1 MB typing: flip 10 100000 ({typing['bytes']} bytes, {typing['lines']} lines)")
    print(f"runs: {runs}")
    print("| figure | median (max) | target | |")
    print("|---|---|---|---|")
    rows = [
        ("150 KB input, 121 MB explanation: paste to next frame", large["paste to frame"], None),
        ("150 KB input: paste to settled", large["paste to settled"], None),
        ("150 KB input: longest main-thread task, paste to settled",
         large["paste longest task"], None),
        ("150 KB input: key to next frame", large["key to frame"], 50),
        ("150 KB input: longest main-thread task, key to settled",
         large["key longest task"], 50),
        ("1 MB input: paste to next frame", typing["paste to frame"], None),
        ("1 MB input: longest main-thread task, paste to settled",
         typing["paste longest task"], None),
        (f"1 MB input: Ctrl+V from the clipboard over the whole, key to next frame "
         f"({typing['clipboard paste lines']} lines)", typing["clipboard paste to frame"], None),
        ("1 MB input: letter, key to next frame", typing["letter key to frame"], 50),
        ("1 MB input: letter, longest main-thread task to settled",
         typing["letter longest task"], 50),
        ("1 MB input: Enter, key to next frame", typing["enter key to frame"], 50),
        ("1 MB input: Enter, longest main-thread task to settled",
         typing["enter longest task"], 50),
        ("20,001 lines: paste to next frame", twenty["paste to frame"], None),
        ("20,001 lines: letter, key to next frame", twenty["key to frame"], 50),
        ("20,001 lines: letter, longest main-thread task to settled", twenty["key longest task"], 50),
    ]
    for what, values, limit in rows:
        median = statistics.median(values) if isinstance(values, list) else values
        verdict = "" if limit is None else ("met" if median <= limit else "MISSED")
        target = "-" if limit is None else f"<= {limit} ms"
        print(f"| {what} | {cell(values)} | {target} | {verdict} |")
    print(f"| 150 KB input: page's JavaScript heap once settled | {large['heap']:.0f} MB | - | |")


if __name__ == "__main__":
    main()
