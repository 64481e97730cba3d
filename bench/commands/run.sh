#!/usr/bin/env bash
# The action commands' benchmark: bench/commands/run.sh BUILD_DIR (a release build).
set -euo pipefail
build=${1:?usage: bench/commands/run.sh BUILD_DIR}
QT_QPA_PLATFORM=offscreen exec "$build/bench/commands/CommandsBench" \
    --benchmark_counters_tabular=true "${@:2}"
