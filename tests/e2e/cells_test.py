#!/usr/bin/env python3
"""The same widget tree with CJK, combining marks and emoji, drawn on the
terminal surface in tmux and on the in-memory surface: the rows agree; under
an ASCII locale every wide character is two '?' and every other non-ASCII one
'?', the columns unchanged; under ISO-8859-1 what the set holds is sent as
itself. Colours show as the terminal can: the nearest of 256 or of 8."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_harness import PtyProgram  # noqa: E402
from tmux_harness import TmuxSession, tmux_available, wait_until  # noqa: E402

PROBE = os.environ.get("CELLS_PROBE", "")
W, H = 60, 14
CUT_CLUSTERS_ROW = 12  # clusters the terminal gets in part, between borders
LINE_LETTERS = {"│": "x", "─": "q", "┌": "l", "┐": "k", "└": "m", "┘": "j"}


def read_dump(path):
    """The probe's Dump rows and DumpStyled rows."""
    def whole():
        if not os.path.exists(path):
            return None
        with open(path, encoding="utf-8") as f:
            text = f.read()
        return text if text.endswith("\n") and "--\n" in text else None

    text = wait_until(whole)
    plain, styled = text.split("--\n")
    return plain.splitlines(), styled.splitlines()


@unittest.skipUnless(tmux_available() and PROBE, "needs tmux and the cells probe")
class CellsInTmux(unittest.TestCase):
    def run_probe(self, term, lang, output=None):
        tmp = tempfile.mkdtemp(prefix="cells-e2e-")
        self.addCleanup(shutil.rmtree, tmp)
        dump = os.path.join(tmp, "dump")
        env = {"LC_ALL": lang}
        if output:
            env["WIDGETS_OUTPUT"] = output
        s = TmuxSession([PROBE, dump], width=W, height=H, term=term, env=env)
        s.start()
        self.addCleanup(s.close)
        rows, styled = read_dump(dump)
        s.wait_for(re.escape("red p200 rgb bg"))
        return s, rows, styled

    def test_the_terminal_shows_what_memory_holds_row_for_row(self):
        s, rows, _ = self.run_probe("xterm-256color", "C.UTF-8")
        screen = s.lines()
        self.assertEqual(len(rows), H)
        for y, (want, got) in enumerate(zip(rows, screen)):
            if y != CUT_CLUSTERS_ROW:
                self.assertEqual(got.rstrip(), want.rstrip(), f"row {y}")
        # What the probe drew is there: the wide characters, the halves blanked.
        self.assertIn(" 日本語フォルダ/      │   確認 OK  │", rows[1])
        self.assertEqual(rows[8].rstrip(), "漢x  yスト")
        self.assertIn("│e\u0301te\u0301 中文      │", rows[5])
        self.assertIn("│👍 ok 한글    │", rows[6])
        self.assertEqual(rows[9].rstrip(), "wide at the edge: ñé")

    def test_clusters_keep_every_later_cell_in_its_column(self):
        s, rows, _ = self.run_probe("xterm-256color", "C.UTF-8")
        self.assertEqual(rows[CUT_CLUSTERS_ROW].rstrip(), "│👨‍👩‍👧‍👦│🇫🇷│👩‍💻│x│")
        row = s.lines()[CUT_CLUSTERS_ROW].rstrip()
        # Every border after a cluster is there, none joined into it, and the
        # row ends in its column (tmux may hold fewer code points of a long
        # sequence than were sent).
        self.assertEqual(row.count("│"), 5, row)
        self.assertTrue(row.endswith("│x│"), row)
        self.assertNotIn("??", row)
        self.assertEqual(s.display("#{cursor_flag}"), "0")

    def test_ncurses_shows_a_cluster_it_cannot_hold_as_its_first_character(self):
        s, _, _ = self.run_probe("xterm-256color", "C.UTF-8", output="ncurses")
        # The family as its first person, the flag as its region's letters,
        # the coder as a woman: nothing joins the border after it.
        self.assertEqual(s.lines()[CUT_CLUSTERS_ROW].rstrip(), "│👨│FR│👩│x│")

    def test_an_ascii_locale_shows_one_question_mark_a_column(self):
        s, rows, _ = self.run_probe("xterm-256color", "C")
        screen = s.lines()
        self.assertEqual(screen[1][:16], " ??????????????/")
        self.assertEqual(screen[8].rstrip(), "??x  y????")
        self.assertEqual(screen[5][23:37], "?t? ????      ")
        self.assertEqual(screen[9].rstrip(), "wide at the edge: ??")
        # Box drawing through the line-drawing set (tmux shows the set's
        # letters or the lines), in the same columns.
        corners = {(22, 4): "┌", (37, 4): "┐", (22, 5): "│", (37, 6): "│", (22, 7): "└",
                   (30, 7): "─", (37, 7): "┘"}
        for (x, y), ch in corners.items():
            self.assertIn(screen[y][x], (ch, LINE_LETTERS[ch]), f"row {y} column {x}")

    def test_colours_are_the_nearest_the_terminal_has(self):
        s, _, styled = self.run_probe("xterm-256color", "C.UTF-8")
        self.assertEqual(styled[10].rstrip(),
                         "{fg=1}red{} {fg=200}p200{} {fg=#fa0a0a}rgb{} {bg=#0000ff}bg{}")
        row = s.capture(escapes=True).splitlines()[10]
        self.assertIn("\x1b[31mred", row)
        self.assertIn("\x1b[38;5;200mp200", row)
        self.assertIn("\x1b[38;5;196mrgb", row)  # the cube's nearest to (250, 10, 10)
        self.assertIn("\x1b[48;5;21mbg", row)

    def test_an_eight_colour_terminal_shows_the_nearest_of_eight(self):
        s, _, _ = self.run_probe("xterm", "C.UTF-8")
        row = s.capture(escapes=True).splitlines()[10]
        self.assertIn("\x1b[31mred", row)
        self.assertIn("\x1b[35mp200", row)  # palette 200 is (255, 0, 215): magenta
        self.assertIn("\x1b[31mrgb", row)
        self.assertIn("\x1b[44mbg", row)
        self.assertNotIn("38;5", row)


@unittest.skipUnless(PROBE and shutil.which("localedef"), "needs localedef and the cells probe")
class CellsInLatin1(unittest.TestCase):
    def test_what_the_character_set_holds_is_sent_as_itself(self):
        tmp = tempfile.mkdtemp(prefix="cells-latin1-")
        self.addCleanup(shutil.rmtree, tmp)
        made = subprocess.run(["localedef", "-i", "en_US", "-f", "ISO-8859-1",
                               os.path.join(tmp, "en_US.ISO-8859-1")], capture_output=True)
        if not os.path.isdir(os.path.join(tmp, "en_US.ISO-8859-1")):
            self.skipTest("localedef could not make an ISO-8859-1 locale: " + made.stderr.decode())
        p = PtyProgram([PROBE, os.path.join(tmp, "dump")], width=W, height=H,
                       env={"LOCPATH": tmp, "LC_ALL": "en_US.ISO-8859-1"})
        self.addCleanup(p.close)
        out = p.read_until(b"wide at the edge: ")
        out += p.read_until(b"red")
        # ñ and é as their ISO-8859-1 bytes; CJK as two '?' each.
        self.assertIn("wide at the edge: ñé".encode("iso-8859-1"), out)
        self.assertIn(b"??x  y????", out)
        self.assertNotIn("日".encode("utf-8"), out)
        p.write(b"\x03")
        self.assertEqual(os.waitstatus_to_exitcode(p.wait()), 0)


if __name__ == "__main__":
    unittest.main()
