#!/usr/bin/env bash
# Runs a test program in a session of its own (OwnSession.bash): its own HOME, XDG folders and
# runtime folder, no display, no session bus, nothing else of the caller's environment. Every
# test program goes through here or through OnOwnDisplay.sh (kelvane_add_test).
#   InOwnSession.sh [NAME=VALUE...] PROGRAM [ARGS...]
set -euo pipefail
source "$(dirname "$0")/OwnSession.bash"
run_in_own_session "$@"
