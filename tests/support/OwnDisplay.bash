# Sourced by test scripts that need an X display of their own. start_own_display SCREEN starts
# Xvfb on a free display number with that screen (e.g. 1024x768x24), points DISPLAY at it with
# Qt's X11 platform, and leaves a temporary folder in $work; both go when the script exits.
# Exits 77 (skipped) only when Xvfb is missing or does not start.
skip() {
    echo "skipped: $*"
    exit 77
}

start_own_display() {
    local screen=$1
    command -v Xvfb >/dev/null || skip "Xvfb is not installed"
    work=$(mktemp -d)
    xvfb=
    trap own_display_cleanup EXIT

    # Xvfb picks a free display number itself and writes it to descriptor 3.
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb" 2>/dev/null || skip "Xvfb did not start: $(cat "$work/xvfb.log")"
        sleep 0.1
    done
    [ -s "$work/display" ] || skip "Xvfb did not start"

    export DISPLAY=":$(tr -d '[:space:]' <"$work/display")" QT_QPA_PLATFORM=xcb
    # Under AddressSanitizer, strict string checks stop the X11 keyboard library at start-up (it
    # reads a keymap name past its end with strndup): that check is left off for this run only.
    if [ -n "${ASAN_OPTIONS:-}" ]; then
        export ASAN_OPTIONS="${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}"
    fi
}

own_display_cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
