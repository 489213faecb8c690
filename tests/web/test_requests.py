"""What the web page asks for: nothing but itself, from a file or from a
static file server."""

import functools
import http.server
import json
import os
import threading

import page_driver
from page_driver import PageTest


class Requests(PageTest):
    """The page's requests."""

    def test_no_request_but_the_page_itself(self):
        self.driver.get_log("performance")  # drop what earlier tests did
        self.open()
        for title in self.examples():
            self.choose_example(title)
            self.verdict()
        self.set_input("A,B\n\nA->C\n")
        self.settled()
        self.download()
        requested = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                requested.append(message["params"]["request"]["url"])
        self.assertIn(self.url, requested)
        # Blob URLs are the page's own memory: its worker and its download.
        others = [url for url in requested
                  if url != self.url and not url.startswith("blob:")]
        self.assertEqual(others, [])

    def test_from_a_static_file_server_only_the_page_is_asked_for(self):
        asked = []

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                asked.append(self.path)
        handler = functools.partial(
            Handler, directory=os.path.dirname(os.path.abspath(page_driver.options.page)))
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        thread = threading.Thread(target=server.serve_forever, daemon=True)
        thread.start()
        try:
            self.open(f"http://127.0.0.1:{server.server_port}/index.html")
            self.assertEqual(self.verdict(), "true")
            self.choose_example("Employees and departments: not lossless")
            self.assertEqual(self.verdict(), "false")
        finally:
            server.shutdown()
            server.server_close()
        self.assertEqual(asked, ["/index.html"])
