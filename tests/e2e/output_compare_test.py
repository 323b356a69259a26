"""The library's own output writer against ncurses' (WIDGETS_OUTPUT=ncurses):
the demo's and the gallery's screens, with their attributes and colours as
tmux holds them (capture-pane -e, compared as what each cell shows: a
blank's bold is no difference), are the same on both, under every TERM the
tests know, the ASCII fallback (vt100) included; and the screens after a few
keys (which change part of a frame) too.

DEMO and GALLERY are the programs' paths.
"""

import os
import re
import time
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screen_cells import visible_screen  # noqa: E402
from tmux_harness import TmuxSession, tmux_available  # noqa: E402

DEMO = os.environ.get("DEMO")
GALLERY = os.environ.get("GALLERY")
TERMS = ("xterm-256color", "xterm", "screen-256color", "tmux-256color", "linux", "vt100")
DEMO_STARTED = r"LL: Setting Active: btn-cancel"
GALLERY_STARTED = "^" + re.escape("Tab: next  Ctrl-PgDn: page  Esc: menu  Mouse: on  Ctrl-C: quit")


class Compare:
    PROGRAM = None
    STARTED = None
    KEYS = ()

    def screens(self, term, output):
        env = {"WIDGETS_OUTPUT": output} if output else {}
        s = TmuxSession([self.PROGRAM], term=term, env=env)
        self.addCleanup(s.close)
        s.start()
        s.wait_for(self.STARTED)
        shots = [self.settled(s)]
        for key in self.KEYS:
            s.send_keys(key)
            shots.append(self.settled(s, shots[-1]))
        s.send_keys("C-c")
        s.wait_exit()
        return shots

    def settled(self, s, before=None):
        """The pane with escapes once it has changed from `before` and held
        still for a moment."""
        last = None
        for _ in range(100):
            shot = s.capture(escapes=True)
            if shot == last and shot != before:
                return shot
            last = shot
            time.sleep(0.1)
        return last

    def test_both_outputs_show_the_same_screens(self):
        for term in TERMS:
            with self.subTest(term=term):
                ours = self.screens(term, None)
                theirs = self.screens(term, "ncurses")
                for i, (a, b) in enumerate(zip(ours, theirs)):
                    self.assertEqual(visible_screen(a), visible_screen(b),
                                     "screen %d under %s" % (i, term))


@unittest.skipUnless(DEMO and tmux_available(), "needs the demo (DEMO=...) and tmux")
class DemoOutputs(Compare, unittest.TestCase):
    PROGRAM = DEMO
    STARTED = DEMO_STARTED
    KEYS = ("Tab", "Tab", "Down")


@unittest.skipUnless(GALLERY and tmux_available(), "needs the gallery (GALLERY=...) and tmux")
class GalleryOutputs(Compare, unittest.TestCase):
    PROGRAM = GALLERY
    STARTED = GALLERY_STARTED
    KEYS = ("Down", "Tab", "C-NPage")


if __name__ == "__main__":
    unittest.main()
