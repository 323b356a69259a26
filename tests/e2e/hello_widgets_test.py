"""End-to-end test of the README's example program (example/hello_widgets.cpp)
in tmux: its first screen, Tab and Enter on its buttons, a resize, Ctrl-C, and
an unknown TERM. HELLO is the path of the built program.
"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from tmux_harness import TmuxSession, tmux_available  # noqa: E402

HELLO = os.environ.get("HELLO")
BANNER = "main screen before the example"
STARTUP = ["LL: Setting Active: fruit", "LL: Not Active", "LL: Setting Active: pick"]


def box_row(text, width=80):
    return "│" + text.ljust(width - 2) + "│"


@unittest.skipUnless(HELLO and tmux_available(), "needs the example (HELLO=...) and tmux")
class HelloWidgetsTest(unittest.TestCase):

    def start(self, **kw):
        s = TmuxSession([HELLO], term=kw.pop("term", "xterm-256color"), banner=[BANNER], **kw)
        self.addCleanup(s.close)
        s.start()
        return s

    def log_rows(self, s, height=24):
        """The console's log rows at the default size: rows 9 to 20, the
        prompt on row 21 and the bottom border on row 22."""
        lines = s.lines()
        return lines[9:height - 3]

    def assertLogEndsWith(self, s, texts):
        s.wait_for("^" + re.escape(box_row(texts[-1])) + "$")
        rows = self.log_rows(s)
        self.assertEqual(rows[-len(texts):], [box_row(t) for t in texts])

    def assertEndedCleanly(self, s):
        self.assertEqual(s.wait_exit(), 0)
        self.assertEqual(s.stty_before, s.stty_after, "terminal modes not restored")
        self.assertEqual(s.display("#{alternate_on}"), "0")
        self.assertIn(BANNER, s.capture())

    def test_first_screen(self):
        s = self.start()
        s.wait_for(r"^│LL: Setting Active: pick")
        lines = s.lines()
        self.assertEqual(lines[0:4], ["", " Apples", " Pears", " Plums"])
        self.assertEqual(lines[4], "╭" + "─" * 38 + "╮" + "╭" + "─" * 38 + "╮")
        # Centred in 38 columns; the odd space of "Clear" goes to the left.
        self.assertEqual(lines[5], "│" + " " * 17 + "Pick" + " " * 17 + "││" + " " * 17 + "Clear" + " " * 16 + "│")
        self.assertEqual(lines[8], "┌" + "─" * 78 + "┐")
        self.assertEqual(self.log_rows(s)[-3:], [box_row(t) for t in STARTUP])
        self.assertEqual(lines[21], box_row(">"))
        self.assertEqual(lines[22], "└" + "─" * 78 + "┘")
        # The list has the focus: its cursor row is reversed, the buttons are not bold.
        styled = s.capture(escapes=True).split("\n")
        self.assertIn("7mApples", styled[1])
        self.assertNotIn("1mPick", styled[5])
        s.send_keys("C-c")
        self.assertEndedCleanly(s)

    def test_pick_then_clear(self):
        s = self.start()
        s.wait_for(r"^│LL: Setting Active: pick")
        s.send_keys("Down", "Tab", "Enter")
        self.assertLogEndsWith(s, ["LL: Handling Event: Enter", "LL: Pushing to Widget: buttons",
                                   "LL: Handling Event: Enter", "LL: Pushing to Widget: pick",
                                   "Picked: Pears"])
        self.assertIn("1mPick", s.capture(escapes=True).split("\n")[5], "focused button not bold")
        s.send_keys("Tab", "Enter")
        s.wait_gone(r"Picked: Pears")
        self.assertEqual(self.log_rows(s), [box_row("")] * 12, "Clear left log lines")
        s.send_keys("C-c")
        self.assertEndedCleanly(s)

    def test_resize(self):
        s = self.start()
        s.wait_for(r"^│LL: Setting Active: pick")
        s.resize(60, 30)
        s.wait_for(r"^╭" + "─" * 28 + "╮╭")
        lines = s.lines()
        # Shares of 30 rows: list 6, buttons 6, console 18 from row 12, its
        # prompt on the last row and its bottom border just below the grid.
        self.assertEqual(lines[6], "╭" + "─" * 28 + "╮" + "╭" + "─" * 28 + "╮")
        self.assertEqual(lines[12], "┌" + "─" * 58 + "┐")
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
