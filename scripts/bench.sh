#!/bin/sh
# Runs every benchmark program that the bench build made, then writes the figures of the
# catalog file, with the machine they were measured on, into docs/benchmarks.md.
set -eu
dir=$1
here=$(dirname "$0")
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
catalog_output=$(mktemp)
trap 'rm -f "$catalog_output"' EXIT
for b in "$dir"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  if [ "$(basename "$b")" = bench_catalog_file_bench ]; then
    "$b" >"$catalog_output"
    cat "$catalog_output"
  else
    "$b"
  fi
done
# The catalog page of the collection benchmark, opened in headless Chromium.
if [ -x "$dir/bench/bench_collection_bench" ] && command -v python3 >/dev/null; then
  echo "== browse_page_open"
  python3 "$here/../bench/browse_page_open.py" "$dir/bench/bench_collection_bench"
fi
if [ -s "$catalog_output" ] && command -v python3 >/dev/null; then
  echo "== docs/benchmarks.md"
  python3 "$here/bench-page.py" "$dir" "$catalog_output" "$load_before"
fi
