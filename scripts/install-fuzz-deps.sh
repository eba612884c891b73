#!/bin/sh
# Installs what `make fuzz` needs beyond a plain build: clang with its libFuzzer and
# sanitizer runtimes. `make test` does not need these.
set -eu
KESTROVA_PACKAGES="cmake make pkg-config clang libclang-rt-14-dev zlib1g-dev libdeflate-dev
  libavformat-dev libavcodec-dev libavutil-dev libdvdread-dev libpugixml-dev" \
  exec "$(dirname "$0")/install-deps.sh"
