#!/bin/sh
# Installs the Debian packages that Kestrova needs, but only those that are missing, so
# that a second run costs nothing. Each list below is the one place its packages are named:
#   install-deps.sh            building and running (what `make run` needs)
#   install-deps.sh test       also the test tools (`make test`)
#   install-deps.sh bench      also the benchmark tools (`make bench`)
#   install-deps.sh package    also the packaging tools (`make package`)
# Several sets can be given at once (`install-deps.sh test package`).
set -eu

# Building: the compiler, CMake and the libraries' development packages.
build="cmake make g++ pkg-config zlib1g-dev libdeflate-dev libicu-dev qt6-base-dev qt6-svg-dev qt6-charts-dev
  libgl1-mesa-dev libqt6opengl6-dev libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  libdvdread-dev libpugixml-dev"
# Running, beyond the libraries: Qt's platform plugins, Qt's own Russian texts, a font, and
# xdg-open for the toolbar's pages.
run="qt6-qpa-plugins qt6-translations-l10n fonts-dejavu-core xdg-utils"
# The tests: GoogleTest, the desktop's validators, man, an X server for the screen tests,
# Chromium for the catalog page, the MIME database, ImageMagick for the pictures, ffmpeg to
# make the films no fixture should hold (a 16000x16000 MJPEG, an AVI past 1 GB), strace to
# count how often a command opens its catalog, and the packaging tools, since `make test`
# builds and checks the package.
test="libgtest-dev libgmock-dev clang-format appstream desktop-file-utils man-db groff-base
  xvfb xauth python3 chromium chromium-driver imagemagick shared-mime-info locales ffmpeg
  strace"
bench="libbenchmark-dev python3 chromium chromium-driver ffmpeg"
# CPack's Debian package: dpkg-shlibdeps (dpkg-dev), file to find the programs, lintian.
package="dpkg-dev file binutils lintian"

# KESTROVA_PACKAGES replaces the lists (the fuzzing set-up uses this).
if [ -n "${KESTROVA_PACKAGES:-}" ]; then
  packages=$KESTROVA_PACKAGES
else
  packages="$build $run"
  for set in "$@"; do
    case $set in
      test) packages="$packages $test $package" ;;
      bench) packages="$packages $bench" ;;
      package) packages="$packages $package" ;;
      *) echo "install-deps.sh: unknown set: $set (test, bench or package)" >&2; exit 2 ;;
    esac
  done
fi

missing=""
for p in $packages; do
  case " $missing " in *" $p "*) continue ;; esac
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=""
else
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
