#!/usr/bin/python3
"""The running window as a screen reader reads it over AT-SPI: every control that takes
the focus has a name, both forms' fields are named by caption and field number, and menu
items are named without their keys. Then Tab, pressed as a user presses it, on each form:
every field a user types into is reached once in a round of the Tab chain, no read-only
field is a stop, every stop has a name, and the round leaves the document unchanged (no «*»
in the title). Exit 0 when all hold, 1 with the faults listed, 77 when pyatspi is missing."""
import sys
import time

try:
    import pyatspi
except ImportError:
    print("python3-pyatspi is not installed (make deps installs it)")
    sys.exit(77)
from gi.repository import GLib

# Items of lists and menus are choices, not controls: a blank choice has no name.
ITEMS = {pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TREE_ITEM,
         pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM,
         pyatspi.ROLE_SEPARATOR, pyatspi.ROLE_TABLE_COLUMN_HEADER, pyatspi.ROLE_TABLE_ROW_HEADER}


def find_application(name, seconds=30):
    deadline = time.time() + seconds
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.3)
    return None


def nodes(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from nodes(child)


def path_of(node):
    parts = []
    while node is not None and node.getRole() != pyatspi.ROLE_APPLICATION:
        parts.append(f"{node.getRoleName()} «{node.name}»")
        node = node.parent
    return " / ".join(reversed(parts))


def walk_showing(app, faults, seen_fields):
    focusable = 0
    for node in nodes(app):
        states = node.getState()
        if not (states.contains(pyatspi.STATE_FOCUSABLE) and states.contains(pyatspi.STATE_SHOWING)):
            continue
        if node.getRole() in ITEMS:
            continue
        focusable += 1
        if not node.name.strip():
            faults.append("focusable control without a name: " + path_of(node))
        elif ", поле " in node.name:
            seen_fields.add(node.name)
    return focusable


TAB_KEYSYM = 0xff09


class FocusEvents:
    """The accessibles that gain the focus, told by the focus events a screen reader hears."""

    def __init__(self):
        self.gained = []
        self.context = GLib.MainContext.default()
        pyatspi.Registry.registerEventListener(self.on_focus, "object:state-changed:focused")

    def on_focus(self, event):
        if event.detail1 == 1 and event.source is not None:
            self.gained.append(event.source)

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if not self.context.iteration(False):
                time.sleep(0.002)

    def forget(self):
        self.pump(0.2)
        self.gained.clear()

    def press_tab(self, before=None):
        """Presses Tab; the stop that has the focus after it (a control other than before),
        None when no other gains it."""
        self.gained.clear()
        pyatspi.Registry.generateKeyboardEvent(TAB_KEYSYM, None, pyatspi.KEY_SYM)
        # A late event of the press before tells of the stop it left.
        moved = lambda: [as_stop(node) for node in self.gained if before is None or as_stop(node).path != before]
        deadline = time.monotonic() + 2
        while not moved() and time.monotonic() < deadline:
            if not self.context.iteration(False):
                time.sleep(0.002)
        self.pump(0.02)
        stops = moved()
        return stops[-1] if stops else None


def as_stop(node):
    # An editable list's own edit stands for the list.
    parent = node.parent
    if node.getRole() == pyatspi.ROLE_TEXT and parent is not None and parent.getRole() == pyatspi.ROLE_COMBO_BOX:
        return parent
    return node


def window_title(app):
    """The name of the application's main window: its title as the window manager shows it."""
    frames = [app.getChildAtIndex(i) for i in range(app.childCount)]
    frames = [f for f in frames if f is not None and f.getRole() == pyatspi.ROLE_FRAME]
    return frames[0].name if frames else ""


def form_fields(form):
    """The form's showing text fields and lists: those a user types into or chooses in, and
    the read-only ones, each by its object path."""
    typed, read_only = {}, {}
    for node in nodes(form):
        role = node.getRole()
        if role not in (pyatspi.ROLE_TEXT, pyatspi.ROLE_COMBO_BOX) or as_stop(node) is not node:
            continue
        states = node.getState()
        if not states.contains(pyatspi.STATE_SHOWING):
            continue
        # A read-only single-line edit is told as editable and read-only at once.
        if states.contains(pyatspi.STATE_READ_ONLY) or (role == pyatspi.ROLE_TEXT and not states.contains(pyatspi.STATE_EDITABLE)):
            read_only[node.path] = node
        elif states.contains(pyatspi.STATE_ENABLED):
            typed[node.path] = node
    return typed, read_only


def check_tab_round(events, form_name, form, faults):
    """Presses Tab until the focus comes round to the first field of the form it reached,
    and checks the stops of that round. Returns a line of what it found."""
    typed, read_only = form_fields(form)
    if len(typed) < 15:
        faults.append(f"{form_name}: only {len(typed)} fields a user types into found")
    if not read_only:
        faults.append(f"{form_name}: no read-only field found (the sum in words is one)")
    events.forget()
    first = None
    stops = []
    closed = False
    node = None
    for _ in range(3 * (len(typed) + len(read_only)) + 30):
        node = events.press_tab(node.path if node is not None else None)
        if node is None:
            faults.append(f"{form_name}: Tab moved the focus nowhere (no focus event)")
            break
        if first is None:
            if node.path in typed:
                first = node.path
                stops.append(node)
            continue
        if node.path == first:
            closed = True
            break
        stops.append(node)
    if first is None:
        faults.append(f"{form_name}: Tab reached no field of the form")
        return f"{len(typed)} fields typed into, none reached"
    if not closed:
        faults.append(f"{form_name}: the Tab chain did not come round to «{typed[first].name}» "
                      f"in {len(stops)} stops")
    visits = {}
    for node in stops:
        visits[node.path] = visits.get(node.path, 0) + 1
        if not node.name.strip():
            faults.append(f"{form_name}: Tab stop without a name: " + path_of(node))
        if node.path in read_only:
            faults.append(f"{form_name}: read-only field is a Tab stop: «{node.name}»")
    if closed:
        for path, node in typed.items():
            count = visits.get(path, 0)
            if count != 1:
                faults.append(f"{form_name}: Tab reaches «{node.name}» {count} times in a round")
    others = ", ".join(f"«{node.name}»" for node in stops if node.path not in typed)
    return (f"{len(typed)} fields typed into, {len(read_only)} read-only; {len(stops)} Tab stops a round, "
            f"{sum(1 for node in stops if node.path in typed)} of them fields (the others {others})")


def main():
    app = find_application(sys.argv[1] if len(sys.argv) > 1 else "vyr")
    if app is None:
        print("the window did not appear on the accessibility bus")
        return 1
    events = FocusEvents()
    faults = []
    fields = set()
    counts = []
    rounds = []
    # Both forms: the window shows one tab of the two at a time.
    tabs = [n for n in nodes(app) if n.getRole() == pyatspi.ROLE_PAGE_TAB_LIST]
    def page_tabs(t):
        return [t.getChildAtIndex(i) for i in range(t.childCount)
                if t.getChildAtIndex(i) is not None and t.getChildAtIndex(i).getRole() == pyatspi.ROLE_PAGE_TAB]
    form_tabs = next((t for t in tabs if any(p.name.startswith("Платежн") for p in page_tabs(t))), None)
    if form_tabs is None:
        print([(t.childCount, [(t.getChildAtIndex(i).getRoleName(), t.getChildAtIndex(i).name) for i in range(t.childCount)]) for t in tabs])
    if form_tabs is None:
        faults.append("no page tab list of the two forms")
        pages = [None]
    else:
        pages = [i for i in range(form_tabs.childCount) if form_tabs.getChildAtIndex(i).getRole() == pyatspi.ROLE_PAGE_TAB]
    for page in pages:
        if page is not None:
            # The tab's own action switches to its form, as a click would.
            form_tabs.getChildAtIndex(page).queryAction().doAction(0)
            time.sleep(0.5)
        counts.append(walk_showing(app, faults, fields))
        if page is not None:
            name = form_tabs.getChildAtIndex(page).name
            before = window_title(app)
            rounds.append(f"«{name}»: " + check_tab_round(events, name, form_tabs.parent, faults))
            # Nothing was typed: the title gains no mark of a changed document.
            after = window_title(app)
            if "*" in after and "*" not in before:
                faults.append(f"{name}: a Tab round without typing marked the document changed: «{after}»")
    if min(counts) < 30:
        faults.append(f"only {counts} focusable controls found")
    if len(fields) < 35:
        faults.append(f"only {len(fields)} controls named by a field number")
    menu_items = 0
    for node in nodes(app):
        if node.getRole() in (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM):
            menu_items += 1
            if "\t" in node.name or "Ctrl+" in node.name:
                faults.append("menu item named with its key: " + repr(node.name))
    if menu_items < 30:
        faults.append(f"only {menu_items} menu items found")
    print(f"focusable controls per form {counts}, field controls named {len(fields)}, menu items {menu_items}")
    for line in rounds:
        print("Tab on " + line)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
