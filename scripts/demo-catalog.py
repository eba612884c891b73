#!/usr/bin/env python3
"""Writes a made-up catalog of some sixty discs, for trying the program and for the
screenshots in docs/: kestrova demo.ini, then "Статистика" or "Повторы".

Usage: demo-catalog.py OUT.ini
"""

import random
import sys

KEYS = ("Имя", "Тип", "Название", "Качество", "Размер", "Продолжительность", "Разрешение",
        "Декодер", "Видео кодек", "Битрейт видео", "Аудио кодек", "Битрейт аудио", "Бит/пикcель")
TITLES = ["Брат", "Брат 2", "Ирония судьбы", "Москва слезам не верит", "Бумер", "Ночной дозор",
          "Дневной дозор", "Сибирский цирюльник", "Белое солнце пустыни", "Ёлки", "Остров",
          "Зеркало", "Сталкер", "Солярис", "Жмурки", "Кавказская пленница", "The Matrix",
          "Alien", "Blade Runner", "Heat", "Fight Club", "Pulp Fiction", "Terminator 2",
          "Star Wars", "The Godfather", "Амели", "Леон", "Гладиатор", "Титаник", "Аватар",
          "Интерстеллар", "Начало", "Дюна", "Бегущий по лезвию 2049", "Джокер", "Паразиты"]
# type, capacity in МБ, films per disc, frame sizes, video codecs, size per film
MEDIA = [
    ("CD", 703, (1, 2), ["640x272", "640x352", "576x320", "720x400"], ["XviD", "DivX 5"],
     (340, 700)),
    ("DVD", 4489, (3, 6), ["720x304", "720x400", "720x576", "1280x536"], ["XviD", "H.264"],
     (700, 1400)),
    ("DVD-DL", 8152, (2, 4), ["1280x720", "1280x536", "1920x800"], ["H.264"], (2000, 4000)),
    ("Blu-Ray", 23866, (1, 3), ["1920x1080", "1920x800", "3840x2160"], ["H.264", "HEVC"],
     (7000, 22000)),
]
WEIGHTS = [30, 20, 6, 5]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    rnd = random.Random(15)
    lines = ["[Общие]", "Запрос при выходе=Да", "Сортировать=Нет", "Запрос при добавлении=Да",
             "Запрос при удалении=Да", "Краткая информация=Нет"]
    number = 0
    for disc in range(1, 62):
        kind, capacity, count, frames, codecs, sizes = rnd.choices(MEDIA, WEIGHTS)[0]
        films = rnd.randint(*count)
        for _ in range(films):
            number += 1
            title = rnd.choice(TITLES)
            seconds = rnd.randint(85 * 60, 170 * 60)
            size = min(rnd.uniform(*sizes), capacity * rnd.uniform(0.5, 0.98) / films)
            if disc == 7:  # a CD whose sizes were typed wrong
                size = 1400
            frame = rnd.choice(frames)
            codec = rnd.choice(codecs)
            audio = rnd.choice(["MPEG-1 Layer 3", "AC3", "AAC", "DTS"])
            vrate = int(size * 8 * 1024 / seconds) - 128
            width, height = map(int, frame.split("x"))
            bpp = vrate * 1000 / (width * height * 25)
            film = ("Диск %02d" % disc, kind, title,
                    rnd.choice(["DVD Rip", "TV Rip", "HDTV Rip", "BD Rip", "Cam Rip"]),
                    ("%.2f" % size).rstrip("0").rstrip(".").replace(".", ",") + " МБ",
                    "%d:%d:%d" % (seconds // 3600, seconds // 60 % 60, seconds % 60), frame,
                    {"XviD": "XVID", "DivX 5": "DX50", "H.264": "avc1", "HEVC": "hev1"}[codec],
                    codec, "%d kbps" % vrate, audio, "%d kbps" % rnd.choice([128, 192, 384, 448]),
                    ("%.3f" % bpp)[:5])
            lines.append("[%d]" % number)
            lines.extend("%s=%s" % kv for kv in zip(KEYS, film))
    with open(sys.argv[1], "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp1251"))


if __name__ == "__main__":
    main()
