#!/usr/bin/env bash
# The command-line tool's benchmarks: bench/cli/run.sh BUILD_DIR (a release build).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: bench/cli/run.sh BUILD_DIR}
# With all cores, then pinned to one and to two.
bash "$here/compare.sh" "$build"
KELVANE_BENCH_CPUS=0 bash "$here/compare.sh" "$build"
KELVANE_BENCH_CPUS=0,1 bash "$here/compare.sh" "$build"
bash "$here/ciphers.sh" "$build"
