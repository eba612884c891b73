#!/usr/bin/env python3
"""Writes docs/benchmarks.md from a run of the catalog file benchmark.

    scripts/bench-page.py BENCH_DIR CATALOG_BENCH_OUTPUT LOAD_BEFORE
    scripts/bench-page.py --window BENCH_DIR

BENCH_DIR is the optimised build tree (build/bench); CATALOG_BENCH_OUTPUT holds what
bench_catalog_file_bench printed in this run. The page also times one real
`kestrova-cli convert` of the benchmark's catalog against plain zlib in this process, and
measures the peak memory of the real window holding that catalog. --window measures only
the window and prints its row, without writing the page.
"""

import datetime
import os
import platform
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ROUNDS = 3
WINDOW_TARGET = 2.5  # the window's peak above an empty one's, against the catalog's text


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


def make_catalog(bench_dir, folder):
    """The benchmark's catalog of 100,000 films written into `folder`: its path and text."""
    bench = os.path.join(bench_dir, "bench", "bench_catalog_file_bench")
    source = os.path.join(folder, "films.pkb")
    subprocess.run([bench, "--save-only", source], check=True)
    with open(source, "rb") as f:
        return source, zlib.decompress(f.read())


def convert_against_zlib(bench_dir, source, text):
    """Seconds of a `kestrova-cli convert` of the catalog `source` of 100,000 films, and of
    zlib's own inflate and level 9 deflate of its text, with the text and stream sizes."""
    cli = os.path.join(bench_dir, "src", "cli", "kestrova-cli")
    with tempfile.TemporaryDirectory(prefix="kestrova-bench-") as folder:
        target = os.path.join(folder, "out.pkb")
        packed = open(source, "rb").read()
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


def status_kib(pid, key):
    """A size from /proc/PID/status, in KiB; None once the process is gone."""
    try:
        with open(f"/proc/{pid}/status", encoding="ascii", errors="replace") as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def stat_fields(path):
    """The fields of a /proc stat file after the program's name, which comes in parentheses
    and may hold spaces."""
    with open(path, encoding="ascii", errors="replace") as f:
        return f.read().rsplit(")", 1)[1].split()


def activity(pid):
    """The processor time the process has taken so far, in clock ticks, and whether any of
    its threads is running, waiting for the processor or waiting on the disk; None once it
    is gone."""
    try:
        fields = stat_fields(f"/proc/{pid}/stat")
        ticks = int(fields[11]) + int(fields[12])  # utime and stime of every thread
        busy = False
        for thread in os.listdir(f"/proc/{pid}/task"):
            try:
                busy = busy or stat_fields(f"/proc/{pid}/task/{thread}/stat")[0] in "RD"
            except OSError:
                pass  # a thread that has just ended
        return ticks, busy
    except (OSError, IndexError, ValueError):
        return None


def window_peak(program, catalog, home):
    """The peak resident size, in KiB, of one real window, once it stands idle: offscreen,
    with `home` as its empty home folder, holding `catalog` or, without one, the empty
    catalog of a first start."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=home,
               XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"),
               XDG_STATE_HOME=os.path.join(home, ".local", "state"),
               XDG_RUNTIME_DIR=os.path.join(home, "run"))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    # Idle: for `idle` seconds on end the resident size has not moved, no thread has run or
    # waited for the processor or the disk when looked at, and the process has taken next to
    # no processor time (a blinking cursor, not a load). A window starved of the processor
    # on a busy machine is runnable, so it is not taken for an idle one.
    idle, step, longest = 2.0, 0.1, 180.0
    ticks_per_second = os.sysconf("SC_CLK_TCK")
    with open(os.path.join(home, "window.log"), "w+b") as log:
        window = subprocess.Popen([program] + ([catalog] if catalog else []), env=env,
                                  stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        try:
            samples = []
            started = time.monotonic()
            while True:
                time.sleep(step)
                now = time.monotonic()
                rss, active = status_kib(window.pid, "VmRSS"), activity(window.pid)
                if window.poll() is not None or rss is None or active is None:
                    log.seek(0)
                    sys.exit(f"{program} stopped before its window stood idle:\n"
                             + log.read().decode(errors="replace"))
                ticks, busy = active
                samples.append((now, rss, ticks, busy))
                while samples[0][0] < now - idle:
                    samples.pop(0)
                if (now - started >= idle and all(r == rss and not b for _, r, _, b in samples)
                        and ticks - samples[0][2] <= 0.05 * idle * ticks_per_second):
                    return status_kib(window.pid, "VmHWM")
                if now - started > longest:
                    sys.exit(f"{program} did not stand idle within {longest:.0f} s")
        finally:
            window.send_signal(signal.SIGTERM)
            try:
                window.wait(timeout=10)
            except subprocess.TimeoutExpired:
                window.kill()
                window.wait()


def window_memory(bench_dir, catalog):
    """The lowest of ROUNDS peaks of an empty window and of one holding `catalog`, in KiB,
    or why they could not be measured."""
    program = os.path.join(bench_dir, "src", "app", "kestrova")
    if not os.access(program, os.X_OK):
        return "(not measured: the bench tree was built without the window)"
    # A catalog beside the program is the one it opens when given none.
    if os.path.exists(program + ".pkb"):
        return f"(not measured: {program}.pkb would fill the empty window)"
    empty, full = [], []
    for _ in range(ROUNDS):
        for catalog_or_none, peaks in ((None, empty), (catalog, full)):
            with tempfile.TemporaryDirectory(prefix="kestrova-window-") as home:
                peaks.append(window_peak(program, catalog_or_none, home))
    return min(empty), min(full)


def window_rows(window, text_size):
    """The window's table, or the reason it was not measured."""
    if isinstance(window, str):
        return window
    empty, full = (kib / 2**10 for kib in window)
    ratio = (full - empty) * 2**20 / text_size
    verdict = "MET" if ratio <= WINDOW_TARGET else "MISSED"
    return f"""| what | peak resident size, MiB |
|---|---|
| empty window | {empty:.1f} |
| window holding 100,000 films | {full:.1f} |
| above the empty window | {full - empty:.1f} |
| above the empty window against the text ({text_size / 2**20:.1f} MiB) | {ratio:.2f} (target ≤ {WINDOW_TARGET}: {verdict}) |"""


def main():
    if sys.argv[1:2] == ["--window"]:
        with tempfile.TemporaryDirectory(prefix="kestrova-bench-") as folder:
            source, text = make_catalog(sys.argv[2], folder)
            print(window_rows(window_memory(sys.argv[2], source), len(text)))
        return
    bench_dir, output_path, load_before = sys.argv[1:4]
    with open(output_path, encoding="utf-8") as f:
        catalog_output = f.read().rstrip()
    with tempfile.TemporaryDirectory(prefix="kestrova-bench-") as folder:
        source, text = make_catalog(bench_dir, folder)
        (convert, bare, floor, text_size, written_size, one_call_size,
         opens) = convert_against_zlib(bench_dir, source, text)
        window = window_rows(window_memory(bench_dir, source), text_size)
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

## Peak memory of the window holding 100,000 films

The desktop program, started offscreen with an empty home folder, once with no catalog and
once with the catalog of the benchmark below; when its window stands idle (for 2 s its
resident size has not moved, none of its threads has been running or waiting to run, and it
has taken next to no processor time) the peak resident size of its process, `VmHWM` in
`/proc/PID/status`, is read and the program is stopped.
Lowest peak of {ROUNDS} runs each. The target is the window's peak above the empty window's,
against the catalog's text.

```sh
build/bench/bench/bench_catalog_file_bench --save-only films.pkb
QT_QPA_PLATFORM=offscreen HOME=$(mktemp -d) build/bench/src/app/kestrova films.pkb &
sleep 10; grep VmHWM /proc/$!/status; kill $!
scripts/bench-page.py --window build/bench        # this table alone, without the page
```

{window}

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
- *libdeflate inflate*: the same text inflated in one call by libdeflate, as a load of a
  sound `.pkb` inflates it (a damaged one is read again by zlib's stream, which tells how far
  it is sound); some three times as fast as zlib.
- *load of the .pkb*: inflate, read the text, file every film into the tree; its target is
  set against zlib's inflate, and *load against its own inflate* shows what reading the text
  and building the tree cost beside libdeflate's.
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
