#!/bin/sh
# `cmake --install` into a scratch folder puts every file of the program where a Linux
# desktop looks for it, under one identity. $1: the build folder; $2: 1 when the desktop
# program is built; $3: the application id.
set -u
build=$1
gui=$2
id=$3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

if ! DESTDIR="$root" cmake --install "$build" --prefix /usr >"$root.log" 2>&1; then
  cat "$root.log"
  rm -f "$root.log"
  exit 1
fi
rm -f "$root.log"

expected="usr/bin/kestrova-cli
usr/libexec/kestrova/kestrova-media
usr/share/man/man1/kestrova-cli.1
usr/share/bash-completion/completions/kestrova-cli
usr/share/doc/kestrova/LICENSE
usr/share/doc/kestrova/command-line.md
usr/share/applications/$id.desktop
usr/share/metainfo/$id.metainfo.xml
usr/share/mime/packages/kestrova-catalog.xml
usr/share/kestrova/screenshots/main-window.png"
if [ "$gui" = 1 ]; then
  expected="$expected
usr/bin/kestrova
usr/share/man/man1/kestrova.1
usr/share/doc/kestrova/manual.html
usr/share/icons/hicolor/scalable/apps/$id.svg"
  for size in 16 22 24 32 48 64 128 256; do
    expected="$expected
usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  done
fi

status=0
for file in $expected; do
  if [ ! -s "$root/$file" ]; then
    echo "missing: /$file"
    status=1
  fi
done
# A PNG icon is a PNG of its size.
if [ "$gui" = 1 ]; then
  for size in 16 256; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    # The PNG signature, then the IHDR chunk's width and height as 32-bit big-endian numbers.
    header=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
    want=$(printf '89504e470d0a1a0a0000000d49484452%08x%08x' "$size" "$size")
    if [ "$header" != "$want" ]; then
      echo "not a ${size}x${size} PNG: $icon"
      status=1
    fi
  done
fi
# The installed kestrova-cli finds the installed media worker from its own folder.
film="$(cd "$(dirname "$0")/../data/media" && pwd)/h264_aac.mkv"
if ! env -u KESTROVA_MEDIA_WORKER "$root/usr/bin/kestrova-cli" probe "$film" >"$root/probe.txt" 2>&1 ||
  ! grep -q "64x48" "$root/probe.txt"; then
  echo "the installed kestrova-cli does not read a film through its worker:"
  cat "$root/probe.txt"
  status=1
fi
# One identity: the entry's icon, the metainfo's id and what it launches are the id.
entry="$root/usr/share/applications/$id.desktop"
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
grep -qx "Icon=$id" "$entry" || { echo "$entry: the icon is not $id"; status=1; }
grep -q "<id>$id</id>" "$metainfo" || { echo "$metainfo: the id is not $id"; status=1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  { echo "$metainfo: does not launch $id.desktop"; status=1; }
# No page of the program is made up: every address installed is a file it ships.
if grep -rlE 'https?://[^ "<]*example' "$root/usr/share" >/dev/null 2>&1; then
  echo "placeholder addresses in:"
  grep -rlE 'https?://[^ "<]*example' "$root/usr/share"
  status=1
fi
# The installed entry and metainfo still validate where they lie.
desktop-file-validate "$entry" || status=1
appstreamcli validate --no-net --pedantic "$metainfo" >/dev/null || {
  appstreamcli validate --no-net --pedantic "$metainfo"
  status=1
}
exit $status
