"""calshow as a screen reader sees it, through the accessibility bus: found once the
screen reader switches assistive technology on after calshow has started, and at once when
it was on before; the demo window, the picker opened by a button's click action, keys
pressed in the real window and the events they cause, a day cell's click writing its
date into the field, and the hints of the status line and the bubble. And calpick's
window, said by the title the window shows, its arrows and days at the end of a range, and
its row of buttons.

Run by run_atspi.sh inside a private session bus with the accessibility bus started and
switched off; argv[1] is calshow, argv[2] calpick, and DISPLAY an Xvfb of its own."""

import datetime
import subprocess
import sys
import tempfile
import time
import unittest
from calendar import monthrange

import pyatspi
from gi.repository import GLib

CALSHOW = sys.argv[1]
CALPICK = sys.argv[2]
DEMO_TITLE = "Solvane V2.0  Demo form."
TIMEOUT = 30.0  # seconds; generous for a loaded machine, the waits end as soon as they can


def full_date(d):
    return f"{d:%A} {d.day} {d:%B} {d.year}"


def day_step(d, days):
    """The picker's day keys: the day moves by `days` but never out of its month."""
    last = monthrange(d.year, d.month)[1]
    return d.replace(day=min(max(d.day + days, 1), last))


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def day_of(cell):
    """The day a cell shows, from its name, the full date: "Wednesday 19 October 1994"."""
    return cell.name.split()[1]


def find_all(node, role, name=None):
    return [n for n in walk(node) if n.getRole() == role and (name is None or n.name == name)]


def states(node):
    return set(node.getState().getStates())


def extents(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def middle(node):
    x, y, w, h = extents(node)
    return str(x + w // 2), str(y + h // 2)


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return ox <= x and oy <= y and x + w <= ox + ow and y + h <= oy + oh


class Events:
    """The bus's events for our application, gathered while the test waits."""

    def __init__(self):
        self.seen = []
        for kind in ("object:state-changed:selected", "object:state-changed:focused",
                     "object:property-change:accessible-name", "object:text-changed:insert",
                     "object:state-changed:showing", "object:state-changed:sensitive", "window:create",
                     "window:destroy", "window:activate", "window:deactivate", "object:text-caret-moved",
                     "object:selection-changed"):
            pyatspi.Registry.registerEventListener(self._record, kind)

    def _record(self, event):
        try:
            name = event.source.name
            role = event.source.getRole()
        except Exception:
            name, role = None, None
        self.seen.append((event.type, role, name, event.detail1))

    def clear(self):
        self.seen = []

    def any(self, kind, role=None):
        return [e for e in self.seen if e[0].startswith(kind) and (role is None or e[1] == role)]


def pump(seconds):
    end = time.time() + seconds
    context = GLib.MainContext.default()
    while time.time() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def wait_for(what, check):
    end = time.time() + TIMEOUT
    while time.time() < end:
        pump(0.05)
        try:
            value = check()
        except GLib.Error:
            value = None
        if value:
            return value
    raise AssertionError(f"timed out waiting for {what}")


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=20)


def switch_assistive_technology(on):
    """As a screen reader does when it starts or ends: the accessibility bus's status."""
    subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                    "--method", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled",
                    "<true>" if on else "<false>"], check=True, capture_output=True, timeout=20)


def calshows():
    return [a for a in pyatspi.Registry.getDesktop(0) if a is not None and a.name == "calshow"]


class ScreenReaderView(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Started with assistive technology off: calshow says it watches for it to come on,
        # and is not on the bus until the screen reader switches it on.
        switch_assistive_technology(False)
        cls.said = tempfile.NamedTemporaryFile(mode="w+")
        cls.app_process = subprocess.Popen([CALSHOW, "--verbose"], stderr=cls.said)
        cls.events = Events()
        wait_for("calshow watching the status", lambda: "watching for it to come on" in open(cls.said.name).read())
        assert not calshows(), "calshow on the bus before assistive technology is on"
        switch_assistive_technology(True)
        cls.app = wait_for("calshow on the bus", lambda: next(iter(calshows()), None))
        cls.window_id = subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--name", "^calshow$"],
            check=True, capture_output=True, text=True, timeout=20).stdout.split()[0]

    @classmethod
    def tearDownClass(cls):
        cls.app_process.terminate()
        status = cls.app_process.wait(timeout=20)
        said = open(cls.said.name).read()
        cls.said.close()
        # Under the sanitizers, a fault or a leak at the end is said here.
        assert status == 0 and "Sanitizer" not in said, f"calshow ended with {status}:\n{said}"

    def window(self, title):
        return wait_for(f"the window {title!r}",
                        lambda: next((w for w in self.app if w is not None and w.name == title), None))

    def picker(self):
        return wait_for("the picker's calendar", lambda: next(iter(find_all(self.app, pyatspi.ROLE_CALENDAR)), None))

    def selected_cells(self, calendar):
        """The days the selected cells show (a cell's name is its full date)."""
        return [day_of(c) for c in find_all(calendar, pyatspi.ROLE_TABLE_CELL) if pyatspi.STATE_SELECTED in states(c)]

    def test_1_demo_window(self):
        demo = self.window(DEMO_TITLE)
        self.assertEqual(demo.getRole(), pyatspi.ROLE_WINDOW)
        self.assertIn(pyatspi.STATE_ACTIVE, states(demo))
        tabs = find_all(demo, pyatspi.ROLE_PAGE_TAB)
        self.assertEqual([t.name for t in tabs], ["Calshow", "Using Solvane", "New features", "About"])
        self.assertEqual([t.name for t in tabs if pyatspi.STATE_SELECTED in states(t)], ["Calshow"])
        self.assertEqual(len(find_all(demo, pyatspi.ROLE_PAGE_TAB_LIST)), 1)
        entries = find_all(demo, pyatspi.ROLE_ENTRY)
        self.assertEqual(sorted(e.name for e in entries), [f"Date {n} of 4" for n in range(1, 5)])
        for entry in entries:
            self.assertTrue({pyatspi.STATE_EDITABLE, pyatspi.STATE_FOCUSABLE} <= states(entry))
            self.assertEqual(entry.queryText().getText(0, -1), "")
            # Its button fills it, and says so.
            button, = [r.getTarget(0) for r in entry.getRelationSet()
                       if r.getRelationType() == pyatspi.RELATION_CONTROLLED_BY]
            self.assertEqual(button.name, "Choose d" + entry.name[1:])
            self.assertEqual(button.queryAction().getName(0), "click")
        # Only what an object has: a panel no text and no action, the application no place.
        panel = find_all(demo, pyatspi.ROLE_PANEL)[0]
        self.assertFalse({"Text", "Action"} & set(panel.get_interfaces()))
        self.assertNotIn("Component", self.app.get_interfaces())
        self.assertIn("Selection", find_all(demo, pyatspi.ROLE_PAGE_TAB_LIST)[0].get_interfaces())
        # A field is written through the bus as typing would write it.
        last = find_all(demo, pyatspi.ROLE_ENTRY, "Date 4 of 4")[0]
        last.queryEditableText().setTextContents("1/2/2027")
        wait_for("the field written", lambda: last.queryText().getText(0, -1) == "1/2/2027")
        # Hidden tabs (5 to 9) are not in the tree; every object lies in its window.
        self.assertFalse([n for n in walk(demo) if n.name.startswith("Tab ")])
        # On the screen where the X window shows it.
        area = extents(demo)
        self.assertTrue(inside(area, self.window_area()), (area, self.window_area()))
        for node in walk(demo):
            box = extents(node)
            self.assertGreater(box[2], 0, node.name)
            self.assertTrue(inside(box, area), (node.getRoleName(), node.name, box, area))

    def test_2_picker_by_keys_and_click(self):
        demo = self.window(DEMO_TITLE)
        field = find_all(demo, pyatspi.ROLE_ENTRY, "Date 1 of 4")[0]
        button = find_all(demo, pyatspi.ROLE_PUSH_BUTTON, "Choose date 1 of 4")[0]
        self.events.clear()
        button.queryAction().doAction(0)

        # A blank field: the picker starts at calshow's today, its calendar focused and
        # named by it. Midnight may pass while it opens, so either side of it will do.
        before = datetime.date.today()
        calendar = self.picker()
        wait_for("the calendar named by today",
                 lambda: calendar.name in (full_date(before), full_date(datetime.date.today())))
        today = next(d for d in (before, before + datetime.timedelta(days=1)) if calendar.name == full_date(d))
        self.assertIn(pyatspi.STATE_FOCUSED, states(calendar))
        self.assertEqual(self.selected_cells(calendar), [str(today.day)])
        names = {b.name for b in find_all(calendar, pyatspi.ROLE_PUSH_BUTTON)}
        self.assertEqual(names, {"Previous month", "Next month", "Previous year", "Next year", "Help"})
        picker_window = calendar.parent
        while picker_window.getRole() != pyatspi.ROLE_WINDOW:
            picker_window = picker_window.parent
        self.assertTrue(inside(extents(calendar), extents(picker_window)))
        wait_for("focus on the calendar", lambda: self.events.any("object:state-changed:focused", pyatspi.ROLE_CALENDAR))
        self.assertTrue(self.events.any("window:create"))

        # Keys in the real window: the name and the selected cell follow, and say so. At
        # the month's end a step may stay put, and then nothing is said; Left always moves.
        xdotool("windowfocus", "--sync", self.window_id)
        for key, days in (("Right", 1), ("Down", 7), ("Left", -1)):
            before, today = today, day_step(today, days)
            self.events.clear()
            xdotool("key", key)
            wait_for(f"the calendar at {today} after {key}", lambda: calendar.name == full_date(today))
            self.assertIn(f"date:{today.isoformat()}", calendar.getAttributes())
            wait_for("one selected cell", lambda: self.selected_cells(calendar) == [str(today.day)])
            if today == before:
                continue
            wait_for("the name change event",
                     lambda: self.events.any("object:property-change:accessible-name", pyatspi.ROLE_CALENDAR))
            # The cell reached is said by its full date, on the calendar's own selection.
            wait_for("the selection event, with the full date",
                     lambda: [e for e in self.events.any("object:state-changed:selected", pyatspi.ROLE_TABLE_CELL)
                              if e[2] == full_date(today) and e[3] == 1])
            wait_for("the calendar's selection changed",
                     lambda: self.events.any("object:selection-changed", pyatspi.ROLE_CALENDAR))

        # A day cell's click picks that day: the picker goes and the field holds the date.
        day = 15 if today.day != 15 else 16
        cell = next(c for c in find_all(calendar, pyatspi.ROLE_TABLE_CELL) if day_of(c) == str(day))
        self.events.clear()
        cell.queryAction().doAction(0)
        picked = today.replace(day=day)
        text = f"{picked.month}/{picked.day}/{picked.year}"
        wait_for("the date in the field", lambda: field.queryText().getText(0, -1) == text)
        wait_for("the picker gone", lambda: not find_all(self.app, pyatspi.ROLE_CALENDAR))
        wait_for("the text event", lambda: self.events.any("object:text-changed:insert", pyatspi.ROLE_ENTRY))

    def test_3_on_before_it_starts(self):
        # Assistive technology is on now: a calshow started now is on the bus at once.
        second = subprocess.Popen([CALSHOW])
        try:
            wait_for("a second calshow on the bus", lambda: len(calshows()) == 2)
        finally:
            second.terminate()
            second.wait(timeout=20)

    def test_4_status_line_and_bubble(self):
        demo = self.window(DEMO_TITLE)
        bars = [n for n in self.app if n is not None and n.getRole() == pyatspi.ROLE_STATUS_BAR]
        self.assertEqual(len(bars), 1, "one status bar, the application's")
        bar = bars[0]
        # A live region: what comes on it is said without the focus going there.
        self.assertIn("container-live:polite", bar.getAttributes())
        window = self.window_area()
        self.assertTrue(inside(extents(bar), window), (extents(bar), window))
        self.assertGreaterEqual(extents(bar)[1], extents(demo)[1] + extents(demo)[3], "below the forms")

        # A date the field cannot read: the complaint on the status line, and said.
        field = find_all(demo, pyatspi.ROLE_ENTRY, "Date 2 of 4")[0]
        xdotool("mousemove", *middle(field), "click", "1")
        self.events.clear()
        xdotool("type", "zz")
        xdotool("key", "Return")
        wait_for("the complaint on the status bar",
                 lambda: bar.queryText().getText(0, -1).startswith('"zz" is not a date'))
        self.assertTrue(bar.name.startswith('"zz" is not a date'))
        wait_for("the status bar's text event",
                 lambda: self.events.any("object:text-changed:insert", pyatspi.ROLE_STATUS_BAR))
        xdotool("key", "Escape")
        wait_for("the status bar cleared", lambda: bar.queryText().characterCount == 0)

        # The bubble shows while the right button is held on a date field.
        self.events.clear()
        xdotool("mousemove", *middle(find_all(demo, pyatspi.ROLE_ENTRY, "Date 3 of 4")[0]), "mousedown", "3")
        try:
            tip = wait_for("the bubble as a tool tip", lambda: next(
                (n for n in self.app if n is not None and n.getRole() == pyatspi.ROLE_TOOL_TIP), None))
            self.assertEqual(tip.name, "A great Calshow")
            self.assertEqual(tip.queryText().getText(0, -1).strip(), "A great Calshow")
            self.assertTrue(inside(extents(tip), window), (extents(tip), window))
            wait_for("the tool tip's showing event",
                     lambda: [e for e in self.events.any("object:state-changed:showing", pyatspi.ROLE_TOOL_TIP)
                              if e[3] == 1])
        finally:
            xdotool("mouseup", "3")
        wait_for("the tool tip gone", lambda: not [n for n in self.app
                                                   if n is not None and n.getRole() == pyatspi.ROLE_TOOL_TIP])

    def window_area(self):
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.window_id], check=True,
                                  capture_output=True, text=True, timeout=20).stdout
        g = dict(line.split("=") for line in geometry.split())
        return (int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"]))


class CalpickWindowName(unittest.TestCase):
    """calpick's window is said by the title the X window shows, not by the picker form's."""

    @classmethod
    def setUpClass(cls):
        switch_assistive_technology(True)

    CASES = (
        (["--title", "Date of departure"], "Date of departure"),
        (["--text", "When do you leave?\\nThe day, not the hour"], "When do you leave?"),
        ([], "Pick a date"),
    )

    def test_the_window_is_said_by_its_title(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for args, title in self.CASES:
            with self.subTest(title=title):
                process = subprocess.Popen([CALPICK, "--date", "10/1/1994", *args], stdout=subprocess.DEVNULL)
                try:
                    app = wait_for("calpick on the bus", lambda: next(
                        (a for a in desktop if a is not None and a.name == "calpick"
                         and a.get_process_id() == process.pid), None))
                    window = wait_for("calpick's window", lambda: next(
                        (w for w in app if w is not None and find_all(w, pyatspi.ROLE_CALENDAR)), None))
                    self.assertEqual(window.getRole(), pyatspi.ROLE_WINDOW)
                    self.assertEqual(window.name, title)
                    # The prompt is what the window is about, said with its name.
                    self.assertEqual(window.description,
                                     "When do you leave? The day, not the hour" if "--text" in args else "")
                    pattern = "".join("\\" + c if c in ".^$*+?()[]{}|\\" else c for c in title)
                    shown = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{pattern}$"],
                                           check=True, capture_output=True, text=True, timeout=20).stdout.split()
                    self.assertEqual(len(shown), 1, shown)
                finally:
                    process.terminate()
                    process.wait(timeout=20)



class CalpickRangeEnd(unittest.TestCase):
    """What calpick dims at the end of its range is said to be unavailable: a key bringing the
    date there makes the forward arrows insensitive, with their events, and a press on them
    or on a day past the end does nothing."""

    @classmethod
    def setUpClass(cls):
        switch_assistive_technology(True)

    def test_the_forward_arrows_at_the_end(self):
        events = Events()
        process = subprocess.Popen([CALPICK, "--date", "10/19/1994", "--min-date", "10/5/1994", "--max-date",
                                    "10/20/1994", "--title", "Range end"], stdout=subprocess.PIPE, text=True)
        try:
            app = wait_for("calpick on the bus", lambda: next(
                (a for a in pyatspi.Registry.getDesktop(0)
                 if a is not None and a.name == "calpick" and a.get_process_id() == process.pid), None))
            calendar = wait_for("the calendar", lambda: next(iter(find_all(app, pyatspi.ROLE_CALENDAR)), None))
            arrows = {b.name: b for b in find_all(calendar, pyatspi.ROLE_PUSH_BUTTON)}
            live = {pyatspi.STATE_ENABLED, pyatspi.STATE_SENSITIVE}
            wait_for("every arrow live a day before the end",
                     lambda: all(live <= states(b) for b in arrows.values()))
            cells = {day_of(c): c for c in find_all(calendar, pyatspi.ROLE_TABLE_CELL)}
            self.assertEqual({d for d, c in cells.items() if not live & states(c)},
                             {str(d) for d in (*range(1, 5), *range(21, 32))})

            window_id = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Range end$"],
                                       check=True, capture_output=True, text=True, timeout=20).stdout.split()[0]
            events.clear()
            xdotool("windowfocus", "--sync", window_id)
            xdotool("key", "Right")
            wait_for("the calendar at the end", lambda: calendar.name == "Thursday 20 October 1994")
            forward = ("Next month", "Next year")
            wait_for("the forward arrows not sensitive",
                     lambda: all(not live & states(arrows[n]) for n in forward))
            for name in ("Previous month", "Previous year", "Help"):
                self.assertTrue(live <= states(arrows[name]), name)
            wait_for("their events", lambda: {e[2] for e in events.any("object:state-changed:sensitive",
                                                                       pyatspi.ROLE_PUSH_BUTTON)
                                              if e[3] == 0} == set(forward))

            # A press on what is dimmed changes nothing. (The bridge answers a press before
            # making it, so the refusal itself does not come back over the bus.)
            arrows["Next month"].queryAction().doAction(0)
            cells["25"].queryAction().doAction(0)
            pump(0.5)
            self.assertEqual(calendar.name, "Thursday 20 October 1994")
            self.assertIsNone(process.poll(), "a refused press picked a date")
        finally:
            process.terminate()
            process.wait(timeout=20)

def started_calpick(args, title):
    """calpick started with `args`, on the bus, its window shown as `title`."""
    process = subprocess.Popen([CALPICK, *args, "--title", title], stdout=subprocess.DEVNULL)
    app = wait_for("calpick on the bus", lambda: next(
        (a for a in pyatspi.Registry.getDesktop(0)
         if a is not None and a.name == "calpick" and a.get_process_id() == process.pid), None))
    window_id = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", f"^{title}$"],
                               check=True, capture_output=True, text=True, timeout=20).stdout.split()[0]
    return process, app, window_id


class WindowsAndFocus(unittest.TestCase):
    """Each window that shows is activated with something focused in it, and deactivated
    when it goes: a screen reader says the window, then what has the focus."""

    @classmethod
    def setUpClass(cls):
        switch_assistive_technology(True)

    def test_picker_then_help_then_picker(self):
        events = Events()
        process, app, window_id = started_calpick(["--date", "10/19/1994"], "Focus")
        try:
            wait_for("the picker's window activated", lambda: [e for e in events.any("window:activate")
                                                               if e[2] == "Focus"])
            calendar = wait_for("the calendar", lambda: next(iter(find_all(app, pyatspi.ROLE_CALENDAR)), None))
            self.assertIn(pyatspi.STATE_FOCUSED, states(calendar))

            events.clear()
            xdotool("windowfocus", "--sync", window_id)
            xdotool("key", "F1")
            help_window = wait_for("the help window", lambda: next(
                (w for w in app if w is not None and w.name == "Calpick V2.0"), None))
            wait_for("the help window activated, the picker's not",
                     lambda: [e[2] for e in events.seen if e[0] in ("window:activate", "window:deactivate")]
                     == ["Focus", "Calpick V2.0"])
            self.assertEqual([e[0] for e in events.seen if e[0].startswith("window:") and e[2] == "Focus"],
                             ["window:deactivate"])
            # The help form has no control that takes keys: the window is what is focused.
            self.assertIn(pyatspi.STATE_FOCUSED, states(help_window))
            wait_for("the focus on the help window",
                     lambda: [e for e in events.any("object:state-changed:focused", pyatspi.ROLE_WINDOW)
                              if e[2] == "Calpick V2.0" and e[3] == 1])

            events.clear()
            button = find_all(help_window, pyatspi.ROLE_PUSH_BUTTON)[0]
            button.queryAction().doAction(0)
            windows = lambda: [(e[0], e[2]) for e in events.seen if e[0] in ("window:activate", "window:deactivate")]
            wait_for("the help window gone and the picker active again", lambda: len(windows()) >= 2)
            self.assertEqual(windows(), [("window:deactivate", "Calpick V2.0"), ("window:activate", "Focus")])
            wait_for("the focus back on the calendar",
                     lambda: events.any("object:state-changed:focused", pyatspi.ROLE_CALENDAR))
        finally:
            process.terminate()
            process.wait(timeout=20)


class TheDaysAsATable(unittest.TestCase):
    """The picker's days are a table of weeks by weekdays, headed by the weekday line, with
    the selected day its selection: a screen reader can go by row and column."""

    @classmethod
    def setUpClass(cls):
        switch_assistive_technology(True)

    def test_shape_headings_and_the_selected_day_after_moves(self):
        process, app, window_id = started_calpick(["--date", "10/19/1994"], "Days")
        try:
            grid = wait_for("the days' table", lambda: next(iter(find_all(app, pyatspi.ROLE_TABLE)), None))
            table = grid.queryTable()
            self.assertEqual((table.nRows, table.nColumns), (6, 7), "October 1994 spans six weeks")
            self.assertEqual([table.getColumnHeader(c).name for c in range(7)],
                             ["Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"])
            self.assertEqual(table.getColumnDescription(1), "Mo")
            self.assertEqual(table.getAccessibleAt(0, 6).name, "Saturday 1 October 1994")
            self.assertIsNone(table.getAccessibleAt(0, 5), "the days before the 1st are empty places")
            self.assertEqual(table.getAccessibleAt(5, 1).name, "Monday 31 October 1994")

            def selected():
                chosen = grid.querySelection()
                if chosen.nSelectedChildren != 1:
                    return None
                cell = chosen.getSelectedChild(0)
                index = cell.getIndexInParent()
                return cell.name, table.getRowAtIndex(index), table.getColumnAtIndex(index)

            self.assertEqual(selected(), ("Wednesday 19 October 1994", 3, 3))
            self.assertTrue(table.isSelected(3, 3))
            cell = table.getAccessibleAt(3, 3).queryTableCell()
            self.assertEqual((cell.position.row, cell.position.column), (3, 3))
            self.assertEqual([h.name for h in cell.columnHeaderCells], ["We"])

            events = Events()
            xdotool("windowfocus", "--sync", window_id)
            xdotool("key", "Right")
            wait_for("the next day selected", lambda: selected() == ("Thursday 20 October 1994", 3, 4))
            wait_for("the table's selection-changed",
                     lambda: events.any("object:selection-changed", pyatspi.ROLE_TABLE))
            xdotool("key", "Next")
            wait_for("a month on, in its place", lambda: selected() == ("Sunday 20 November 1994", 3, 0))
            self.assertEqual(table.nRows, 5, "November 1994 spans five weeks")
            self.assertEqual(table.getAccessibleAt(0, 2).name, "Tuesday 1 November 1994")
        finally:
            process.terminate()
            process.wait(timeout=20)

    def test_week_numbers_head_the_rows(self):
        process, app, window_id = started_calpick(["--date", "10/19/1994", "--show-weeks"], "Weeks")
        try:
            grid = wait_for("the days' table", lambda: next(iter(find_all(app, pyatspi.ROLE_TABLE)), None))
            table = grid.queryTable()
            self.assertEqual([table.getRowHeader(r).name for r in range(table.nRows)],
                             ["Week 40", "Week 41", "Week 42", "Week 43", "Week 44", "Week 45"])
            self.assertEqual(table.getRowDescription(3), "Week 43")
            cell = table.getAccessibleAt(3, 3).queryTableCell()
            self.assertEqual([h.name for h in cell.rowHeaderCells], ["Week 43"])
        finally:
            process.terminate()
            process.wait(timeout=20)


class CalpickButtonRow(unittest.TestCase):
    """calpick's row of buttons is a row of push buttons named by their labels: Tab gives the
    focus to one, with its event, and a press by its action ends calpick as a click does."""

    @classmethod
    def setUpClass(cls):
        switch_assistive_technology(True)

    def test_named_focused_and_pressed(self):
        events = Events()
        process = subprocess.Popen([CALPICK, "--date", "10/19/1994", "--title", "Row", "--button", "_Later:3",
                                    "--button", "gtk-ok"], stdout=subprocess.PIPE, text=True)
        try:
            app = wait_for("calpick on the bus", lambda: next(
                (a for a in pyatspi.Registry.getDesktop(0)
                 if a is not None and a.name == "calpick" and a.get_process_id() == process.pid), None))
            # After the picker's own: its arrows and its help cell.
            buttons = wait_for("the row's buttons", lambda: find_all(app, pyatspi.ROLE_PUSH_BUTTON)[-2:])
            self.assertEqual([b.name for b in buttons], ["Later", "OK"])
            later, ok = buttons
            self.assertIn(pyatspi.STATE_FOCUSABLE, states(later))
            window_id = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Row$"],
                                       check=True, capture_output=True, text=True, timeout=20).stdout.split()[0]
            xdotool("windowfocus", "--sync", window_id)
            xdotool("key", "Tab")
            wait_for("Later focused", lambda: pyatspi.STATE_FOCUSED in states(later))
            wait_for("its focus event",
                     lambda: [e for e in events.any("object:state-changed:focused", pyatspi.ROLE_PUSH_BUTTON)
                              if e[2] == "Later" and e[3] == 1])
            ok.queryAction().doAction(0)
            out, _ = process.communicate(timeout=20)
            self.assertEqual((process.returncode, out), (0, "10/19/1994\n"))
        finally:
            if process.poll() is None:
                process.terminate()
                process.wait(timeout=20)


class KeysToTheScreenReader(unittest.TestCase):
    """The screen reader hears every key before the program does, presses and releases,
    and a key it takes is not acted on as well."""

    @classmethod
    def setUpClass(cls):
        switch_assistive_technology(True)

    def test_a_taken_key_is_not_acted_on(self):
        heard = []

        def listener(event):
            heard.append((event.type == pyatspi.KEY_PRESSED_EVENT, event.event_string))
            return event.event_string == "Right"

        pyatspi.Registry.registerKeystrokeListener(
            listener, mask=pyatspi.allModifiers(), kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
            synchronous=True, preemptive=True)
        process = subprocess.Popen([CALPICK, "--date", "10/19/1994", "--title", "Keys heard"],
                                   stdout=subprocess.DEVNULL)
        try:
            app = wait_for("calpick on the bus", lambda: next(
                (a for a in pyatspi.Registry.getDesktop(0)
                 if a is not None and a.name == "calpick" and a.get_process_id() == process.pid), None))
            calendar = wait_for("the calendar", lambda: next(iter(find_all(app, pyatspi.ROLE_CALENDAR)), None))
            window_id = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Keys heard$"],
                                       check=True, capture_output=True, text=True, timeout=20).stdout.split()[0]
            xdotool("windowfocus", "--sync", window_id)
            xdotool("key", "Right")
            xdotool("key", "ctrl+Left")
            wait_for("the calendar a month back, Right taken",
                     lambda: calendar.name == "Monday 19 September 1994")
            wait_for("each key heard going down and up", lambda: len(heard) >= 6)
            # xdotool lets go of the modifier first or last, as it likes.
            self.assertEqual([key for down, key in heard if down], ["Right", "Control_L", "Left"])
            self.assertEqual(sorted(key for down, key in heard if not down), ["Control_L", "Left", "Right"])
        finally:
            pyatspi.Registry.deregisterKeystrokeListener(
                listener, mask=pyatspi.allModifiers(), kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT))
            process.terminate()
            process.wait(timeout=20)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
