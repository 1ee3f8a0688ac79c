#!/usr/bin/env bash
# Checks the Debian package that `cpack -G DEB` left in BUILD_DIR: its name and version, that it
# depends on the Qt 6 runtime, and that its programs run when it is unpacked into a scratch root.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$(ls -1t "$build"/zolt-librarian_"$version"_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "FAULT: no zolt-librarian_${version}_*.deb in $build (run cpack -G DEB there)"; exit 1; }

fail=0
[ "$(dpkg-deb -f "$deb" Package)" = "zolt-librarian" ] || { echo "FAULT: package name"; fail=1; }
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || { echo "FAULT: package version is not $version"; fail=1; }
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6; do
  grep -q "$lib" <<<"$depends" || { echo "FAULT: the package does not depend on $lib ($depends)"; fail=1; }
done
# Each package once: the libraries from dpkg-shlibdeps, by hand only what they cannot see.
dups=$(tr ',' '\n' <<<"$depends" | sed -E 's/^ *//; s/[ (].*//' | sort | uniq -d)
[ -z "$dups" ] || { echo "FAULT: Depends names $(echo $dups) more than once ($depends)"; fail=1; }
grep -q "libqt6sql6-sqlite" <<<"$depends" || { echo "FAULT: the package does not depend on the SQLite driver"; fail=1; }
# Every Qt library the programs link is one the package depends on.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
for p in zolt-librarian zoltctl zolt-sim; do
  for so in $(objdump -p "$scratch/usr/bin/$p" | sed -n 's/^ *NEEDED *\(libQt6[A-Za-z]*\).*/\1/p' | sort -u); do
    pkg=libqt6$(tr 'A-Z' 'a-z' <<<"${so#libQt6}")6
    grep -q "$pkg" <<<"$depends" || { echo "FAULT: $p links $so, the package does not depend on $pkg"; fail=1; }
  done
done
"$here/check_installed.sh" "$scratch/usr" "$version" /usr package || fail=1
[ $fail -eq 0 ] && echo "package ok: $(basename "$deb")"
exit $fail
