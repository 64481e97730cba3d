#!/usr/bin/env bash
# Load: kelvane-cli over a 1 GB text (encrypt, decrypt, pack, unpack) with its peak memory
# checked against 32 MB, then the window holding a 200 MB document through open, encrypt
# (packed), save, open and decrypt. A release build is meant:
#     bench/load/run.sh BUILD_DIR [GB] [WINDOW_MB]
# The big files go to $KELVANE_LOAD_DIR (default: a folder under BUILD_DIR) and are deleted at
# the end; about 7 times GB of free disk is needed.
set -euo pipefail
build=$(cd "${1:?usage: bench/load/run.sh BUILD_DIR [GB] [WINDOW_MB]}" && pwd)
gb=${2:-1}
window_mb=${3:-200}
cli=$build/cli/kelvane-cli
limit_kb=$((32 * 1024))
work=${KELVANE_LOAD_DIR:-$build/load-work}
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config TMPDIR=$work
printf 'load password\n' >"$work/pw"

echo "== making a ${gb} GB text"
line='Dear reader, the quick brown fox jumps over the lazy dog 0123456789, once more.'
(set +o pipefail; yes "$line"$'\r' | head -c "$((gb * 1000 * 1000 * 1000))") >"$work/plain.txt"
size=$(stat -c %s "$work/plain.txt")

failed=0
printf '\n| step | input MB | seconds | MB/s | peak RSS MB | within 32 MB |\n|---|---|---|---|---|---|\n'
# measure NAME INPUT_BYTES COMMAND...: one process, its time and peak memory.
measure() {
    local name=$1 bytes=$2
    shift 2
    /usr/bin/time -f '%e %M' -o "$work/time" "$@"
    read -r seconds kb <"$work/time"
    row "$name" "$bytes" "$seconds" "$kb"
}
row() {
    local ok=yes
    [ "$4" -lt "$limit_kb" ] || { ok=NO; failed=1; }
    awk -v n="$1" -v b="$2" -v s="$3" -v k="$4" -v ok="$ok" 'BEGIN {
        printf "| %s | %.0f | %.1f | %.0f | %.1f | %s |\n", n, b / 1e6, s, (s > 0 ? b / 1e6 / s : 0), k / 1024, ok }'
}

measure "encrypt --pack, 2048 bit" "$size" \
    "$cli" encrypt --key-size 2048 --pack --password-file "$work/pw" -o "$work/c.kel" "$work/plain.txt"
cipher=$(stat -c %s "$work/c.kel")
measure "decrypt (detected)" "$cipher" \
    "$cli" decrypt --password-file "$work/pw" -o "$work/back.txt" "$work/c.kel"
cmp -s "$work/plain.txt" "$work/back.txt" || { echo "decrypt: NOT the original text"; failed=1; }
rm -f "$work/back.txt"

# unpack | pack: the 8 GB of digits go through a pipe, not the disk; each side measured alone.
/usr/bin/time -f '%e %M' -o "$work/time-unpack" "$cli" unpack "$work/c.kel" |
    /usr/bin/time -f '%e %M' -o "$work/time-pack" "$cli" pack -o "$work/re.kel"
read -r s kb <"$work/time-unpack"
row "unpack (to a pipe)" "$cipher" "$s" "$kb"
read -r s kb <"$work/time-pack"
row "pack (from the pipe)" "$((8 * size + 2048))" "$s" "$kb"
cmp -s "$work/c.kel" "$work/re.kel" || { echo "unpack | pack: NOT the packed text"; failed=1; }
rm -f "$work/re.kel" "$work/c.kel"

# Unpacked encryption straight into decryption, 64-bit keys.
/usr/bin/time -f '%e %M' -o "$work/time-enc" "$cli" encrypt --key-size 64 \
    --password-file "$work/pw" "$work/plain.txt" |
    /usr/bin/time -f '%e %M' -o "$work/time-dec" "$cli" decrypt --key-size 64 --unpacked \
        --password-file "$work/pw" -o "$work/back.txt"
read -r s kb <"$work/time-enc"
row "encrypt, 64 bit (to a pipe)" "$size" "$s" "$kb"
read -r s kb <"$work/time-dec"
row "decrypt, 64 bit (from the pipe)" "$((8 * size))" "$s" "$kb"
cmp -s "$work/plain.txt" "$work/back.txt" || { echo "encrypt | decrypt: NOT the original text"; failed=1; }
rm -f "$work/plain.txt" "$work/back.txt"

if [ -x "$build/bench/load/LoadBench" ]; then
    printf '\n== the window holding a %s MB document\n\n' "$window_mb"
    QT_QPA_PLATFORM=offscreen "$build/bench/load/LoadBench" "$work" "$window_mb" ||
        failed=1
fi
if [ -x "$build/bench/load/FilesBench" ]; then
    printf '\n== the window opening and saving a %s MB file beside cat, cp and sync\n\n' "$window_mb"
    bash "$(dirname "$0")/files.sh" "$build" "$window_mb" "$work/files" || failed=1
fi
exit $failed
