"""End-to-end test of the gallery's mouse in tmux: the terminal's SGR reports
sent to the pane as raw bytes click a list row, turn the wheel over the list,
press the About button that opens the dialog and the dialog's Ok button.
GALLERY is the path of the built program.
"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from tmux_harness import TmuxSession, tmux_available  # noqa: E402

GALLERY = os.environ.get("GALLERY")
HINT = "Tab: next  Ctrl-PgDn: page  Esc: menu  Mouse: on  Ctrl-C: quit"


def report(button, x, y, release=False):
    """The SGR report of `button` at the cell (x, y), both from 0."""
    return b"\x1b[<%d;%d;%d%c" % (button, x + 1, y + 1, ord("m" if release else "M"))


def click(x, y):
    return report(0, x, y) + report(0, x, y, release=True)


@unittest.skipUnless(GALLERY and tmux_available(), "needs the gallery (GALLERY=...) and tmux")
class GalleryMouseTest(unittest.TestCase):

    def start(self):
        s = TmuxSession([GALLERY], term="xterm-256color")
        self.addCleanup(s.close)
        s.start()
        s.wait_for("^" + re.escape(HINT))
        return s

    def test_click_a_row_then_the_wheel(self):
        s = self.start()
        s.send_bytes(click(5, 7))  # the list's fifth row
        s.wait_for(r"Selected: Item 5$")
        s.send_bytes(report(65, 5, 7))  # one step of the wheel down: the view moves 3 rows
        s.wait_for(r"^│Item 4 ")
        self.assertIn("Selected: Item 5", s.lines()[2])  # the cursor stays in view
        s.send_keys("C-c")

    def test_about_button_opens_the_dialog_and_its_ok_closes_it(self):
        s = self.start()
        row, line = next((i, l) for i, l in enumerate(s.lines()) if "[ About ]" in l)
        s.send_bytes(click(line.index("[ About ]") + 2, row))
        s.wait_for(r"A gallery of the widgets\.")
        row, line = next((i, l) for i, l in enumerate(s.lines()) if "[ Ok ]" in l)
        s.send_bytes(click(line.index("[ Ok ]") + 2, row))
        s.wait_gone(r"A gallery of the widgets\.")
        s.send_keys("C-c")


if __name__ == "__main__":
    unittest.main()
