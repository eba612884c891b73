#!/bin/sh
# Runs every benchmark program that the bench build made.
set -eu
dir=$1
for b in "$dir"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
# The catalog page of the collection benchmark, opened in headless Chromium.
if [ -x "$dir/bench/bench_collection_bench" ] && command -v python3 >/dev/null; then
  echo "== browse_page_open"
  python3 "$(dirname "$0")/../bench/browse_page_open.py" "$dir/bench/bench_collection_bench"
fi
