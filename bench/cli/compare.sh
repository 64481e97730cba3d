#!/usr/bin/env bash
# kelvane-cli against gpg and cat on a 100 MB CRLF text, all in one run:
#   bench/cli/compare.sh BUILD_DIR
# Times encrypt --key-size 2048 against gpg --symmetric (default settings) and against cat
# writing a file of the cipher text's size, then decrypt against gpg --decrypt and cat reading
# the cipher text; prints the ratios and the peak memory (/usr/bin/time -v). Each figure is the
# fastest of KELVANE_BENCH_REPS runs (default 3). KELVANE_BENCH_MB changes the text's size.
# Not a test: it reports, it does not fail on a missed target.
set -euo pipefail
source "$(dirname "$0")/prose.sh"
build=$(cd "${1:?usage: bench/cli/compare.sh BUILD_DIR}" && pwd)
cli=$build/cli/kelvane-cli
mb=${KELVANE_BENCH_MB:-100}
reps=${KELVANE_BENCH_REPS:-3}
[ -x "$cli" ] || { echo "compare.sh: $cli is missing; build first" >&2; exit 1; }
for tool in gpg gpgconf /usr/bin/time awk; do
    command -v "$tool" >/dev/null || { echo "compare.sh: $tool is missing (scripts/setup.sh)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvane-cli-bench.XXXXXX")
export GNUPGHOME=$work/gnupg
cleanup() {
    gpgconf --kill gpg-agent >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$GNUPGHOME"
printf 'correct horse battery staple\n' >"$work/password"

prose_text "$work/text.txt" $((mb * 1048576))

# measure NAME OUTPUT-FILE COMMAND...: the fastest wall-clock time of $reps runs in seconds,
# and the largest peak resident set of them in kB, into time_NAME and rss_NAME.
measure() {
    local name=$1 out=$2 best="" peak=0 t m
    shift 2
    set -- "${pin[@]}" "$@"
    for ((i = 0; i < reps; i++)); do
        case $out in "$work"/*) rm -f "$out" ;; esac # a fresh file each run, never /dev/null
        /usr/bin/time -v -o "$work/time.log" "$@"
        t=$(awk -F': ' '/Elapsed \(wall clock\)/ {
                n = split($2, p, ":"); s = 0
                for (j = 1; j <= n; j++) s = s * 60 + p[j]
                print s }' "$work/time.log")
        m=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.log")
        if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
        [ "$m" -gt "$peak" ] && peak=$m
    done
    printf -v "time_$name" '%s' "$best"
    printf -v "rss_$name" '%s' "$peak"
}

# to_file FILE COMMAND...: runs COMMAND with its standard output in FILE (bash execs it, so
# the time and memory measured are the command's). With KELVANE_BENCH_CPUS (a taskset list
# such as 0 or 0,1) every measured program runs on those cores only.
to_file=(bash -c 'out=$1; shift; exec "$@" >"$out"' to_file)
pin=()
[ -n "${KELVANE_BENCH_CPUS:-}" ] && pin=(taskset -c "$KELVANE_BENCH_CPUS")

pw=(--password-file "$work/password")
gpg_common=(--batch --yes --quiet --pinentry-mode loopback --passphrase-file "$work/password")

measure kel_enc "$work/text.kel" "${to_file[@]}" "$work/text.kel" \
    "$cli" encrypt --key-size 2048 "${pw[@]}" "$work/text.txt"
measure kel_enc_pack "$work/text-pack.kel" "${to_file[@]}" "$work/text-pack.kel" \
    "$cli" encrypt --key-size 2048 --pack "${pw[@]}" "$work/text.txt"
measure kel_enc_o "$work/text-o.kel" \
    "$cli" encrypt --key-size 2048 "${pw[@]}" -o "$work/text-o.kel" "$work/text.txt"
measure gpg_enc "$work/text.gpg" gpg "${gpg_common[@]}" --symmetric -o "$work/text.gpg" "$work/text.txt"
measure cat_enc "$work/cat.kel" "${to_file[@]}" "$work/cat.kel" cat "$work/text.kel"

measure kel_dec "$work/back.txt" "${to_file[@]}" "$work/back.txt" \
    "$cli" decrypt --key-size 2048 --unpacked "${pw[@]}" "$work/text.kel"
measure kel_dec_o "$work/back-o.txt" \
    "$cli" decrypt --key-size 2048 --unpacked "${pw[@]}" -o "$work/back-o.txt" "$work/text.kel"
measure kel_dec_auto "$work/back-auto.txt" "${to_file[@]}" "$work/back-auto.txt" \
    "$cli" decrypt "${pw[@]}" "$work/text.kel"
measure gpg_dec "$work/back.gpg.txt" gpg "${gpg_common[@]}" --decrypt -o "$work/back.gpg.txt" "$work/text.gpg"
measure cat_dec /dev/null "${to_file[@]}" /dev/null cat "$work/text.kel"

cmp -s "$work/text.txt" "$work/back.txt" || { echo "compare.sh: decryption differs" >&2; exit 1; }
cmp -s "$work/text.txt" "$work/back-auto.txt" || { echo "compare.sh: detected decryption differs" >&2; exit 1; }
"$cli" decrypt --key-size 2048 --packed "${pw[@]}" "$work/text-pack.kel" | cmp -s - "$work/text.txt" ||
    { echo "compare.sh: packed decryption differs" >&2; exit 1; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t ? "met" : "MISSED") }'; }
mbps() { awk -v s="$1" -v t="$2" 'BEGIN { printf "%.0f", (t > 0 ? s / 1048576 / t : 0) }'; }

cipher_size=$(stat -c %s "$work/text.kel")
cores=${KELVANE_BENCH_CPUS:-all $(nproc)}
echo "kelvane-cli against gpg and cat: ${mb} MiB CR LF text, cipher text $((cipher_size / 1048576)) MiB, fastest of $reps, cores: $cores"
printf '  %-44s %7ss  %6s MiB/s in  %6s kB peak\n' \
    "kelvane-cli encrypt --key-size 2048 > file" "$time_kel_enc" "$(mbps $((mb * 1048576)) "$time_kel_enc")" "$rss_kel_enc" \
    "kelvane-cli encrypt --key-size 2048 --pack > file" "$time_kel_enc_pack" "$(mbps $((mb * 1048576)) "$time_kel_enc_pack")" "$rss_kel_enc_pack" \
    "kelvane-cli encrypt --key-size 2048 -o file" "$time_kel_enc_o" "$(mbps $((mb * 1048576)) "$time_kel_enc_o")" "$rss_kel_enc_o" \
    "gpg --symmetric" "$time_gpg_enc" "$(mbps $((mb * 1048576)) "$time_gpg_enc")" "$rss_gpg_enc" \
    "cat cipher-sized file > file" "$time_cat_enc" "$(mbps "$cipher_size" "$time_cat_enc")" "$rss_cat_enc" \
    "kelvane-cli decrypt --key-size 2048 > file" "$time_kel_dec" "$(mbps "$cipher_size" "$time_kel_dec")" "$rss_kel_dec" \
    "kelvane-cli decrypt --key-size 2048 -o file" "$time_kel_dec_o" "$(mbps "$cipher_size" "$time_kel_dec_o")" "$rss_kel_dec_o" \
    "kelvane-cli decrypt (detected) > file" "$time_kel_dec_auto" "$(mbps "$cipher_size" "$time_kel_dec_auto")" "$rss_kel_dec_auto" \
    "gpg --decrypt" "$time_gpg_dec" "$(mbps "$(stat -c %s "$work/text.gpg")" "$time_gpg_dec")" "$rss_gpg_dec" \
    "cat cipher text > /dev/null" "$time_cat_dec" "$(mbps "$cipher_size" "$time_cat_dec")" "$rss_cat_dec"

r=$(ratio "$time_kel_enc" "$time_gpg_enc"); echo "  encrypt / gpg --symmetric: ${r}x (target <= 0.5: $(verdict "$r" 0.5))"
r=$(ratio "$time_kel_enc" "$time_cat_enc"); echo "  encrypt / cat:             ${r}x (target <= 1.5: $(verdict "$r" 1.5))"
r=$(ratio "$time_kel_enc_o" "$time_cat_enc"); echo "  encrypt -o (synced) / cat: ${r}x"
r=$(ratio "$time_kel_enc_pack" "$time_kel_enc"); echo "  encrypt --pack / encrypt:  ${r}x (target <= 1.5: $(verdict "$r" 1.5))"
# Decryption's targets: under 0.5 x gpg on one core, under 0.3 x with all of them.
case ${KELVANE_BENCH_CPUS:-} in
'') dec_target=0.3 ;;
*[,-]*) dec_target="" ;;
*) dec_target=0.5 ;;
esac
r=$(ratio "$time_kel_dec" "$time_gpg_dec")
if [ -n "$dec_target" ]; then
    echo "  decrypt / gpg --decrypt:   ${r}x (target <= $dec_target: $(verdict "$r" "$dec_target"))"
else
    echo "  decrypt / gpg --decrypt:   ${r}x"
fi
r=$(ratio "$time_kel_dec_o" "$time_gpg_dec"); echo "  decrypt -o / gpg:          ${r}x"
r=$(ratio "$time_kel_dec" "$time_cat_dec"); echo "  decrypt / cat:             ${r}x"
peak=$rss_kel_enc
for v in "$rss_kel_enc_pack" "$rss_kel_enc_o" "$rss_kel_dec" "$rss_kel_dec_o" "$rss_kel_dec_auto"; do [ "$v" -gt "$peak" ] && peak=$v; done
echo "  kelvane-cli peak memory:   $((peak / 1024)) MB (target <= 32 MB: $(verdict "$peak" 32768))"
