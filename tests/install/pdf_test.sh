#!/usr/bin/env bash
# The help document is made from the user guide: it holds every word of the guide in the guide's
# order, down to its last paragraph, every picture the guide shows, and no page of it ends with a
# heading (a heading goes over to the next page with the text under it).
# Every page's foot names the version.
#   pdf_test.sh GUIDE.md DOCUMENT.pdf VERSION
set -euo pipefail
guide=$1 pdf=$2 version=$3
[ -s "$pdf" ] || { echo "FAULT: no help document at $pdf"; exit 1; }
fail=0

# The document's text in mode $1 (-layout: where it stands, -raw: in the order it was written),
# pages ended by a form feed, one line a line of text with its blanks squeezed, the page number
# line under each page taken out. pdftotext gives ligatures ("fi", "ff") as one character: they are
# spelled out.
pdf_text() {
  pdftotext -enc UTF-8 "$1" "$pdf" - |
    sed 's/\xef\xac\x80/ff/g; s/\xef\xac\x81/fi/g; s/\xef\xac\x82/fl/g; s/\xef\xac\x83/ffi/g; s/\xef\xac\x84/ffl/g' |
    sed -E 's/ZOLT Library user guide +[0-9.]+ +- +[0-9]+ \/ [0-9]+//; s/^ +//; s/ +$//; s/  +/ /g'
}
# One word (run of letters and digits) a line.
words() { tr -c 'A-Za-z0-9\n' ' ' | tr -s ' ' '\n' | grep -v '^$' || true; }

# The guide's headings: its "#" lines outside code blocks (a shell comment in a script is none).
headings=$(awk '/^```/ { code = !code; next } !code && /^#+ / { sub(/^#+ +/, ""); gsub(/`/, ""); gsub(/ +/, " "); sub(/ $/, ""); print }' "$guide")
[ "$(wc -l <<<"$headings")" -gt 10 ] || { echo "FAULT: too few headings found in $guide"; fail=1; }

# No page ends with a heading: the last line above each page's number is none.
while IFS=$'\t' read -r page last; do
  if grep -qxF -- "$last" <<<"$headings"; then
    echo "FAULT: page $page ends with the heading \"$last\""
    fail=1
  fi
done < <(pdf_text -layout | awk -v RS='\f' '{ n = split($0, line, "\n"); while (n > 0 && line[n] == "") n--; if (n > 0) print NR "\t" line[n] }')

# Every word of the guide, in order: its text without the Markdown around it (code fence lines,
# pictures, table rules, link targets). A document cut short, or with a page lost on the way,
# differs; so does one that holds a line twice. One exception, from Qt's layout: a paragraph that
# runs over a page writes its last line on the first page, cut away, at the top of the next page
# too; such a line is taken out.
text=$(pdf_text -raw | awk -v RS='\f' '{
  n = split($0, line, "\n"); first = 1
  while (first <= n && line[first] == "") first++
  if (first <= n && line[first] == previous) first++
  for (i = first; i <= n; i++) if (line[i] != "") { print line[i]; previous = line[i] }
}')
expected=$(awk '/^```/ || /^!\[/ || /^\|[-|: ]+\|$/ { next } { print }' "$guide" | sed -E 's/\]\([^)]*\)/]/g' | words)
actual=$(words <<<"$text")
if [ "$expected" != "$actual" ]; then
  echo "FAULT: the document's words are not the guide's; the first difference (< guide, > document):"
  diff <(echo "$expected") <(echo "$actual") | awk '/^[0-9]/ { if (hunks++) exit } { printf "%s ", $0 } END { print "" }' | cut -c 1-400 || true
  fail=1
fi
# Every heading and the guide's last paragraph, each as a whole.
flat=$(tr -s '\n' ' ' <<<"$text")
while read -r heading; do
  grep -qF -- "$heading" <<<"$flat" || { echo "FAULT: heading missing from the document: $heading"; fail=1; }
done <<<"$headings"
ending=$(awk 'NF { if (gap) paragraph = ""; gap = 0; paragraph = paragraph $0 " "; next } { gap = 1 } END { print paragraph }' "$guide" | tr -d '`')
grep -qF -- "$(tr -d ' ' <<<"$ending")" <<<"$(tr -d ' \n' <<<"$text")" ||
  { echo "FAULT: the document ends before the guide's last paragraph: $ending"; fail=1; }

feet=$(pdftotext -enc UTF-8 -layout "$pdf" - | grep -cE "ZOLT Library user guide ${version//./\\.} +- +[0-9]+ / [0-9]+" || true)
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
[ "$feet" = "$pages" ] || { echo "FAULT: $feet of the $pages pages name the version $version at their foot"; fail=1; }

pictures=$(grep -c '^!\[' "$guide")
images=$(pdfimages -list "$pdf" | tail -n +3 | grep -c ' image ' || true)
[ "$images" -ge "$pictures" ] || { echo "FAULT: the guide shows $pictures pictures, the document holds $images"; fail=1; }
exit $fail
