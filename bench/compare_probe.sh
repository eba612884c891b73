#!/bin/sh
# Times `kestrova-cli probe` against the usual tools, side by side in one run:
#
#   avi    1,000 small AVI files in one `kestrova-cli probe --json` call against mediainfo
#          (one call with every file; target: 20 times faster) and ffprobe (one call per
#          file, as it takes one input; target: 50 times faster), and strace's count of the
#          reads each probe makes;
#   media  300 small films of the containers other than AVI (copies of tests/data/media's
#          fixtures, 20 of each of 15 kinds) in one call against `mediainfo --Output=JSON`
#          on the same files in one call (target: 3 times faster), wall and CPU time.
#
#   bench/compare_probe.sh [BUILD_DIR] [avi|media]   (default build/bench, as `make bench`
#                                                    makes it; both comparisons)
#
# ffprobe starts a whole media framework per call, so its 1,000 calls take minutes;
# FFPROBE_CALLS=100 times only that many calls and scales the time to all files; without
# ffprobe that row is left out. mediainfo is installed when missing (it is needed by
# nothing else). Exits 1 when a target is missed, 2 when the programs are not built.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/bench}
which=${2:-all}
case $which in
  avi | media | all) ;;
  *) echo "usage: $0 [BUILD_DIR] [avi|media]" >&2; exit 2 ;;
esac
cli=$build/src/cli/kestrova-cli
make_files=$build/bench/bench_probe_bench
needed=$cli
[ "$which" = media ] || needed="$needed $make_files"
for f in $needed; do
  [ -x "$f" ] || { echo "missing $f: build with -DKESTROVA_BUILD_BENCH=ON first" >&2; exit 2; }
done
if ! command -v mediainfo >/dev/null 2>&1; then
  echo "Installing mediainfo"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends mediainfo
fi

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0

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

# CPU time (user + system) of a command, in ms; kestrova-cli probes on a few threads,
# mediainfo on one, and a loaded machine moves wall times more than CPU times.
cpu_ms() {
  /usr/bin/time -f '%U %S' "$@" 2>&1 >/dev/null | tail -1 |
    awk '{ printf "%.0f", ($1 + $2) * 1000 }'
}

# How many times faster kestrova-cli was: name, their time, ours, target; a miss sets the
# exit status.
ratio() {
  r=$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.1f", a / b }')
  ok=$(awk -v r="$r" -v t="$4" 'BEGIN { print (r >= t) ? "met" : "MISSED" }')
  printf '  %-10s %8sx faster (target %sx: %s)\n' "$1" "$r" "$4" "$ok"
  [ "$ok" = met ] || status=1
}

compare_avi() {
  files=$dir/avi
  count=1000
  mkdir "$files"
  "$make_files" --make-files "$files" "$count"
  cat "$files"/*.avi >/dev/null  # every tool reads from the page cache

  t_cli=$(best_of_3 "$cli" probe --json "$files"/*.avi)
  t_mediainfo=$(best_of_3 mediainfo "$files"/*.avi)
  echo "$count AVI files, wall time in ms:"
  printf '  kestrova-cli probe --json (one call)   %10s\n' "$t_cli"
  printf '  mediainfo (one call)                   %10s\n' "$t_mediainfo"
  if command -v ffprobe >/dev/null 2>&1; then
    calls=${FFPROBE_CALLS:-$count}
    start=$(now_ms)
    n=0
    for f in "$files"/*.avi; do
      [ "$n" -lt "$calls" ] || break
      ffprobe -v error -show_streams "$f" >/dev/null 2>&1 || true
      n=$((n + 1))
    done
    t_ffprobe=$(awk -v a="$start" -v b="$(now_ms)" -v c="$calls" -v n="$count" \
      'BEGIN { printf "%.1f", (b - a) * n / c }')
    printf '  ffprobe -show_streams (one per file)   %10s' "$t_ffprobe"
    [ "$calls" -eq "$count" ] && echo || echo "  (scaled from $calls calls)"
  else
    echo "  ffprobe is not installed (Debian: ffmpeg); left out"
  fi
  echo "kestrova-cli probe against:"
  ratio mediainfo "$t_mediainfo" "$t_cli" 20
  [ -z "${t_ffprobe:-}" ] || ratio ffprobe "$t_ffprobe" "$t_cli" 50

  if command -v strace >/dev/null 2>&1; then
    # kestrova-cli probes on several threads: one trace file per thread (-ff), and each
    # descriptor shown with its file's path (-y), so only the AVI files' reads count.
    strace -f -ff -y -o "$dir/trace" -e trace=pread64,read "$cli" probe "$files"/film000[0-9].avi >/dev/null
    cat "$dir"/trace.* | awk '
         /^pread64\(.*\.avi>/ { n++; split($0, a, "= "); bytes += a[2] }
         /^read\(.*\.avi>/ { reads++ }
         END { printf "strace, 10 files: %d positioned reads (%.1f per file), %d bytes (%.1f per file), %d other reads\n",
                      n, n / 10, bytes, bytes / 10, reads }'
  fi
}

compare_media() {
  files=$dir/media
  mkdir "$files"
  kinds="h264_aac.mkv vp8_vorbis.webm vp9_opus.webm h264_aac.mp4 hevc_noaudio.m4v mjpeg_pcm.mov
    h263_aac.3gp mpeg1_mp2.mpg mpeg2_ac3.vob h264_mp2.ts mpeg2_ac3.m2ts wmv2_wma.wmv
    theora_vorbis.ogv flv1_mp3.flv rv20_ra144.rm"
  for i in $(seq -w 1 20); do
    for k in $kinds; do
      cp "$root/tests/data/media/$k" "$files/${i}_$k"
    done
  done
  count=$(find "$files" -type f | wc -l)
  cat "$files"/* >/dev/null  # both tools read from the page cache

  probed=$("$cli" probe --json "$files"/* | grep -c '"ok":true' || true)
  t_cli=$(best_of_3 "$cli" probe --json "$files"/*)
  t_mediainfo=$(best_of_3 mediainfo --Output=JSON "$files"/*)
  echo "$count films of 15 kinds ($probed probed), wall time in ms, best of 3:"
  printf '  kestrova-cli probe --json (one call)   %10s\n' "$t_cli"
  printf '  mediainfo --Output=JSON (one call)     %10s\n' "$t_mediainfo"
  if [ -x /usr/bin/time ]; then
    printf '  CPU ms (user + system): kestrova-cli %s, mediainfo %s\n' \
      "$(cpu_ms "$cli" probe --json "$files"/*)" "$(cpu_ms mediainfo --Output=JSON "$files"/*)"
  fi
  echo "kestrova-cli probe against:"
  ratio mediainfo "$t_mediainfo" "$t_cli" 3
}

case $which in
  avi) compare_avi ;;
  media) compare_media ;;
  all) compare_avi; echo; compare_media ;;
esac
exit $status
