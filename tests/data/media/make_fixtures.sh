#!/bin/sh
# Makes the small media fixtures of this folder with ffmpeg and dvdauthor. Run once; the
# outputs are committed and the tests compare them with texts worked out by hand, so a
# re-run (another encoder version) may need the expected texts looked at again.
#   tests/data/media/make_fixtures.sh
set -eu
cd "$(dirname "$0")"

ff() { ffmpeg -hide_banner -loglevel error -y -bitexact "$@"; }
video() { echo "-f lavfi -i testsrc=size=$1:rate=$2:duration=$3"; }
tone() { echo "-f lavfi -i sine=frequency=440:sample_rate=$1:duration=$2"; }

# shellcheck disable=SC2046
{
ff $(video 64x48 25 2) $(tone 48000 2) -c:v libx264 -preset ultrafast -crf 40 \
  -c:a aac -b:a 32k h264_aac.mkv
ff $(video 64x48 25 2) $(tone 48000 2) -c:v libvpx -b:v 50k -c:a libvorbis -q:a 0 \
  vp8_vorbis.webm
ff $(video 64x48 30 2) $(tone 48000 2) -c:v libvpx-vp9 -b:v 50k -c:a libopus -b:a 24k \
  vp9_opus.webm
ff $(video 64x48 25 2) $(tone 44100 2) -c:v libx264 -preset ultrafast -crf 40 \
  -c:a aac -b:a 32k h264_aac.mp4
ff $(video 64x48 24000/1001 2) -c:v libx265 -preset ultrafast -crf 40 -tag:v hvc1 \
  -x265-params log-level=none -f mp4 hevc_noaudio.m4v
ff $(video 64x48 25 2) $(tone 22050 2) -c:v mjpeg -q:v 31 -c:a pcm_s16le -ac 1 \
  mjpeg_pcm.mov
ff $(video 176x144 15 2) $(tone 8000 2) -c:v h263 -q:v 31 -c:a aac -b:a 12k -ac 1 \
  h263_aac.3gp
ff $(video 64x48 25 2) $(tone 44100 2) -c:v mpeg1video -b:v 100k -c:a mp2 -b:a 64k \
  -f mpeg mpeg1_mp2.mpg
ff $(video 64x48 25 2) $(tone 48000 2) -c:v mpeg2video -b:v 100k -c:a ac3 -b:a 96k \
  -f vob mpeg2_ac3.vob
ff $(video 64x48 25 2) -c:v mpeg2video -b:v 100k -f mpeg2video mpeg2_elementary.m2v
ff $(video 64x48 25 2) $(tone 48000 2) -c:v libx264 -preset ultrafast -crf 40 \
  -c:a mp2 -b:a 64k h264_mp2.ts
ff $(video 64x48 25 2) $(tone 48000 2) -c:v mpeg2video -b:v 100k -c:a ac3 -b:a 96k \
  -mpegts_m2ts_mode 1 mpeg2_ac3.m2ts
ff $(video 64x48 25 2) $(tone 22050 2) -c:v wmv2 -b:v 100k -c:a wmav2 -b:a 32k wmv2_wma.wmv
ff $(video 64x48 25 2) $(tone 22050 2) -c:v libtheora -q:v 0 -c:a libvorbis -q:a 0 \
  theora_vorbis.ogv
ff $(video 64x48 25 2) $(tone 22050 2) -c:v flv -q:v 31 -c:a libmp3lame -b:a 32k flv1_mp3.flv
ff $(video 64x48 25 2) $(tone 8000 2) -c:v rv20 -b:v 50k -c:a real_144 -ac 1 rv20_ra144.rm

# Not films: sound alone, cut short, random bytes under a video name, nothing at all.
ff $(tone 48000 1) -c:a libvorbis -q:a 0 audio_only.ogg
head -c 3000 h264_aac.mkv > cut_short.mkv
head -c 4096 /dev/urandom > random_bytes.mp4
: > empty.wmv

# A DVD-Video disc: a one-second extra in title set 1 and the three-second film in title set 2.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ff -f lavfi -i color=c=blue:size=720x576:rate=25:duration=1 $(tone 48000 1) \
  -target pal-dvd -b:v 300k -maxrate 1000k -c:a ac3 -b:a 192k "$work/extra.mpg"
ff -f lavfi -i color=c=green:size=720x576:rate=25:duration=3 $(tone 48000 3) \
  -target pal-dvd -b:v 300k -maxrate 1000k -c:a ac3 -b:a 192k "$work/film.mpg"
rm -rf dvd_disc
VIDEO_FORMAT=PAL dvdauthor -o dvd_disc -t "$work/extra.mpg" >/dev/null 2>&1
VIDEO_FORMAT=PAL dvdauthor -o dvd_disc -t "$work/film.mpg" >/dev/null 2>&1
VIDEO_FORMAT=PAL dvdauthor -o dvd_disc -T >/dev/null 2>&1
rmdir dvd_disc/AUDIO_TS 2>/dev/null || true
}
ls -l
