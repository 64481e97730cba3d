#!/usr/bin/env bash
# Runs the editor benchmark of a (release) build: bench/editor/run.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: bench/editor/run.sh BUILD_DIR}
exe="$build/bench/editor/EditorBench"
if [ ! -x "$exe" ]; then
    echo "EditorBench not built in $build (cmake --build $build --target EditorBench)" >&2
    exit 3
fi
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$exe" "${@:2}"
