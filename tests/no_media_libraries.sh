#!/bin/sh
# Usage: no_media_libraries.sh WORKER PROGRAM...
# The media worker links FFmpeg's libraries and libdvdread (which also shows the pattern
# below finds them); none of the programs does, directly or through another library.
set -u
pattern='lib(avformat|avcodec|avutil|swscale|swresample|dvdread)\.so'
worker=$1
shift
ldd "$worker" | grep -Eq "$pattern" || { echo "the worker $worker links no media library"; exit 1; }
for program in "$@"; do
  libraries=$(ldd "$program") || { echo "ldd fails on $program"; exit 1; }
  if echo "$libraries" | grep -E "$pattern"; then
    echo "$program links a media library"
    exit 1
  fi
done
