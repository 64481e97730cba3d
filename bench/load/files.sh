#!/usr/bin/env bash
# The window's Open and Save of a large file beside cat, cp and sync of the same file on the
# same file system, with the limits beside them (a release build is meant):
#     bench/load/files.sh BUILD_DIR [MEGABYTES] [FOLDER]
# FOLDER (default: a folder under BUILD_DIR) must hold about 4 times MEGABYTES; the files are
# deleted at the end.
set -euo pipefail
build=$(cd "${1:?usage: bench/load/files.sh BUILD_DIR [MEGABYTES] [FOLDER]}" && pwd)
mb=${2:-1000}
work=${3:-$build/files-work}
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$build/bench/load/FilesBench" "$work" "$mb"
