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
# A UTF-8 document with lone LFs, read back in characters.
printf 'Gr\xc3\xbc\xc3\x9fe aus K\xc3\xb6ln \xe2\x80\x93 caf\xc3\xa9 \xe2\x82\xac5\n\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82, \xd0\xbc\xd0\xb8\xd1\x80\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88\n' >"$work/utf8.txt"
dbus-run-session -- "$python" "$here/AccessibilityBusCheck.py" "$program" "$work/utf8.txt" utf8
