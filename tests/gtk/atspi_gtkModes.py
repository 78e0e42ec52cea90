"""gtk-modes as a screen reader reads it: the accessible description of a disabled header-bar
button is its hint, and changes, announced, with the mode and the selection; F1 brings every
reason where the keyboard's focus is.

Run under a session bus of its own with a display: xvfb-run -a dbus-run-session -- python3 THIS GTK_MODES.
Exits 77 (skipped) where pyatspi cannot be imported.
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
    print(f"pyatspi cannot be imported ({error}): the accessibility test is skipped")
    sys.exit(SKIPPED)


def settle(seconds=0.3):
    """Runs the main loop a while, so that the bus's answers and events arrive."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def wait_for(what, find, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = find()
        if found:
            return found
        settle(0.2)
    sys.exit(f"not found within {seconds} s: {what}")


def descendants(accessible):
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == name:
            return app
    return None


def named(app, role, name):
    for accessible in descendants(app):
        if accessible.getRole() == role and accessible.name == name:
            return accessible
    return None


def sensitive(accessible):
    return accessible.getState().contains(pyatspi.STATE_SENSITIVE)


# The X keycode of Control_L in Xvfb's keymap, and the keysym of "a".
CONTROL = 37
KEYSYM_A = 0x61
KEYSYM_F1 = 0xFFBE


def select_all():
    """Ctrl+A to the window with the focus, through the registry's synthesized key events."""
    pyatspi.Registry.generateKeyboardEvent(CONTROL, None, pyatspi.KEY_PRESS)
    pyatspi.Registry.generateKeyboardEvent(KEYSYM_A, None, pyatspi.KEY_SYM)
    pyatspi.Registry.generateKeyboardEvent(CONTROL, None, pyatspi.KEY_RELEASE)


def main():
    program = sys.argv[1]
    environment = dict(os.environ, GDK_DEBUG="gl-disable", LANGUAGE="", ASAN_OPTIONS="detect_leaks=0")
    for name in ("GTK_A11Y", "NO_AT_BRIDGE"):
        environment.pop(name, None)
    announced = []
    pyatspi.Registry.registerEventListener(
        lambda event: announced.append(event.source.name), "object:property-change:accessible-description")
    shown = subprocess.Popen([program], env=environment)
    failures = []

    def expect(what, got, wanted):
        if got != wanted:
            failures.append(f"{what}: {got!r}, wanted {wanted!r}")

    try:
        app = wait_for("the gtk-modes application on the bus", lambda: application("gtk-modes"))
        cut = wait_for("the Cut button", lambda: named(app, pyatspi.ROLE_PUSH_BUTTON, "Cut"))
        edit = wait_for("the Edit mode button", lambda: named(app, pyatspi.ROLE_PUSH_BUTTON, "Edit"))
        browse = wait_for("the Browse mode button", lambda: named(app, pyatspi.ROLE_PUSH_BUTTON, "Browse"))
        text = wait_for("the text", lambda: next(
            (each for each in descendants(app) if each.getRole() == pyatspi.ROLE_TEXT), None))
        settle()
        # Browse mode, nothing selected: Cut is off in both layers.
        expect("Cut in Browse mode is disabled", sensitive(cut), False)
        expect("Cut's description in Browse mode", cut.description,
               "Available in Edit mode\nSelect some text first")
        del announced[:]
        edit.queryAction().doAction(0)
        settle(1)
        expect("Cut in Edit mode, nothing selected, is disabled", sensitive(cut), False)
        expect("Cut's description in Edit mode", cut.description, "Select some text first")
        expect("the change of Cut's description is announced", "Cut" in announced, True)
        # Select all, as a keyboard user does (GTK 4.8 does not set a selection through AT-SPI).
        expect("the text has the focus", text.getState().contains(pyatspi.STATE_FOCUSED), True)
        del announced[:]
        select_all()
        settle(1)
        expect("the text is selected", text.queryText().getNSelections(), 1)
        expect("Cut with a selection is enabled", sensitive(cut), True)
        expect("Cut's description with a selection", cut.description, "")
        expect("the change of Cut's description is announced again", "Cut" in announced, True)
        del announced[:]
        browse.queryAction().doAction(0)
        settle(1)
        expect("Cut in Browse mode, text selected, is disabled", sensitive(cut), False)
        expect("Cut's description in Browse mode, text selected", cut.description, "Available in Edit mode")
        expect("the change is announced in Browse mode", "Cut" in announced, True)
        # The keyboard's way to the reasons: F1 lists them in a text that takes the focus.
        pyatspi.Registry.generateKeyboardEvent(KEYSYM_F1, None, pyatspi.KEY_SYM)
        reasons = wait_for("the reasons F1 shows", lambda: next(
            (each for each in descendants(app)
             if each.getRole() == pyatspi.ROLE_LABEL and "Cut: Available in Edit mode" in (each.name or "")), None))
        expect("the reasons have the focus", reasons.getState().contains(pyatspi.STATE_FOCUSED), True)
        expect("the reasons' line of Paste", "Paste: Available in Edit mode" in reasons.name.split("\n"), True)
    finally:
        shown.terminate()
        shown.wait(timeout=20)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
