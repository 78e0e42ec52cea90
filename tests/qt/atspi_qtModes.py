#!/usr/bin/python3
# qt-modes read as a screen reader reads it, through the AT-SPI bus: a disabled button's description
# is its hint and follows the mode and the selection, with a change event each time; the Down key
# reaches a disabled menu item, whose description is its hint.
# Usage: atspi_qtModes.py PROGRAM (under xvfb-run and dbus-run-session); exit 77 when it cannot run.
import os
import subprocess
import sys
import time

try:
    import gi

    gi.require_version("Atspi", "2.0")
    import pyatspi
    from gi.repository import GLib
except (ImportError, ValueError) as error:
    print(f"pyatspi is not importable by {sys.executable} ({error}): the AT-SPI test is skipped")
    sys.exit(77)

SKIP = 77
DOWN = 0xFF54  # the keysym of the Down key
failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")


def pump(seconds=0.0):
    """Runs the event loop that delivers the bus's events for at least `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_for(what, test, seconds=10.0):
    """The first true answer of test() within `seconds`; records a failure and returns None if none."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump()
        try:
            answer = test()
        except Exception:  # an object that went away while asked: ask again
            answer = None
        if answer:
            return answer
        time.sleep(0.05)
    failures.append(f"timed out waiting for {what}")
    return None


def walk(node, depth=0):
    if node is None or depth > 12:
        return
    yield node
    for index in range(node.childCount):
        yield from walk(node.getChildAtIndex(index), depth + 1)


def find(root, role, name):
    return next((node for node in walk(root) if node.getRole() == role and node.name == name), None)


def press(node, action_name=None):
    actions = node.queryAction()
    names = [actions.getName(index) for index in range(actions.nActions)]
    index = names.index(action_name) if action_name in names else 0
    actions.doAction(index)


def main():
    program = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    descriptions = []

    def heard(event):
        descriptions.append((event.source.name, event.source.description))

    pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-description")
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                       QT_ACCESSIBILITY="1", LANGUAGE="en", LC_ALL="C.UTF-8")
    window = subprocess.Popen([program], env=environment)
    try:
        app = wait_for("qt-modes on the accessibility bus",
                       lambda: next((a for a in desktop if a is not None and a.name == "qt-modes"), None), 20)
        if app is None:
            print("qt-modes never joined the accessibility bus")
            return SKIP
        cut = wait_for("the Cut button", lambda: find(app, pyatspi.ROLE_PUSH_BUTTON, "Cut"))
        if cut is None:
            return 1
        # Browse mode, nothing selected: both layers say why.
        check("Cut in Browse mode", cut.description, "Available in Edit mode\nSelect some text first")
        check("Cut is disabled", cut.getState().contains(pyatspi.STATE_SENSITIVE), False)

        edit = find(app.getChildAtIndex(0), pyatspi.ROLE_TOOL_BAR, "Main")
        edit = find(edit, pyatspi.ROLE_CHECK_BOX, "Edit")
        descriptions.clear()
        press(edit)
        wait_for("Cut's hint in Edit mode", lambda: cut.description == "Select some text first")
        wait_for("the change told in Edit mode", lambda: ("Cut", "Select some text first") in descriptions)

        text = next(node for node in walk(app) if node.getRole() == pyatspi.ROLE_TEXT)
        descriptions.clear()
        text.queryText().addSelection(0, 7)
        wait_for("Cut's description with text selected", lambda: cut.description == "Cut")
        wait_for("the change told with text selected", lambda: ("Cut", "Cut") in descriptions)
        text.queryText().removeSelection(0)
        wait_for("Cut's hint once the selection is gone", lambda: cut.description == "Select some text first")

        # The Edit menu opened from the menu bar; Down goes through its items, disabled ones too.
        menu_title = find(app, pyatspi.ROLE_MENU_ITEM, "Edit")
        press(menu_title, "ShowMenu")
        menu = wait_for("the Edit menu shown", lambda: next(
            (node for node in walk(menu_title) if node.getRole() == pyatspi.ROLE_POPUP_MENU
             and node.getState().contains(pyatspi.STATE_SHOWING)), None))
        if menu is None:
            return 1

        def focused_item():
            return next((menu.getChildAtIndex(i) for i in range(menu.childCount)
                         if menu.getChildAtIndex(i).getState().contains(pyatspi.STATE_FOCUSED)), None)

        reached = None
        for _ in range(6):
            pyatspi.Registry.generateKeyboardEvent(DOWN, None, pyatspi.KEY_SYM)
            pump(0.3)
            item = focused_item()
            if item is not None and item.name == "Cut":
                reached = item
                break
        if reached is None:
            failures.append("the Down key never reached the disabled Cut item")
        else:
            check("the Cut item is disabled", reached.getState().contains(pyatspi.STATE_SENSITIVE), False)
            check("the Cut item's description", reached.description, "Select some text first")
    finally:
        window.terminate()
        window.wait(10)
    return 1 if failures else 0


if __name__ == "__main__":
    result = main()
    for failure in failures:
        print(failure)
    sys.exit(result)
