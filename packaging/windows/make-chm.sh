#!/usr/bin/env bash
# Compiles the bundled HTML manual into the HTML Help file Plovik.chm with chmcmd (fp-utils): a
# project and a table of contents made from the manual's sections, in the Japanese code page the
# viewer reads them in.
#
#   packaging/windows/make-chm.sh MANUAL_DIR OUTPUT_CHM
set -euo pipefail
manual=$(realpath "$1")
output=$(realpath -m "$2")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

cp -r "$manual"/. "$stage/"
# The viewer's engine reads the page's encoding from the older form of the declaration.
sed -i 's|<meta charset="utf-8">|<meta charset="utf-8">\n<meta http-equiv="Content-Type" content="text/html; charset=utf-8">|' \
  "$stage/index.html"

title=$(sed -n 's|.*<title>\(.*\)</title>.*|\1|p' "$manual/index.html" | head -n 1)
entry() {
  printf '<LI><OBJECT type="text/sitemap"><param name="Name" value="%s"><param name="Local" value="%s"></OBJECT>\n' "$1" "$2"
}
{
  printf '<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML//EN">\n<HTML><HEAD></HEAD><BODY>\n'
  printf '<OBJECT type="text/site properties"><param name="ImageType" value="Folder"></OBJECT>\n<UL>\n'
  entry "$title" index.html
  printf '<UL>\n'
  # One entry per section: <h2 id="ID">TEXT</h2>, the text without its markup.
  sed -n 's|.*<h2 id="\([^"]*\)">\(.*\)</h2>.*|\1\t\2|p' "$manual/index.html" |
    while IFS=$'\t' read -r id text; do
      entry "$(printf '%s' "$text" | sed 's/<[^>]*>//g; s/"/\&quot;/g')" "index.html#$id"
    done
  printf '</UL>\n</UL>\n</BODY></HTML>\n'
} | iconv -f UTF-8 -t CP932 >"$stage/Plovik.hhc"

{
  printf '[OPTIONS]\r\n'
  printf 'Compatibility=1.1 or later\r\n'
  printf 'Compiled file=Plovik.chm\r\n'
  printf 'Contents file=Plovik.hhc\r\n'
  printf 'Default topic=index.html\r\n'
  printf 'Display compile progress=No\r\n'
  printf 'Language=0x411 Japanese\r\n'
  printf 'Title=%s\r\n' "$title"
  printf '\r\n[FILES]\r\n'
  (cd "$stage" && find . -type f ! -name 'Plovik.*' | sed 's|^\./||' | LC_ALL=C sort) |
    sed 's/$/\r/'
} | iconv -f UTF-8 -t CP932 >"$stage/Plovik.hhp"

(cd "$stage" && chmcmd --verbosity 0 Plovik.hhp >"$stage/chmcmd.log" 2>&1) ||
  { cat "$stage/chmcmd.log" >&2; exit 1; }
[[ -s $stage/Plovik.chm ]] || { cat "$stage/chmcmd.log" >&2; exit 1; }
mkdir -p "$(dirname "$output")"
mv "$stage/Plovik.chm" "$output"
