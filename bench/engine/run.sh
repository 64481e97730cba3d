#!/usr/bin/env bash
# Runs the engine's benchmarks of a (release) build: bench/engine/run.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: bench/engine/run.sh BUILD_DIR}
exe="$build/bench/engine/EngineBench"
if [ ! -x "$exe" ]; then
    echo "EngineBench not built in $build (cmake --build $build --target EngineBench)" >&2
    exit 3
fi
"$exe" --benchmark_counters_tabular=true "${@:2}"
