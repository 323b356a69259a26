"""End-to-end test of the cursor that follows the focus, on the gallery
(example/gallery.cpp, which turns it on) in tmux: the terminal's own cursor
is shown on the list's cursor row, the text field's cursor, a check box's
label and the dialog's button as the focus moves. GALLERY is the path of the
built program.
"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from tmux_harness import TmuxSession, tmux_available, wait_until  # noqa: E402

GALLERY = os.environ.get("GALLERY")
HINT = "Tab: next  Ctrl-PgDn: page  Esc: menu  Mouse: on  Ctrl-C: quit"


@unittest.skipUnless(GALLERY and tmux_available(), "needs the gallery (GALLERY=...) and tmux")
class GalleryCursorTest(unittest.TestCase):

    def start(self):
        s = TmuxSession([GALLERY], term="xterm-256color")
        self.addCleanup(s.close)
        s.start()
        s.wait_for("^" + re.escape(HINT))
        return s

    def assertCursorAt(self, s, x, y):
        """The terminal's cursor is shown at column x, row y (it may take a
        frame to get there)."""
        want = "%d,%d,1" % (x, y)
        place = lambda: s.display("#{cursor_x},#{cursor_y},#{cursor_flag}")
        wait_until(lambda: place() == want)
        self.assertEqual(place(), want)

    def test_the_cursor_follows_the_focus(self):
        s = self.start()
        self.assertCursorAt(s, 1, 3)  # the list's cursor row
        s.send_keys("Down")
        self.assertCursorAt(s, 1, 4)
        s.send_keys("Tab")
        s.send_text("Ada")
        s.wait_for("^Ada")
        self.assertCursorAt(s, 3, 20)  # after the field's text
        s.send_keys("Tab")
        self.assertCursorAt(s, 4, 21)  # the check box's label
        s.send_keys("BTab", "Enter")
        s.wait_for("Hello, Ada!")
        self.assertCursorAt(s, 34, 12)  # the dialog's first button
        s.send_keys("C-c")
        s.wait_exit()


if __name__ == "__main__":
    unittest.main()
