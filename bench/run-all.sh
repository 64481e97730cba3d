#!/usr/bin/env bash
# Runs every benchmark of a release build: bench/run-all.sh BUILD_DIR [AREA...]
set -euo pipefail
build=${1:?usage: bench/run-all.sh BUILD_DIR [AREA...]}
shift
here=$(cd "$(dirname "$0")" && pwd)
areas=("$@")
[ ${#areas[@]} -gt 0 ] || areas=(engine cli editor app commands load)
for area in "${areas[@]}"; do
    if [ -x "$here/$area/run.sh" ]; then
        echo "== $area"
        bash "$here/$area/run.sh" "$build"
    fi
done
