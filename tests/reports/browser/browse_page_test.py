#!/usr/bin/env python3
"""The catalog page in a real browser: headless Chromium types into the filter, clicks the
column headings and the grouping switch, and the test reads the rows the browser shows.

Usage: browse_page_test.py KESTROVA_CLI
Exit status 77 (a skip for CTest) when Chromium or chromedriver is not installed.
"""

import base64
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webdriver  # noqa: E402

CLI = None
FRAME_FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data",
                              "frames")
POSTER_FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data",
                               "posters")

# Keys of the catalog file, in its order; "Бит/пикcель" has a Latin "c", as the file always had.
KEYS = ("Имя", "Тип", "Название", "Качество", "Размер", "Продолжительность", "Разрешение",
        "Декодер", "Видео кодек", "Битрейт видео", "Аудио кодек", "Битрейт аудио", "Бит/пикcель")

# disc, type, title, quality, size, duration, frame, fourcc, video, vrate, audio, arate, bpp
FILMS = [
    ("Фантастика", "DVD", "Матрица", "DVD Rip", "1398,5 МБ", "2:16:17", "720x304", "XVID",
     "XviD", "1244 kbps", "MPEG-1 Layer 3", "128 kbps", "0.190"),
    ("Фантастика", "DVD", "The Matrix Reloaded", "DVD Rip", "1400 МБ", "2:18:0", "720x304",
     "XVID", "XviD", "1250 kbps", "AC3", "192 kbps", "0.19"),
    ("Фантастика", "DVD", "Alien", "TV Rip", "700 МБ", "1:56:48", "640x272", "DIVX", "DivX 5",
     "704 kbps", "AC3", "192 kbps", "0.161"),
    ("Комедии", "CD", "Ёлки", "DVD Rip", "699,9 МБ", "1:30:0", "640x352", "XVID", "XviD",
     "900 kbps", "MPEG-1 Layer 3", "128 kbps", "0.2"),
    ("Комедии", "CD", "Иван Васильевич меняет профессию", "TV Rip", "650 МБ", "1:28:0",
     "576x320", "XVID", "XviD", "850 kbps", "MPEG-1 Layer 3", "112 kbps", "0.18"),
    ("<script>alert(1)</script>", "DVD-DL", "Ёжик в тумане & <b>друзья</b>", "Cam Rip",
     "95 МБ", "0:10:30", "320x240", "DIV3", "DivX 3", "500 kbps", "MPEG-1 Layer 3", "64 kbps",
     "0.25"),
]

VISIBLE_ROWS = """
return Array.prototype.filter.call(document.querySelectorAll('#films tbody tr'),
    function (r) { return r.getClientRects().length > 0; })
  .map(function (r) {
    return r.classList.contains('disc') ? '# ' + r.innerText
                                       : r.cells[1].innerText; });
"""


def write_catalog(path, films=FILMS):
    lines = ["[Общие]", "Запрос при выходе=Да", "Сортировать=Нет", "Запрос при добавлении=Да",
             "Запрос при удалении=Да", "Краткая информация=Нет"]
    for number, film in enumerate(films, 1):
        lines.append("[%d]" % number)
        lines.extend("%s=%s" % kv for kv in zip(KEYS, film))
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1251"))


class BrowsePageInChromium(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="kestrova-page-")
        catalog = os.path.join(cls.folder.name, "films.ini")
        cls.page = os.path.join(cls.folder.name, "films.html")
        write_catalog(catalog)
        subprocess.run([CLI, "report", catalog, cls.page, "--browse"], check=True,
                       stdout=subprocess.DEVNULL)
        cls.browser = webdriver.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.folder.cleanup()

    def setUp(self):
        self.browser.open(self.page)
        self.assertEqual(self.browser.run("return document.body.getAttribute('data-ready')"), "1")

    def visible(self):
        return self.browser.run(VISIBLE_ROWS)

    def shown(self):
        return self.browser.run("return document.getElementById('shown').textContent")

    def test_counts_at_the_top(self):
        # 1398.5 + 1400 + 700 + 699.9 + 650 + 95 = 4943.4 МБ = 4.83 ГБ;
        # 8177 + 8280 + 7008 + 5400 + 5280 + 630 = 34775 s = 9:39:35.
        counts = self.browser.run("return document.getElementById('counts').innerText")
        self.assertEqual(counts, "Дисков: 3 · фильмов: 6 · объём: 4,83 ГБ · время: 9:39:35")
        self.assertEqual(self.shown(), "Показано фильмов: 6 из 6")

    def test_filter_as_you_type(self):
        cases = [
            # typed                 visible titles
            ("матрица", ["Матрица"]),
            ("MATRIX", ["The Matrix Reloaded"]),
            ("елки", ["Ёлки"]),  # ё as е
            ("ЁЖИК", ["Ёжик в тумане & <b>друзья</b>"]),
            ("комедии иван", ["Иван Васильевич меняет профессию"]),  # disc and title
            ("ac3", ["The Matrix Reloaded", "Alien"]),
            ("<script>", ["Ёжик в тумане & <b>друзья</b>"]),
            ("нет такого", []),
        ]
        for typed, titles in cases:
            with self.subTest(typed=typed):
                self.browser.type("#filter", webdriver.SELECT_ALL + webdriver.BACKSPACE + typed)
                self.assertEqual(self.visible(), titles)
                self.assertEqual(self.shown(), "Показано фильмов: %d из 6" % len(titles))
        self.browser.type("#filter", webdriver.SELECT_ALL + webdriver.BACKSPACE)
        self.assertEqual(len(self.visible()), 6)

    def test_sort_by_a_column_both_ways(self):
        headings = self.browser.run(
            "return Array.prototype.map.call(document.querySelectorAll('#films thead th'),"
            " function (th) { return th.innerText; })")
        size = headings.index("Размер") + 1
        self.browser.click("#films thead th:nth-child(%d)" % size)
        by_size = ["Ёжик в тумане & <b>друзья</b>", "Иван Васильевич меняет профессию", "Ёлки",
                   "Alien", "Матрица", "The Matrix Reloaded"]
        self.assertEqual(self.visible(), by_size)
        self.browser.click("#films thead th:nth-child(%d)" % size)
        self.assertEqual(self.visible(), list(reversed(by_size)))
        # Titles in the Russian order: without regard to case, ё with е, Cyrillic first.
        self.browser.click("#films thead th:nth-child(2)")
        self.assertEqual(self.visible(), [
            "Ёжик в тумане & <b>друзья</b>", "Ёлки", "Иван Васильевич меняет профессию",
            "Матрица", "Alien", "The Matrix Reloaded"])

    def test_group_by_disc_with_the_filter(self):
        self.browser.click("#group")
        self.assertEqual(self.visible(), [
            "# Фантастика — 3", "Матрица", "The Matrix Reloaded", "Alien",
            "# Комедии — 2", "Ёлки", "Иван Васильевич меняет профессию",
            "# <script>alert(1)</script> — 1", "Ёжик в тумане & <b>друзья</b>"])
        self.browser.type("#filter", "tv rip")
        self.assertEqual(self.visible(), [
            "# Фантастика — 1", "Alien", "# Комедии — 1", "Иван Васильевич меняет профессию"])

    def test_texts_stay_texts(self):
        # The disc named like a script ran nothing (an alert would fail every call) and the
        # title's tags made no elements.
        self.assertEqual(self.browser.run("return document.querySelectorAll('#films b').length"), 0)
        # The page's two scripts: its films as data, and the code that shows them.
        self.assertEqual(self.browser.run(
            "return Array.prototype.map.call(document.scripts, function (s) { return s.type; })"),
            ["application/json", ""])


class LongCatalogInChromium(unittest.TestCase):
    """5,000 films: the table holds the rows in view, and scrolling brings the others."""

    FILMS = [("Диск %d" % (i // 50 + 1), "DVD", "Фильм %04d" % i, "DVD Rip", "%d,5 МБ" % i,
              "1:30:0", "640x272", "XVID", "XviD", "900 kbps", "AC3", "192 kbps", "0.2")
             for i in range(5000)]

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="kestrova-page-")
        catalog = os.path.join(cls.folder.name, "films.ini")
        cls.page = os.path.join(cls.folder.name, "films.html")
        write_catalog(catalog, cls.FILMS)
        subprocess.run([CLI, "report", catalog, cls.page, "--browse"], check=True,
                       stdout=subprocess.DEVNULL)
        cls.browser = webdriver.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.folder.cleanup()

    def in_view(self):
        """Titles of the film rows that lie inside the window."""
        return self.browser.run("""
            return Array.prototype.filter.call(document.querySelectorAll('#films tbody tr'),
                function (r) {
                  var box = r.getBoundingClientRect();
                  return !r.classList.contains('pad') && box.height > 0 && box.bottom > 0 &&
                         box.top < window.innerHeight; })
              .map(function (r) { return r.cells[1].innerText; });""")

    def scroll_to(self, fraction):
        """Scrolls as the user would and waits for the rows the scroll event builds."""
        self.browser.run("window.scrollTo(0, (document.body.scrollHeight - window.innerHeight)"
                         " * arguments[0])", fraction)
        deadline = time.monotonic() + 10
        while not self.in_view() and time.monotonic() < deadline:
            time.sleep(0.02)
        return self.in_view()

    def test_scrolling_shows_every_film(self):
        self.browser.open(self.page)
        self.assertEqual(self.in_view()[0], "Фильм 0000")
        built = self.browser.run("return document.querySelectorAll('#films tbody tr').length")
        self.assertLess(built, 200)
        self.assertEqual(self.scroll_to(1)[-1], "Фильм 4999")
        middle = self.scroll_to(0.5)
        self.assertTrue(middle and all(t.startswith("Фильм 2") for t in middle), middle)

    def test_the_filter_finds_films_out_of_view(self):
        self.browser.open(self.page)
        self.browser.type("#filter", "4321")
        self.assertEqual(self.in_view(), ["Фильм 4321"])
        self.browser.type("#filter", webdriver.SELECT_ALL + webdriver.BACKSPACE)
        self.browser.click("#films thead th:nth-child(4)")  # size, then the other way
        self.browser.click("#films thead th:nth-child(4)")
        self.assertEqual(self.in_view()[0], "Фильм 4999")


class FramedPageInChromium(unittest.TestCase):
    """A catalog whose films were filed and had their frames taken by kestrova-cli: two
    films give frames, one cannot be decoded and has none."""

    FILES = ("xvid_mp3.avi", "h264_aac.mkv", "undecodable.avi")

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="kestrova-page-")
        cls.catalog = os.path.join(cls.folder.name, "films.pkb")
        files = [os.path.join(FRAME_FIXTURES, f) for f in cls.FILES]
        quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}
        subprocess.run([CLI, "add", cls.catalog, "--disc", "Диск 1", "--type", "DVD",
                        "--quality", "DVD Rip", "--yes"] + files, check=True, **quiet)
        # The undecodable film makes the exit status 1; the others have their frames.
        subprocess.run([CLI, "frames", cls.catalog] + files, **quiet)
        cls.framed = os.path.join(cls.folder.name, "framed.html")
        cls.plain = os.path.join(cls.folder.name, "plain.html")
        subprocess.run([CLI, "report", cls.catalog, cls.framed, "--browse"], check=True, **quiet)
        subprocess.run([CLI, "report", cls.catalog, cls.plain, "--browse", "--no-frames"],
                       check=True, **quiet)
        cls.browser = webdriver.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.folder.cleanup()

    def frame_uris(self, number):
        """data: URIs of every frame file of this number in the frames folder."""
        uris = set()
        for path in glob.glob(os.path.join(self.folder.name, "films.frames", "*-%d.jpg" % number)):
            with open(path, "rb") as f:
                uris.add("data:image/jpeg;base64," + base64.b64encode(f.read()).decode())
        return uris

    def rows(self):
        """Each film row's title and the picture beside it (None for none)."""
        return self.browser.run("""
            var titles = Array.prototype.map.call(
                document.querySelectorAll('#films thead th'), function (th) { return th.innerText; });
            var t = titles.indexOf('Название');
            return Array.prototype.map.call(document.querySelectorAll('#films tbody tr:not(.pad)'),
                function (r) {
                  var img = r.cells[0].querySelector('img');
                  return [r.cells[t].innerText, img ? img.src : null,
                          img ? img.complete && img.naturalWidth : null]; });""")

    def test_first_frame_beside_films_with_frames(self):
        self.browser.open(self.framed)
        rows = {title: (src, width) for title, src, width in self.rows()}
        self.assertEqual(set(rows), {"xvid_mp3", "h264_aac", "undecodable"})
        self.assertEqual(rows["undecodable"], (None, None))
        firsts = self.frame_uris(1)
        self.assertEqual(len(firsts), 2)
        self.assertEqual({rows["xvid_mp3"][0], rows["h264_aac"][0]}, firsts)
        self.assertEqual(rows["xvid_mp3"][1], 320)  # decoded: no broken picture
        # The page names no file of the user's: neither the films nor the catalog's folder.
        with open(self.framed, encoding="utf-8") as f:
            text = f.read()
        for path in [self.folder.name, os.path.realpath(FRAME_FIXTURES)] + list(self.FILES):
            self.assertNotIn(path, text)

    def test_six_frames_on_demand_from_the_keyboard(self):
        self.browser.open(self.framed)
        self.browser.type("#filter", "xvid")
        self.browser.run("document.querySelector('#films tbody td.pic button').focus()")
        self.browser.type("#films tbody td.pic button", webdriver.ENTER)
        shown = self.browser.run("""
            var d = document.getElementById('frames');
            return [d.open, d.querySelector('h2').textContent,
                    Array.prototype.map.call(d.querySelectorAll('img'), function (i) {
                      return [i.src, i.alt]; })];""")
        self.assertTrue(shown[0])
        self.assertEqual(shown[1], "xvid_mp3")
        self.assertEqual([alt for _, alt in shown[2]], ["Кадр %d из 6" % n for n in range(1, 7)])
        for number, (src, _) in enumerate(shown[2], 1):
            self.assertIn(src, self.frame_uris(number))
        self.browser.type("#frames button", webdriver.ESCAPE)
        self.assertFalse(self.browser.run("return document.getElementById('frames').open"))
        self.assertEqual(self.browser.run(
            "return document.activeElement.parentNode.className"), "pic")

    def test_sorting_and_filtering_skip_the_frames_column(self):
        self.browser.open(self.framed)
        headings = self.browser.run(
            "return Array.prototype.map.call(document.querySelectorAll('#films thead th'),"
            " function (th) { return th.innerText; })")
        self.assertEqual(headings[:3], ["Кадр", "Диск", "Название"])
        self.browser.click("#films thead th:nth-child(3)")
        self.assertEqual([r[0] for r in self.rows()], ["h264_aac", "undecodable", "xvid_mp3"])
        self.browser.click("#films thead th:nth-child(1)")  # the frames' heading sorts nothing
        self.assertEqual([r[0] for r in self.rows()], ["h264_aac", "undecodable", "xvid_mp3"])
        self.browser.type("#filter", "undec")
        self.assertEqual(self.rows(), [["undecodable", None, None]])

    def test_no_frames_gives_the_page_without_any_image(self):
        self.browser.open(self.plain)
        self.assertEqual(self.browser.run(
            "return [document.images.length, document.querySelectorAll('td.pic, th.pic').length,"
            " document.querySelectorAll('#films tbody tr:not(.pad)').length]"), [0, 0, 3])
        with open(self.plain, encoding="utf-8") as f:
            self.assertNotIn("data:image", f.read())


def describe(catalog, texts):
    """Adds description keys to the sections of the films whose titles `texts` names, at the
    end of each section, as another program filling them in would."""
    with open(catalog, "rb") as f:
        text = f.read().decode("cp1251")
    newline = "\r\n" if "\r\n" in text else "\n"
    lines = text.split(newline)
    out, title = [], None

    def close_section():
        # After the section's last key, before any blank lines that end it.
        at = len(out)
        while at > 0 and out[at - 1] == "":
            at -= 1
        out[at:at] = ["%s=%s" % kv for kv in texts.get(title, [])]

    for line in lines:
        if line.startswith("["):
            close_section()
            title = None
        elif line.startswith("Название="):
            title = line[len("Название="):]
        out.append(line)
    close_section()
    with open(catalog, "wb") as f:
        f.write(newline.join(out).encode("cp1251"))


class DescribedPageInChromium(unittest.TestCase):
    """Films filed by kestrova-cli add, one with a poster beside its file, whose descriptions
    another program filled in: the columns, the poster and the card."""

    PLOT = "Зона исполняет желания. <script>alert(1)</script><b>жирно</b>"
    TEXTS = {
        "xvid_mp3": [("Год", "1979"), ("Жанр", "фантастика, драма"),
                     ("Режиссёр", "Андрей Тарковский"), ("Оценка", "8,1"),
                     ("Оригинальное название", "Stalker"), ("Описание", PLOT)],
        "h264_aac": [("Год", "1972"), ("Жанр", "фантастика"), ("Оценка", "7.9")],
    }

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="kestrova-page-")
        films = os.path.join(cls.folder.name, "films")
        os.mkdir(films)
        for name in ("xvid_mp3.avi", "h264_aac.mkv"):
            shutil.copy(os.path.join(FRAME_FIXTURES, name), films)
        cls.poster_source = os.path.join(films, "xvid_mp3-poster.jpg")
        shutil.copy(os.path.join(POSTER_FIXTURES, "tall.jpg"), cls.poster_source)
        cls.catalog = os.path.join(cls.folder.name, "films.ini")
        subprocess.run([CLI, "add", cls.catalog, "--disc", "Диск 1", "--type", "DVD",
                        "--quality", "DVD Rip", "--yes", os.path.join(films, "xvid_mp3.avi"),
                        os.path.join(films, "h264_aac.mkv")],
                       check=True, stdout=subprocess.DEVNULL)
        describe(cls.catalog, cls.TEXTS)
        cls.page = os.path.join(cls.folder.name, "films.html")
        subprocess.run([CLI, "report", cls.catalog, cls.page, "--browse"], check=True,
                       stdout=subprocess.DEVNULL)
        cls.browser = webdriver.Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.folder.cleanup()

    def setUp(self):
        self.browser.open(self.page)
        self.assertEqual(self.browser.run("return document.body.getAttribute('data-ready')"), "1")

    def headings(self):
        return self.browser.run(
            "return Array.prototype.map.call(document.querySelectorAll('#films thead th'),"
            " function (th) { return th.innerText; })")

    def column(self, heading):
        """Each visible film row's text under the heading."""
        return self.browser.run("""
            var k = arguments[0];
            return Array.prototype.map.call(document.querySelectorAll('#films tbody tr:not(.pad)'),
                function (r) { return r.cells[k].innerText; });""", self.headings().index(heading))

    def test_short_texts_have_columns_the_year_sorted_by_number(self):
        headings = self.headings()
        self.assertEqual(headings[0], "Постер")
        self.assertEqual(headings[-4:], ["Год", "Жанр", "Режиссёр", "Оценка"])
        for absent in ("В ролях", "Страна", "Описание", "Оригинальное название"):
            self.assertNotIn(absent, headings)
        self.browser.click("#films thead th:nth-child(%d)" % (headings.index("Год") + 1))
        self.assertEqual(self.column("Название"), ["h264_aac", "xvid_mp3"])
        self.browser.click("#films thead th:nth-child(%d)" % (headings.index("Оценка") + 1))
        self.assertEqual(self.column("Оценка"), ["7.9", "8,1"])
        # The filter reads the card's texts as well as the columns'.
        self.browser.type("#filter", "желания тарковский")
        self.assertEqual(self.column("Название"), ["xvid_mp3"])

    def test_the_poster_beside_the_row_and_in_the_card(self):
        kept = glob.glob(os.path.join(self.folder.name, "films.frames", "*-poster.jpg"))
        self.assertEqual(len(kept), 1)
        with open(kept[0], "rb") as f:
            uri = "data:image/jpeg;base64," + base64.b64encode(f.read()).decode()
        rows = self.browser.run("""
            return Array.prototype.map.call(document.querySelectorAll('#films tbody tr:not(.pad)'),
                function (r) {
                  var img = r.cells[0].querySelector('img'), b = r.cells[0].querySelector('button');
                  return [r.cells[2].innerText, img ? img.src : null,
                          img ? [img.naturalWidth, img.naturalHeight] : null,
                          b ? b.innerText : null]; });""")
        self.assertEqual(rows, [["xvid_mp3", uri, [267, 600], ""],
                                ["h264_aac", None, None, "О фильме"]])

        self.browser.run("document.querySelector('#films tbody td.pic button').focus()")
        self.browser.type("#films tbody td.pic button", webdriver.ENTER)
        card = self.browser.run("""
            var d = document.getElementById('frames');
            return [d.open, d.querySelector('h2').textContent,
                    Array.prototype.map.call(d.querySelectorAll('dt, dd'),
                                             function (e) { return e.textContent; }),
                    Array.prototype.map.call(d.querySelectorAll('img'),
                                             function (i) { return [i.src, i.alt]; }),
                    d.querySelectorAll('b, script').length];""")
        self.assertEqual(card, [
            True, "xvid_mp3",
            ["Год", "1979", "Оригинальное название", "Stalker", "Жанр", "фантастика, драма",
             "Режиссёр", "Андрей Тарковский", "Оценка", "8,1", "Описание", self.PLOT],
            [[uri, "Постер"]], 0])
        self.browser.type("#frames button", webdriver.ESCAPE)

        # The film without a poster: its card holds its texts and no picture.
        self.browser.click("#films tbody tr:nth-child(3) td.pic button")
        card = self.browser.run("""
            var d = document.getElementById('frames');
            return [d.querySelector('h2').textContent, d.querySelectorAll('img').length,
                    Array.prototype.map.call(d.querySelectorAll('dt'),
                                             function (e) { return e.textContent; })];""")
        self.assertEqual(card, ["h264_aac", 0, ["Год", "Жанр", "Оценка"]])
        # The page names no file of the user's.
        with open(self.page, encoding="utf-8") as f:
            self.assertNotIn(self.folder.name, f.read())


def main():
    global CLI
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    CLI = sys.argv.pop(1)
    try:
        webdriver.find_programs()
    except webdriver.Unavailable as e:
        print("SKIPPED:", e)
        sys.exit(77)
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
