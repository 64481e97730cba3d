# Sourced by test scripts that need an X display of their own. start_own_display SCREEN starts
# the test's own session (OwnSession.bash) and in it Xvfb on a free display number with that
# screen (e.g. 1024x768x24), and points DISPLAY at it with Qt's X11 platform; both go when the
# script exits. Exits 77 (skipped) only when Xvfb is missing or does not start.
source "$(dirname "${BASH_SOURCE[0]}")/OwnSession.bash"

start_own_display() {
    local screen=$1
    start_own_session
    command -v Xvfb >/dev/null || skip "Xvfb is not installed"
    xvfb=
    own_session_stops+=(own_display_stop)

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

own_display_stop() {
    if [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; then
        wait "$xvfb" 2>/dev/null || true
    fi
}
