#!/bin/sh
# Runs every libFuzzer program of a fuzz build for a bounded time each.
#   scripts/fuzz.sh BUILD_DIR [SECONDS] [TARGET...]
# Each target starts from its seed corpus fuzz/corpus/<target> and grows a working corpus
# in fuzz/corpus-work/<target> (not in git). Inputs that fail land in
# fuzz/corpus-work/crashes/<target>/; copy them into the seed corpus under a name that says
# what went wrong once the fault is mended. Exits non-zero when any target failed.
set -eu

build=$1
seconds=${2:-60}
shift $(( $# < 2 ? $# : 2 ))
root=$(cd "$(dirname "$0")/.." && pwd)

if [ $# -eq 0 ]; then
  set -- $(ls "$build/fuzz" | sed -n 's/^fuzz_//p')
fi

status=0
for name in "$@"; do
  work="$root/fuzz/corpus-work/$name"
  crashes="$root/fuzz/corpus-work/crashes/$name"
  mkdir -p "$work" "$crashes"
  dict="$root/fuzz/$name.dict"
  echo "== fuzz_$name for $seconds s"
  # shellcheck disable=SC2046
  if ! "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
      -artifact_prefix="$crashes/" -print_final_stats=1 \
      $( [ -f "$dict" ] && echo "-dict=$dict" ) \
      "$work" "$root/fuzz/corpus/$name"; then
    echo "fuzz_$name found a failing input: see $crashes"
    status=1
  fi
done
exit $status
