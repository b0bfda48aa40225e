#!/usr/bin/python3
"""The running window as a screen reader reads it over AT-SPI: every control that takes
the focus has a name, both forms' fields are named by caption and field number, and menu
items are named without their keys. Exit 0 when all hold, 1 with the faults listed, 77
when pyatspi is missing."""
import sys
import time

try:
    import pyatspi
except ImportError:
    print("python3-pyatspi is not installed (make deps installs it)")
    sys.exit(77)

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


def main():
    app = find_application(sys.argv[1] if len(sys.argv) > 1 else "vyr")
    if app is None:
        print("the window did not appear on the accessibility bus")
        return 1
    faults = []
    fields = set()
    counts = []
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
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
