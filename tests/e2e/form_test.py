"""End-to-end test of the settings form (example/form.cpp) in tmux: its first
screen, filling every field by keys, the confirmation dialog with Back, Yes
and Cancel, the values it prints once the terminal is given back, and the
ASCII forms of the marks in an ASCII locale. FORM is the path of the built
program.
"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from tmux_harness import TmuxSession, assert_ended_cleanly, tmux_available  # noqa: E402

FORM = os.environ.get("FORM")
BANNER = "main screen before the form"
HINT = "Tab: next  Shift-Tab: back  Space/Enter: choose  Ctrl-C: quit"


@unittest.skipUnless(FORM and tmux_available(), "needs the form (FORM=...) and tmux")
class FormTest(unittest.TestCase):

    def start(self, env=None):
        s = TmuxSession([FORM], term="xterm-256color", banner=[BANNER], env=env)
        self.addCleanup(s.close)
        s.start()
        s.wait_for("^" + re.escape(HINT))
        return s

    def printed(self, s):
        """The lines the form printed after the banner, once it has ended."""
        lines = [line for line in s.lines() if line]
        return lines[lines.index(BANNER) + 1:]

    def test_first_screen(self):
        s = self.start()
        lines = s.lines()
        self.assertEqual(lines[0], "Settings")
        self.assertEqual(lines[2], "Name      Your name")
        self.assertEqual(lines[3], "Password  At least 6 characters")
        self.assertEqual(lines[4:7], ["Theme     ( ) Light", "          ( ) Dark",
                                      "          (•) System"])
        self.assertEqual(lines[7], "Size      Medium     ▾")
        self.assertEqual(lines[8], "Volume    " + "─" * 8 + "█" + "─" * 12 + " 40")
        self.assertEqual(lines[9], "Notes     Anything else")
        self.assertEqual(lines[22], "[  OK  ] [  Cancel  ]")
        s.send_keys("C-c")
        assert_ended_cleanly(self, s, BANNER)
        self.assertEqual(self.printed(s)[0], "result: cancelled")

    def test_filled_in_and_saved(self):
        s = self.start()
        s.send_text("Ada")
        s.send_keys("Tab")
        s.send_text("s3cret")
        s.wait_for(r"^Password  ••••••")
        s.send_keys("Tab", "Up", "Space")           # theme: Dark
        s.wait_for(r"^          \(•\) Dark$")
        s.send_keys("Tab", "Enter")                  # the size's list opens below it
        s.wait_for(r"^          │Huge")
        # On top of the rows below, which show round it.
        self.assertEqual(s.lines()[8:14], [
            "Volume    ┌──────────┐" + "─" * 9 + " 40",
            "Notes     │Small     │e",
            "          │Medium    │",
            "          │Large     │",
            "          │Huge      │",
            "          └──────────┘"])
        s.send_keys("Down", "Down", "Enter")         # Huge
        s.wait_for(r"^Size      Huge")
        s.wait_gone(r"│Small")
        s.send_keys("Tab", "Right", "Right", "PageUp")  # volume: 40 + 2 + 10 steps of 5
        s.wait_for(r" 100$")
        s.send_keys("Left")
        s.wait_for(r" 95$")
        s.send_keys("Tab")
        s.send_text("first")
        s.send_keys("Enter")
        s.send_text("second")
        s.wait_for(r"^          second")
        s.send_keys("Tab", "Enter")                  # OK
        s.wait_for(re.escape("Save these settings?"))
        s.send_keys("Tab", "Enter")                  # Back: the form again
        s.wait_gone(re.escape("Save these settings?"))
        s.send_keys("Enter")                         # OK still has the focus
        s.wait_for(re.escape("[ Yes ] [ Back ]"))
        s.send_keys("Enter")                         # Yes
        assert_ended_cleanly(self, s, BANNER)
        self.assertEqual(self.printed(s)[:8], [
            "result: saved", "name: Ada", "password: s3cret", "theme: Dark", "size: Huge",
            "volume: 95", "notes: first", "notes: second"])

    def test_ascii_forms_of_the_marks_in_an_ascii_locale(self):
        s = self.start(env={"LANG": "C", "LC_ALL": "C"})
        s.send_keys("Tab")
        s.send_text("pw")
        s.wait_for(r"^Password  \*\*")
        lines = s.lines()
        self.assertEqual(lines[6], "          (*) System")
        self.assertEqual(lines[7], "Size      Medium     v")
        # The bar is box drawing, which goes through the line-drawing set: tmux
        # shows that set's 'q' (a horizontal line) as the letter.
        self.assertEqual(lines[8], "Volume    " + "q" * 8 + "#" + "q" * 12 + " 40")
        s.send_keys("C-c")
        assert_ended_cleanly(self, s, BANNER)
        self.assertIn("password: pw", self.printed(s))

    def test_cancel_asks_first(self):
        s = self.start()
        s.send_keys(*["Tab"] * 7)  # from the name to Cancel
        s.send_keys("Enter")
        s.wait_for(re.escape("Throw the form away?"))
        s.send_keys("Enter")  # Yes
        assert_ended_cleanly(self, s, BANNER)
        self.assertEqual(self.printed(s)[:2], ["result: cancelled", "name:"])


if __name__ == "__main__":
    unittest.main()
