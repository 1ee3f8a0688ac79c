#!/usr/bin/env bash
# Whole-session fetch and store through zoltctl against zolt-sim on a modelled 128000-baud line with
# 2 ms answer latency. For each run: the wall time of the whole zoltctl process, the wire-time bound
# (every byte both ways at the baud rate, plus the latency of every answer), their ratio, and the
# floor of a design that sleeps its fixed wait after every request.
#   bench/session_transfer.sh [BIN_DIR]    (default: build/bin)
set -euo pipefail
cd "$(dirname "$0")/.."
BIN=${1:-build/bin}
BAUD=128000
LATENCY_MS=2
SLEEP_GET_MS=20      # default wait after a read command
PRESETS_WAIT_MS=200  # the presets dump's wait
SLEEP_SEND_MS=40     # default wait after an element line or store command

WORK=$(mktemp -d)
SIM_PID=
cleanup() {
  if [ -n "$SIM_PID" ]; then kill "$SIM_PID" 2>/dev/null || true; wait "$SIM_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

# Starts zolt-sim with a fresh log; sets PORT.
start_sim() {
  : > "$WORK/sim.log"
  "$BIN/zolt-sim" --baud "$BAUD" --latency-ms "$LATENCY_MS" --log "$WORK/sim.log" > "$WORK/sim.out" 2>&1 &
  SIM_PID=$!
  for _ in $(seq 1 200); do
    PORT=$(sed -n 's/^PORT //p' "$WORK/sim.out")
    [ -n "$PORT" ] && return 0
    sleep 0.05
  done
  echo "zolt-sim printed no port" >&2
  exit 1
}
stop_sim() { kill "$SIM_PID"; wait "$SIM_PID" 2>/dev/null || true; SIM_PID=; }

now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.6f\", $1 }"; }

# Prints: commands, bytes sent, bytes received, bound in seconds (from the simulator's log).
wire() {
  awk -v baud="$BAUD" -v lat="$LATENCY_MS" '
    /^> / { cmds++; out += length($0) - 2; answered[cmds] = 0; next }
    /^< / { inb += length($0) - 2 + 2; if (!answered[cmds]) { answers++; answered[cmds] = 1 }; next }
    END { printf "%d %d %d %.3f\n", cmds, out, inb, (out + inb) * 10 / baud + answers * lat / 1000 }
  ' "$WORK/sim.log"
}

report() { # NAME SECONDS FLOOR_SECONDS
  read -r cmds out inb bound < <(wire)
  awk -v n="$1" -v t="$2" -v b="$bound" -v f="$3" -v c="$cmds" -v o="$out" -v i="$inb" 'BEGIN {
    printf "%-6s %4d requests %6d B out %6d B in   time %6.3f s   bound %6.3f s   ratio %5.2f   fixed-sleep floor %6.3f s (%4.1fx time)\n",
      n, c, o, i, t, b, t / b, f, f / t }'
}

"$BIN/zoltctl" new -o "$WORK/session.ses" > /dev/null

start_sim
t0=$(now)
"$BIN/zoltctl" fetch --port "$PORT" -o "$WORK/fetched.ses" --quiet
t1=$(now)
cmds=$(grep -c '^> ' "$WORK/sim.log")
# A fixed-sleep design waits 200 ms for the presets, SleepTimeGet for every other read command.
report fetch "$(calc "$t1 - $t0")" "$(calc "($PRESETS_WAIT_MS + ($cmds - 1) * $SLEEP_GET_MS) / 1000")"
stop_sim

start_sim
t0=$(now)
"$BIN/zoltctl" store --port "$PORT" "$WORK/session.ses" --quiet
t1=$(now)
cmds=$(grep -c '^> ' "$WORK/sim.log")
report store "$(calc "$t1 - $t0")" "$(calc "$cmds * $SLEEP_SEND_MS / 1000")"
stop_sim
