#!/usr/bin/env bash
# Packing through kelvane-cli against its packer, on one core, in one run:
#   bench/cli/packing.sh BUILD_DIR
# Encrypts a prose text of KELVANE_BENCH_MB MiB (default 40, 320 MiB of digits), then times on
# core KELVANE_BENCH_CPU (default 0): pack and unpack of those digits to a fresh file and to
# /dev/null, cat of the digits and of the packed text (what reading and writing alone take), and
# encrypt --pack against encrypt; then EngineBench's BM_Pack and BM_Unpack on the same core.
# The programs alternate within each round; each figure is the median of KELVANE_BENCH_REPS
# rounds (default 5), in seconds of the clock and of processor time. Not a test: it reports, it does not fail on a missed target.
set -euo pipefail
source "$(dirname "$0")/prose.sh"
source "$(dirname "$0")/rounds.sh"
build=$(cd "${1:?usage: bench/cli/packing.sh BUILD_DIR}" && pwd)
cli=$build/cli/kelvane-cli
mb=${KELVANE_BENCH_MB:-40}
reps=${KELVANE_BENCH_REPS:-5}
cpu=${KELVANE_BENCH_CPU:-0}
[ -x "$cli" ] || { echo "packing.sh: $cli is missing; build first" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvane-packing.XXXXXX")
trap 'rm -rf "$work"' EXIT
printf 'correct horse battery staple\n' >"$work/password"
prose_text "$work/prose.txt" $((mb * 1048576))
pw=(--password-file "$work/password")
"$cli" encrypt --key-size 2048 "${pw[@]}" "$work/prose.txt" >"$work/prose.kel"
"$cli" pack "$work/prose.kel" >"$work/prose.kpk"

one="taskset -c $cpu"
declare -A cmd
cmd[pack]="$one $cli pack $work/prose.kel >\$out"
cmd[pack_null]="$one $cli pack $work/prose.kel >/dev/null"
cmd[cat_digits]="$one cat $work/prose.kel >\$out"
cmd[cat_digits_null]="$one cat $work/prose.kel >/dev/null"
cmd[unpack]="$one $cli unpack $work/prose.kpk >\$out"
cmd[unpack_null]="$one $cli unpack $work/prose.kpk >/dev/null"
cmd[cat_packed]="$one cat $work/prose.kpk >\$out"
cmd[enc]="$one $cli encrypt --key-size 2048 ${pw[*]} $work/prose.txt >\$out"
cmd[encpack]="$one $cli encrypt --key-size 2048 --pack ${pw[*]} $work/prose.txt >\$out"
order=(pack pack_null cat_digits cat_digits_null unpack unpack_null cat_packed enc encpack)

check_case() { check_packing "$1"; }
run_rounds
engine_rates "$build" "$cpu" "$reps"

digits=$(stat -c %s "$work/prose.kel")
packed=$(stat -c %s "$work/prose.kpk")
echo "kelvane-cli pack and unpack: $((digits / 1048576)) MiB of digits, $((packed / 1048576)) MiB packed, median of $reps, core $cpu"
echo "  processor: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
row() {
    printf '  %-26s %7ss  %5s GB/s of digits;  processor time %7ss  %5s GB/s\n' "$1" \
        "${t[$2]}" "$(gbps "$digits" "${t[$2]}")" "${cpu[$2]}" "$(gbps "$digits" "${cpu[$2]}")"
}
row "pack > file" pack
row "pack > /dev/null" pack_null
row "cat digits > file" cat_digits
row "cat digits > /dev/null" cat_digits_null
row "unpack > file" unpack
row "unpack > /dev/null" unpack_null
row "cat packed text > file" cat_packed
if [ -n "$bm_pack" ]; then
    # BM_Unpack counts packed characters; the tool's rate is in digits, so compare like with like.
    # EngineBench's rates are per second of processor time, so the tool's processor time is
    # the one to set beside them.
    bm_unpack_digits=$(awk -v r="$bm_unpack" -v d="$digits" -v p="$packed" 'BEGIN { printf "%.2f", r * d / p }')
    compare() {
        local r
        r=$(ratio "$2" "$(gbps "$digits" "${cpu[$3]}")")
        echo "  $1 / $3 (processor time): ${r}x (target <= 1.1: $(verdict "$r" 1.1))"
    }
    echo "  BM_Pack $bm_pack GB/s of digits, BM_Unpack $bm_unpack GB/s of packed text = $bm_unpack_digits GB/s of digits"
    compare BM_Pack "$bm_pack" pack
    compare BM_Pack "$bm_pack" pack_null
    compare BM_Unpack "$bm_unpack_digits" unpack
    compare BM_Unpack "$bm_unpack_digits" unpack_null
fi
r=$(ratio "${t[encpack]}" "${t[enc]}")
rc=$(ratio "${cpu[encpack]}" "${cpu[enc]}")
echo "  encrypt ${t[enc]}s, encrypt --pack ${t[encpack]}s: ${r}x; in processor time ${cpu[enc]}s, ${cpu[encpack]}s: ${rc}x (target <= 1.5: $(verdict "$r" 1.5), $(verdict "$rc" 1.5))"
