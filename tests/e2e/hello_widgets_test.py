"""End-to-end test of the README's example program (example/hello_widgets.cpp)
in tmux: its first screen, Tab onto its buttons, a resize, Ctrl-C, and
an unknown TERM. HELLO is the path of the built program.
"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from tmux_harness import TmuxSession, assert_ended_cleanly, tmux_available  # noqa: E402

HELLO = os.environ.get("HELLO")
BANNER = "main screen before the example"
STARTUP = ["LL: Setting Active: fruit", "LL: Not Active", "LL: Setting Active: ok"]


def box_row(text, width=80):
    return "│" + text.ljust(width - 2) + "│"


@unittest.skipUnless(HELLO and tmux_available(), "needs the example (HELLO=...) and tmux")
class HelloWidgetsTest(unittest.TestCase):

    def start(self, **kw):
        s = TmuxSession([HELLO], term=kw.pop("term", "xterm-256color"), banner=[BANNER], **kw)
        self.addCleanup(s.close)
        s.start()
        return s

    def log_rows(self, s):
        """The console's log rows at 80x24: the column gives each child 8
        rows, so the console's box starts on row 16, its six log rows are 17
        to 22 and its prompt is on row 23 (its bottom border falls below)."""
        return s.lines()[17:23]

    def assertLogEndsWith(self, s, texts):
        s.wait_for("^" + re.escape(box_row(texts[-1])) + "$")
        rows = self.log_rows(s)
        self.assertEqual(rows[-len(texts):], [box_row(t) for t in texts])

    def assertEndedCleanly(self, s):
        assert_ended_cleanly(self, s, BANNER)

    def test_first_screen(self):
        s = self.start()
        s.wait_for(r"^│LL: Setting Active: ok")
        lines = s.lines()
        self.assertEqual(lines[0:4], ["", " Apples", " Pears", " Plums"])
        self.assertEqual(lines[8], ("╭" + "─" * 38 + "╮") * 2)
        # Centred in 38 columns; an odd space goes to the left.
        self.assertEqual(lines[9], "│" + " " * 18 + "Ok" + " " * 18 + "││" + " " * 16 + "Cancel"
                         + " " * 16 + "│")
        self.assertEqual(lines[10], ("╰" + "─" * 38 + "╯") * 2)
        self.assertEqual(lines[16], "┌" + "─" * 78 + "┐")
        self.assertEqual(self.log_rows(s), [box_row("")] * 3 + [box_row(t) for t in STARTUP])
        self.assertEqual(lines[23], box_row(">"))
        # The list has the focus: its cursor row is reversed, the buttons are not bold.
        styled = s.capture(escapes=True).split("\n")
        self.assertIn("7mApples", styled[1])
        self.assertNotIn("1mOk", styled[9])
        s.send_keys("C-c")
        self.assertEndedCleanly(s)

    def test_tab_moves_the_focus_to_the_buttons(self):
        s = self.start()
        s.wait_for(r"^│LL: Setting Active: ok")
        s.send_keys("Tab")
        self.assertLogEndsWith(s, ["LL: Handling Event: Tab", "LL: Pushing to Widget: fruit",
                                   "LL: Setting Active: buttons", "LL: Setting Active: ok"])
        self.assertRegex(s.capture(escapes=True).split("\n")[9], r"\x1b\[(?:\d+;)*1m[^\x1b]*Ok",
                         "focused button not bold")
        s.send_keys("Tab")
        self.assertLogEndsWith(s, ["LL: Handling Event: Tab", "LL: Pushing to Widget: ok",
                                   "LL: Setting Active: cancel"])
        self.assertRegex(s.capture(escapes=True).split("\n")[9], r"\x1b\[(?:\d+;)*1m[^\x1b]*Cancel")
        s.send_keys("C-c")
        self.assertEndedCleanly(s)

    def test_resize(self):
        s = self.start()
        s.wait_for(r"^│LL: Setting Active: ok")
        s.resize(60, 30)
        s.wait_for(r"^╭" + "─" * 28 + "╮╭")
        lines = s.lines()
        # Shares of 30 rows: 10 each; the console's prompt is on its box's
        # last inside row, 29, and its bottom border falls below the grid.
        self.assertEqual(lines[10], ("╭" + "─" * 28 + "╮") * 2)
        self.assertEqual(lines[20], "┌" + "─" * 58 + "┐")
        self.assertEqual(lines[29], box_row(">", 60))
        s.send_keys("C-c")
        self.assertEndedCleanly(s)

    def test_unknown_term(self):
        s = self.start(term="no-such-terminal")
        self.assertEqual(s.wait_exit(), 1)
        lines = [line for line in s.lines() if line.strip()]
        self.assertEqual(len(lines), 2, "expected the banner and one error line: %r" % lines)
        self.assertIn("no-such-terminal", lines[1])


if __name__ == "__main__":
    unittest.main()
