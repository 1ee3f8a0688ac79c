#!/usr/bin/env bash
# Checks an installed tree: what it holds and that the installed programs run from it.
#   check_installed.sh ROOT VERSION PREFIX [package]
# ROOT is the installation prefix as it lies on disk (a temporary prefix, or usr/ of an unpacked
# package); PREFIX the one it was installed for (ROOT itself, or /usr). Only the package holds the
# Debian files (copyright, changelog, lintian overrides). Prints one line per fault and exits 1 if
# there was any.
set -uo pipefail
root=$1 version=$2 prefix=$3 package=${4:-}
faults=0
fault() { echo "FAULT: $*"; faults=$((faults + 1)); }
has() { [ -s "$root/$1" ] || fault "missing: $1"; }

for p in zolt-librarian zoltctl zolt-sim; do
  [ -x "$root/bin/$p" ] || fault "missing program: bin/$p"
done
has "share/applications/zolt-librarian.desktop"
has "share/icons/hicolor/scalable/apps/zolt-librarian.svg"
has "share/doc/zolt-librarian/ZOLT LIbrary.pdf"
has "share/doc/zolt-librarian/user-guide.md.gz"
has "share/doc/zolt-librarian/README.md.gz"
has "share/doc/zolt-librarian/CHANGELOG.md.gz"
# The package's copyright file holds the license; a plain install has the license file.
debian_files=("share/doc/zolt-librarian/changelog.gz" "share/doc/zolt-librarian/copyright"
  "share/lintian/overrides/zolt-librarian" "share/doc-base/zolt-librarian-guide")
if [ -n "$package" ]; then
  [ -e "$root/share/doc/zolt-librarian/LICENSE" ] && fault "the package holds LICENSE beside its copyright file"
else
  has "share/doc/zolt-librarian/LICENSE"
fi
for f in "${debian_files[@]}"; do
  if [ -n "$package" ]; then
    has "$f"
  elif [ -e "$root/$f" ]; then
    fault "a plain install holds the Debian package's $f"
  fi
done
for page in zolt-librarian zoltctl zolt-sim; do
  has "share/man/man1/$page.1.gz"
  gzip -t "$root/share/man/man1/$page.1.gz" 2>/dev/null || fault "share/man/man1/$page.1.gz is not compressed"
done
has "share/bash-completion/completions/zoltctl"
has "share/zolt-librarian/Sessions/Default.ses"

# Every picture the installed guide shows is installed beside it.
if [ -s "$root/share/doc/zolt-librarian/user-guide.md.gz" ]; then
  while read -r pic; do
    has "share/doc/zolt-librarian/$pic"
  done < <(zcat "$root/share/doc/zolt-librarian/user-guide.md.gz" | grep -o '](images/[^)]*)' | sed 's/^](//; s/)$//')
fi

desktop-file-validate "$root/share/applications/zolt-librarian.desktop" || fault "the desktop entry is not valid"
grep -q '^Icon=zolt-librarian$' "$root/share/applications/zolt-librarian.desktop" || fault "the desktop entry names another icon"
grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/zolt-librarian.svg" || fault "the icon is not an SVG picture"
bash -n "$root/share/bash-completion/completions/zoltctl" || fault "the bash completion does not parse"
for page in zolt-librarian zoltctl zolt-sim; do
  zcat "$root/share/man/man1/$page.1.gz" | grep -q "^\.TH ${page^^} 1" || fault "$page.1 has no man page heading"
done
for page in zolt-librarian zoltctl; do
  zcat "$root/share/man/man1/$page.1.gz" | grep -q -- '\\-\\-program\\-dir' || fault "$page.1 does not list the options"
done
# The man page names the installed files where this installation has them.
files=$(zcat "$root/share/man/man1/zolt-librarian.1.gz" | sed -n '/^\.SH FILES/,/^\.SH KEYS/p')
for f in "$prefix/share/zolt-librarian/Sessions/Default.ses" "$prefix/share/doc/zolt-librarian/ZOLT LIbrary.pdf"; do
  grep -qxF ".I $f" <<<"$files" || fault "zolt-librarian.1's FILES does not name $f: $files"
done

# The bash completion completes the commands.
out=$(bash -c "source '$root/share/bash-completion/completions/zoltctl'; COMP_WORDS=(zoltctl ve); COMP_CWORD=1; _zoltctl; echo \"\${COMPREPLY[*]}\"")
[ "$out" = "verify" ] || fault "completion of 'zoltctl ve' gave '$out'"

# The installed programs run from the tree, as a user with a home folder of their own.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/runtime"
chmod 700 "$tmp/runtime"
run() { env -i PATH=/usr/bin:/bin HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/runtime" "$@"; }

run "$root/bin/zoltctl" --help | grep -q "Commands:" || fault "installed zoltctl --help"
for p in zolt-librarian zoltctl zolt-sim; do
  v=$(run "$root/bin/$p" --version 2>&1)
  [ "$v" = "$p $version" ] || fault "$p --version says '$v', the package is $version"
done
run "$root/bin/zolt-librarian" --help | grep -q -- "--program-dir" || fault "installed zolt-librarian --help"

# Installed, the librarian keeps its files in the user's data folder, never beside the programs.
run QT_QPA_PLATFORM=offscreen "$root/bin/zolt-librarian" --quit-after-startup >"$tmp/out" 2>&1 ||
  fault "installed zolt-librarian --quit-after-startup failed: $(cat "$tmp/out")"
data="$tmp/data/ZOLT Library"
[ -s "$data/Config.xml" ] || fault "no Config.xml in the user's data folder"
cmp -s "$data/Sessions/Default.ses" "$root/share/zolt-librarian/Sessions/Default.ses" ||
  fault "the installed default session was not copied into the user's Sessions folder"
grep -q "Cannot find" "$tmp/out" && fault "the librarian did not find the installed default session"
[ -e "$root/bin/Config.xml" ] && fault "Config.xml was written beside the programs"
[ -e "$root/bin/Sessions" ] && fault "a Sessions folder was made beside the programs"

exit $((faults > 0))
