#!/bin/sh
# kestrova's command line speaks Russian throughout: --help and --version (which need no
# display) and the complaints about a wrong line. $1: the program; $2: the version.
set -u
program=$1
version=$2
status=0
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# $1: expected exit status; $2: expected first line of stdout, or of stderr if status 2;
# the rest: the arguments.
expect() {
  want_status=$1
  want_line=$2
  shift 2
  "$program" "$@" >"$out" 2>"$err"
  got=$?
  # Qt may note its own set-up on stderr first: the complaint is a line of its own there.
  if [ "$want_status" = 2 ]; then
    grep -qxF "$want_line" "$err" && line=$want_line || line=$(head -n 1 "$err")
  else
    line=$(head -n 1 "$out")
  fi
  if [ "$got" != "$want_status" ] || [ "$line" != "$want_line" ]; then
    echo "kestrova $*: status $got, first line «$line»; want $want_status, «$want_line»"
    cat "$out" "$err"
    status=1
  fi
}

# No display at all for --help and --version.
unset QT_QPA_PLATFORM DISPLAY WAYLAND_DISPLAY
expect 0 "Использование: kestrova [КАТАЛОГ]" --help
expect 0 "Использование: kestrova [КАТАЛОГ]" -h
expect 0 "Использование: kestrova [КАТАЛОГ]" films.pkb --help
expect 0 "Кестрова $version" --version
expect 0 "Кестрова $version" -v
# No English word in the help: only the program's name and the file extensions are Latin.
"$program" --help >"$out"
english=$(grep -oE '[A-Za-z]{2,}' "$out" | grep -vxE 'kestrova|help|version|pkb|ini' || true)
if [ -n "$english" ]; then
  echo "English in kestrova --help: $english"
  status=1
fi

# A wrong line is refused before any window opens (Qt's offscreen platform, in case).
export QT_QPA_PLATFORM=offscreen
expect 2 "kestrova: неизвестный ключ «--colour»" --colour
expect 2 "kestrova: лишний аргумент «b.pkb»: каталог открывается один" a.pkb b.pkb
exit $status
