#!/usr/bin/env bash
# Runs the engine's benchmarks of a (release) build: bench/engine/run.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: bench/engine/run.sh BUILD_DIR}
exe="$build/bench/engine/engine_bench"
if [ ! -x "$exe" ]; then
    echo "engine_bench not built in $build (cmake --build $build --target engine_bench)" >&2
    exit 3
fi
"$exe" --benchmark_counters_tabular=true "${@:2}"
