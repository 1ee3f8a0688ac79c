#!/usr/bin/env bash
# zoltctl's man page and bash completion against what zoltctl --help says: every command (and
# subcommand) the overview lists has its --help in the man page word for word, the completion offers
# exactly the options that --help lists, and after the global options it offers the commands. The
# man pages of zolt-librarian and zolt-sim hold their --help, and groff reads every page without a
# warning.
#   cli_docs_test.sh BUILD_DIR
set -uo pipefail
build=$1
ctl=$build/bin/zoltctl
man=$build/man/zoltctl.1
completion=$build/completion/zoltctl
faults=0
fault() { echo "FAULT: $*"; faults=$((faults + 1)); }
export QT_QPA_PLATFORM=offscreen

# The names of the "Commands:" block of zoltctl [COMMAND] --help.
commands_of() { "$ctl" "$@" --help | awk '/^Commands:$/ { on = 1; next } on && /^$/ { exit } on { print $1 }'; }
# Every spelling of every option of the "Options:" block of a --help text, one per line, sorted.
options_of() {
  sed -n '/^Options:$/,/^$/p' | grep -E '^  -' | sed -E 's/^  //; s/  .*//; s/ <[^>]*>//; s/, /\n/g' | sort
}
# The text of a man page's no-fill block after the heading HEADING (".SS \"fetch\"", ".SH DESCRIPTION").
block() { # FILE HEADING
  awk -v h="$2" '$0 == h { on = 1; next } on && $0 == ".nf" { next } on && $0 == ".fi" { exit } on { print }' "$1" |
    sed -e 's/\\-/-/g' -e 's/\\&//g' -e 's/\\e/\\/g'
}
# What the completion offers for the last of WORDS, sorted.
offers() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _zoltctl; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$completion" zoltctl "$@" | sed '/^$/d' | sort
}
same() { # WHAT EXPECTED GOT
  [ "$2" = "$3" ] || fault "$1: expected [$(echo $2)], got [$(echo $3)]"
}

commands=$(commands_of)
[ -n "$commands" ] || fault "zoltctl --help lists no commands"
same "man page DESCRIPTION" "$("$ctl" --help)" "$(block "$man" ".SH DESCRIPTION")"
sections=0
check_command() { # COMMAND [SUBCOMMAND]
  local name="$*"
  sections=$((sections + 1))
  same "man page section of $name" "$("$ctl" "$@" --help)" "$(block "$man" ".SS \"$name\"")"
  local options
  options=$("$ctl" "$@" --help | options_of)
  # A command made of subcommands lists them, not options: it takes only --help.
  [ -n "$(commands_of "$@")" ] && options=$(printf '%s\n' --help -h | sort)
  same "completion of 'zoltctl $name -'" "$options" "$(offers "$@" -)"
}
for c in $commands; do
  check_command "$c"
  subs=$(commands_of "$c")
  if [ -n "$subs" ]; then
    same "completion of 'zoltctl $c '" "$(printf '%s\n' $subs --help -h | sort)" "$(offers "$c" "")"
    for s in $subs; do check_command "$c" "$s"; done
  fi
done
same "man page sections" "$sections" "$(grep -c '^\.SS ' "$man")"

sorted=$(printf '%s\n' $commands | sort)
same "completion of 'zoltctl '" "$sorted" "$(offers "")"
same "completion after --port P" "$sorted" "$(offers --port /dev/ttyACM0 "")"
same "completion after -q --program-dir D -v" "$sorted" "$(offers -q --program-dir /tmp -v "")"
same "completion of 'zoltctl --port P fe'" "fetch" "$(offers --port /dev/ttyACM0 fe)"
same "completion of 'zoltctl help '" "$sorted" "$(offers help "")"
same "completion of 'zoltctl store --only '" "$(printf '%s\n' patterns presets rhythms sequences)" \
  "$(offers store --only "")"
# Values: ports (the system's list and device files), library files and folders, session files, the
# values a command offers, after every spelling of the option.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/bin" "$scratch/d/sub" "$scratch/d/subway"
touch "$scratch/d/a.sqlite" "$scratch/d/b.ses" "$scratch/d/x.ses" "$scratch/d/zolt"
printf '#!/bin/sh\n[ "$1" = ports ] && echo /dev/ttyFAKE0\n' >"$scratch/bin/zoltctl"
chmod +x "$scratch/bin/zoltctl"
d=$scratch/d
fake_ports() { PATH="$scratch/bin:$PATH" offers "$@"; }
same "unique function names" "" "$(grep -oE '^[A-Za-z0-9_]+\(\)' "$completion" | sort | uniq -d)"
same "completion of 'zoltctl --port ' (the system's ports)" "/dev/ttyFAKE0" "$(fake_ports --port "" | grep -xF /dev/ttyFAKE0)"
same "completion of 'zoltctl --port D/zo'" "$d/zolt" "$(offers --port "$d/zo")"
same "completion of 'zoltctl identify --port='" "/dev/ttyFAKE0" "$(fake_ports identify --port= | grep -xF /dev/ttyFAKE0)"
same "completion of 'zoltctl --library D/'" "$(printf '%s\n' "$d/a.sqlite" "$d/sub" "$d/subway")" "$(offers --library "$d/")"
same "completion of 'zoltctl library --library D/'" "$(printf '%s\n' "$d/a.sqlite" "$d/sub" "$d/subway")" \
  "$(offers library --library "$d/")"
same "completion of 'zoltctl library add D/'" "$(printf '%s\n' "$d/sub" "$d/subway")" "$(offers library add "$d/")"
same "completion of 'zoltctl library add D/sub D/'" "$(printf '%s\n' "$d/sub" "$d/subway")" \
  "$(offers library add "$d/sub" "$d/")"
same "completion of 'zoltctl library same D/'" "$(printf '%s\n' "$d/b.ses" "$d/sub" "$d/subway" "$d/x.ses")" \
  "$(offers library same "$d/")"
same "completion of 'zoltctl library same F '" "$(printf '%s\n' pattern: preset: rhythm: sequence:)" \
  "$(offers library same "$d/b.ses" "")"
same "completion of 'zoltctl library search --kind '" "$(printf '%s\n' pattern preset rhythm sequence)" \
  "$(offers library search --kind "")"
same "completion of 'zoltctl library duplicates --kind=p'" "$(printf '%s\n' pattern preset)" \
  "$(offers library duplicates --kind=p)"
keys=$("$ctl" scales --key X 2>&1 | grep -oE '"[^"]+"' | tr -d '"' | grep -iE '^d' | sort)
same "completion of 'zoltctl scales --key d'" "$keys" "$(offers scales --key d)"
sharp=$("$ctl" scales --sharp --key X 2>&1 | grep -oE '"[^"]+"' | tr -d '"' | grep -iE '^c' | sort)
same "completion of 'zoltctl scales --sharp --key c'" "$sharp" "$(offers scales --sharp --key c)"
scale=$("$ctl" scales --scale X 2>&1 | grep -oE '"[^"]+"' | tr -d '"' | grep -i ' ' | head -n 1)
[ -n "$scale" ] || fault "no scale name with a blank in zoltctl scales' refusal"
same "completion of 'zoltctl scales --scale ${scale% *}'" "$(printf '%q' "$scale")" \
  "$(offers scales --scale "${scale% *}\\ ${scale##* }" | grep -F "$(printf '%q' "$scale")")"
for spelling in "-o|$d/x" "--output|$d/x" "--output=$d/x"; do
  same "completion of 'zoltctl new ${spelling/|/ }'" "$d/x.ses" "$(IFS='|'; offers new $spelling)"
done
same "completion of 'zoltctl new --output = D/x' (bash splits at =)" "$d/x.ses" "$(offers new --output = "$d/x")"
same "completion of 'zoltctl diff D/b.ses D/'" "$(printf '%s\n' "$d/b.ses" "$d/sub" "$d/subway" "$d/x.ses")" \
  "$(offers diff "$d/b.ses" "$d/")"
same "completion of 'zoltctl store --program-dir D/s'" "$(printf '%s\n' "$d/sub" "$d/subway")" \
  "$(offers store --program-dir "$d/s")"
same "global options after 'zoltctl -'" "$("$ctl" --help | sed -n '/^Global options/,/^$/p' | grep -E '^  -' |
  sed -E 's/^  //; s/  .*//; s/ [A-Z]+$//; s/, /\n/g' | sort)" "$(offers -)"

for p in zolt-librarian zolt-sim; do
  same "$p.1 DESCRIPTION" "$("$build/bin/$p" --help)" "$(block "$build/man/$p.1" ".SH DESCRIPTION")"
done
for page in "$build"/man/*.1; do
  warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fault "groff warns about $(basename "$page"): $warnings"
done
exit $((faults > 0))
