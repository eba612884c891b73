#!/bin/sh
# How often a real kestrova-cli opens its catalog, counted by strace: `list` reads it with
# one open, `sort` (lock, load, save) with two, whether the catalog is kept compressed or as
# text beside its ".pkb". A load classifies the file from the bytes it read, and a save
# knows the file it read without opening it again.
# $1: kestrova-cli; $2: the test data folder. Skipped (77) where strace is missing or may
# not trace.
set -u
cli=$(realpath "$1")
data=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "$*"
  status=1
}

command -v strace >/dev/null || exit 77
strace -f -qq -o /dev/null true 2>/dev/null || exit 77
cd "$work" || exit 1
cp "$data/store/sample_catalog.pkb" films.pkb
cp "$data/store/sample_catalog.ini" text.ini
# The leak checker of a sanitized build cannot run under a tracer.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# opens MOST FILE COMMAND…: COMMAND on FILE opens FILE (by that name) at most MOST times.
opens() {
  most=$1
  file=$2
  shift 2
  strace -f -qq -e trace=openat,open -o trace.txt "$cli" "$@" "$file" >out.txt 2>&1 ||
    fail "$* $file failed: $(cat out.txt)"
  count=$(grep -c "\"$file\"" trace.txt)
  [ "$count" -ge 1 ] || fail "$* $file: no open of the catalog traced"
  [ "$count" -le "$most" ] || fail "$* $file opened the catalog $count times, not at most $most:
$(grep "\"$file\"" trace.txt)"
}

for file in films.pkb text.ini; do
  opens 1 "$file" list
  opens 2 "$file" sort
  # The sorted catalog is the one read back: nothing was lost on the way.
  opens 1 "$file" list
  "$cli" list "$file" >after.txt 2>&1 || fail "list $file after sort failed"
  grep -q . after.txt || fail "list $file after sort printed nothing"
done
exit $status
