#!/bin/sh
# Installs the Debian packages that building, testing and running Kestrova need,
# but only those that are missing, so that a second run costs nothing.
set -eu

# KESTROVA_PACKAGES replaces the list (the fuzzing set-up uses this).
packages="${KESTROVA_PACKAGES:-cmake make g++ pkg-config zlib1g-dev libicu-dev libgtest-dev libgmock-dev libbenchmark-dev
  clang-format qt6-base-dev qt6-svg-dev qt6-qpa-plugins qt6-translations-l10n libgl1-mesa-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libdvdread-dev
  fonts-dejavu-core xdg-utils xvfb xauth qt6-charts-dev libqt6opengl6-dev python3 chromium chromium-driver
  appstream desktop-file-utils man-db groff-base imagemagick shared-mime-info}"

missing=""
for p in $packages; do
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
