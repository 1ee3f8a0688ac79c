#!/usr/bin/env bash
# The librarian against a simulated ZOLT: starts zolt-sim on a pseudo-terminal, then the librarian
# connected to it; when the window closes the simulator stops and its temporary folder goes, and the
# exit code is the librarian's. `./dev demo` builds the two programs and runs this.
#   demo.sh BIN_DIR DEMO_DIR [librarian options...]
set -euo pipefail
bin=$1 demo=$2
shift 2
mkdir -p "$demo"
# Globals, not locals: the exit trap runs after any function has returned.
DEMO_TMP=$(mktemp -d)
DEMO_SIM=""
stop_sim() {
  if [ -n "$DEMO_SIM" ]; then
    kill "$DEMO_SIM" 2>/dev/null || true
    wait "$DEMO_SIM" 2>/dev/null || true
  fi
  rm -rf "$DEMO_TMP"
}
trap stop_sim EXIT
# The simulator keeps its memory in the temporary folder.
"$bin/zolt-sim" --state "$DEMO_TMP/zolt-memory.ses" >"$DEMO_TMP/sim.out" 2>"$DEMO_TMP/sim.err" &
DEMO_SIM=$!
port=""
for _ in $(seq 1 100); do
  port=$(sed -n 's/^PORT //p' "$DEMO_TMP/sim.out" | head -n 1)
  [ -n "$port" ] && break
  kill -0 "$DEMO_SIM" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "zolt-sim did not start:" >&2
  cat "$DEMO_TMP/sim.err" >&2
  exit 1
fi
echo "Simulated ZOLT (zolt-sim, process $DEMO_SIM) on $port; the librarian keeps its files in $demo"
status=0
"$bin/zolt-librarian" --program-dir "$demo" --port "$port" "$@" || status=$?
exit $status
