#!/usr/bin/env bash
# Every zoltctl example in the shell blocks of README.md and the user guide runs against zolt-sim
# with the exit code and the effect the text gives it. The ports the examples name (/dev/ttyACM0,
# /tmp/zolt) are the simulator's link; the files they read are made first. An example that has no
# case here is a fault: a new example needs its case.
#   doc_examples_test.sh SOURCE_DIR BIN_DIR
set -uo pipefail
src=$(cd "$1" && pwd) bin=$(cd "$2" && pwd)
faults=0
fault() { echo "FAULT: $*"; faults=$((faults + 1)); }
export QT_QPA_PLATFORM=offscreen
work=$(mktemp -d)
sims=()
trap 'for p in "${sims[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data
mkdir -p "$HOME"
zoltctl() { "$bin/zoltctl" "$@"; }
# zoltctl as the examples run it, with generous waits for the device commands: a loaded machine may
# be slow to schedule the simulator. Answers of a known length never wait them out.
device_zoltctl() {
  local a
  for a in "$@"; do
    case $a in
      identify | request | fetch | store | verify | send)
        "$bin/zoltctl" "$@" --sleep-get 3000 --sleep-send 3000 --idle-gap 400
        return ;;
      library)
        "$bin/zoltctl" --library "$ZLIB" "$@"
        return ;;
    esac
  done
  "$bin/zoltctl" "$@"
}

# A simulator linked at $work/port-NAME; its commands logged in $work/NAME.log.
start_sim() { # NAME [options...]
  local name=$1; shift
  "$bin/zolt-sim" --link "$work/port-$name" --log "$work/$name.log" "$@" >"$work/$name.out" 2>&1 &
  sims+=($!)
  for _ in $(seq 1 100); do [ -e "$work/port-$name" ] && return 0; sleep 0.1; done
  fault "zolt-sim $name did not start: $(cat "$work/$name.out")"
}
start_sim good
start_sim gappy --fault 'silent:^<c>$'

# The files the examples read.
cd "$work/home" || exit 1
zoltctl new -o Old.ses --saved-at "05 March 2021 14:07:09" >/dev/null 2>&1
zoltctl edit Old.ses -o New.ses pattern:23 step 1=7 >/dev/null 2>&1
cp Old.ses Library.ses
cp Old.ses Gig-March.ses
cp New.ses Gig-April.ses
# The library's folders: a pattern named for the search examples, a file sharing its rhythms.
export ZLIB=$work/library.sqlite
mkdir -p ZOLT/backups ZOLT/shared
sed 's|<Name>Pattern 23</Name>|<Name>Bass line // spring jam</Name>|' New.ses >ZOLT/backups/Spring.ses
sed 's|<Name>Pattern 24</Name>|<Name>Groove 24</Name>|' Old.ses >ZOLT/shared/Shared.ses

# The cases: the example as it stands (comment removed), the exit code, a check of its effect.
declare -A code check
add() { code[$1]=$2; check[$1]=$3; }
add 'zoltctl --port /tmp/zolt identify' 0 'grep -q "ZOLT ver" out && grep -q "^Serial: " out'
add 'zoltctl --port /tmp/zolt fetch -o Backup.ses' 0 'zoltctl check Backup.ses'
add 'zoltctl edit Backup.ses -o Changed.ses preset:2 drone.3=5' 0 \
  '[ "$(zoltctl get Backup.ses preset:2 drone.3)" = 4 ] && [ "$(zoltctl get Changed.ses preset:2 drone.3)" = 5 ]'
add 'zoltctl diff Backup.ses Changed.ses' 1 'grep -q "^Preset 2" out'
add 'zoltctl --port /tmp/zolt store Changed.ses' 0 'grep -qE "^> <STRPre0?2>" "$log"'
add 'zoltctl --port /tmp/zolt verify Changed.ses' 0 'grep -q "^The device holds Changed.ses" out'
add 'zoltctl ports' 0 'true'
add 'zoltctl --port /dev/ttyACM0 identify' 0 'grep -q "ZOLT ver" out'
add 'zoltctl --port /dev/ttyACM0 fetch -o Gig.ses' 0 'zoltctl check Gig.ses'
add 'zoltctl --port /dev/ttyACM0 store Gig.ses' 0 'grep -q "^> <STRPatt40>" "$log"'
add 'zoltctl --port /dev/ttyACM0 verify Gig.ses' 0 'grep -q "^The device holds Gig.ses" out'
add 'zoltctl diff Old.ses New.ses' 1 'grep -q "^Pattern 23" out'
add 'zoltctl check Library.ses' 0 '[ ! -s out ]'
add 'zoltctl scales --key D' 0 'grep -qE " D +E +F# +G +A +B +C#" out'
add 'zoltctl --port /dev/ttyACM0 send Gig.ses --element pattern:23 --as 31' 0 \
  'tail -n 4 "$log" | grep -q "^> <Patt31-" && ! tail -n 4 "$log" | grep -q STRPatt'
add 'zoltctl diff Gig-March.ses Gig-April.ses' 1 'grep -q "^Pattern 23" out'
add 'zoltctl diff --json Gig-March.ses Gig-April.ses' 1 'grep -q "\"equal\": false" out'
add 'zoltctl library add ~/ZOLT/backups ~/ZOLT/shared' 0 \
  '[ "$(zoltctl --library "$ZLIB" library folders | grep -c /ZOLT/)" = 2 ]'
add 'zoltctl library search bass spring' 0 'grep -q "Spring.ses	pattern:23	Bass line // spring jam" out'
add 'zoltctl library search --kind pattern groove' 0 'grep -q "Shared.ses	pattern:24	Groove 24" out'
add 'zoltctl library same Gig.ses pattern:23' 0 'grep -q "pattern:23" out'
add 'zoltctl library duplicates --kind rhythm' 0 'grep -q "Shared.ses	rhythm:21" out'
add 'zoltctl library scan' 0 'true'
add 'zoltctl library folders' 0 '[ "$(grep -c /ZOLT/ out)" = 2 ]'
add 'zoltctl library remove ~/ZOLT/shared' 0 \
  '[ "$(zoltctl --library "$ZLIB" library folders)" = "$HOME/ZOLT/backups" ]'
# Blocks that are scripts run whole; named by their first zoltctl line.
add 'zoltctl --port /dev/ttyACM0 --quiet fetch --identify -o "$new"' 0 \
  'ls "$HOME"/ZOLT/backups/zolt-*.ses >/dev/null'
add 'zoltctl --port /dev/ttyACM0 store Gig.ses &&' 0 'grep -q "^The device holds Gig.ses" out'
seen=()

run() { # DOC TEXT LOG PORT -> runs TEXT (one line or a script) with the port replaced
  local doc=$1 text=$2 log=$3 port=$4 key
  key=$(grep -m1 'zoltctl' <<<"$text" | sed -E 's/[[:space:]]+#.*$//; s/^[[:space:]]+//; s/[[:space:]]+$//')
  seen+=("$key")
  if [ -z "${code[$key]+set}" ]; then
    fault "$doc: no case for the example: $key"
    return
  fi
  local script=${text//\/dev\/ttyACM0/$port}
  script=${script//\/tmp\/zolt/$port}
  (
    zoltctl() { device_zoltctl "$@"; }
    eval "$script"
  ) >out 2>err
  local got=$?
  [ "$got" -eq "${code[$key]}" ] || fault "$doc: '$key' exited $got, the text says ${code[$key]}: $(cat err)"
  log=$log bash -c "zoltctl() { \"$bin/zoltctl\" \"\$@\"; }; ${check[$key]}" ||
    fault "$doc: '$key' did not do what the text says ($(head -c 300 out))"
}

for doc in README.md docs/user-guide.md; do
  block="" inblock=0
  while IFS= read -r line; do
    if [ "$inblock" = 0 ]; then
      [ "$line" = '```sh' ] && { inblock=1; block=""; }
      continue
    fi
    if [ "$line" != '```' ]; then block+="$line"$'\n'; continue; fi
    inblock=0
    grep -q zoltctl <<<"$block" || continue
    if grep -qE '^(set |if |#!)|&&$' <<<"$block"; then
      run "$doc" "$block" "$work/good.log" "$work/port-good"
    else
      while IFS= read -r l; do
        [[ $l == zoltctl* ]] && run "$doc" "$l" "$work/good.log" "$work/port-good"
      done <<<"$block"
    fi
  done <"$src/$doc"
done
for key in "${!code[@]}"; do
  printf '%s\n' "${seen[@]}" | grep -qxF -- "$key" || fault "no example in the documents for the case: $key"
done

# The guide's backup script: when the ZOLT leaves something out it stops at the fetch, which wrote
# nothing.
script=$(awk '/^```sh$/ { on = 1; b = ""; next } on && /^```$/ { on = 0; if (b ~ /#!\/bin\/sh/) print b; next } on { b = b $0 "\n" }' \
  "$src/docs/user-guide.md")
rm -rf "$HOME/ZOLT"
( zoltctl() { device_zoltctl "$@"; }; eval "${script//\/dev\/ttyACM0/$work/port-gappy}" ) >out 2>err
got=$?
[ "$got" -eq 3 ] || fault "the backup script with an incomplete fetch exited $got, not 3: $(cat err)"
ls "$HOME"/ZOLT/backups/zolt-*.ses >/dev/null 2>&1 && fault "the backup script kept an incomplete backup"
# Run twice a day it keeps one file for the day and leaves nothing else (no backup of a replaced one).
rm -rf "$HOME/ZOLT"
for _ in 1 2; do
  ( zoltctl() { device_zoltctl "$@"; }; eval "${script//\/dev\/ttyACM0/$work/port-good}" ) >out 2>err ||
    fault "the backup script failed: $(cat err)"
done
left=$(cd "$HOME/ZOLT/backups" && ls -A)
[ "$left" = "zolt-$(date +%Y-%m-%d).ses" ] || fault "the backup script run twice left: $(echo $left)"
exit $((faults > 0))
