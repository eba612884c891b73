#!/usr/bin/env python3
"""Writes the seed corpora in corpus/<target>/: a few small inputs per fuzz target that
reach the interesting paths quickly. Inputs that once failed live beside them under names
that say what went wrong; this script leaves those alone."""

import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
DATA = HERE.parent / "tests" / "data"

OPTION_KEYS = ["Запрос при выходе", "Сортировать", "Запрос при добавлении",
               "Запрос при удалении", "Краткая информация"]
FILM_KEYS = ["Имя", "Тип", "Название", "Качество", "Размер", "Продолжительность",
             "Разрешение", "Декодер", "Видео кодек", "Битрейт видео", "Аудио кодек",
             "Битрейт аудио", "Бит/пик" + "c" + "ель"]
FILM = ["Фантастика 1", "DVD", "Матрица", "DVD Rip", "1,37 GB", "2:16:17", "720x304",
        "XVID", "XviD MPEG-4", "1244 Kbps", "MPEG Layer-3", "128 Kbps", "0.190"]


def catalog(films, eol="\r\n"):
    lines = ["[Общие]"] + [f"{k}=Да" for k in OPTION_KEYS]
    for number, film in enumerate(films, start=1):
        lines.append(f"[{number}]")
        lines += [f"{k}={v}" for k, v in zip(FILM_KEYS, film)]
    return "".join(line + eol for line in lines).encode("cp1251")


def pack(data, level=9):
    c = zlib.compressobj(level, zlib.DEFLATED, 15, 8, zlib.Z_DEFAULT_STRATEGY)
    return c.compress(data) + c.flush()


def write(target, name, data):
    folder = HERE / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def avi_header(s=56, frame_time=40000, frames=250, width=640, height=272, riff=734003200,
               list_size=4244, second_header=56, tag=85, byte_rate=16000,
               handler=b"\x73xvid", compression=b"XVID"):
    """The header values at the positions the probe reads them, zeros elsewhere."""
    b = bytearray(512)

    def put(pos, data):
        if 0 <= pos and pos + len(data) <= len(b):
            b[pos:pos + len(data)] = data

    put(0, b"RIFF")
    put(4, struct.pack("<i", riff))
    put(8, b"AVI LIST")
    put(28, struct.pack("<i", s))
    put(32, struct.pack("<i", frame_time))
    put(48, struct.pack("<i", frames))
    put(64, struct.pack("<ii", width, height))
    put(s + 36, struct.pack("<i", list_size))
    put(s + 55, handler)
    put(188, compression)
    put(s + list_size + 56, struct.pack("<i", second_header))
    put(s + list_size + second_header + 68, struct.pack("<H", tag))
    put(s + list_size + second_header + 76, struct.pack("<i", byte_rate))
    return bytes(b)


def probe():
    for f in sorted((DATA / "probe").glob("*.avi")):
        write("probe", f.stem, f.read_bytes()[:6000])
    write("probe", "standard_header", avi_header(list_size=100))
    write("probe", "empty", b"")
    write("probe", "frame_time_only", b"\0" * 32 + struct.pack("<i", 1))
    write("probe", "zero_frames", avi_header(frames=0, list_size=100))
    write("probe", "zero_area_by_wrap", avi_header(width=65536, height=65536, list_size=100))
    write("probe", "negative_sizes", avi_header(s=-2147483600, list_size=-100, riff=-1))
    write("probe", "huge_sizes", avi_header(s=2147483600, list_size=2147483600,
                                            second_header=2147483600))
    write("probe", "short_handler", avi_header(handler=b"\x02div3", list_size=100))
    write("probe", "tiny_values", avi_header(frame_time=-1, frames=1, width=1, height=1,
                                             riff=1, byte_rate=-2147483648, list_size=100))
    extended_avi()


def extended_avi():
    """A small film of the extended layout: a real file's first RIFF chunk, the "odml"
    list that ffmpeg reserves as JUNK in its header list made real, a "dmlh" that counts
    twice its frames, and "RIFF AVIX" chunks after it; and the same with a run of empty
    AVIX chunks past the walk's bound."""
    film = bytearray((DATA / "probe" / "raw_rgb_noaudio.avi").read_bytes())
    dmlh = film.find(b"odmldmlh") + 4
    film[dmlh - 12:dmlh - 8] = b"LIST"
    frames = struct.unpack_from("<I", film, 48)[0]
    struct.pack_into("<I", film, dmlh + 8, 2 * frames)

    def avix(size):
        return b"RIFF" + struct.pack("<I", 4 + size) + b"AVIX" + b"\0" * size

    write("probe", "extended_film", bytes(film) + avix(100) + avix(60))
    write("probe", "extended_empty_chunks", bytes(film) + avix(0) * 1100)


def catalog_text():
    text = catalog([FILM, FILM[:2] + ["Alien"] + FILM[3:]])
    write("catalog_text", "catalog", text)
    write("catalog_text", "lone_lf", catalog([FILM], "\n"))
    write("catalog_text", "lone_cr", catalog([FILM], "\r"))
    write("catalog_text", "tricky_lines", (
        "key=before any section\r\n[ общие ]\r\n; comment=1\r\n  ЗАПРОС ПРИ ВЫХОДЕ =  Да  \r\n"
        "no equals sign\r\n[1]\r\nНазвание=a=b\r\n[1]\r\nназвание=second\r\nназвание=third\r\n"
        "[]\r\n=empty key\r\n[\r\n]\r\n[[x]]\r\n\t[ tab ]\t\r\n").encode("cp1251"))
    write("catalog_text", "zero_byte_inside", text[:40] + b"\0" + text[40:])
    write("catalog_text", "upper_and_lower_cyrillic",
          "[ЯЁЖ]\nКлЮч=1\n[яёж]\nключ=2\n".encode("cp1251"))


def sound_and_faulty_streams(target):
    """The stream of a two-film catalog, whole and with the faults every reader of a .pkb
    meets; returns the text and its stream for the target's own seeds."""
    text = catalog([FILM, FILM[:2] + ["Alien"] + FILM[3:]])
    packed = pack(text)
    write(target, "catalog", packed)
    write(target, "cut_short", packed[: len(packed) // 2])
    write(target, "trailing_garbage", packed + b"garbage")
    c = zlib.compressobj(9, zlib.DEFLATED, 15, 8, zlib.Z_DEFAULT_STRATEGY, zdict=b"[1]\r\n")
    write(target, "preset_dictionary", c.compress(text) + c.flush())
    write(target, "empty", b"")
    return text, packed


def pkb_load():
    text, packed = sound_and_faulty_streams("pkb_load")
    damaged = bytearray(packed)
    damaged[len(damaged) // 2] ^= 0x55
    write("pkb_load", "damaged_stream", bytes(damaged))
    write("pkb_load", "plain_text", text)
    write("pkb_load", "stored_block", pack(text, 0))
    write("pkb_load", "zero_byte_in_text", pack(text[:50] + b"\0" + text[50:]))
    # 16 MiB of zeros in 16 KB: far beyond the fuzz target's bound.
    c = zlib.compressobj(9)
    bomb = b"".join(c.compress(b"\0" * (1 << 20)) for _ in range(16)) + c.flush()
    write("pkb_load", "bomb_16mib", bomb)
    # Texts shaped so that what the reader builds would dwarf them: tiny sections, repeated
    # keys, one-line films, one giant line (each a catalog by its first line).
    head = "[Общие]\r\n".encode("cp1251")
    write("pkb_load", "tiny_sections", pack(head + b"[]\r\n" * 200000))
    write("pkb_load", "repeated_keys", pack(head + b"a=\r\n" * 200000))
    write("pkb_load", "one_line_films", pack(head + "[1]\r\nНазвание=x\r\n".encode("cp1251") * 40000))
    write("pkb_load", "giant_line", pack(head + b"x" * 900000))
    write("pkb_load", "gap_in_numbers", pack(catalog([FILM, FILM]).replace(b"[2]", b"[3]")))


def pkb_inflate():
    text, packed = sound_and_faulty_streams("pkb_inflate")
    write("pkb_inflate", "bad_adler", packed[:-1] + bytes([packed[-1] ^ 1]))
    c = zlib.compressobj(9, zlib.DEFLATED, 9)  # a 512-byte window
    write("pkb_inflate", "small_window", c.compress(text) + c.flush())
    # Far more than twelvefold, within the fuzz target's limit (256 KiB) and just past it.
    write("pkb_inflate", "hundredfold", pack(b" " * 200000))
    write("pkb_inflate", "one_past_the_limit", pack(b" " * ((1 << 18) + 1)))


def round_trip():
    write("round_trip", "text_catalog", b"\0" + catalog([FILM, FILM[:2] + ["Alien"] + FILM[3:]]))
    write("round_trip", "text_blank_title", b"\0" + catalog([FILM[:2] + ["   "] + FILM[3:], FILM]))

    def records(options, films):
        out = bytearray([1, options])
        for film in films:
            for value in film:
                out += bytes([len(value)]) + value
        return bytes(out)

    plain = [v.encode("cp1251") for v in FILM]
    odd = [b" lead", b"trail\t", b"a\r\nb", b"\0", b"x=y", b"[1]", b";c", b"\xff\xc0",
           b"", b"\r", b"\n\n", b" ", b"end"]
    write("round_trip", "records", records(0b10110, [plain, odd, plain]))
    write("round_trip", "records_blank_titles", records(0b01001, [odd[:2] + [b" \0 "] + odd[3:],
                                                                  plain]))


def dvd_ifo():
    """A DVD-Video disc's IFO files, whole, cut and with one table field wrong. Byte 0 picks
    the file the seed replaces: 0 VIDEO_TS.IFO, 1 VTS_01_0.IFO."""
    disc = DATA / "media" / "dvd_disc" / "VIDEO_TS"
    vmg = (disc / "VIDEO_TS.IFO").read_bytes()
    vts = (disc / "VTS_01_0.IFO").read_bytes()

    def seed(name, which, data):
        write("dvd_ifo", name, bytes([which]) + data)

    def put32(data, pos, value):
        b = bytearray(data)
        b[pos:pos + 4] = struct.pack(">I", value & 0xFFFFFFFF)
        return bytes(b)

    def put16(data, pos, value):
        b = bytearray(data)
        b[pos:pos + 2] = struct.pack(">H", value & 0xFFFF)
        return bytes(b)

    seed("video_ts", 0, vmg)
    seed("title_set", 1, vts)
    # The title table starts at sector 1: a file cut inside that sector once crashed.
    for size in (0, 511, 2048, 2056, 3000, 4095):
        seed(f"video_ts_cut_{size}", 0, vmg[:size])
    for size in (0, 1024, 2048, 4095, 6000):
        seed(f"title_set_cut_{size}", 1, vts[:size])
    tt_srpt = struct.unpack(">I", vmg[0xC4:0xC8])[0] * 2048
    seed("title_count_huge", 0, put16(vmg, tt_srpt, 0xFFFF))
    seed("title_table_past_end", 0, put32(vmg, tt_srpt + 4, 0x7FFFFFFF))
    seed("title_table_sector_far", 0, put32(vmg, 0xC4, 0x00FFFFFF))
    seed("first_play_past_end", 0, put32(vmg, 0x84, len(vmg) - 8))
    seed("menu_table_sector_far", 0, put32(vmg, 0xC8, 0xFFFFFFFF))
    seed("attributes_sector_far", 0, put32(vmg, 0xD0, 0x10000))
    pgcit = struct.unpack(">I", vts[0xCC:0xD0])[0] * 2048
    seed("chain_count_huge", 1, put16(vts, pgcit, 0xFFFF))
    seed("chain_offset_past_end", 1, put32(vts, pgcit + 12, 0xFFFFFF00))
    ptt = struct.unpack(">I", vts[0xC8:0xCC])[0] * 2048
    seed("chapter_offset_past_end", 1, put32(vts, ptt + 8, 0xFFFF))
    seed("chapter_count_huge", 1, put16(vts, ptt, 0x7FFF))


def movie_nfo():
    """Movie NFO files: a full one, the newer ratings block, a release group's text NFO."""
    write("movie_nfo", "full", """<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<movie>
  <title>Сталкер</title><originaltitle>Stalker</originaltitle><year>1979</year>
  <genre>Фантастика</genre><genre>Драма</genre><country>СССР</country>
  <director>Андрей Тарковский</director>
  <actor><name>Александр Кайдановский</name><role>Сталкер</role></actor>
  <rating>8.1</rating>
  <plot>Где-то в России
    есть Зона.</plot>
</movie>
""".encode())
    write("movie_nfo", "ratings", b'<movie><ratings><rating name="imdb" max="100" default="true">'
          b'<value>78</value></rating><rating><value>7,5</value></rating></ratings>'
          b'<premiered>1972-03-20</premiered></movie>')
    write("movie_nfo", "text_nfo", b"\xdb\xdb GROUP \xdb\xdb\r\nhttps://www.imdb.com/title/tt0079944/\r\n")
    write("movie_nfo", "doctype", b'<?xml version="1.0"?><!DOCTYPE movie [<!ENTITY e SYSTEM '
          b'"file:///etc/passwd">]><movie><title>&e;&#1;</title></movie>')


def film_poster():
    """The poster fixtures, and pictures whose headers lie: a JPEG claiming 16000x16000, a
    PNG claiming 65535x65535 and one without its last chunk."""
    posters = DATA / "posters"
    for name in ("tall.jpg", "small.png", "truncated.jpg", "not_a_picture.jpg"):
        write("film_poster", name.replace(".", "_"), (posters / name).read_bytes())
    jpeg = bytearray((posters / "tall.jpg").read_bytes())
    frame = jpeg.index(b"\xff\xc0")
    jpeg[frame + 5:frame + 9] = struct.pack(">HH", 16000, 16000)
    write("film_poster", "giant_jpg", bytes(jpeg))
    png = bytearray((posters / "small.png").read_bytes())
    png[16:24] = struct.pack(">II", 65535, 65535)  # IHDR's width and height, CRC left wrong
    write("film_poster", "giant_png", bytes(png))
    write("film_poster", "png_without_end", bytes(png[:-12]))


def dictionaries():
    """libFuzzer dictionaries of catalog text tokens for the targets that read texts."""
    words = ["[", "]", "=", ";", "\r\n", "\r", "\n", "\x00", "[1]", "[2]", "[Общие]", "Да",
             "Нет"] + OPTION_KEYS + FILM_KEYS + ["НАЗВАНИЕ", "название"]

    def escape(word):
        return "".join(chr(b) if 0x20 < b < 0x7f and chr(b) not in '"\\' else "\\x%02X" % b
                       for b in word.encode("cp1251"))

    lines = ["# Catalog text tokens in Windows-1251, for the fuzzers that read catalog texts."]
    lines += [f'kw{i}="{escape(w)}"' for i, w in enumerate(words)]
    for target in ("catalog_text", "round_trip"):
        (HERE / f"{target}.dict").write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    dictionaries()
    probe()
    catalog_text()
    pkb_load()
    pkb_inflate()
    round_trip()
    dvd_ifo()
    movie_nfo()


    film_poster()
