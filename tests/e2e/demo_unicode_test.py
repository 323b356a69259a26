"""End-to-end test of text beyond ASCII in the demo, in tmux.

With a button focused, 日 and é are typed. Each reaches the console's log as
a trace line; tmux must show 日 in two columns (the width tmux itself gives
it) and é in one, and the box's right border must stay in its column on
every row, so that the library's idea of a character's width is the
terminal's.

DEMO is the demo's path.
"""

import os
import subprocess
import sys
import time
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


# Clusters and the columns the library gives them (tests/unicode_test.cpp's
# table): tmux must move its cursor by as many.
WIDTHS = [
    ("日", 2), ("é", 1), ("e\u0301", 1), ("\U0001F600", 2), ("\u2764\uFE0F", 1), ("\u2764", 1),
    ("\U0001F1EF\U0001F1F5", 2), ("\U0001F1EF", 1), ("\U0001F469\u200D\U0001F4BB", 2),
    ("\U0001F44D\U0001F3FD", 4), ("\u1100\u1161\u11A8", 2), ("\u2026", 1), ("#\uFE0F\u20E3", 1),
    ("\uFF21", 2), ("\u2500", 1),
]


@unittest.skipUnless(tmux_available(), "needs tmux")
class TmuxWidthsTest(unittest.TestCase):
    def test_tmux_moves_by_the_librarys_widths(self):
        socket = "text-widths-%d" % os.getpid()
        tmux = ["tmux", "-L", socket, "-f", "/dev/null"]
        subprocess.run(tmux + ["new-session", "-d", "-x", "60", "-y", "5", "sleep 30"], check=True)
        self.addCleanup(subprocess.run, tmux + ["kill-server"], capture_output=True)
        for text, width in WIDTHS:
            name = "w%d" % len(text)
            script = "printf 'X%s'; sleep 5" % "".join("\\%03o" % b for b in text.encode())
            subprocess.run(tmux + ["new-window", "-d", "-n", name, "-e", "LANG=C.UTF-8", script],
                           check=True)
            got = None
            for _ in range(100):
                out = subprocess.run(tmux + ["display", "-p", "-t", ":" + name, "#{cursor_x}"],
                                     capture_output=True, text=True).stdout.strip()
                if out not in ("", "0"):
                    got = int(out) - 1
                    break
                time.sleep(0.02)
            subprocess.run(tmux + ["kill-window", "-t", ":" + name], check=True)
            self.assertEqual(got, width, "%r" % text)


if __name__ == "__main__":
    unittest.main()
