#!/usr/bin/env bash
# The window's benchmark on the offscreen platform: bench/app/run.sh BUILD_DIR [MEGABYTES]
set -euo pipefail
build=${1:?usage: bench/app/run.sh BUILD_DIR [MEGABYTES]}
shift
QT_QPA_PLATFORM=offscreen "$build/bench/app/AppBench" "$@"
