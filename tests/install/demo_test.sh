#!/usr/bin/env bash
# The demo (tools/demo.sh, which ./dev demo runs once the programs are built) ends well: with the
# librarian's exit code, the simulator stopped and its temporary folder gone, also when the librarian
# fails.
#   demo_test.sh SOURCE_DIR BIN_DIR
set -uo pipefail
src=$1 bin=$2
faults=0
fault() { echo "FAULT: $*"; faults=$((faults + 1)); }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen
# Qt's own runtime folder is not the demo's: it is kept out of the temporary folder looked at.
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
for c in "0 --quit-after-startup" "2 --no-such-option"; do
  read -r want option <<<"$c"
  rm -rf "$scratch/tmp" && mkdir -p "$scratch/tmp"
  out=$(TMPDIR="$scratch/tmp" "$src/tools/demo.sh" "$bin" "$scratch/demo" "$option" 2>&1)
  got=$?
  [ "$got" -eq "$want" ] || fault "demo with $option exited $got, not $want: $out"
  grep -q "unbound variable" <<<"$out" && fault "demo with $option: $out"
  pid=$(sed -n 's/.*(zolt-sim, process \([0-9]*\)).*/\1/p' <<<"$out")
  if [ -z "$pid" ]; then
    fault "demo with $option did not say which simulator it started: $out"
  elif kill -0 "$pid" 2>/dev/null; then
    fault "demo with $option left zolt-sim (process $pid) running"
    kill "$pid"
  fi
  left=$(ls -A "$scratch/tmp")
  [ -z "$left" ] || fault "demo with $option left its temporary folder behind: $left"
done
[ -s "$scratch/demo/Config.xml" ] || fault "the librarian kept no files in the demo folder"
exit $((faults > 0))
