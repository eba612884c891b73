#!/bin/sh
# The Debian package that `make package` builds, checked as a packager and a user would:
# lintian finds no error, the programs are stripped and their symbols are in the -dbgsym
# package, every library it needs is in Depends and can be installed here, and the programs
# installed from it run: both answer --version and kestrova-cli probes films of two
# containers. The package is unpacked into a scratch root, which goes again at the end, so
# that the machine's own packages are never touched.
# $1: the release build folder that `make package` packed.
set -u
build=$(realpath "$1")
source=$(cd "$(dirname "$0")/../.." && pwd)
status=0
fail() {
  echo "package: $*"
  status=1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
deb="$build/kestrova_${version}_${arch}.deb"
dbgsym="$build/kestrova-dbgsym_${version}_${arch}.ddeb"
for file in "$deb" "$dbgsym"; do
  [ -s "$file" ] || { echo "package: no $file; run make package"; exit 1; }
done
dpkg-deb -I "$deb"

# The package's fields: the project's version, and the libraries dpkg-shlibdeps found.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 zlib1g libdeflate0 libicu libqt6core6 libqt6widgets6 libqt6charts6 \
  libqt6svg6 libavformat libavcodec libswscale libdvdread qt6-qpa-plugins; do
  case "$depends" in
    *"$library"*) ;;
    *) fail "Depends lacks $library: $depends" ;;
  esac
done
# Every dependency is one this machine can install (a simulation: nothing changes; apt
# takes a package file only by a path with a slash, which $build, made absolute, gives).
apt-get install --simulate --no-install-recommends "$deb" >/dev/null 2>&1 ||
  fail "its dependencies cannot be installed here: $depends"

# lintian: no error; the warnings left are the ones docs/packaging.md names.
lintian_out=$(lintian --fail-on error "$deb" 2>&1) || fail "lintian found errors"
echo "lintian:"
echo "$lintian_out" | grep -v '^running with root privileges' | sed 's/^/  /'

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
dpkg-deb -x "$dbgsym" "$root"

# Stripped programs whose symbols are in the -dbgsym package, by build id.
for program in kestrova kestrova-cli; do
  binary="$root/usr/bin/$program"
  [ -x "$binary" ] || { fail "no /usr/bin/$program"; continue; }
  if readelf -S "$binary" | grep -q '\.debug_info'; then
    fail "/usr/bin/$program is not stripped"
  fi
  id=$(readelf -n "$binary" | sed -n 's/.*Build ID: *//p')
  symbols="$root/usr/lib/debug/.build-id/$(echo "$id" | cut -c1-2)/$(echo "$id" | cut -c3-).debug"
  [ -s "$symbols" ] || fail "no debug symbols of /usr/bin/$program at $symbols"
done

# What Debian asks of every package.
doc="$root/usr/share/doc/kestrova"
head -n 1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in Debian's format"
zcat "$doc/changelog.gz" | head -n 1 | grep -q "^kestrova ($version) " ||
  fail "the changelog does not begin with $version"

# The installed programs run.
cli="$root/usr/bin/kestrova-cli"
out=$("$cli" --version) || fail "kestrova-cli --version failed"
[ "$out" = "kestrova-cli $version" ] || fail "kestrova-cli --version says: $out"
out=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/kestrova" --version 2>&1) ||
  fail "kestrova --version failed: $out"
case "$out" in
  *"$version"*) ;;
  *) fail "kestrova --version says: $out" ;;
esac
for film in "$source/tests/data/probe/xvid_mp3_25fps.avi" "$source/tests/data/media/h264_aac.mkv"; do
  out=$(LC_ALL=C.UTF-8 "$cli" probe --json "$film") || fail "probe of $film failed: $out"
  case "$out" in
    *'"ok":true'*) ;;
    *) fail "probe of $film: $out" ;;
  esac
done
[ $status = 0 ] && echo "package: $deb installs, runs and passes lintian"
exit $status
