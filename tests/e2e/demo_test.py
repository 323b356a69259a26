"""End-to-end tests of the demo in a real terminal (tmux).

Each test starts the demo in a tmux pane, types keys, and compares whole rows
of what tmux shows, and the attributes of the cells that matter, with what a
person would see. A small model of the console's log (TraceModel) follows the
trace lines the layouts write, so that the log rows can be compared whole.
"""

import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from screen_cells import attrs_at, screen_cells, span_has, span_lacks  # noqa: E402
from tmux_harness import TmuxSession, tmux_available  # noqa: E402

DEMO = os.environ.get("DEMO")
BANNER = "main screen before the demo"

STARTUP = ["LL: Setting Active: test-list", "LL: Not Active", "LL: Setting Active: btn-cancel"]


def routed(key, focused):
    """The trace of a key that the root passes to "test" and "test" to its
    focused child."""
    return ["Looking for widget to pass too...", "Passing through to widget: test",
            "LL: Handling Event: %s" % key, "LL: Pushing to Widget: %s" % focused]


def box_row(text, width):
    return "│" + text.ljust(width - 2)[: width - 2] + "│"


def top_border(width):
    return "┌" + "─" * (width - 2) + "┐"


class TraceModel:
    """The console's log as the demo should show it: lines, scroll position,
    and the rows of the log area for a console of the screen's width."""

    def __init__(self):
        self.lines = list(STARTUP)
        self.position = 0

    def add(self, lines):
        self.lines += lines

    def page_up(self, h=20):
        if self.position < len(self.lines) - h - 2:
            self.position = min(self.position + h - 2, len(self.lines))

    def page_down(self, h=20):
        if self.position > 0:
            self.position = max(self.position - (h - 2), 0)

    def log_rows(self, width, rows=18):
        visible = self.lines[: len(self.lines) - self.position]
        shown = visible[-rows:] if rows else []
        return [box_row("", width)] * (rows - len(shown)) + [box_row(l, width) for l in shown]


def expected_screen(width, height, model, prompt="> ", list_rows=None):
    """The whole screen with the menu bar closed and the list visible."""
    rows = [""] * height
    rows[0] = "Widget Example"
    items = [" Item %d" % i for i in range(10)]
    top = height - 20
    for i, item in enumerate(items):
        if 2 + i < top:
            rows[2 + i] = item
    if list_rows is not None:
        for y, text in list_rows.items():
            rows[y] = text
    # The button row takes the second third of the rows below the bar; its
    # three-row buttons show where the console does not cover them.
    share = (height - 1) // 3
    if share >= 3 and 1 + share + 2 < top:
        rows[1 + share: 1 + share + 3] = buttons_rows(width)
    rows[top] = top_border(width)
    rows[top + 1: height - 1] = model.log_rows(width)
    rows[height - 1] = box_row(prompt, width)
    return rows


def buttons_rows(width):
    """The button row at 100x40: two three-row buttons side by side."""
    half = width // 2
    inner = half - 2
    top = ("╭" + "─" * inner + "╮") * 2
    mid = "│" + _center("Cancel", inner) + "│" + "│" + _center("Ok", inner) + "│"
    bottom = ("╰" + "─" * inner + "╯") * 2
    return top, mid, bottom


def _center(text, width):
    """The library's centring: the extra space goes in front."""
    missing = width - len(text)
    front = (missing + 1) // 2
    return " " * front + text + " " * (missing - front)


@unittest.skipUnless(DEMO and tmux_available(), "needs the demo (DEMO=...) and tmux")
class DemoTest(unittest.TestCase):
    width, height = 80, 24
    term = "xterm-256color"

    def start(self, width=None, height=None, term=None, env=None):
        s = TmuxSession([DEMO], width=width or self.width, height=height or self.height,
                        term=term or self.term, env=env, banner=[BANNER])
        s.start()
        self.addCleanup(s.close)
        return s

    def started(self):
        s = self.start()
        s.wait_for(r"LL: Setting Active: btn-cancel")
        return s

    def assertRows(self, s, expected, rows=None):
        """Waits until the screen shows the expected rows, then compares them."""
        rows = rows if rows is not None else range(len(expected))
        want = [expected[i] for i in rows]

        def shown():
            lines = s.lines()
            return [lines[i] if i < len(lines) else "" for i in rows]

        from tmux_harness import wait_until
        wait_until(lambda: shown() == want, timeout=3)
        self.assertEqual(shown(), want)

    def assertEndedCleanly(self, s, status=0):
        self.assertEqual(s.wait_exit(), status)
        self.assertEqual(s.stty_before, s.stty_after, "terminal modes differ after the demo")
        self.assertEqual(s.display("#{alternate_on}"), "0", "still on the alternate screen")
        self.assertEqual(s.display("#{cursor_flag}"), "1", "cursor left hidden")
        self.assertIn(BANNER, s.capture(), "main screen not given back")

    def cells(self, s):
        return screen_cells(s.capture(escapes=True))

    def press(self, s, model, key, name, focused):
        """Presses a key that reaches the focused child of "test", and waits for
        its trace lines to show."""
        model.add(routed(name, focused))
        s.send_keys(key)
        self.assertRows(s, expected_screen(self.width, self.height, model),
                        range(self.height - 19, self.height - 1))

    # The first screen.

    def test_first_screen(self):
        s = self.started()
        model = TraceModel()
        self.assertRows(s, expected_screen(self.width, self.height, model))
        cells = self.cells(s)
        self.assertTrue(span_has(cells, 2, 1, 6, "reverse"), "list cursor row not reversed")
        self.assertTrue(span_lacks(cells, 3, 1, 6, "reverse"))
        self.assertTrue(span_lacks(cells, 2, 1, 6, "dim"), "focused list drawn dim")
        self.assertTrue(span_has(cells, 4, 0, self.width - 1, "dim"), "unfocused console not dim")
        self.assertTrue(span_lacks(cells, 0, 0, 13, "reverse"), "closed menu bar reversed")
        s.send_keys("C-c")
        self.assertEndedCleanly(s)

    def test_down_and_up_in_the_list(self):
        s = self.started()
        model = TraceModel()
        self.press(s, model, "Down", "Down", "test-list")
        cells = self.cells(s)
        self.assertTrue(span_has(cells, 3, 1, 6, "reverse"), "Down did not move the cursor")
        self.assertTrue(span_lacks(cells, 2, 1, 6, "reverse"))
        self.press(s, model, "Up", "Up", "test-list")
        cells = self.cells(s)
        self.assertTrue(span_has(cells, 2, 1, 6, "reverse"), "Up did not move the cursor back")
        # Up on the first item changes nothing but the trace.
        self.press(s, model, "Up", "Up", "test-list")
        self.assertTrue(span_has(self.cells(s), 2, 1, 6, "reverse"))
        self.assertRows(s, expected_screen(self.width, self.height, model))

    def tab_steps(self):
        """The trace of each Tab from the list round to the list again."""
        return [
            routed("Tab", "test-list") + ["LL: Setting Active: btn-ll",
                                          "LL: Setting Active: btn-cancel"],
            routed("Tab", "btn-ll") + ["LL: Handling Event: Tab",
                                       "LL: Pushing to Widget: btn-cancel",
                                       "LL: Setting Active: btn-ok"],
            routed("Tab", "btn-ll") + ["LL: Handling Event: Tab", "LL: Pushing to Widget: btn-ok",
                                       "LL: Setting Active: btn-cancel", "LL: Not Active",
                                       "LL: Setting Active: btn-cancel",
                                       "LL: Setting Active: log"],
            routed("Tab", "log") + ["LL: Setting Active: test-list", "LL: Not Active",
                                    "LL: Setting Active: btn-cancel"],
        ]

    def test_tab_round_trip(self):
        s = self.started()
        model = TraceModel()
        for step in self.tab_steps():
            model.add(step)
            s.send_keys("Tab")
            self.assertRows(s, expected_screen(self.width, self.height, model))
        cells = self.cells(s)
        self.assertTrue(span_has(cells, 2, 1, 6, "reverse"), "focus did not come back to the list")
        self.assertTrue(span_lacks(cells, 2, 1, 6, "dim"))

    def test_console_typing_editing_and_enter(self):
        s = self.started()
        model = TraceModel()
        for step in self.tab_steps()[:3]:
            model.add(step)
            s.send_keys("Tab")
        w, h = self.width, self.height
        for ch in "abc":
            model.add(routed("Rune[%s]" % ch, "log"))
            s.send_keys(ch)
        self.assertRows(s, expected_screen(w, h, model, prompt="> abc"))
        cells = self.cells(s)
        self.assertIn("reverse", attrs_at(cells, 6, h - 1), "no cursor cell after the text")
        self.assertTrue(span_lacks(cells, h - 20, 0, w - 1, "dim"), "focused console drawn dim")
        # Left, then Backspace deletes the character before the cursor.
        model.add(routed("Left", "log"))
        s.send_keys("Left")
        model.add(routed("Backspace2", "log"))
        s.send_keys("BSpace")
        self.assertRows(s, expected_screen(w, h, model, prompt="> ac"))
        self.assertIn("reverse", attrs_at(self.cells(s), 4, h - 1), "cursor not on the 'c'")
        # No command is registered: Enter leaves the line as it is.
        model.add(routed("Enter", "log"))
        s.send_keys("Enter")
        self.assertRows(s, expected_screen(w, h, model, prompt="> ac"))
        # Ctrl-U deletes what stands before the cursor.
        model.add(routed("Ctrl+U", "log"))
        s.send_keys("C-u")
        self.assertRows(s, expected_screen(w, h, model, prompt="> c"))

    def test_paging_a_full_log(self):
        s = self.started()
        model = TraceModel()
        for step in self.tab_steps()[:3]:
            model.add(step)
            s.send_keys("Tab")
        for ch in "hello":
            model.add(routed("Rune[%s]" % ch, "log"))
            s.send_keys(ch)
        w, h = self.width, self.height
        self.assertRows(s, expected_screen(w, h, model, prompt="> hello"))
        model.add(routed("PgUp", "log"))
        model.page_up()
        s.send_keys("PPage")
        self.assertEqual(model.position, 18)
        self.assertRows(s, expected_screen(w, h, model, prompt="> hello"))
        model.add(routed("PgDn", "log"))
        model.page_down()
        s.send_keys("NPage")
        self.assertEqual(model.position, 0)
        self.assertRows(s, expected_screen(w, h, model, prompt="> hello"))

    def test_menu_bar_opens_and_closes_with_esc(self):
        s = self.started()
        model = TraceModel()
        s.send_keys("Escape")
        expected = expected_screen(self.width, self.height, model)
        expected[0] = "Widget Example   ╭File──╮"
        expected[1] = "                 │ Exit │"
        expected[2] = " Item 0          ╰──────╯"
        self.assertRows(s, expected)
        cells = self.cells(s)
        self.assertTrue(span_has(cells, 0, 0, 13, "reverse"), "open menu bar label not reversed")
        self.assertTrue(span_has(cells, 1, 19, 22, "reverse"), "Exit not highlighted")
        # Keys go to the menu bar now: Down does not reach the list.
        s.send_keys("Down")
        s.send_keys("Escape")
        self.assertRows(s, expected_screen(self.width, self.height, model))
        cells = self.cells(s)
        self.assertTrue(span_lacks(cells, 0, 0, 13, "reverse"), "closed menu bar still reversed")
        self.assertTrue(span_has(cells, 2, 1, 6, "reverse"), "the list's cursor moved")

    def test_esc_then_enter_exits(self):
        s = self.started()
        s.send_keys("Escape")
        s.wait_for(r"Exit")
        s.send_keys("Enter")
        self.assertEndedCleanly(s, 0)

    def test_ctrl_c_exits(self):
        s = self.started()
        s.send_keys("C-c")
        self.assertEndedCleanly(s, 0)

    def test_resize(self):
        s = self.started()
        model = TraceModel()
        s.resize(100, 40)
        self.width, self.height = 100, 40
        self.assertRows(s, expected_screen(100, 40, model))
        s.resize(80, 24)
        self.width, self.height = 80, 24
        self.assertRows(s, expected_screen(80, 24, model))
        s.send_keys("C-c")
        self.assertEndedCleanly(s)

    def test_unknown_term(self):
        s = self.start(term="no-such-terminal")
        self.assertEqual(s.wait_exit(), 1)
        lines = [l for l in s.lines() if l.strip()]
        self.assertEqual(lines[0], BANNER)
        self.assertEqual(len(lines), 2, "expected one error line: %r" % lines)
        self.assertIn("no-such-terminal", lines[1])
        self.assertEqual(s.stty_before, s.stty_after)
        self.assertEqual(s.display("#{alternate_on}"), "0")


class DemoTest100x40(DemoTest):
    """The same, on a larger screen where the buttons show."""
    width, height = 100, 40

    def test_first_screen(self):
        s = self.started()
        self.assertRows(s, expected_screen(100, 40, TraceModel()))
        cells = self.cells(s)
        self.assertTrue(span_lacks(cells, 15, 0, 99, "bold"), "a button is bold without focus")
        self.assertTrue(span_has(cells, 20, 0, 99, "dim"), "unfocused console not dim")
        s.send_keys("C-c")
        self.assertEndedCleanly(s)

    def test_tab_round_trip(self):
        s = self.started()
        model = TraceModel()
        steps = self.tab_steps()
        # After each Tab: which button is bold, whether the list and console are dim.
        focus = [("cancel", True, True), ("ok", True, True), (None, True, False),
                 (None, False, True)]
        for step, (button, list_dim, console_dim) in zip(steps, focus):
            model.add(step)
            s.send_keys("Tab")
            self.assertRows(s, expected_screen(100, 40, model))
            cells = self.cells(s)
            self.assertEqual(span_has(cells, 15, 0, 49, "bold"), button == "cancel")
            self.assertEqual(span_has(cells, 15, 50, 99, "bold"), button == "ok")
            self.assertEqual(span_has(cells, 2, 1, 6, "dim"), list_dim)
            self.assertEqual(span_has(cells, 20, 0, 99, "dim"), console_dim)

    def test_resize(self):
        s = self.started()
        s.resize(80, 24)
        self.width, self.height = 80, 24
        self.assertRows(s, expected_screen(80, 24, TraceModel()))
        s.send_keys("C-c")
        self.assertEndedCleanly(s)


THROWING_DEMO = os.environ.get("THROWING_DEMO")


@unittest.skipUnless(THROWING_DEMO and tmux_available(), "needs THROWING_DEMO and tmux")
class RecoveryTest(unittest.TestCase):
    """A failure escaping the loop: the terminal is given back first, then the
    failure takes its course and is reported on the main screen."""

    def test_exception_from_a_key_handler(self):
        s = TmuxSession([THROWING_DEMO], width=80, height=24, term="xterm-256color",
                        banner=[BANNER])
        s.start()
        self.addCleanup(s.close)
        s.wait_for(r"LL: Setting Active: btn-cancel")
        s.send_keys("Tab", "Tab", "Tab")
        s.wait_for(r"LL: Setting Active: log")
        s.send_text("throw")
        s.wait_for(r"> throw")
        s.send_keys("Enter")
        self.assertEqual(s.wait_exit(), 128 + 6, "expected the abort of an unhandled exception")
        self.assertEqual(s.stty_before, s.stty_after)
        self.assertEqual(s.display("#{alternate_on}"), "0")
        self.assertEqual(s.display("#{cursor_flag}"), "1")
        screen = s.capture()
        # The report is on the main screen, below what was there before: it was
        # written after the terminal had been given back.
        self.assertIn(BANNER, screen)
        self.assertRegex(screen, r"(?s)%s.*thrown from a console command" % BANNER)


class DemoStartupTest(unittest.TestCase):
    """Outside a terminal the demo cannot start: one line, status 1."""

    @unittest.skipUnless(DEMO, "needs the demo")
    def test_unknown_term_without_a_terminal(self):
        env = dict(os.environ, TERM="no-such-terminal")
        r = subprocess.run([DEMO], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, start_new_session=True, timeout=10)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout.count(b"\n"), 1, r.stdout)
        self.assertTrue(r.stdout.endswith(b"\n"))


if __name__ == "__main__":
    unittest.main()
