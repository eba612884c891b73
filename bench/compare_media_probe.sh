#!/bin/sh
# Times `kestrova-cli probe --json` on 300 small films of the containers other than AVI
# (copies of tests/data/media's fixtures, 20 of each of 15 kinds) against
# `mediainfo --Output=JSON` given the same files in one call, side by side in one run,
# and prints the ratio (target: kestrova-cli at least 3 times faster).
#
#   bench/compare_media_probe.sh [BUILD_DIR]     (default build/bench, as `make bench` makes it)
#
# mediainfo is installed here when it is missing (it is needed by nothing else).
# Exits 1 when the target is missed.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build/bench}
cli=$build/src/cli/kestrova-cli
[ -x "$cli" ] || { echo "missing $cli: build with -DKESTROVA_BUILD_BENCH=ON first" >&2; exit 2; }
if ! command -v mediainfo >/dev/null 2>&1; then
  echo "Installing mediainfo"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends mediainfo
fi

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
kinds="h264_aac.mkv vp8_vorbis.webm vp9_opus.webm h264_aac.mp4 hevc_noaudio.m4v mjpeg_pcm.mov
  h263_aac.3gp mpeg1_mp2.mpg mpeg2_ac3.vob h264_mp2.ts mpeg2_ac3.m2ts wmv2_wma.wmv
  theora_vorbis.ogv flv1_mp3.flv rv20_ra144.rm"
for i in $(seq -w 1 20); do
  for k in $kinds; do
    cp "$root/tests/data/media/$k" "$dir/${i}_$k"
  done
done
count=$(ls "$dir" | wc -l)
cat "$dir"/* >/dev/null  # both tools read from the page cache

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

probed=$("$cli" probe --json "$dir"/* | grep -c '"ok":true' || true)
t_cli=$(best_of_3 "$cli" probe --json "$dir"/*)
t_mediainfo=$(best_of_3 mediainfo --Output=JSON "$dir"/*)

echo "$count films of 15 kinds ($probed probed), wall time in ms, best of 3:"
printf '  kestrova-cli probe --json (one call)   %10s\n' "$t_cli"
printf '  mediainfo --Output=JSON (one call)     %10s\n' "$t_mediainfo"
# CPU time too: kestrova-cli probes on a few threads, mediainfo on one, and a loaded
# machine moves wall times more than CPU times.
if [ -x /usr/bin/time ]; then
  cpu() { /usr/bin/time -f '%U %S' "$@" 2>&1 >/dev/null | tail -1 | awk '{ printf "%.0f", ($1 + $2) * 1000 }'; }
  printf '  CPU ms (user + system): kestrova-cli %s, mediainfo %s\n' \
    "$(cpu "$cli" probe --json "$dir"/*)" "$(cpu mediainfo --Output=JSON "$dir"/*)"
fi
r=$(awk -v a="$t_mediainfo" -v b="$t_cli" 'BEGIN { printf "%.1f", a / b }')
ok=$(awk -v r="$r" 'BEGIN { print (r >= 3) ? "met" : "MISSED" }')
printf 'kestrova-cli probe is %sx faster than mediainfo (target 3x: %s)\n' "$r" "$ok"
[ "$ok" = met ]
