#!/usr/bin/env bash
# The library's measures on a generated tree of session files, written as their own section of the
# performance table (kept when bench/report.sh rewrites the rest).
#   bench/library-report.sh BIN_DIR [OUT.md] [FILES]   (BIN_DIR: a release build's bin folder with
#   library_bench and library_window_bench; FILES: 10000)
# The tree is made by library_bench itself (seeded: the same tree every run) in a scratch folder, or
# kept in LIBRARY_BENCH_WORK when that is set (a later run with the same folder reuses the tree).
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=$(cd "$1" && pwd)
OUT=${2:-}
FILES=${3:-10000}
if [ -n "${LIBRARY_BENCH_WORK:-}" ]; then
  WORK=$LIBRARY_BENCH_WORK
  mkdir -p "$WORK"
else
  WORK=$(mktemp -d)
  trap 'rm -rf "$WORK"' EXIT
fi

"$BIN/library_bench" "$WORK" --files "$FILES" > "$WORK/rows"
# The window's rows: its Library page on the library library_bench left in WORK, keys sent to its
# search field (offscreen: the search and the drawing are the window's own, only the screen is not).
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "${XDG_RUNTIME_DIR}" ]; then
  export XDG_RUNTIME_DIR=$WORK/runtime
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
QT_QPA_PLATFORM=offscreen "$BIN/library_window_bench" "$WORK" >> "$WORK/rows"
section() {
  echo "<!-- library -->"
  echo "## The library of session files"
  echo
  echo "Made by \`./dev bench-library\` (bench/library-report.sh, bench/LibraryBench.cpp) in one run: a"
  echo "generated tree of $FILES session files (seeded; random names and comments, every element kind"
  echo "with random values in range, one element in ten shared between files, one file in 200 bad, one"
  echo "too large). Scans are medians"
  echo "of three (first) and five (second) runs, each beside its baseline in turn; the scan reads with"
  echo "two threads. Wall and CPU time are both given: CPU time shows the work when the machine is shared."
  echo "The window's rows (bench/LibraryWindowBench.cpp) build the librarian's window offscreen on the"
  echo "same library and type words from the tree's names into the Library page's search field one key"
  echo "at a time, each key waiting for its list; memory is the whole process's."
  echo
  echo "- machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the end of the run"
  echo "- date: $(date -u '+%Y-%m-%d %H:%M UTC'); commit $(git rev-parse --short HEAD 2>/dev/null || echo unknown)"
  echo
  echo "| measure | this program | bound or baseline | ratio | goal |"
  echo "|---|---|---|---|---|"
  awk -F'|' '{ printf "| %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5 }' "$WORK/rows"
  echo "<!-- /library -->"
}
section > "$WORK/section"
cat "$WORK/section"
if [ -n "$OUT" ]; then
  if grep -q '^<!-- library -->$' "$OUT" 2>/dev/null; then
    # Replace the section in place.
    awk -v file="$WORK/section" '
      /^<!-- library -->$/ { while ((getline line < file) > 0) print line; skip = 1; next }
      /^<!-- \/library -->$/ { skip = 0; next }
      !skip { print }' "$OUT" > "$WORK/out"
    cp "$WORK/out" "$OUT"
  else
    { echo; cat "$WORK/section"; } >> "$OUT"
  fi
  echo "written to $OUT" >&2
fi
