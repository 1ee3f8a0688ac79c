#!/usr/bin/env bash
# The performance table: every measure beside its bound or baseline, run on this machine.
#   bench/report.sh BIN_DIR [OUT.md]    (BIN_DIR: a release build's bin folder)
# Prints the table and, when OUT.md is given, writes it there with the machine it ran on.
# SECTIONS="files editor" runs only those of the sections transfer, startup, files, editor and hostile
# (a device that floods the line, one that answers nothing); its rows then replace (or join) the rows
# of the same measure in OUT.md, which notes the partial run.
#
# Whole-process measures run paired: the program and its baseline in turn (A B A B ...), so that
# both see the same machine; the figures are medians over the pairs, the ratio the median of the
# pairs' ratios. The device measures run against zolt-sim on a modelled 128000-baud line with 2 ms
# answer latency; their floor is bench/RawClient.cpp, a plain POSIX client that keeps the same
# completion rules, sending the very requests zoltctl sent (taken from the simulator's log).
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=$(cd "$1" && pwd)
OUT=${2:-}
PAIRS=${PAIRS:-11}         # start-up, file check
DEVICE_PAIRS=${DEVICE_PAIRS:-7}
BAUD=128000
LATENCY_MS=2
BIG_BYTES=$((14 * 1000 * 1000))

export QT_QPA_PLATFORM=offscreen
WORK=$(mktemp -d)
SIM_PID=
cleanup() {
  if [ -n "$SIM_PID" ]; then kill "$SIM_PID" 2>/dev/null || true; wait "$SIM_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -d "${XDG_RUNTIME_DIR}" ]; then
  mkdir -m 700 "$WORK/runtime"
  export XDG_RUNTIME_DIR=$WORK/runtime
fi

ROWS=$WORK/rows
: > "$ROWS"
ALL_SECTIONS="transfer startup files editor hostile"
SECTIONS=${SECTIONS:-$ALL_SECTIONS}
wants() { [[ " $SECTIONS " == *" $1 "* ]]; }
row() { printf '%s|%s|%s|%s|%s\n' "$@" >> "$ROWS"; echo "  $1: $2 vs $3, ratio $4" >&2; }

# One run: "<wall µs> <cpu µs> <peak KiB>"; a command that fails stops the script.
one() {
  local r
  r=$(RUN_MEASURED_OUT="$WORK/out" "$BIN/run_measured" "$@")
  if [ "${r##* }" != 0 ]; then
    echo "failed (exit ${r##* }): $*" >&2
    cat "$WORK/out" >&2
    exit 1
  fi
  rm -f "$WORK/out"
  echo "${r% *}"
}

# pair N -- A ... -- B ...: one unmeasured run of each, then N pairs in turn. Prints the medians
# "<wall A> <wall B> <wall ratio> <cpu A> <cpu B> <cpu ratio> <peak A> <peak B> <peak ratio>"
# (seconds, seconds, KiB).
pair() {
  local n=$1 a=() b=() i
  shift 2
  while [ "$1" != "--" ]; do a+=("$1"); shift; done
  shift
  b=("$@")
  one "${a[@]}" > /dev/null
  one "${b[@]}" > /dev/null
  for i in $(seq 1 "$n"); do echo "$(one "${a[@]}") $(one "${b[@]}")"; done | awk '
    function median(v, n,   i, j, t) {
      for (i = 2; i <= n; i++) { t = v[i]; for (j = i - 1; j >= 1 && v[j] > t; j--) v[j + 1] = v[j]; v[j + 1] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    { n++; wa[n] = $1; ca[n] = $2; pa[n] = $3; wb[n] = $4; cb[n] = $5; pb[n] = $6
      rw[n] = $1 / $4; rc[n] = $5 > 0 ? $2 / $5 : 0; rp[n] = $3 / $6 }
    END { printf "%.4f %.4f %.3f %.4f %.4f %.3f %d %d %.3f\n", median(wa, n) / 1e6, median(wb, n) / 1e6, median(rw, n),
            median(ca, n) / 1e6, median(cb, n) / 1e6, median(rc, n), median(pa, n), median(pb, n), median(rp, n) }'
}

secs() { awk -v s="$1" 'BEGIN { printf "%.3f s", s }'; }
ms() { awk -v s="$1" 'BEGIN { printf "%.1f ms", s * 1000 }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }

# ---- a device that floods the line, and one that answers nothing ---------------------------------
# A flood is zolt-sim sending bytes without line ends as fast as the pseudo-terminal takes them
# (unpaced). Every device command of zoltctl runs against it in turn for FLOOD_SECONDS; each must end
# within the time it takes against a device that answers nothing (its usual waits), and no process may
# grow past 64 MiB. The window runs against the same flood for as long.
FLOOD_SECONDS=${FLOOD_SECONDS:-60}
start_sim() { # zolt-sim options: sets SIM_PID and PORT
  "$BIN/zolt-sim" "$@" > "$WORK/sim.out" 2>&1 &
  SIM_PID=$!
  PORT=
  for _ in $(seq 1 200); do
    PORT=$(sed -n 's/^PORT //p' "$WORK/sim.out")
    [ -n "$PORT" ] && break
    sleep 0.05
  done
  [ -n "$PORT" ] || { echo "zolt-sim printed no port" >&2; exit 1; }
}
stop_sim() { kill "$SIM_PID" 2>/dev/null || true; wait "$SIM_PID" 2>/dev/null || true; SIM_PID=; }
# "<wall µs> <cpu µs> <peak KiB> <exit code>", whatever the exit code.
measured() { "$BIN/run_measured" "$@"; }

hostile_rows() {
  echo "a hostile device" >&2
  "$BIN/zoltctl" new -o "$WORK/hostile.ses" > /dev/null
  local cmds=("identify" "request b" "fetch -o $WORK/flooded.ses --yes" "store $WORK/hostile.ses"
    "verify $WORK/hostile.ses" "send $WORK/hostile.ses --element pattern:23 --store")
  local usual=() i j r wall peak=0 worst=-1000000000 worstName="" runs=0 t0 best
  # The usual waits: each command against a device that answers nothing (the best of three).
  start_sim --fault 'silent:.'
  for i in "${!cmds[@]}"; do
    best=
    for j in 1 2 3; do
      # shellcheck disable=SC2086
      r=$(measured "$BIN/zoltctl" --port "$PORT" --program-dir "$WORK" ${cmds[$i]} --quiet)
      if [ -z "$best" ] || [ "${r%% *}" -lt "$best" ]; then best=${r%% *}; fi
    done
    usual[$i]=$best
  done
  # The silent store's verdict (exit 3) and the time it takes.
  r=$(measured "$BIN/zoltctl" --port "$PORT" --program-dir "$WORK" store "$WORK/hostile.ses" --quiet)
  [ "${r##* }" = 3 ] || { echo "the store to a silent device exited ${r##* }, not 3" >&2; exit 1; }
  row "store to a device that answers nothing, until exit 3 (zolt-sim --fault silent:.)" \
    "$(secs "$(awk -v w="${r%% *}" 'BEGIN { print w / 1e6 }')")" "15 s" \
    "$(awk -v w="${r%% *}" 'BEGIN { printf "%.3f", w / 15e6 }')" "≤ 1"
  stop_sim
  # A device that answers the presets, then nothing: the store stops at the first element whose
  # tries all went unanswered instead of trying all 45 that are left.
  start_sim --fault 'silent:Patt|Rhym|CSeq'
  r=$(measured "$BIN/zoltctl" --port "$PORT" --program-dir "$WORK" store "$WORK/hostile.ses" --quiet)
  [ "${r##* }" = 3 ] || { echo "the store to a device that stopped answering exited ${r##* }, not 3" >&2; exit 1; }
  row "store to a device that stops answering after the presets, until exit 3 (zolt-sim --fault 'silent:Patt|Rhym|CSeq')" \
    "$(secs "$(awk -v w="${r%% *}" 'BEGIN { print w / 1e6 }')")" "15 s" \
    "$(awk -v w="${r%% *}" 'BEGIN { printf "%.3f", w / 15e6 }')" "≤ 1"
  stop_sim

  start_sim --fault 'flood-after:0' --baud 0
  t0=$(date +%s)
  while [ $(($(date +%s) - t0)) -lt "$FLOOD_SECONDS" ]; do
    for i in "${!cmds[@]}"; do
      # shellcheck disable=SC2086
      r=$(measured "$BIN/zoltctl" --port "$PORT" --program-dir "$WORK" ${cmds[$i]} --quiet)
      read -r wall _ kib _ <<< "$r"
      runs=$((runs + 1))
      [ "$kib" -gt "$peak" ] && peak=$kib
      if [ $((wall - usual[i])) -gt "$worst" ]; then
        worst=$((wall - usual[i]))
        worstName="${cmds[$i]%% *}: $(secs "$(awk -v w="$wall" 'BEGIN { print w / 1e6 }')") vs $(secs "$(awk -v u="${usual[$i]}" 'BEGIN { print u / 1e6 }')") silent"
      fi
    done
  done
  row "zoltctl under a full-speed flood for ${FLOOD_SECONDS} s ($runs commands), peak memory" "$(mib "$peak")" \
    "64 MiB" "$(awk -v p="$peak" 'BEGIN { printf "%.3f", p / 65536 }')" "≤ 1"
  # A line busy at open is drained for the idle gap (100 ms) where a quiet one needs 20 ms; the rest
  # of the bound is room for the machine's scheduling.
  row "zoltctl under the flood, the command that took longest beyond its time with a silent device" \
    "$worstName ($(ms "$(awk -v w="$worst" 'BEGIN { print w / 1e6 }')") more)" "200 ms more (the idle gap and 100 ms)" \
    "$(awk -v w="$worst" 'BEGIN { printf "%.3f", w / 200000 }')" "≤ 1"
  # The window: its start-up against the flood (to the end of start-up), then the window left
  # running against it.
  mkdir -p "$WORK/hostile-program"
  r=$(measured "$BIN/zolt-librarian" --program-dir "$WORK/hostile-program" --port "$PORT" --quit-after-startup)
  read -r wall _ _ _ <<< "$r"
  stop_sim
  start_sim --fault 'silent:.'
  r=$(measured "$BIN/zolt-librarian" --program-dir "$WORK/hostile-program" --port "$PORT" --quit-after-startup)
  stop_sim
  row "librarian start-up against the flood (--quit-after-startup)" "$(secs "$(awk -v w="$wall" 'BEGIN { print w / 1e6 }')")" \
    "$(secs "$(awk -v w="${r%% *}" 'BEGIN { print w / 1e6 }')") against a silent device" \
    "$(awk -v a="$wall" -v b="${r%% *}" 'BEGIN { printf "%.3f", a / b }')" "none set"
  start_sim --fault 'flood-after:0' --baud 0
  r=$(measured timeout -s TERM "$FLOOD_SECONDS" "$BIN/zolt-librarian" --program-dir "$WORK/hostile-program" --port "$PORT")
  read -r _ _ kib _ <<< "$r"
  stop_sim
  row "librarian against a full-speed flood for ${FLOOD_SECONDS} s, peak memory" "$(mib "$kib")" "64 MiB" \
    "$(awk -v p="$kib" 'BEGIN { printf "%.3f", p / 65536 }')" "≤ 1"
  # A line that never goes quiet: one byte every 10 ms.
  start_sim --fault 'trickle-after:0:10'
  r=$(measured "$BIN/zoltctl" --port "$PORT" identify --quiet)
  read -r wall _ _ _ <<< "$r"
  stop_sim
  start_sim --fault 'silent:.'
  r=$(measured "$BIN/zoltctl" --port "$PORT" identify --quiet)
  stop_sim
  row "zoltctl identify on a line that never goes quiet (one byte every 10 ms)" \
    "$(secs "$(awk -v w="$wall" 'BEGIN { print w / 1e6 }')")" \
    "$(secs "$(awk -v w="${r%% *}" 'BEGIN { print w / 1e6 }')") device silent" \
    "$(awk -v a="$wall" -v b="${r%% *}" 'BEGIN { printf "%.3f", a / b }')" "none set"
  long_names_rows
}

# A library of six 15 MiB sessions whose element names are very long (and whose file names are long):
# a search prints as it finds, so its memory stays within twice the library file's size.
long_names_rows() {
  local name i r kib size
  mkdir -p "$WORK/long"
  "$BIN/zoltctl" new -o "$WORK/long.ses" > /dev/null
  printf 's|<Name>\\([^<]*\\)</Name>|<Name>\\1 %s</Name>|\n' "$(head -c 290000 /dev/zero | tr '\0' 'a')" > "$WORK/long.sed"
  name=$(head -c 200 /dev/zero | tr '\0' 'n')
  for i in 1 2 3 4 5 6; do sed -f "$WORK/long.sed" "$WORK/long.ses" > "$WORK/long/$name$i.ses"; done
  rm -f "$WORK/long.sqlite"
  "$BIN/zoltctl" library --library "$WORK/long.sqlite" add "$WORK/long" > /dev/null
  size=$(stat -c %s "$WORK/long.sqlite")
  for json in "" "--json"; do
    # shellcheck disable=SC2086
    r=$(measured "$BIN/zoltctl" library --library "$WORK/long.sqlite" search $json aaaa)
    read -r _ _ kib _ <<< "$r"
    row "zoltctl library search ${json:+$json }of six 15 MiB sessions with long names, peak memory" \
      "$(mib "$kib")" "$(mib $((2 * size / 1024))) (twice the library file)" \
      "$(awk -v k="$kib" -v s="$size" 'BEGIN { printf "%.3f", k * 1024 / (2 * s) }')" "≤ 1"
  done
  rm -rf "$WORK/long" "$WORK/long.sqlite" "$WORK/long.ses" "$WORK/long.sed"
}

if wants transfer; then
# ---- the session transfer ------------------------------------------------------------------------
echo "session transfer against zolt-sim ($BAUD baud, $LATENCY_MS ms latency)" >&2
start_sim --baud "$BAUD" --latency-ms "$LATENCY_MS" --log "$WORK/sim.log"
"$BIN/zoltctl" new -o "$WORK/session.ses" > /dev/null

# The requests a zoltctl command sends, as the simulator logged them; and the wire-time bound of
# that traffic (every byte both ways at the baud rate plus the latency of every answer).
requests_of() { # OUT -- zoltctl arguments
  local out=$1
  shift 2
  : > "$WORK/sim.log"
  "$BIN/zoltctl" "$@" > /dev/null
  sed -n 's/^> //p' "$WORK/sim.log" > "$out"
  awk -v baud="$BAUD" -v lat="$LATENCY_MS" '
    /^> / { out += length($0) - 2; answered = 0; next }
    /^< / { inb += length($0); if (!answered) { answers++; answered = 1 } }
    END { printf "%.3f\n", (out + inb) * 10 / baud + answers * lat / 1000 }' "$WORK/sim.log"
}

transfer() { # NAME GOAL FLOOR_MODE FLOOR_ARG -- zoltctl arguments
  local name=$1 goal=$2 mode=$3 arg=$4 bound
  shift 5
  bound=$(requests_of "$WORK/requests" -- "$@")
  [ "$mode" = store ] && arg=$WORK/requests
  read -r wa wb rw _ < <(pair "$DEVICE_PAIRS" -- "$BIN/zoltctl" "$@" -- "$BIN/raw_client" "$PORT" "$mode" "$arg")
  row "$name" "$(secs "$wa")" "$(secs "$wb") raw POSIX client (wire bound $(secs "$bound"))" "$rw" "$goal"
}
transfer "fetch (zoltctl fetch, whole session)" "≤ 1.05" fetch "$WORK/raw.txt" -- \
  fetch --port "$PORT" -o "$WORK/fetched.ses" --yes --quiet
transfer "store (zoltctl store, whole session, 173 requests)" "≤ 1.05" store - -- \
  store --port "$PORT" "$WORK/session.ses" --quiet
transfer "element send (zoltctl send pattern:23, to the buffer)" "none set" store - -- \
  send --port "$PORT" "$WORK/session.ses" --element pattern:23 --quiet
kill "$SIM_PID"
wait "$SIM_PID" 2>/dev/null || true
SIM_PID=

fi

if wants startup; then
# ---- start-up and peak memory of the librarian ---------------------------------------------------
echo "start-up" >&2
mkdir -p "$WORK/program"
# The usual start: a program folder whose configuration and default session exist.
"$BIN/zolt-librarian" --program-dir "$WORK/program" --quit-after-startup > /dev/null 2>&1
if [ ! -f "$WORK/program/Config.xml" ] || [ ! -f "$WORK/program/Sessions/Default.ses" ]; then
  echo "the first start left no configuration or default session in $WORK/program" >&2
  exit 1
fi
read -r wa wb rw ca cb rc pa pb rp < <(pair "$PAIRS" -- "$BIN/zolt-librarian" --program-dir "$WORK/program" \
  --quit-after-startup -- "$BIN/baseline_window")
base="minimal Qt Widgets window with a tab control"
row "start-up, wall (window up, start-up run, painted once)" "$(secs "$wa")" "$(secs "$wb") $base" "$rw" "≤ 1.3"
row "start-up, CPU (user + system)" "$(secs "$ca")" "$(secs "$cb") $base" "$rc" "≤ 1.3"
row "start-up, peak memory" "$(mib "$pa")" "$(mib "$pb") $base" "$rp" "≤ 1.3"

fi

if wants files; then
# ---- zoltctl per process, file check -------------------------------------------------------------
echo "zoltctl and the file check" >&2
"$BIN/zoltctl" new -o "$WORK/small.ses" --saved-at "01 January 2026 10:00:00" > /dev/null
read -r wa wb rw _ < <(pair "$PAIRS" -- "$BIN/zoltctl" --version -- "$BIN/xml_pass" "$WORK/small.ses")
row "zoltctl per process (zoltctl --version)" "$(ms "$wa")" "$(ms "$wb") minimal Qt Core program (one XML pass, 15 KB)" "$rw" "none set"
small=$(wc -c < "$WORK/small.ses")
read -r wa wb rw _ < <(pair "$PAIRS" -- "$BIN/zoltctl" check "$WORK/small.ses" -- "$BIN/xml_pass" "$WORK/small.ses")
row "file check, $((small / 1000)) KB (zoltctl check)" "$(ms "$wa")" "$(ms "$wb") one pass of Qt's XML reader" "$rw" "none set"
# The default session with unknown elements up to 14 MB (nothing a reader needs).
awk -v target="$BIG_BYTES" -v small="$small" '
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
read -r wa wb rw _ _ _ pbig _ _ < <(pair "$PAIRS" -- "$BIN/zoltctl" check "$WORK/big.ses" -- "$BIN/xml_pass" "$WORK/big.ses")
row "file check, $((big / 1000000)) MB (zoltctl check)" "$(secs "$wa")" "$(secs "$wb") one pass of Qt's XML reader" "$rw" "≤ 2"
read -r _ _ _ _ _ _ psmall _ _ < <(pair "$PAIRS" -- "$BIN/zoltctl" check "$WORK/small.ses" -- "$BIN/zoltctl" --version)
row "file check, $((big / 1000000)) MB, memory above a 15 KB check" "$(mib $((pbig - psmall)))" \
  "$(mib $((big / 1024))) the file's size" "$(awk -v p=$((pbig - psmall)) -v b="$big" 'BEGIN { printf "%.3f", p * 1024 / b }')" "≤ 2"

# The default session with every one of its 53 names 250,000 characters long: long values, which
# the reader holds once, as UTF-8.
awk '
  BEGIN { tail = "x"; while (length(tail) < 250000) tail = tail tail; tail = substr(tail, 1, 249998) }
  match($0, /<Name>[^<]*<\/Name>/) {
    n++
    $0 = substr($0, 1, RSTART - 1) "<Name>" sprintf("%02d", n) tail "</Name>" substr($0, RSTART + RLENGTH)
  }
  { print }' "$WORK/small.ses" > "$WORK/long.ses"
long=$(wc -c < "$WORK/long.ses")
read -r wa wb rw _ _ _ plong _ _ < <(pair "$PAIRS" -- "$BIN/zoltctl" check "$WORK/long.ses" -- "$BIN/xml_pass" "$WORK/long.ses")
row "file check, $((long / 1000000)) MB of long names (53 of 250,000 characters)" "$(secs "$wa")" \
  "$(secs "$wb") one pass of Qt's XML reader" "$rw" "≤ 2"
row "file check, $((long / 1000000)) MB of long names, memory above a 15 KB check" "$(mib $((plong - psmall)))" \
  "$(mib $((long / 1024))) the file's size" "$(awk -v p=$((plong - psmall)) -v b="$long" 'BEGIN { printf "%.3f", p * 1024 / b }')" "≤ 2"

fi

if wants editor; then
# ---- an editor operation (Google Benchmark, in-process) ------------------------------------------
echo "editor operation" >&2
us=$("$BIN/editor_bench" --benchmark_filter='^BM_AcceptedPresetEdit$' --benchmark_min_time=0.5 \
  --benchmark_format=csv 2>/dev/null | awk -F, '$1 == "\"BM_AcceptedPresetEdit\"" { print $3 }')
row "editor operation (a MOD destination chosen in the preset editor)" "$(awk -v u="$us" 'BEGIN { printf "%.0f µs", u }')" \
  "16.7 ms one frame at 60 Hz" "$(awk -v u="$us" 'BEGIN { printf "%.4f", u / 16667 }')" "≤ 1"

fi

if wants hostile; then
hostile_rows
fi

# ---- the table -----------------------------------------------------------------------------------
table() {
  echo "| measure | this program | bound or baseline | ratio | goal |"
  echo "|---|---|---|---|---|"
  awk -F'|' '{ printf "| %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5 }' "$ROWS"
}
table
if [ -n "$OUT" ] && [ "$SECTIONS" != "$ALL_SECTIONS" ] && [ -f "$OUT" ]; then
  # A partial run: its rows take the place of the same measures' rows; the others stay as they were.
  commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
  git diff --quiet HEAD 2>/dev/null || commit="$commit (with uncommitted changes)"
  awk -F'|' -v rows="$ROWS" -v note="- rerun: $SECTIONS ($PAIRS pairs) on $(date -u '+%Y-%m-%d %H:%M UTC'); commit $commit" '
    BEGIN { while ((getline line < rows) > 0) { split(line, f, "|"); n++; name[n] = f[1]; text[f[1]] = line } }
    function cell(s) { gsub(/^ +| +$/, "", s); return s }
    /^- runs:/ { print; print note; next }
    /^\| / && !/^\| measure \|/ {
      m = cell($2)
      if (m in text) { split(text[m], f, "|"); printf "| %s | %s | %s | %s | %s |\n", f[1], f[2], f[3], f[4], f[5]; done[m] = 1; next }
    }
    { print }
    END { for (i = 1; i <= n; i++) if (!(name[i] in done)) { split(text[name[i]], f, "|"); printf "| %s | %s | %s | %s | %s |\n", f[1], f[2], f[3], f[4], f[5] } }
  ' "$OUT" > "$OUT.new"
  mv "$OUT.new" "$OUT"
  echo "rows written into $OUT" >&2
elif [ -n "$OUT" ]; then
  cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
  mem=$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
  os=$(. /etc/os-release && echo "$PRETTY_NAME")
  commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
  git diff --quiet HEAD 2>/dev/null || commit="$commit (with uncommitted changes)"
  # The library's section (bench/library-report.sh) is measured apart and kept as it is.
  library=""
  if [ -f "$OUT" ]; then library=$(sed -n '/^<!-- library -->$/,/^<!-- \/library -->$/p' "$OUT"); fi
  {
    echo "# Performance"
    echo
    echo "Made by \`./dev bench\` (bench/report.sh) from a release build. Whole-process figures are medians"
    echo "of paired runs (the program and its baseline in turn); ratios are medians of the pairs' ratios."
    echo "The device measures run against \`zolt-sim\` at $BAUD baud with $LATENCY_MS ms answer latency; their"
    echo "baseline is bench/RawClient.cpp, a plain POSIX client keeping the same completion rules."
    echo "The hostile-device rows run every device command of zoltctl, and the window, against zolt-sim"
    echo "flooding the line without line ends ($FLOOD_SECONDS s each), and a store against a silent device."
    echo
    echo "- machine: $cpu, $(nproc) cores, $mem memory, $os, kernel $(uname -r)"
    echo "- date: $(date -u '+%Y-%m-%d %H:%M UTC'); commit $commit"
    echo "- runs: $DEVICE_PAIRS pairs for the device measures, $PAIRS pairs for the others"
    echo
    table
    if [ -n "$library" ]; then
      echo
      echo "$library"
    fi
  } > "$OUT"
  echo "written to $OUT" >&2
fi
