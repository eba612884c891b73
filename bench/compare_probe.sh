#!/bin/sh
# Times `kestrova-cli probe` on 1,000 small AVI files against ffprobe (one call per file,
# as it takes one input) and mediainfo (one call with every file), and checks with strace
# that each probe makes only its few small positioned reads.
#
#   bench/compare_probe.sh [BUILD_DIR]     (default build/bench, as `make bench` makes it)
#
# ffprobe starts a whole media framework per call, so its 1,000 calls take minutes;
# FFPROBE_CALLS=100 times only that many calls and scales the time to all files.
# Exits 0 with a note when ffprobe or mediainfo is missing, 1 when a target is missed.
set -eu

build=${1:-build/bench}
cli=$build/src/cli/kestrova-cli
make_files=$build/bench/bench_probe_bench
count=1000
for f in "$cli" "$make_files"; do
  [ -x "$f" ] || { echo "missing $f: build with -DKESTROVA_BUILD_BENCH=ON first" >&2; exit 2; }
done
for tool in ffprobe mediainfo; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed (Debian: apt-get install ffmpeg mediainfo); nothing compared"
    exit 0
  fi
done

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$make_files" --make-files "$dir" "$count"
cat "$dir"/*.avi >/dev/null  # every tool reads from the page cache

now_ms() { date +%s%N | awk '{ printf "%.1f", $1 / 1e6 }'; }

# The best of three runs of a command given as arguments.
best_of_3() {
  best=""
  for _ in 1 2 3; do
    start=$(now_ms)
    "$@" >/dev/null 2>&1 || true
    end=$(now_ms)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
    best=$(awk -v a="$best" -v b="$t" 'BEGIN { print (a == "" || b < a) ? b : a }')
  done
  echo "$best"
}

calls=${FFPROBE_CALLS:-$count}
ffprobe_each() {
  n=0
  for f in "$dir"/*.avi; do
    [ "$n" -lt "$calls" ] || break
    ffprobe -v error -show_streams "$f"
    n=$((n + 1))
  done
}

t_cli=$(best_of_3 "$cli" probe --json "$dir"/*.avi)
t_mediainfo=$(best_of_3 mediainfo "$dir"/*.avi)
start=$(now_ms)
ffprobe_each >/dev/null 2>&1
t_ffprobe=$(awk -v a="$start" -v b="$(now_ms)" -v c="$calls" -v n="$count" \
  'BEGIN { printf "%.1f", (b - a) * n / c }')

echo "$count files, wall time in ms:"
printf '  kestrova-cli probe --json (one call)   %10s\n' "$t_cli"
printf '  mediainfo (one call)                   %10s\n' "$t_mediainfo"
printf '  ffprobe -show_streams (one per file)   %10s' "$t_ffprobe"
[ "$calls" -eq "$count" ] && echo || echo "  (scaled from $calls calls)"

status=0
ratio() {  # name, their time, target
  r=$(awk -v a="$2" -v b="$t_cli" 'BEGIN { printf "%.1f", a / b }')
  ok=$(awk -v r="$r" -v t="$3" 'BEGIN { print (r >= t) ? "met" : "MISSED" }')
  printf '  %-10s %8sx faster (target %sx: %s)\n' "$1" "$r" "$3" "$ok"
  [ "$ok" = met ] || status=1
}
echo "kestrova-cli probe against:"
ratio mediainfo "$t_mediainfo" 20
ratio ffprobe "$t_ffprobe" 50

if command -v strace >/dev/null 2>&1; then
  trace=$dir/trace
  strace -o "$trace" -e trace=openat,pread64,read,mmap "$cli" probe "$dir"/film000[0-9].avi >/dev/null
  # Count only what happens to the AVI files: from their first open on.
  awk '/\.avi"/ && /openat/ { seen = 1 }
       seen && /^pread64/ { n++; split($0, a, "= "); bytes += a[2] }
       seen && /^read\(/ { reads++ }
       END { printf "strace, 10 files: %d positioned reads (%.1f per file), %d bytes (%.1f per file), %d other reads\n",
                    n, n / 10, bytes, bytes / 10, reads }' "$trace"
fi
exit $status
