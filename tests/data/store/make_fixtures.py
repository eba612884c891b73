#!/usr/bin/env python3
"""Writes the catalog fixtures of this folder. The texts are laid out here by hand, line
by line, so that they check the program's writer instead of repeating it."""

import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent

OPTION_KEYS = ["Запрос при выходе", "Сортировать", "Запрос при добавлении",
               "Запрос при удалении", "Краткая информация"]
# The thirteenth key is spelt with a Latin "c" (0x63) in the middle.
FILM_KEYS = ["Имя", "Тип", "Название", "Качество", "Размер", "Продолжительность",
             "Разрешение", "Декодер", "Видео кодек", "Битрейт видео", "Аудио кодек",
             "Битрейт аудио", "Бит/пик" + "c" + "ель"]


def catalog(options, films):
    lines = ["[Общие]"]
    lines += [f"{k}={'Да' if on else 'Нет'}" for k, on in zip(OPTION_KEYS, options)]
    for number, film in enumerate(films, start=1):
        lines.append(f"[{number}]")
        lines += [f"{k}={v}" for k, v in zip(FILM_KEYS, film)]
    return "".join(line + "\r\n" for line in lines).encode("cp1251")


def pack(text):
    c = zlib.compressobj(9, zlib.DEFLATED, 15, 8, zlib.Z_DEFAULT_STRATEGY)
    return c.compress(text) + c.flush()


DEFAULTS = (True, False, True, True, False)  # AutoSaveCB SortCB AddToDiscCB RemDiscCB EasyGenCB

MATRIX = ["Фантастика 1", "DVD", "Матрица", "DVD Rip", "1,37 GB", "2:16:17", "720x304",
          "XVID", "XviD MPEG-4", "1244 Kbps", "MPEG Layer-3", "128 Kbps", "0.190"]
ALIEN = ["Фантастика 1", "DVD", "Alien", "DVD Rip", "700,12 MB", "1:56:48", "640x272",
         "DIVX", "DivX 5", "704 Kbps", "AC3", "192 Kbps", "0.161"]
SAMPLE = [
    MATRIX,
    ALIEN,
    ["Комедии", "CD", "Бриллиантовая рука", "TV Rip", "699,85 MB", "1:40:11", "512x384",
     "DX50", "DivX 5", "824 Kbps", "MPEG Layer-3", "112 Kbps", "0.168"],
    ["Комедии", "CD", "Операция «Ы» и другие приключения Шурика", "DVD Rip", "701,2 MB",
     "1:35:23", "640x480", "XVID", "XviD MPEG-4", "896 Kbps", "MPEG Layer-3", "128 Kbps",
     "0.117"],
    ["Blu-ray 2009", "Blu-Ray", "Avatar", "HDTV Rip", "2,18 GB", "2:41:33", "1280x544",
     "H264", "H.264", "1680 Kbps", "AC3", "384 Kbps", "0.100"],
]


def main():
    (HERE / "empty_catalog.ini").write_bytes(catalog(DEFAULTS, []))
    (HERE / "one_disc_two_films.ini").write_bytes(catalog(DEFAULTS, [MATRIX, ALIEN]))
    sample = catalog((True, True, True, False, False), SAMPLE)
    (HERE / "sample_catalog.ini").write_bytes(sample)
    (HERE / "sample_catalog.pkb").write_bytes(pack(sample))

    packed = pack(sample)
    (HERE / "cut_short.pkb").write_bytes(packed[: len(packed) * 2 // 3])
    (HERE / "trailing_garbage.pkb").write_bytes(packed + b"\x00garbage after the stream")
    damaged = bytearray(packed)
    damaged[len(damaged) // 2] ^= 0xFF
    (HERE / "damaged_stream.pkb").write_bytes(bytes(damaged))
    d = zlib.compressobj(9, zlib.DEFLATED, 15, 8, zlib.Z_DEFAULT_STRATEGY, zdict=b"[1]\r\n")
    (HERE / "preset_dictionary.pkb").write_bytes(d.compress(sample) + d.flush())
    (HERE / "not_zlib.pkb").write_bytes(sample)

    # One disc whose films were filed with its name in three letter cases: each record keeps
    # its own, and a load and a save write them back so.
    mixed = [MATRIX, ["ФАНТАСТИКА 1"] + ALIEN[1:], ["фантастика 1"] + SAMPLE[4][1:]]
    (HERE / "mixed_case_discs.ini").write_bytes(catalog(DEFAULTS, mixed))
    (HERE / "mixed_case_discs.pkb").write_bytes(pack(catalog(DEFAULTS, mixed)))


if __name__ == "__main__":
    main()
