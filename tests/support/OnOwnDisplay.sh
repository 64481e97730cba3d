#!/usr/bin/env bash
# Runs a test program as InOwnSession.sh does, on an X display of its own (Xvfb on a free
# number) with Qt's X11 platform, for what only a real X server has, such as the primary
# selection.
#   OnOwnDisplay.sh [NAME=VALUE...] PROGRAM [ARGS...]
# Exits 77 (skipped) only when Xvfb is missing or does not start.
set -euo pipefail
source "$(dirname "$0")/OwnDisplay.bash"
start_own_display 1024x768x24
run_in_own_session "$@"
