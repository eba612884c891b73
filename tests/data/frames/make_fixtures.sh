#!/bin/sh
# Makes the small films of this folder with ffmpeg. Run once; the outputs are committed.
# Each is 4 s of a moving test picture with a key frame every 10 frames, so that the six
# positions of the frame strip land on different key frames.
#   tests/data/frames/make_fixtures.sh
set -eu
cd "$(dirname "$0")"

ff() { ffmpeg -hide_banner -loglevel error -y -bitexact "$@"; }
picture="-f lavfi -i testsrc2=size=128x96:rate=25:duration=4"
tone="-f lavfi -i sine=frequency=440:sample_rate=44100:duration=4"

# shellcheck disable=SC2086
{
ff $picture $tone -c:v mpeg4 -vtag XVID -g 10 -q:v 14 -c:a libmp3lame -b:a 32k xvid_mp3.avi
ff $picture $tone -c:v libx264 -preset ultrafast -crf 40 -g 10 -c:a aac -b:a 32k h264_aac.mkv
ff $picture $tone -c:v mpeg2video -g 10 -b:v 100k -c:a ac3 -b:a 96k -f vob mpeg2_ac3.vob
# Stored 128x96 but shown 16:9: the frames must come out 320x180.
ff $picture -c:v libx264 -preset ultrafast -crf 40 -g 10 -aspect 16:9 anamorphic.mkv
# Black for the first half, so the first positions land on black key frames.
ff -f lavfi -i "testsrc2=size=128x96:rate=25:duration=4,fade=in:st=2:d=0.01" \
  -c:v libx264 -preset ultrafast -crf 40 -g 10 black_start.mkv
}
# An AVI whose video data is noise: the header reads, no frame decodes.
head -c 4096 xvid_mp3.avi >undecodable.avi
head -c 60000 /dev/urandom | tr -d '\000' | head -c 40000 >>undecodable.avi
