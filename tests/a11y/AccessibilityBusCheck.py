"""Starts the program on a document and reads it back through at-spi, as a screen reader would.

Exit status: 0 when everything read and written matches, 1 on a mismatch, 77 when the
accessibility bus cannot be reached (nothing to check against).
"""
import subprocess
import sys
import time

import pyatspi

program, document = sys.argv[1], sys.argv[2]
# "utf8": the document is UTF-8 (German, Russian and Japanese lines ending in LF), read back in
# characters; otherwise Windows-1252, read and edited in full.
utf8 = len(sys.argv) > 3 and sys.argv[3] == "utf8"
expected = open(document, "rb").read().decode("utf-8" if utf8 else "cp1252")
failures = []


def check(what, actual, wanted):
    if actual != wanted:
        failures.append(f"{what}: got {actual!r}, wanted {wanted!r}")


def wait_for(find, seconds=120):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    return None


try:
    desktop = pyatspi.Registry.getDesktop(0)
except Exception as error:  # no registry on this bus
    print(f"skipped: the accessibility registry cannot be reached: {error}")
    sys.exit(77)

window = subprocess.Popen([program, document])
try:

    def application():
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == window.pid:
                    return app
            except Exception:
                pass
        return None

    # A busy machine and a sanitizer build are slow to start: the wait is long.
    app = wait_for(application)
    if app is None:
        failures.append("the program never appeared on the accessibility bus")
        raise SystemExit

    def editor():
        return pyatspi.findDescendant(
            app, lambda a: a.getRole() == pyatspi.ROLE_TEXT and a.name == "Document")

    document_text = wait_for(editor)
    if document_text is None:
        failures.append("no text named \"Document\" in the window's accessibility tree")
    else:
        text = document_text.queryText()
        # The file is read once the window is up: wait until the text is there.
        wait_for(lambda: True if text.characterCount == len(expected) else None, 10)
        check("character count", text.characterCount, len(expected))
        check("whole text", text.getText(0, -1), expected)
        if utf8:
            check("line at offset 26", text.getTextAtOffset(26, pyatspi.TEXT_BOUNDARY_LINE_START)[0],
                  "\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440\n")
            check("word at offset 11",
                  text.getTextAtOffset(11, pyatspi.TEXT_BOUNDARY_WORD_START)[0], "K\u00f6ln")
            text.setCaretOffset(12)
            check("caret", wait_for(lambda: text.caretOffset if text.caretOffset == 12 else None, 5),
                  12)
            document_text.queryEditableText().insertText(0, "\u00dc ", 2)
            check("after an insertion",
                  wait_for(lambda: text.getText(0, 2) if text.getText(0, 2) == "\u00dc " else None,
                           5), "\u00dc ")
            raise SystemExit
        check("line at offset 3",
              text.getTextAtOffset(3, pyatspi.TEXT_BOUNDARY_LINE_START)[0], "first line\r\n")
        check("word at offset 14",
              text.getTextAtOffset(14, pyatspi.TEXT_BOUNDARY_WORD_START)[0], "second")
        state = document_text.getState()
        check("editable", state.contains(pyatspi.STATE_EDITABLE), True)
        check("multi-line", state.contains(pyatspi.STATE_MULTI_LINE), True)
        text.setCaretOffset(6)
        check("caret", wait_for(lambda: text.caretOffset if text.caretOffset == 6 else None, 5), 6)
        editable = document_text.queryEditableText()
        editable.insertText(0, "New ", 4)
        check("after an insertion",
              wait_for(lambda: text.getText(0, 4) if text.getText(0, 4) == "New " else None, 5),
              "New ")
        check("text after the insertion", text.getText(0, -1), "New " + expected)

        # What a screen reader hears of a change: the inserted text and the caret that moved.
        from gi.repository import GLib

        heard = []

        def listen(event):
            if event.source == document_text:
                heard.append((event.type, event.detail1, event.any_data))

        def insert():
            editable.insertText(4, "Hi ", 3)
            return False

        def undo():
            # Undo through the Edit menu: what it takes out is heard as it was.
            item = pyatspi.findDescendant(
                app, lambda a: a.getRole() == pyatspi.ROLE_MENU_ITEM and a.name == "Undo")
            if item is None:
                failures.append("no menu item \"Undo\"")
            else:
                item.queryAction().doAction(0)
            return False

        def stop():
            pyatspi.Registry.stop()
            return False

        for kind in ("object:text-changed:insert", "object:text-changed:delete",
                     "object:text-caret-moved"):
            pyatspi.Registry.registerEventListener(listen, kind)
        GLib.timeout_add(300, insert)
        GLib.timeout_add(1200, undo)
        GLib.timeout_add(3000, stop)
        pyatspi.Registry.start()
        check("insertion heard", ("object:text-changed:insert", 4, "Hi ") in heard, True)
        check("undo heard", ("object:text-changed:delete", 4, "Hi ") in heard, True)
        check("text after the undo", text.getText(0, -1), "New " + expected)
        check("caret heard", any(t == "object:text-caret-moved" and d == 7 for t, d, _ in heard),
              True)

    # The password boxes of Encrypt, named by their labels and protected. The menu item opens a
    # modal dialog, so its action replies only once the dialog is closed: the call is left to
    # time out and the dialog is read meanwhile.
    from gi.repository import Atspi, GLib

    encrypt = pyatspi.findDescendant(
        app, lambda a: a.getRole() == pyatspi.ROLE_MENU_ITEM and a.name == "Encrypt")
    if encrypt is None:
        failures.append("no menu item \"Encrypt\"")
    else:
        Atspi.set_timeout(1000, 1000)
        try:
            encrypt.queryAction().doAction(0)
        except GLib.GError:
            pass
        Atspi.set_timeout(25000, 15000)

        def password_boxes():
            boxes = pyatspi.findAllDescendants(
                app, lambda a: a.getRole() == pyatspi.ROLE_PASSWORD_TEXT)
            return boxes if len(boxes) >= 2 else None

        boxes = wait_for(password_boxes, 30) or []
        check("password boxes", sorted(box.name for box in boxes),
              ["Confirm Password:", "Enter An Encryption Password:"])

        # What any process of the user hears on the bus while a password is typed: masking
        # characters at most, never the password. (Qt's line edit sent each typed character.)
        secret = "sesam9"
        first = next((b for b in boxes if b.name == "Enter An Encryption Password:"), None)
        if first is not None:
            said = []

            def listen_password(event):
                try:
                    if event.source.getRole() == pyatspi.ROLE_PASSWORD_TEXT:
                        said.append((event.type, event.any_data))
                except Exception:
                    pass

            def type_secret():
                first.queryComponent().grabFocus()
                for c in secret:
                    pyatspi.Registry.generateKeyboardEvent(ord(c), None, pyatspi.KEY_SYM)
                return False

            for kind in ("object:text-changed", "object:property-change", "object:text-caret-moved"):
                pyatspi.Registry.registerEventListener(listen_password, kind)
            def stop_listening():
                pyatspi.Registry.stop()
                return False

            GLib.timeout_add(300, type_secret)
            GLib.timeout_add(3000, stop_listening)
            pyatspi.Registry.start()
            check("typing heard in the password box",
                  any(t.startswith("object:text-changed:insert") for t, _ in said), True)
            leaked = [(t, d) for t, d in said if isinstance(d, str) and any(c in d for c in secret)]
            check("password characters on the bus", leaked, [])
            shown = first.queryText().getText(0, -1)
            check("password characters read from the box", [c for c in secret if c in shown], [])
except SystemExit:
    pass
finally:
    window.kill()
    window.wait()

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("the document was read and edited through the accessibility bus")
