#!/bin/sh
# Takes the screenshots in docs/ with a build of kestrova under Xvfb, a virtual X display:
#   docs/main-window.png     the window at scale 1 on a 1280x900 screen, a film selected
#   docs/main-window-2x.png  the whole 1280x900 screen at QT_SCALE_FACTOR=2
# Usage: scripts/screenshots.sh [BUILD_FOLDER]   (default: build/release)
# Needs xvfb-run, xdotool and ImageMagick's import (developer tools, not needed to build).
set -eu
build=${1:-build/release}
program=$(realpath "$build/src/app/kestrova")
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/tests/data/store/sample_catalog.pkb" "$work/films.pkb"

# $1: scale factor; $2: output; $3: "window" for the window alone, "screen" for all of it.
shot() {
  XDG_CONFIG_HOME="$work/config" QT_SCALE_FACTOR=$1 \
    xvfb-run -a -s "-screen 0 1280x900x24" sh -c '
      "$0" "$1" & pid=$!
      for i in 1 2 3 4 5 6 7 8 9 10; do
        window=$(xdotool search --name "Кестрова" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
        sleep 1
      done
      sleep 2
      # Open the first disc and select its first film, from the keyboard.
      xdotool windowfocus --sync "$window" 2>/dev/null || true
      xdotool key --window "$window" Home Right Down
      sleep 1
      if [ "$3" = window ]; then
        import -window "$window" "$2"
      else
        import -window root "$2"
      fi
      kill $pid' "$program" "$work/films.pkb" "$2" "$3"
}

shot 1 "$root/docs/main-window.png" window
shot 2 "$root/docs/main-window-2x.png" screen
echo "docs/main-window.png and docs/main-window-2x.png written"
