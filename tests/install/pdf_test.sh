#!/usr/bin/env bash
# The help document is made from the user guide: every heading of the guide is in its text and
# every picture the guide shows is in it.
#   pdf_test.sh GUIDE.md DOCUMENT.pdf
set -euo pipefail
guide=$1 pdf=$2
[ -s "$pdf" ] || { echo "FAULT: no help document at $pdf"; exit 1; }
# pdftotext breaks lines where the page does, and gives ligatures ("fi", "ff") as one character;
# compare with all white space squeezed and the ligatures spelled out.
text=$(pdftotext -enc UTF-8 "$pdf" - | sed 's/\xef\xac\x80/ff/g; s/\xef\xac\x81/fi/g; s/\xef\xac\x82/fl/g; s/\xef\xac\x83/ffi/g; s/\xef\xac\x84/ffl/g' | tr -s ' \n\t' '   ')
fail=0 count=0
while read -r heading; do
  count=$((count + 1))
  grep -qF -- "$heading" <<<"$text" || { echo "FAULT: heading missing from the document: $heading"; fail=1; }
done < <(grep -E '^#{1,3} ' "$guide" | sed -E 's/^#+ //' | tr -s ' ' ' ')
[ $count -gt 10 ] || { echo "FAULT: only $count headings found in $guide"; fail=1; }
pictures=$(grep -c '^!\[' "$guide")
images=$(pdfimages -list "$pdf" | tail -n +3 | grep -c ' image ' || true)
[ "$images" -ge "$pictures" ] || { echo "FAULT: the guide shows $pictures pictures, the document holds $images"; fail=1; }
exit $fail
