#!/bin/sh
# Runs every benchmark program that the bench build made.
set -eu
dir=$1
for b in "$dir"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
