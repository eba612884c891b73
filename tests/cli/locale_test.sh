#!/bin/sh
# kestrova-cli run as a program under a Russian locale, whose decimal separator is a comma:
# JSON stays the same under every locale, the text for people follows it, and a report
# sent to standard output is UTF-8 unless --raw asks for the file's own bytes.
# $1: kestrova-cli; $2: the test data folder. Skipped (77) where no ru_RU locale can be made.
set -u
cli=$1
data=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "$*"
  status=1
}

localedef -i ru_RU -f UTF-8 "$work/ru_RU.UTF-8" 2>/dev/null || exit 77
export LOCPATH="$work" LC_ALL=ru_RU.UTF-8
film="$data/probe/xvid_mp3_25fps.avi"

# The window's texts follow the locale: the probe's plain output has the comma.
"$cli" probe "$film" >"$work/text" || fail "probe failed"
grep -q 'Бит/пиксель: *[0-9]*,[0-9]' "$work/text" || fail "plain probe has no decimal comma: $(cat "$work/text")"
# JSON does not: the same bytes as under the C locale, numbers with a point.
"$cli" probe --json "$film" >"$work/ru.json" || fail "probe --json failed"
LC_ALL=C "$cli" probe --json "$film" >"$work/c.json"
cmp -s "$work/ru.json" "$work/c.json" || fail "probe --json differs by locale: $(cat "$work/ru.json") $(cat "$work/c.json")"
grep -q '"Bpp":"[0-9]*\.[0-9]*"' "$work/ru.json" || fail "Bpp is not a point number: $(cat "$work/ru.json")"
for command in stats dupes list; do
  "$cli" $command --json "$data/store/sample_catalog.pkb" >"$work/ru.json" || fail "$command --json failed"
  LC_ALL=C "$cli" $command --json "$data/store/sample_catalog.pkb" >"$work/c.json"
  cmp -s "$work/ru.json" "$work/c.json" || fail "$command --json differs by locale"
done

# A report to standard output in UTF-8; --raw keeps the Windows-1251 bytes of the file.
catalog="$data/store/sample_catalog.pkb"
for kind in txt html; do
  "$cli" report "$catalog" - --$kind >"$work/out.$kind" || fail "report - --$kind failed"
  iconv -f UTF-8 -t UTF-8 "$work/out.$kind" >/dev/null 2>&1 || fail "report - --$kind is not UTF-8"
  "$cli" report "$catalog" "$work/file.$kind" >/dev/null || fail "report to a file failed"
  "$cli" report "$catalog" - --$kind --raw >"$work/raw.$kind" || fail "report - --$kind --raw failed"
  cmp -s "$work/raw.$kind" "$work/file.$kind" || fail "--raw is not the file's bytes ($kind)"
  iconv -f WINDOWS-1251 -t UTF-8 "$work/file.$kind" | sed 's/charset=windows-1251/charset=utf-8/' |
    cmp -s - "$work/out.$kind" || fail "report - --$kind is not the file's text in UTF-8"
done
grep -q 'charset=utf-8' "$work/out.html" || fail "the page on standard output does not say utf-8"
"$cli" report "$catalog" "$work/x.txt" --raw 2>/dev/null
[ $? = 2 ] || fail "--raw with a file is not refused"

# A file that cannot be opened: the system's reason in words.
"$cli" probe "$work/missing.avi" "$work/missing.mkv" 2>"$work/err" && fail "probe of missing files succeeded"
for name in missing.avi missing.mkv; do
  grep -qx "kestrova-cli probe: Невозможно открыть $work/$name: нет такого файла" "$work/err" ||
    fail "no reason for $name: $(cat "$work/err")"
done
exit $status
