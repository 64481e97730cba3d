#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy: the bugprone and performance families) on the lines of C++
# files changed since BASE: scripts/check-tidy.sh [BASE], BASE by default where the branch left
# main. Reads the compile commands of build/ (KELVANE_BUILD_DIR), so configure first. Prints
# each finding and fails if there is one. Only changed lines count, so a change answers for
# what it wrote, not for the whole file it touched.
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-$(git merge-base HEAD main)}
build=${KELVANE_BUILD_DIR:-build}
if [ ! -f "$build/compile_commands.json" ]; then
    echo "check-tidy: no $build/compile_commands.json; configure first (cmake -S . -B $build -G Ninja)" >&2
    exit 2
fi
db=$(mktemp -d)
trap 'rm -rf "$db"' EXIT
# common/ builds as C++23 (std::string::resize_and_overwrite); clang 14 calls that standard c++2b.
# Without -Werror (KELVANE_WERROR): an error is shown whatever line it is on, a warning is not.
sed 's/-std=c++23/-std=c++2b/g; s/-std=gnu++23/-std=gnu++2b/g; s/ -Werror\b//g' \
    "$build/compile_commands.json" >"$db/compile_commands.json"
# Headers are checked through the sources that include them, for their changed lines too.
git diff -U0 "$base" -- '*.cpp' '*.h' |
    clang-tidy-diff-14.py -p1 -path "$db" -iregex '.*\.cpp' -j "${KELVANE_JOBS:-$(nproc)}" \
        -quiet >"$db/findings" 2>&1 || true
if grep -q -E '(warning|error):' "$db/findings"; then
    grep -v -E '^$|^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$db/findings"
    echo "check-tidy: findings on the lines changed since $(git rev-parse --short "$base")" >&2
    exit 1
fi
echo "check-tidy: no findings on the lines changed since $(git rev-parse --short "$base")"
