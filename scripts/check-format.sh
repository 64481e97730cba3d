#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted as .clang-format says:
# scripts/check-format.sh [SOURCE_DIR]. Prints what differs and fails if anything does; exits 77
# (a skip for ctest) when the sources are not a git checkout, since only tracked files count.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "check-format: not a git checkout; nothing to check" >&2
    exit 77
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${files[@]}"
echo "check-format: ${#files[@]} files formatted"
