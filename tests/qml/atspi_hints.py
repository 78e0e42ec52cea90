#!/usr/bin/python3
"""The qml-modes example through the accessibility bus, as a screen reader reads it.

Run under `xvfb-run -a dbus-run-session` with Debian's python3 and pyatspi: starts the example on
xcb with accessibility on, finds its toolbar buttons, and checks that a disabled one's accessible
description is its hint, that the description follows each change of mode, and that each change
is signalled. Exits 77 (skipped) where pyatspi cannot be imported.

Usage: atspi_hints.py QML_MODES_EXECUTABLE
"""

import os
import subprocess
import sys
import time

SKIPPED = 77

try:
    import pyatspi
    from gi.repository import GLib
except ImportError as error:
    print(f"pyatspi not found ({error}): the accessibility test of qml-modes is skipped")
    sys.exit(SKIPPED)


def pump(seconds, done=lambda: False):
    """Runs the main loop, which delivers the bus's events, until `done` or `seconds` pass."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        if done():
            return True
        time.sleep(0.02)
    return done()


def shown_name(accessible):
    return accessible.name or ""


def descendants(accessible):
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            yield child
            yield from descendants(child)


def find_application(name):
    found = []

    def look():
        desktop = pyatspi.Registry.getDesktop(0)
        found[:] = [app for app in desktop if app is not None and app.name == name]
        return bool(found)

    return found[0] if pump(30, look) else None


# A checkable ToolButton, as the modes', is a check box to Qt Quick.
BUTTON_ROLES = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX)


def button(application, name):
    """The toolbar button of that name: a push or toggle button, not a menu's item."""
    for each in descendants(application):
        if each.getRole() in BUTTON_ROLES and shown_name(each) == name:
            return each
    return None


class Failures:
    def __init__(self):
        self.count = 0

    def check(self, condition, what):
        print(("ok: " if condition else "FAILED: ") + what)
        if not condition:
            self.count += 1
        return condition


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    environment = dict(os.environ)
    environment.update(
        QT_QPA_PLATFORM="xcb",
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
        QT_QUICK_BACKEND="software",
        LANGUAGE="en",
        LC_ALL="C.UTF-8",
    )
    # The bus's calls wait 800 ms by default; a window under a sanitizer on a loaded machine may
    # take longer to answer an action that changes every button.
    pyatspi.setTimeout(30000, 60000)
    descriptions = []

    def heard(event):
        descriptions.append((shown_name(event.source), event.source.description))

    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-description")
    example = subprocess.Popen([sys.argv[1]], env=environment)
    failures = Failures()
    try:
        application = find_application("qml-modes")
        if not failures.check(application is not None, "qml-modes is on the accessibility bus"):
            return 1
        cut = None
        if pump(20, lambda: button(application, "Cut") is not None):
            cut = button(application, "Cut")
        if not failures.check(cut is not None, "the toolbar has a Cut button"):
            return 1

        # Browse mode, nothing selected: both layers block Cut. (Qt Quick 6.4 does not tell the bus
        # that a control is disabled: it stays "sensitive" there, and the description says why.)
        failures.check(
            cut.description == "Available in Edit mode\nSelect some text first",
            f"Cut's description is its hint in Browse mode: {cut.description!r}",
        )

        # Edit mode, as a screen reader's user chooses it: the mode's part of the hint goes.
        descriptions.clear()
        edit = button(application, "Edit")
        failures.check(edit is not None, "the toolbar has an Edit mode button")
        edit.queryAction().doAction(0)
        expected = ("Cut", "Select some text first")
        failures.check(pump(10, lambda: expected in descriptions), "the change is signalled")
        failures.check(cut.description == expected[1], f"Cut's description follows the mode: {cut.description!r}")

        # Review mode: the mode blocks Cut again, and Save tells its own hint.
        descriptions.clear()
        button(application, "Review").queryAction().doAction(0)
        expected = ("Cut", "Available in Edit mode\nSelect some text first")
        failures.check(pump(10, lambda: expected in descriptions), "the change back is signalled")
        failures.check(cut.description == expected[1], f"Cut's description follows the mode: {cut.description!r}")
        browse = button(application, "Browse")
        browse.queryAction().doAction(0)
        save = button(application, "Save")
        failures.check(
            pump(10, lambda: save.description == "Saving keeps your edits: switch to Edit mode first"),
            f"Save's description is its own hint in Browse mode: {save.description!r}",
        )
        failures.check(cut.description == expected[1], f"Cut's description in Browse mode: {cut.description!r}")
    finally:
        example.terminate()
        try:
            example.wait(10)
        except subprocess.TimeoutExpired:
            example.kill()
    return 1 if failures.count else 0


if __name__ == "__main__":
    sys.exit(main())
