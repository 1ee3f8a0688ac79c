#!/usr/bin/env bash
# cmake --install into a temporary prefix, then checks the installed tree.
#   install_tree_test.sh BUILD_DIR VERSION
set -euo pipefail
here=$(dirname "$0")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null
"$here/check_installed.sh" "$prefix" "$2" "$prefix"
