#!/usr/bin/env bash
# The window as a screen reader meets it, over the real accessibility bus: a session and a
# display of its own (OwnDisplay.bash), in it a session bus of its own (dbus-run-session), Qt's
# bridge switched on, and AccessibilityBusCheck.py reading and editing the document through
# at-spi.
#   AccessibilityBusTest.sh KELVANE_PROGRAM
# Exits 77 (skipped) only when the display or the bus cannot be had.
set -euo pipefail
program=${1:?usage: AccessibilityBusTest.sh KELVANE_PROGRAM}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/OwnDisplay.bash"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed"
# Debian's own interpreter, which sees Debian's python3-pyatspi, even where another python3
# comes first on the path.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" -c 'import pyatspi' 2>/dev/null || skip "python3-pyatspi is not installed"

start_own_display 1280x1024x24

# The document: two lines, a letter of the code page, a lone LF kept as it is.
printf 'first line\r\nsecond caf\xe9 line\n' >"$work/doc.txt"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
dbus-run-session -- "$python" "$here/AccessibilityBusCheck.py" "$program" "$work/doc.txt"
