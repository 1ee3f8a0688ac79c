#!/usr/bin/env bash
# Start-up of the librarian and the check of a 14 MB session file, each timed as a whole process next
# to its baseline: a minimal Qt Widgets program with one window and a tab control (baseline_window),
# and one streaming pass of Qt's XML reader over the same file (xml_pass). The two commands of a pair
# run in turn (A B A B ...) so that both see the same machine; the figures are medians over the pairs,
# the ratios medians of the pairs' ratios. Peak memory is the largest resident size (/usr/bin/time).
#   bench/startup_and_check.sh [BIN_DIR] [PAIRS]    (default: build/bin, 11)
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=${1:-build/bin}
PAIRS=${2:-11}
BIG_BYTES=$((14 * 1000 * 1000))

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "${XDG_RUNTIME_DIR}" ]; then
  mkdir -m 700 "$WORK/runtime"
  export XDG_RUNTIME_DIR=$WORK/runtime
fi

# One run of a command: "<microseconds> <peak KiB>". A command that fails stops the script.
one() {
  local t0 t1
  t0=$(date +%s%N)
  if ! /usr/bin/time -f "%M" -o "$WORK/peak" "$@" > "$WORK/out" 2>&1; then
    echo "failed: $*" >&2
    cat "$WORK/out" >&2
    exit 1
  fi
  t1=$(date +%s%N)
  echo "$(((t1 - t0) / 1000)) $(tail -n 1 "$WORK/peak")"
}

# Runs A and B in turn PAIRS times after one unmeasured run of each; prints the medians and ratios.
#   pair NAME GOAL -- A ... -- B ...
pair() {
  local name=$1 goal=$2 a=() b=() i
  shift 3
  while [ "$1" != "--" ]; do a+=("$1"); shift; done
  shift
  b=("$@")
  one "${a[@]}" > /dev/null
  one "${b[@]}" > /dev/null
  : > "$WORK/pairs"
  for i in $(seq 1 "$PAIRS"); do
    echo "$(one "${a[@]}") $(one "${b[@]}")" >> "$WORK/pairs"
  done
  awk -v name="$name" -v goal="$goal" '
    function median(v, n,   i, j, t) {
      for (i = 2; i <= n; i++) { t = v[i]; for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]; v[j + 1] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    { n++; ta[n] = $1; ma[n] = $2; tb[n] = $3; mb[n] = $4; rt[n] = $1 / $3; rm[n] = $2 / $4 }
    END {
      printf "%-20s time %7.3f s vs %7.3f s  ratio %5.2f   peak %7.1f MiB vs %7.1f MiB  ratio %5.2f   goal %s   (%d pairs)\n",
        name, median(ta, n) / 1e6, median(tb, n) / 1e6, median(rt, n),
        median(ma, n) / 1024, median(mb, n) / 1024, median(rm, n), goal, n
    }' "$WORK/pairs"
}

median_peak() { # the median peak KiB of PAIRS runs of a command
  local i
  for i in $(seq 1 "$PAIRS"); do one "$@"; done | awk '{ print $2 }' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# ---- start-up: a program folder whose configuration and default session exist (the usual start)
mkdir -p "$WORK/program"
"$BIN/zolt-librarian" --program-dir "$WORK/program" --quit-after-startup > /dev/null 2>&1
pair "start-up" "<= 1.3 both" -- "$BIN/zolt-librarian" --program-dir "$WORK/program" --quit-after-startup \
  -- "$BIN/baseline_window"

# ---- file check: the default session with unknown elements up to 14 MB (nothing a reader needs)
"$BIN/zoltctl" new -o "$WORK/small.ses" --saved-at "01 January 2026 10:00:00" > /dev/null
awk -v target="$BIG_BYTES" -v small="$(wc -c < "$WORK/small.ses")" '
  { lines[NR] = $0 }
  END {
    for (i = 1; i < NR; i++) printf "%s\n", lines[i]
    size = small
    for (k = 1; size < target; k++) {
      block = sprintf("  <Notes_%d>\r\n    <Text>Rehearsal notes %d: intro twice, then the A section with the drone up an octave</Text>\r\n    <Tags><Tag>live</Tag><Tag>set %d</Tag></Tags>\r\n  </Notes_%d>\r", k, k, k, k)
      printf "%s\n", block
      size += length(block) + 1
    }
    printf "%s\n", lines[NR]
  }' "$WORK/small.ses" > "$WORK/big.ses"
big=$(wc -c < "$WORK/big.ses")
pair "check $((big / 1000000)) MB file" "<= 2 time" -- "$BIN/zoltctl" check "$WORK/big.ses" -- "$BIN/xml_pass" "$WORK/big.ses"
base=$(median_peak "$BIN/zoltctl" check "$WORK/small.ses")
peak=$(median_peak "$BIN/zoltctl" check "$WORK/big.ses")
awk -v base="$base" -v peak="$peak" -v size="$big" 'BEGIN {
  printf "%-20s peak %7.1f MiB, %7.1f MiB with a 15 KB file: %5.2f x the file size above the base   goal <= 2\n",
    "check memory", peak / 1024, base / 1024, (peak - base) * 1024 / size }'
