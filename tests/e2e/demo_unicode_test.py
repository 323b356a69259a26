"""End-to-end test of text beyond ASCII in the demo, in tmux.

With a button focused, 日 and é are typed. Each reaches the console's log as
a trace line; tmux must show 日 in two columns (the width tmux itself gives
it) and é in one, and the box's right border must stay in its column on
every row, so that the library's idea of a character's width is the
terminal's.

DEMO is the demo's path.
"""

import os
import sys
import unicodedata
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import TmuxSession, tmux_available  # noqa: E402

DEMO = os.environ.get("DEMO")
WIDTH, HEIGHT = 80, 24


def columns(text):
    """The columns `text` takes as tmux counts them: East Asian wide and full
    width characters two, combining marks none, the rest one."""
    total = 0
    for ch in text:
        if unicodedata.combining(ch):
            continue
        total += 2 if unicodedata.east_asian_width(ch) in ("W", "F") else 1
    return total


@unittest.skipUnless(DEMO and tmux_available(), "needs the demo (DEMO=...) and tmux")
class WideTextTest(unittest.TestCase):
    def test_typed_wide_and_accented_characters_keep_the_box_aligned(self):
        with TmuxSession([DEMO], width=WIDTH, height=HEIGHT, term="xterm-256color",
                         env={"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}) as s:
            s.wait_for(r"LL: Setting Active: btn-cancel")
            s.send_text("日")
            s.wait_for(r"LL: Handling Event: Rune\[日\]")
            s.send_text("é")
            s.wait_for(r"LL: Handling Event: Rune\[é\]")
            rows = s.lines()
            wide = [r for r in rows if "Rune[日]" in r]
            self.assertEqual(len(wide), 1, "\n".join(rows))
            self.assertEqual(wide[0].rstrip(), "│LL: Handling Event: Rune[日]" + " " * 50 + "│")
            # The log box: from its top border down to the prompt (which runs
            # over the border), every row ends with the right border in the
            # last column.
            top = next(i for i, r in enumerate(rows) if r.startswith("┌"))
            for r in rows[top:]:
                if not r or r.startswith("│>"):
                    continue
                self.assertEqual(columns(r), WIDTH, "row %r" % r)
                self.assertIn(r[-1], "┐│┘", "row %r" % r)
            # 日 takes the two columns after '['; the ']' follows in the third.
            self.assertEqual(columns(wide[0][: wide[0].index("]")]), 28)


if __name__ == "__main__":
    unittest.main()
