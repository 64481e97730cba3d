#!/usr/bin/env bash
# The Debian package checked as Debian checks packages, on this machine: built by
# `./build.sh package`, read by lintian (an error fails; warnings are shown), installed with
# apt-get, tried as installed (kelvane --version without a display, a kelvane-cli round trip,
# the manual pages, the completion, the metainfo, View Readme in a window of its own), and
# removed again, leaving none of its files. It installs into /usr, so it runs as root (CI runs
# it after the suite); a kelvane package installed before is removed first.
#   tests/dist/PackageTest.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
[ "$(id -u)" -eq 0 ] || { echo "PackageTest: run as root: it installs the package" >&2; exit 2; }

# The build's output is shown as it comes; the last line is the package's path. (A copy in a
# file, not `tee /dev/stderr`, which opens a log file anew and writes over what it holds.)
built=$(mktemp)
./build.sh package | tee "$built"
deb=$(tail -n 1 "$built")
rm -f "$built"
[ -f "$deb" ] || { echo "PackageTest: ./build.sh package printed no package" >&2; exit 1; }
echo "PackageTest: $deb"

source tests/support/OwnDisplay.bash
start_own_session
export DEBIAN_FRONTEND=noninteractive
# Each step passes when none of its checks failed.
passed=0 failed=0 failures=0 before=0 open_step=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
step() {
    end_step
    echo "== $*"
    open_step=1
}
end_step() {
    [ "$open_step" -gt 0 ] || return 0
    if [ "$failures" -eq "$before" ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
    before=$failures open_step=0
}

step "lintian"
status=0
lintian --fail-on error --display-info "$deb" >"$work/lintian" 2>&1 || status=$?
grep -v '^running with root privileges' "$work/lintian" || true
[ "$status" -eq 0 ] || fail "lintian reports an error (exit $status)"

if dpkg-query -W -f='${Status}' kelvane 2>/dev/null | grep -q 'installed'; then
    echo "PackageTest: removing the kelvane package installed before"
    apt-get purge -y -qq kelvane >/dev/null
fi
step "apt-get install $deb"
remove_package() { apt-get purge -y -qq kelvane >/dev/null 2>&1 || true; }
own_session_stops+=(remove_package)
apt-get install -y -qq --no-install-recommends -o Dpkg::Use-Pty=0 "$deb"
mapfile -t files < <(dpkg-query -L kelvane)

step "what it holds"
for path in /usr/bin/kelvane /usr/bin/kelvane-cli /usr/share/applications/kelvane.desktop \
    /usr/share/icons/hicolor/scalable/apps/kelvane.svg /usr/share/icons/hicolor/48x48/apps/kelvane.png \
    /usr/share/metainfo/org.kelvane.kelvane.metainfo.xml /usr/share/man/man1/kelvane.1.gz \
    /usr/share/man/man1/kelvane-cli.1.gz /usr/share/bash-completion/completions/kelvane-cli \
    /usr/share/doc/kelvane/readme.txt /usr/share/doc/kelvane/copyright \
    /usr/share/doc/kelvane/changelog.Debian.gz /usr/share/kelvane/translations/kelvane_de.qm; do
    [[ " ${files[*]} " == *" $path "* ]] || fail "the package does not hold $path"
done
cmp -s /usr/share/doc/kelvane/readme.txt app/readme.txt || fail "readme.txt differs from app/readme.txt"
desktop-file-validate /usr/share/applications/kelvane.desktop || fail "the desktop entry"
appstreamcli validate --no-net /usr/share/metainfo/org.kelvane.kelvane.metainfo.xml ||
    fail "appstreamcli validate on the installed metainfo"

step "kelvane --version without a display"
version=$(env -u DISPLAY -u QT_QPA_PLATFORM kelvane --version 2>&1) || fail "kelvane --version: $version"
[ "$version" = "kelvane 1.04" ] || fail "kelvane --version printed '$version'"

step "kelvane-cli round trip"
printf 'Dear Sir,\r\n' >"$work/letter.txt"
for code in $(seq 0 255); do printf "\\x$(printf %02x "$code")" >>"$work/letter.txt"; done
printf 'correct horse battery\n' >"$work/pw"
for size in 64 2048; do
    for pack in "" --pack; do
        kelvane-cli encrypt --key-size $size $pack --password-file "$work/pw" \
            -o "$work/encrypted" --force "$work/letter.txt" &&
            kelvane-cli decrypt --password-file "$work/pw" "$work/encrypted" >"$work/back" &&
            cmp -s "$work/letter.txt" "$work/back" || fail "round trip, $size bit ${pack:-unpacked}"
    done
done
printf 'wrong horse battery\n' >"$work/wrong"
status=0
kelvane-cli decrypt --key-size 2048 --unpacked --password-file "$work/wrong" "$work/encrypted" \
    >/dev/null 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "decrypting with a wrong password ended with $status, not 1"

step "manual pages"
for page in kelvane kelvane-cli; do
    [ "$(man -w "$page")" = "/usr/share/man/man1/$page.1.gz" ] || fail "man -w $page: $(man -w "$page" 2>&1)"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
        fail "man $page"
    [ -z "$warnings" ] || fail "man --warnings $page: $warnings"
done

step "completion"
loaded=$(bash -c 'source /usr/share/bash-completion/bash_completion
    _completion_loader kelvane-cli; complete -p kelvane-cli' 2>&1) || true
[ "$loaded" = "complete -F _kelvane_cli kelvane-cli" ] || fail "bash-completion loads: $loaded"

step "View Readme (F1) in the installed window"
mkdir "$work/bin"
# xdg-open, as the desktop would be asked to show the file, only notes what it was given.
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
start_own_display 1024x768x24
PATH="$work/bin:$PATH" kelvane >"$work/kelvane.log" 2>&1 &
window=$!
stop_window() { kill "$window" 2>/dev/null && wait "$window" 2>/dev/null || true; }
own_session_stops=(stop_window "${own_session_stops[@]}")
id=$(timeout 60 xdotool search --sync --onlyvisible --name 'Kelvane' | head -n 1) || true
if [ -z "$id" ]; then
    fail "the window did not show: $(cat "$work/kelvane.log")"
else
    xdotool windowfocus "$id" key F1
    for _ in $(seq 100); do
        [ -s "$work/opened" ] && break
        sleep 0.1
    done
    opened=$(cat "$work/opened" 2>/dev/null || true)
    [[ $opened == "file:///usr/share/doc/kelvane/readme.txt" || $opened == /usr/share/doc/kelvane/readme.txt ]] ||
        fail "View Readme opened '$opened'"
fi
stop_window

step "apt-get purge kelvane"
apt-get purge -y -qq -o Dpkg::Use-Pty=0 kelvane >/dev/null
dpkg-query -W kelvane >/dev/null 2>&1 && fail "dpkg still knows kelvane after the purge"
for path in "${files[@]}"; do
    [ -d "$path" ] && [ "$path" != /usr/share/doc/kelvane ] && continue # shared folders stay
    [ -e "$path" ] && fail "$path is left after the purge"
done

end_step
echo "PackageTest: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
