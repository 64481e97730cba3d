# Sourced by ciphers.sh and packing.sh: cases timed in rounds, the programs alternating.
# A case is a name and a command line (a string run by bash, its output to $out, a fresh file
# in $work each time). run_case NAME COMMAND runs it once and appends its seconds to
# $work/t.NAME and the processor time it took (user and system, the command's own and its
# children's) to $work/c.NAME; median NAME and cpu_median NAME print their medians. On a shared
# machine the processor time is the steadier: it leaves out the time the core ran others.
run_case() {
    local name=$1 command=$2 start end
    rm -f "$work/out"
    start=$EPOCHREALTIME
    out=$work/out bash -c "$command
times >$work/times"
    end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }' >>"$work/t.$name"
    awk 'NR == 2 { s = 0
        for (i = 1; i <= 2; i++) { split($i, p, /[ms]/); s += p[1] * 60 + p[2] }
        printf "%.4f\n", s }' "$work/times" >>"$work/c.$name"
}
middle() { sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
median() { middle "$work/t.$1"; }
cpu_median() { middle "$work/c.$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
gbps() { awk -v s="$1" -v t="$2" 'BEGIN { printf "%.2f", (t > 0 ? s / 1e9 / t : 0) }'; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t ? "met" : "MISSED") }'; }
check() { cmp -s "$work/out" "$1" || { echo "$(basename "$0"): $2 gave another text" >&2; exit 1; }; }

# The check of the cases pack and unpack of $work/prose.kel, packed in $work/prose.kpk.
check_packing() {
    case $1 in
    pack) check "$work/prose.kpk" pack ;;
    unpack) check "$work/prose.kel" unpack ;;
    esac
}

# run_rounds: REPS rounds ($reps) of every case named in the array order (its command in the
# associative array cmd), calling check_case NAME after each run; then t[NAME] is its median
# and cpu[NAME] that of its processor time.
run_rounds() {
    local r name
    for ((r = 0; r < reps; r++)); do
        for name in "${order[@]}"; do
            run_case "$name" "${cmd[$name]}"
            check_case "$name"
        done
    done
    declare -gA t cpu
    for name in "${order[@]}"; do
        t[$name]=$(median "$name")
        cpu[$name]=$(cpu_median "$name")
    done
}

# engine_rates BUILD CPU REPS: EngineBench's BM_Pack and BM_Unpack (AVX2 path) on core CPU,
# medians of REPS repetitions, in GB/s into bm_pack and bm_unpack (empty when not built).
engine_rates() {
    local exe=$1/bench/engine/EngineBench
    bm_pack="" bm_unpack=""
    [ -x "$exe" ] || return 0
    taskset -c "$2" "$exe" --benchmark_filter='BM_(Pack|Unpack)/path:2' \
        --benchmark_repetitions="$3" --benchmark_report_aggregates_only=true \
        --benchmark_format=csv 2>/dev/null >"$work/bm.csv"
    rate() { awk -F, -v n="\"$1\"" -v m="\"$1_median\"" '$1 == n || $1 == m { printf "%.2f", $6 / 1e9 }' "$work/bm.csv"; }
    bm_pack=$(rate BM_Pack/path:2)
    bm_unpack=$(rate BM_Unpack/path:2)
}
