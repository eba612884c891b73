#!/usr/bin/env python3
"""Writes docs/benchmarks.md from a run of the catalog file benchmark.

    scripts/bench-page.py BENCH_DIR CATALOG_BENCH_OUTPUT LOAD_BEFORE

BENCH_DIR is the optimised build tree (build/bench); CATALOG_BENCH_OUTPUT holds what
bench_catalog_file_bench printed in this run. The page also times one real
`kestrova-cli convert` of the benchmark's catalog against plain zlib in this process.
"""

import datetime
import os
import platform
import shutil
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROUNDS = 3


def first_line_of(path, prefix):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith(prefix):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown"


def best(work):
    """The best wall-clock time of ROUNDS runs: the one least disturbed by other work."""
    times = []
    for _ in range(ROUNDS):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times)


def convert_against_zlib(bench_dir):
    """Seconds of a `kestrova-cli convert` of 100,000 films, and of zlib's own inflate and
    level 9 deflate of the same text, with the text and stream sizes."""
    cli = os.path.join(bench_dir, "src", "cli", "kestrova-cli")
    bench = os.path.join(bench_dir, "bench", "bench_catalog_file_bench")
    with tempfile.TemporaryDirectory(prefix="kestrova-bench-") as folder:
        source = os.path.join(folder, "films.pkb")
        target = os.path.join(folder, "out.pkb")
        subprocess.run([bench, "--save-only", source], check=True)
        packed = open(source, "rb").read()
        text = zlib.decompress(packed)
        convert = best(lambda: subprocess.run([cli, "convert", source, target], check=True,
                                              stdout=subprocess.DEVNULL))
        written = open(target, "rb").read()
        if zlib.decompress(written) != text:
            sys.exit("kestrova-cli convert wrote another text")
        bare = best(lambda: zlib.compress(zlib.decompress(packed), 9))
        inflate = best(lambda: zlib.decompress(packed))
        deflate = best(lambda: zlib.compress(text, 9))
        # Were loading, reading and making the text free and the deflate shared perfectly
        # among the cores, the round trip would still take this share of the bare work.
        floor = (inflate + deflate / os.cpu_count()) / (inflate + deflate)
        opens = opens_of_commands(cli, source)
        return (convert, bare, floor, len(text), len(written), len(zlib.compress(text, 9)),
                opens)


def opens_of_commands(cli, catalog):
    """A table of how often `list` and `sort` open `catalog`, or why it could not be counted."""
    if not shutil.which("strace"):
        return "(not counted: strace is not installed)"
    rows = ["| command | opens | target |", "|---|---|---|"]
    for command, most in (("list", 1), ("sort", 2)):
        with tempfile.NamedTemporaryFile(mode="r", suffix=".trace") as trace:
            subprocess.run(["strace", "-f", "-qq", "-e", "trace=openat,open", "-o", trace.name,
                            cli, command, catalog], check=True, stdout=subprocess.DEVNULL)
            count = sum(f'"{catalog}"' in line for line in trace)
        verdict = "MET" if count <= most else "MISSED"
        rows.append(f"| `kestrova-cli {command}` | {count} | at most {most}: {verdict} |")
    return "\n".join(rows)


def main():
    bench_dir, output_path, load_before = sys.argv[1:4]
    with open(output_path, encoding="utf-8") as f:
        catalog_output = f.read().rstrip()
    (convert, bare, floor, text_size, written_size, one_call_size,
     opens) = convert_against_zlib(bench_dir)
    load_after = " ".join(open("/proc/loadavg").read().split()[:3])
    memory_kib = first_line_of("/proc/meminfo", "MemTotal:").split()[0]
    memory = f"{int(memory_kib) / 2**20:.1f} GiB" if memory_kib.isdigit() else "unknown"
    page = f"""# Benchmarks

Written by `make bench` (`scripts/bench.sh`, then `scripts/bench-page.py`) on {datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")}. Do not edit the
figures by hand: run `make bench` again.

## The machine

- processor: {first_line_of("/proc/cpuinfo", "model name")}, {os.cpu_count()} cores
- memory: {memory}
- system: {platform.system()} {platform.release()}, zlib {zlib.ZLIB_RUNTIME_VERSION}
- load average (1, 5, 15 minutes): {load_before} before the benchmarks, {load_after} after them

On a machine shared with other work the wall-clock times move with that work, and work
spread over several threads gains only as much as the cores left to it allow. Each figure is
the best of several rounds.

## Saving and loading 100,000 films, one real process

`kestrova-cli convert films.pkb out.pkb` (load, then save to `.pkb` with fsync) on the
catalog of the benchmark below, against Python's zlib inflating that `.pkb` and deflating
its text at level 9 on one thread, in one process; best of {ROUNDS} each.

| what | wall, s |
|---|---|
| `kestrova-cli convert` | {convert:.3f} |
| zlib inflate + deflate level 9, one thread | {bare:.3f} |
| convert against zlib | {convert / bare:.2f} (target ≤ 0.5: {"MET" if convert / bare <= 0.5 else "MISSED"}) |
| the least possible on {os.cpu_count()} cores | {floor:.2f} |

The least possible is the share that zlib's own inflate plus its level 9 deflate divided
among the cores would take, were loading, reading the text and making it again free: no
program that writes level 9 deflate gets below it on this machine.

The text is {text_size / 2**20:.1f} MiB; the `.pkb` written is {written_size:,} bytes, {written_size / one_call_size:.4f}
times the {one_call_size:,} bytes of one-call deflate at level 9 (target within 1 %: {"MET" if written_size <= 1.01 * one_call_size else "MISSED"}).

## Opens of the catalog file

How often one real `kestrova-cli` run opens the catalog of 100,000 films, counted with
`strace -f -e trace=openat,open` on its path (target: `list` once, `sort` — lock, load,
save — at most twice):

{opens}

## Catalog file benchmark

```sh
cmake --build build/bench --target bench_catalog_file_bench
build/bench/bench/bench_catalog_file_bench        # --films N --discs N --rounds N
```

```text
{catalog_output}
```

The rows:

- *zlib inflate / deflate*: zlib's one-call functions on the same text, one thread: the
  floor that the load and the save are measured against.
- *the same on every core*: the `.pkb` deflate of a save, the text cut into 128 KiB blocks
  deflated side by side, each with the 32 KiB before it as its dictionary, joined into one
  zlib stream.
- *load of the .pkb*: inflate, read the text, file every film into the tree.
- *save to .pkb*: the text made piece by piece, deflated on every core, written beside the
  file, flushed and renamed over it.
- *zlib inflate into fresh pages*: the same inflate into memory the process has not
  touched, as a load's text is; the string of the row above is served from memory the
  allocator keeps.
- *load + save against inflate + deflate*: the round trip on the clock against the bare zlib
  work, the figure that parallel deflate lowers.
- *load + save: floor of the round trip*: inflate plus level 9 deflate shared perfectly among
  the cores, against the same on one: the least that any round trip can reach here.
- *.pkb size against one-call deflate*: what cutting the text into blocks costs.
- *peak memory of a load*: a fresh process that loads the `.pkb` and exits.
"""
    with open(os.path.join(ROOT, "docs", "benchmarks.md"), "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
