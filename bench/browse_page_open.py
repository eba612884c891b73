#!/usr/bin/env python3
"""Opens the catalog page of 100,000 films in headless Chromium and prints how long the
browser took to load it and make it usable (under 3 s is the target), and how long one
typed letter takes to filter it. Then the page of 1,000 films with six frames each
(`bench_collection --write-framed-page`, which prints its size): how long it takes to
open, and to show one film's six frames.

Usage: browse_page_open.py BENCH_COLLECTION_PROGRAM
"""

import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "reports", "browser"))
import webdriver  # noqa: E402

NAVIGATION = """
var n = performance.getEntriesByType('navigation')[0];
var paint = performance.getEntriesByName('first-contentful-paint')[0];
return [n.domContentLoadedEventEnd, n.loadEventEnd, paint ? paint.startTime : -1,
        document.querySelectorAll('#films tbody tr').length];
"""


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    try:
        webdriver.find_programs()
    except webdriver.Unavailable as e:
        print("browse_page_open: skipped:", e)
        return
    with tempfile.TemporaryDirectory(prefix="kestrova-bench-page-") as folder:
        page = os.path.join(folder, "films.html")
        subprocess.run([sys.argv[1], "--write-page", page], check=True)
        size = os.path.getsize(page) / 1e6
        with webdriver.Browser() as browser:
            runs = []
            for _ in range(3):
                started = time.monotonic()
                browser.open(page)  # returns once the page has loaded
                while browser.run("return document.body.getAttribute('data-ready')") != "1":
                    time.sleep(0.01)
                ready = time.monotonic() - started
                parsed, loaded, painted, rows = browser.run(NAVIGATION)
                started = time.monotonic()
                browser.type("#filter", "ё")
                while not browser.run(
                        "return document.getElementById('shown').textContent.indexOf('из') > 0 &&"
                        " document.getElementById('shown').textContent.indexOf('100000 из') < 0"):
                    time.sleep(0.005)
                filtered = time.monotonic() - started
                runs.append((ready, parsed, loaded, painted, rows, filtered))
            best = min(runs)
            ready, parsed, loaded, painted, rows, filtered = best
            print("catalog page: %d film rows, %.1f MB" % (rows, size))
            print("  opened and usable in Chromium: %.2f s (best of %d; load event at %.2f s,"
                  " DOM parsed at %.2f s, first paint at %.2f s)"
                  % (ready, len(runs), loaded / 1000, parsed / 1000, painted / 1000))
            print("  one letter typed into the filter, rows shown: %.2f s" % filtered)

        framed = os.path.join(folder, "framed")
        if subprocess.run([sys.argv[1], "--write-framed-page", framed]).returncode != 0:
            print("browse_page_open: the page with frames skipped: no film to take frames from"
                  " (Debian: ffmpeg)")
            return
        with webdriver.Browser() as browser:
            runs = []
            for _ in range(3):
                started = time.monotonic()
                browser.open(os.path.join(framed, "films.html"))
                while browser.run("return document.body.getAttribute('data-ready')") != "1":
                    time.sleep(0.01)
                ready = time.monotonic() - started
                started = time.monotonic()
                browser.click("#films tbody td.pic button")
                while not browser.run(
                        "var d = document.getElementById('frames'), i = d && d.querySelectorAll('img');"
                        " return !!i && i.length === 6 && Array.prototype.every.call(i,"
                        " function (x) { return x.complete && x.naturalWidth > 0; })"):
                    time.sleep(0.005)
                runs.append((ready, time.monotonic() - started))
            ready, shown = min(runs)
            print("  opened and usable in Chromium: %.2f s (best of %d)" % (ready, len(runs)))
            print("  six frames of a film shown on a click: %.3f s" % shown)


if __name__ == "__main__":
    main()
