#!/usr/bin/env bash
# kelvane-cli against the ciphers people use, and against its own packer, in one run:
#   bench/cli/ciphers.sh BUILD_DIR
# For a random and a prose text of KELVANE_BENCH_MB MiB (default 128, a cipher text of 1 GiB):
#   - decryption on one core (taskset -c KELVANE_BENCH_CPU, default 0) against openssl
#     (enc -aes-256-cbc -pbkdf2 -d), gpg without compression and age;
#   - decryption of the packed text against the unpacked one with all cores;
#   - pack and unpack of the cipher text's digits on one core, against EngineBench's BM_Pack and
#     BM_Unpack on that core, and encrypt --pack against encrypt.
# The programs alternate within each round; each figure is the median of KELVANE_BENCH_REPS
# rounds (default 5). Every output goes to a fresh regular file. Not a test: it reports, it does
# not fail on a missed target. Installs openssl and age when they are missing (as root).
set -euo pipefail
source "$(dirname "$0")/prose.sh"
source "$(dirname "$0")/rounds.sh"
build=$(cd "${1:?usage: bench/cli/ciphers.sh BUILD_DIR}" && pwd)
cli=$build/cli/kelvane-cli
mb=${KELVANE_BENCH_MB:-128}
reps=${KELVANE_BENCH_REPS:-5}
cpu=${KELVANE_BENCH_CPU:-0}
[ -x "$cli" ] || { echo "ciphers.sh: $cli is missing; build first" >&2; exit 1; }
if ! command -v age >/dev/null || ! command -v openssl >/dev/null; then
    [ "$(id -u)" -eq 0 ] || { echo "ciphers.sh: install openssl and age first" >&2; exit 1; }
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends openssl age >/dev/null
fi
for tool in gpg gpgconf age-keygen taskset awk; do
    command -v "$tool" >/dev/null || { echo "ciphers.sh: $tool is missing (scripts/setup.sh)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kelvane-ciphers.XXXXXX")
export GNUPGHOME=$work/gnupg
cleanup() {
    gpgconf --kill gpg-agent >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$GNUPGHOME"
printf 'correct horse battery staple\n' >"$work/password"
age-keygen -o "$work/age.key" 2>/dev/null
recipient=$(age-keygen -y "$work/age.key")
bytes=$((mb * 1048576))

# The random text: the same bytes every run (AES-CTR of zeros under a fixed key).
head -c "$bytes" /dev/zero |
    openssl enc -aes-128-ctr -nosalt -K 000102030405060708090a0b0c0d0e0f -iv 00000000000000000000000000000000 >"$work/random.txt"
# The prose text: words in CR LF lines, as compare.sh makes it.
prose_text "$work/prose.txt" "$bytes"

pw=(--password-file "$work/password")
gpg_common=(--batch --yes --quiet --pinentry-mode loopback --passphrase-file "$work/password")
one=(taskset -c "$cpu")

# The cipher texts each program decrypts, made once.
for kind in random prose; do
    "$cli" encrypt --key-size 2048 "${pw[@]}" "$work/$kind.txt" >"$work/$kind.kel"
    "$cli" encrypt --key-size 2048 --pack "${pw[@]}" "$work/$kind.txt" >"$work/$kind.pkel"
    openssl enc -aes-256-cbc -pbkdf2 -pass "file:$work/password" -in "$work/$kind.txt" -out "$work/$kind.ossl"
    gpg "${gpg_common[@]}" --compress-algo none --symmetric -o "$work/$kind.gpg" "$work/$kind.txt"
    age -r "$recipient" -o "$work/$kind.age" "$work/$kind.txt"
done
# The packed form of the very digits that pack reads (an encryption makes new keys each time).
"$cli" pack "$work/prose.kel" >"$work/prose.kpk"

declare -A cmd
for kind in random prose; do
    cmd[kel_$kind]="${one[*]} $cli decrypt --key-size 2048 --unpacked ${pw[*]} $work/$kind.kel >\$out"
    cmd[ossl_$kind]="${one[*]} openssl enc -d -aes-256-cbc -pbkdf2 -pass file:$work/password -in $work/$kind.ossl -out \$out"
    cmd[gpg_$kind]="${one[*]} gpg ${gpg_common[*]} --decrypt -o \$out $work/$kind.gpg"
    cmd[age_$kind]="${one[*]} age -d -i $work/age.key -o \$out $work/$kind.age"
    cmd[all_$kind]="$cli decrypt --key-size 2048 --unpacked ${pw[*]} $work/$kind.kel >\$out"
    cmd[allpacked_$kind]="$cli decrypt --key-size 2048 --packed ${pw[*]} $work/$kind.pkel >\$out"
done
cmd[pack]="${one[*]} $cli pack $work/prose.kel >\$out"
cmd[unpack]="${one[*]} $cli unpack $work/prose.kpk >\$out"
cmd[enc]="${one[*]} $cli encrypt --key-size 2048 ${pw[*]} $work/prose.txt >\$out"
cmd[encpack]="${one[*]} $cli encrypt --key-size 2048 --pack ${pw[*]} $work/prose.txt >\$out"
order=(kel_random ossl_random gpg_random age_random kel_prose ossl_prose gpg_prose age_prose
    all_random allpacked_random all_prose allpacked_prose pack unpack enc encpack)

check_case() {
    case $1 in
    kel_* | ossl_* | gpg_* | age_* | all_* | allpacked_*) check "$work/${1#*_}.txt" "$1" ;;
    *) check_packing "$1" ;;
    esac
}
run_rounds

# The packer and unpacker themselves on the same core, in the same run.
engine_rates "$build" "$cpu" "$reps"

digits=$(stat -c %s "$work/prose.kel")
packed=$(stat -c %s "$work/prose.kpk")
echo "kelvane-cli against openssl, gpg and age: ${mb} MiB texts, cipher text $((digits / 1048576)) MiB, median of $reps"
echo "  processor: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), one core: $cpu, all: $(nproc)"
for kind in random prose; do
    printf '  %-6s one core: kelvane %ss, openssl %ss, gpg %ss, age %ss\n' "$kind" \
        "${t[kel_$kind]}" "${t[ossl_$kind]}" "${t[gpg_$kind]}" "${t[age_$kind]}"
    for peer in ossl gpg age; do
        r=$(ratio "${t[kel_$kind]}" "${t[${peer}_$kind]}")
        target=""
        [ "$peer" != age ] && target=" (target <= 1.0: $(verdict "$r" 1.0))"
        printf '    decrypt / %-7s %sx%s\n' "$peer:" "$r" "$target"
    done
    r=$(ratio "${t[allpacked_$kind]}" "${t[all_$kind]}")
    printf '  %-6s all cores: unpacked %ss, packed %ss; packed / unpacked %sx (target <= 1.25: %s)\n' \
        "$kind" "${t[all_$kind]}" "${t[allpacked_$kind]}" "$r" "$(verdict "$r" 1.25)"
done
pack_rate=$(gbps "$digits" "${t[pack]}")
unpack_rate=$(gbps "$digits" "${t[unpack]}")
echo "  one core: pack ${t[pack]}s = $pack_rate GB/s of digits (target >= 1.5), unpack ${t[unpack]}s = $unpack_rate GB/s of digits (target >= 1.5)"
if [ -n "$bm_pack" ]; then
    # BM_Unpack counts packed characters; the tool's rate is in digits, so compare like with like.
    bm_unpack_digits=$(awk -v r="$bm_unpack" -v d="$digits" -v p="$packed" 'BEGIN { printf "%.2f", r * d / p }')
    r=$(ratio "$bm_pack" "$pack_rate")
    echo "    BM_Pack $bm_pack GB/s: packer / tool ${r}x (target <= 1.1: $(verdict "$r" 1.1))"
    r=$(ratio "$bm_unpack_digits" "$unpack_rate")
    echo "    BM_Unpack $bm_unpack GB/s of packed text = $bm_unpack_digits GB/s of digits: unpacker / tool ${r}x"
fi
r=$(ratio "${t[encpack]}" "${t[enc]}")
echo "  one core: encrypt ${t[enc]}s, encrypt --pack ${t[encpack]}s: ${r}x (target <= 1.5: $(verdict "$r" 1.5))"
