#!/usr/bin/env bash
# The window as a screen reader meets it, over the real accessibility bus: a display of its own
# (Xvfb on a free number), a session bus of its own (dbus-run-session), Qt's bridge switched on,
# and AccessibilityBusCheck.py reading and editing the document through at-spi.
#   AccessibilityBusTest.sh KELVANE_PROGRAM
# Exits 77 (skipped) only when the display or the bus cannot be had.
set -euo pipefail
program=${1:?usage: AccessibilityBusTest.sh KELVANE_PROGRAM}
here=$(cd "$(dirname "$0")" && pwd)
skip() {
    echo "skipped: $*"
    exit 77
}
command -v Xvfb >/dev/null || skip "Xvfb is not installed"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed"
# Debian's own interpreter, which sees Debian's python3-pyatspi, even where another python3
# comes first on the path.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"

work=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to descriptor 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || skip "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
done
[ -s "$work/display" ] || skip "Xvfb did not start"
display=$(tr -d '[:space:]' <"$work/display")

# The document: two lines, a letter of the code page, a lone LF kept as it is.
printf 'first line\r\nsecond caf\xe9 line\n' >"$work/doc.txt"
export DISPLAY=":$display" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb
# Under AddressSanitizer, strict string checks stop the X11 keyboard library at start-up (it
# reads a keymap name past its end with strndup): that check is left off for this run only.
[ -n "${ASAN_OPTIONS:-}" ] && export ASAN_OPTIONS="${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}"
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" HOME="$work"
dbus-run-session -- "$python" "$here/AccessibilityBusCheck.py" "$program" "$work/doc.txt"
