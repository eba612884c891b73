"""A small WebDriver client for headless Chromium, on the standard library alone.

It starts chromedriver on a free local port and speaks the W3C WebDriver protocol to it,
so page tests type with real key events and read what the browser really shows.
"""

import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

CHROMIUM_CANDIDATES = ("chromium", "chromium-browser", "google-chrome")
DRIVER_CANDIDATES = ("chromedriver",)
# Root in a container needs --no-sandbox; the rest keeps the browser off the network and
# away from any profile of the user.
CHROMIUM_ARGS = [
    "--headless",
    "--no-sandbox",
    "--disable-gpu",
    "--disable-quic",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-dev-shm-usage",
    "--window-size=1280,900",
]


# WebDriver's codes of keys that are not characters: Control held for the next key ("a"),
# released by the null key, then Backspace.
SELECT_ALL = "\ue009a\ue000"
BACKSPACE = "\ue003"
ENTER = "\ue007"
ESCAPE = "\ue00c"


class Unavailable(Exception):
    """Chromium or chromedriver is not installed."""


def find_programs():
    browser = next((shutil.which(n) for n in CHROMIUM_CANDIDATES if shutil.which(n)), None)
    driver = next((shutil.which(n) for n in DRIVER_CANDIDATES if shutil.which(n)), None)
    if not browser or not driver:
        raise Unavailable("chromium and chromedriver are needed (Debian: chromium chromium-driver)")
    return browser, driver


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Browser:
    def __init__(self):
        browser, driver = find_programs()
        self.profile = tempfile.mkdtemp(prefix="kestrova-chromium-")
        self.port = free_port()
        self.driver = subprocess.Popen(
            [driver, "--port=%d" % self.port, "--allowed-ips=127.0.0.1"],
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
        )
        self.base = "http://127.0.0.1:%d" % self.port
        self._wait_for_driver()
        caps = {
            "capabilities": {
                "alwaysMatch": {
                    "browserName": "chrome",
                    "goog:chromeOptions": {
                        "binary": browser,
                        "args": CHROMIUM_ARGS + ["--user-data-dir=" + self.profile],
                    },
                }
            }
        }
        self.session = self._call("POST", "/session", caps)["sessionId"]

    def _wait_for_driver(self):
        deadline = time.time() + 20
        while time.time() < deadline:
            try:
                urllib.request.urlopen(self.base + "/status", timeout=1).read()
                return
            except (urllib.error.URLError, ConnectionError, OSError):
                time.sleep(0.05)
        raise RuntimeError("chromedriver did not start")

    def _call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method)
        request.add_header("Content-Type", "application/json")
        try:
            with urllib.request.urlopen(request, timeout=120) as response:
                return json.loads(response.read())["value"]
        except urllib.error.HTTPError as e:
            raise RuntimeError("%s %s: %s" % (method, path, e.read().decode(errors="replace")))

    def _session(self, method, path, body=None):
        return self._call(method, "/session/%s%s" % (self.session, path), body)

    def open(self, path):
        self._session("POST", "/url", {"url": "file://" + os.path.abspath(path)})

    def run(self, script, *args):
        return self._session("POST", "/execute/sync", {"script": script, "args": list(args)})

    def element(self, css):
        found = self._session("POST", "/element", {"using": "css selector", "value": css})
        return next(iter(found.values()))

    def type(self, css, text):
        """Types into the element as a user would: focus, then one key event per character."""
        self._session("POST", "/element/%s/value" % self.element(css), {"text": text})

    def click(self, css):
        self._session("POST", "/element/%s/click" % self.element(css), {})

    def close(self):
        try:
            self._call("DELETE", "/session/" + self.session)
        finally:
            self.driver.terminate()
            try:
                self.driver.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.driver.kill()
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
