#!/usr/bin/env bash
# Runs fuzz targets side by side for a bounded time: fuzz/run.sh FUZZ_BIN_DIR SECONDS TARGET...
# Each starts from its kept inputs (tests/data/fuzz/TARGET, read only) and writes what it finds
# to FUZZ_BIN_DIR/corpus/TARGET; a crash lands in FUZZ_BIN_DIR/findings. Prints the inputs run
# per target and fails if any target found a fault.
set -uo pipefail
bin=${1:?usage: fuzz/run.sh FUZZ_BIN_DIR SECONDS TARGET...}
seconds=${2:?usage: fuzz/run.sh FUZZ_BIN_DIR SECONDS TARGET...}
shift 2
seeds=$(cd "$(dirname "$0")/../tests/data/fuzz" && pwd)
mkdir -p "$bin/findings" "$bin/logs"
pids=()
for t in "$@"; do
    mkdir -p "$bin/corpus/$t" "$seeds/$t"
    "$bin/$t" "$bin/corpus/$t" "$seeds/$t" -max_total_time="$seconds" -timeout=20 \
        -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
        -artifact_prefix="$bin/findings/$t-" >"$bin/logs/$t.log" 2>&1 &
    pids+=($!)
done
status=0
i=0
printf '%-22s %12s %8s %s\n' target inputs corpus result
for t in "$@"; do
    if wait "${pids[$i]}"; then result=ok; else result="FAULT (see $bin/logs/$t.log)"; status=1; fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$bin/logs/$t.log")
    printf '%-22s %12s %8s %s\n' "$t" "${runs:-?}" "$(ls "$bin/corpus/$t" | wc -l)" "$result"
    i=$((i + 1))
done
exit $status
