# Sourced by the test launchers: start_own_session gives the test an environment of its own, so
# that nothing of the caller's desktop, display, session bus, locale or settings reaches it.
# - The environment is cleared but for PATH, LD_LIBRARY_PATH, TMPDIR and the sanitizers' and test
#   frameworks' options (ASAN_*, LSAN_*, UBSAN_*, GTEST_*, QTEST_*).
# - HOME, the XDG_* folders and a 0700 runtime folder lie in a new temporary folder, $work; LANG
#   is C.UTF-8; there is no DISPLAY.
# - DBUS_SESSION_BUS_ADDRESS names a socket where nothing listens: a connection fails at once,
#   instead of libdbus starting a bus through the X display (dbus-x11) or leaking on the way.
#   A test that needs a session bus starts its own inside this one with dbus-run-session.
# $work and whatever own_session_cleanup stops go when the script exits.
# run_in_own_session [NAME=VALUE...] PROGRAM [ARGS...] runs a test program in it with the test's
# own variables, given as env(1) takes them.
skip() {
    echo "skipped: $*"
    exit 77
}

start_own_session() {
    [ -n "${work:-}" ] && return 0
    local name
    for name in $(compgen -e); do
        case $name in
        PATH | LD_LIBRARY_PATH | TMPDIR | ASAN_* | LSAN_* | UBSAN_* | GTEST_* | QTEST_*) ;;
        *) unset "$name" ;;
        esac
    done
    work=$(mktemp -d)
    trap own_session_cleanup EXIT
    mkdir -m 0700 "$work/home" "$work/runtime"
    export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime"
    export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
    export XDG_DATA_HOME="$HOME/.local/share" XDG_STATE_HOME="$HOME/.local/state"
    export XDG_CONFIG_DIRS=/etc/xdg XDG_DATA_DIRS=/usr/local/share:/usr/share
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/no-bus"
    export LANG=C.UTF-8
}

# The helpers that start something for the session (OwnDisplay.bash) add its end here.
own_session_stops=()

own_session_cleanup() {
    local stop
    for stop in "${own_session_stops[@]}"; do
        "$stop"
    done
    rm -rf "$work"
}

run_in_own_session() {
    start_own_session
    while [ $# -gt 0 ] && [[ $1 == [A-Za-z_]*=* ]]; do
        export "${1?}"
        shift
    done
    [ $# -ge 1 ] || { echo "usage: $(basename "$0") [NAME=VALUE...] PROGRAM [ARGS...]" >&2; exit 2; }
    "$@"
}
