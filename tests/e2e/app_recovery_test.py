"""End-to-end test of App's recovery in tmux: a task posted from another
thread throws; Run gives the terminal back before the exception reaches main,
which reports it on the main screen. THROWING_APP is tests/probe/throwing_app.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from tmux_harness import TmuxSession, tmux_available  # noqa: E402

THROWING_APP = os.environ.get("THROWING_APP")
BANNER = "main screen before the application"


@unittest.skipUnless(THROWING_APP and tmux_available(), "needs THROWING_APP and tmux")
class AppRecoveryTest(unittest.TestCase):

    def test_a_throwing_task_gives_the_terminal_back_first(self):
        s = TmuxSession([THROWING_APP], term="xterm-256color", banner=[BANNER])
        self.addCleanup(s.close)
        s.start()
        s.wait_for(r"^│ready ")
        s.send_text("throw")
        s.wait_for(r"^│> throw")
        s.send_keys("Enter")
        self.assertEqual(s.wait_exit(), 3)
        self.assertEqual(s.stty_before, s.stty_after, "terminal modes not restored")
        self.assertEqual(s.display("#{alternate_on}"), "0")
        self.assertEqual(s.display("#{cursor_flag}"), "1")
        # Printed after Run returned, onto the main screen below the banner.
        self.assertRegex(s.capture(), r"(?s)%s.*caught after Run: thrown from a posted task" % BANNER)


if __name__ == "__main__":
    unittest.main()
