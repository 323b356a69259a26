"""The plain-ncurses programs show what the demo shows.

The terminal benchmarks compare the demo's bytes and CPU per key press with
those of bench/ncurses_idiomatic.cpp and bench/ncurses_reference.cpp, which
only means something while all of them draw the same picture. This test runs
the demo and one of them side by side in tmux at the sizes the benchmarks use,
presses the same keys in both, and compares the screens cell by cell, styles
included (capture-pane -e, as what each cell shows). It measures nothing.
"""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from screen_cells import visible_screen  # noqa: E402
from tmux_harness import TmuxSession, tmux_available, wait_until  # noqa: E402

DEMO = os.environ.get("DEMO")
REFERENCE = os.environ.get("REFERENCE")
IDIOMATIC = os.environ.get("IDIOMATIC")


class PictureCases:
    """The cases, for the program in `program`."""

    program = None

    def compare(self, width, height, keys):
        env = {"LC_ALL": "C.UTF-8"}
        with TmuxSession([DEMO], width=width, height=height, term="xterm-256color",
                         env=env) as demo, \
                TmuxSession([self.program], width=width, height=height, term="xterm-256color",
                            env=env) as ref:
            for s in (demo, ref):
                s.wait_for(r"^│> ")
            self.assertSame(demo, ref, "first picture at %dx%d" % (width, height))
            for n, key in enumerate(keys, 1):
                before = (demo.capture(True), ref.capture(True))
                demo.send_keys(key)
                ref.send_keys(key)
                # Every press appends trace lines, and the keys are chosen so
                # that no press leaves the picture as it was.
                for s, old in zip((demo, ref), before):
                    self.assertTrue(wait_until(lambda: s.capture(True) != old),
                                    "%s did not redraw after press %d" % (s.argv[0], n))
                self.assertSame(demo, ref, "after %d presses at %dx%d" % (n, width, height))

    def assertSame(self, demo, ref, what):
        # What the cells show: a blank's bold or dim, say, is no difference.
        same = wait_until(lambda: visible_screen(demo.capture(True)) ==
                          visible_screen(ref.capture(True)))
        if not same:
            d, r = visible_screen(demo.capture(True)), visible_screen(ref.capture(True))
            rows = [i for i in range(max(len(d), len(r)))
                    if (d[i] if i < len(d) else None) != (r[i] if i < len(r) else None)]
            self.fail("%s: the screens differ in rows %s\ndemo: %r\nref:  %r" % (
                what, rows, d[rows[0]] if rows[0] < len(d) else "",
                r[rows[0]] if rows[0] < len(r) else ""))

    def test_80x24(self):
        self.compare(80, 24, ["Down", "Up", "Down", "Down", "Up", "Down"])

    def test_200x60(self):
        # Down at the last item moves nothing but still writes its trace.
        self.compare(200, 60, ["Down"] * 9 + ["Up", "Down", "Down", "Up"])

    def test_300x100(self):
        self.compare(300, 100, ["Down", "Up", "Down", "Down"])


@unittest.skipUnless(DEMO and REFERENCE and tmux_available(), "needs DEMO, REFERENCE and tmux")
class ReferencePictureTest(PictureCases, unittest.TestCase):
    """The reference that hands ncurses every cell of every frame."""

    program = REFERENCE


@unittest.skipUnless(DEMO and IDIOMATIC and tmux_available(), "needs DEMO, IDIOMATIC and tmux")
class IdiomaticPictureTest(PictureCases, unittest.TestCase):
    """The reference written with a window per part, touching what changes."""

    program = IDIOMATIC


if __name__ == "__main__":
    unittest.main()
