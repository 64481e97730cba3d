#!/usr/bin/env bash
# The command-line tool's benchmarks: bench/cli/run.sh BUILD_DIR (a release build).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
exec bash "$here/compare.sh" "${1:?usage: bench/cli/run.sh BUILD_DIR}"
