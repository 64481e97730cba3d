#!/usr/bin/env bash
# Runs a test program on an X display of its own (Xvfb on a free number) with Qt's X11 platform,
# for what only a real X server has, such as the primary selection.
#   OnOwnDisplay.sh PROGRAM [ARGS...]
# Exits 77 (skipped) only when Xvfb is missing or does not start.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: OnOwnDisplay.sh PROGRAM [ARGS...]" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed"; exit 77; }

work=$(mktemp -d)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to descriptor 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || { echo "skipped: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 77; }
    sleep 0.1
done
[ -s "$work/display" ] || { echo "skipped: Xvfb did not start"; exit 77; }

export DISPLAY=":$(tr -d '[:space:]' <"$work/display")" QT_QPA_PLATFORM=xcb
# Under AddressSanitizer, strict string checks stop the X11 keyboard library at start-up (it
# reads a keymap name past its end with strndup): that check is left off for this run only.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}"
fi
export XDG_RUNTIME_DIR="$work" HOME="$work"
"$@"
