#!/bin/sh
# Makes the pictures of this folder with ffmpeg. Run once; the outputs are committed.
#   tests/data/posters/make_fixtures.sh
set -eu
cd "$(dirname "$0")"

ff() { ffmpeg -hide_banner -loglevel error -y -bitexact "$@"; }
still() { echo "-f lavfi -i testsrc2=size=$1:rate=1:duration=1 -frames:v 1"; }

# shellcheck disable=SC2046
{
# Taller than a poster is kept: scaled to 600 high, 267 wide.
ff $(still 400x900) -q:v 10 tall.jpg
# Smaller than a poster in both ways, odd in height, and a PNG: kept as it is.
ff $(still 120x160) -vf scale=121:161 small.png
# Wider than the poster's box: scaled to 1200 wide, 200 high.
ff $(still 1800x300) -q:v 20 wide.jpg
}
# A JPEG cut short in its picture data.
head -c 6000 tall.jpg >truncated.jpg
# Text by a picture's name.
printf 'This is no picture, whatever its name says.\n' >not_a_picture.jpg
