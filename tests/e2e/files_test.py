"""End-to-end test of the file browser (example/files.cpp) in tmux, on a
directory the test makes: the first screen, opening directories (read only
when opened: one made after the start shows), the table following the
tree's cursor, sorting by a column and reversing it, moving in the table,
closing a directory, and leaving by Ctrl-C. FILES is the path of the built
program.
"""

import os
import re
import shutil
import sys
import tempfile
import unittest
from datetime import datetime, timezone

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from tmux_harness import TmuxSession, assert_ended_cleanly, tmux_available  # noqa: E402

FILES = os.environ.get("FILES")
BANNER = "main screen before the browser"
HINT = "Tab: pane  Right/Left: open/close  1-3: sort files  Ctrl-C: quit"


def stamp(text):
    return datetime.strptime(text, "%Y-%m-%d %H:%M").replace(tzinfo=timezone.utc).timestamp()


def make_file(path, size, modified):
    with open(path, "wb") as f:
        f.write(b"x" * size)
    os.utime(path, (stamp(modified), stamp(modified)))


def row(name, size, modified, tree=""):
    """A line of the screen: the tree's column, then the table's row."""
    return (tree.ljust(29) + name.ljust(23) + "│" + str(size).ljust(10) + "│" + modified).rstrip()


def has_style(line, code, text):
    """Whether `text` follows an SGR sequence that sets attribute `code`
    (1 bold, 2 dim, 7 reverse) in a line captured with escapes."""
    return re.search(r"\x1b\[(?:\d+;)*%d(?:;\d+)*m(?:\x1b\[[\d;]*m)*%s" % (code, re.escape(text)),
                     line)


@unittest.skipUnless(FILES and tmux_available(), "needs the browser (FILES=...) and tmux")
class FilesTest(unittest.TestCase):

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="files-e2e-")
        self.addCleanup(shutil.rmtree, self.root, True)
        os.makedirs(os.path.join(self.root, "docs", "drafts"))
        os.makedirs(os.path.join(self.root, "src"))
        make_file(os.path.join(self.root, "notes.txt"), 120, "2024-05-06 07:08")
        make_file(os.path.join(self.root, "big.bin"), 5000, "2021-01-02 03:04")
        make_file(os.path.join(self.root, "a.md"), 7, "2025-12-31 23:59")
        make_file(os.path.join(self.root, "docs", "guide.md"), 42, "2023-03-03 03:03")

    def start(self, env=None):
        s = TmuxSession([FILES, self.root], term="xterm-256color", banner=[BANNER], env=env)
        self.addCleanup(s.close)
        s.start()
        s.wait_for("^" + re.escape(HINT))
        return s

    def styled(self, s, line):
        return s.capture(escapes=True).split("\n")[line]

    def test_first_screen_sorted_by_name(self):
        s = self.start()
        lines = s.lines()
        self.assertEqual(lines[0], self.root)
        top = "- " + self.root
        self.assertEqual(lines[1], (top[:28].ljust(29) + "Name".ljust(23) + "│Size      │Modified"))
        self.assertEqual(lines[2], row("a.md", 7, "2025-12-31 23:59", "├─+ docs"))
        self.assertEqual(lines[3], row("big.bin", 5000, "2021-01-02 03:04", "└─+ src"))
        self.assertEqual(lines[4], row("notes.txt", 120, "2024-05-06 07:08"))
        self.assertEqual(lines[23], HINT)
        # The tree has the focus: its cursor reversed, the table dim.
        self.assertTrue(has_style(self.styled(s, 1), 7, self.root[:10]))
        self.assertTrue(has_style(self.styled(s, 2), 2, "a.md"))
        s.send_keys("C-c")
        assert_ended_cleanly(self, s, BANNER)

    def test_directories_open_when_asked_and_the_table_follows(self):
        s = self.start()
        # Made after the start: the tree reads a directory only when it opens.
        os.makedirs(os.path.join(self.root, "src", "late"))
        s.send_keys("Down")
        s.wait_for("^" + re.escape(os.path.join(self.root, "docs")) + "$")
        self.assertEqual(s.lines()[2], row("guide.md", 42, "2023-03-03 03:03", "├─+ docs"))
        s.send_keys("Right")
        s.wait_for(r"^│ └─\+ drafts")
        s.send_keys("Down")
        s.wait_for("^" + re.escape(os.path.join(self.root, "docs", "drafts")) + "$")
        self.assertEqual(s.lines()[1][29:].rstrip(), "Name".ljust(23) + "│Size      │Modified")
        self.assertEqual(s.lines()[2][29:].rstrip(), "")  # drafts holds no file
        s.send_keys("Down", "Right")
        s.wait_for(r"^  └─\+ late")
        lines = s.lines()
        self.assertEqual(lines[1][:28].rstrip(), ("- " + self.root)[:28])
        self.assertEqual(lines[2][:29].rstrip(), "├─- docs")
        self.assertEqual(lines[3][:29].rstrip(), "│ └─+ drafts")
        self.assertEqual(lines[4][:29].rstrip(), "└─- src")
        self.assertEqual(lines[5][:29].rstrip(), "  └─+ late")
        # Left closes the open directory under the cursor.
        s.send_keys("Up", "Up", "Up", "Left")
        s.wait_gone(r"drafts")
        s.send_keys("C-c")
        assert_ended_cleanly(self, s, BANNER)

    def test_sort_by_a_column_and_reverse_it_and_move_in_the_table(self):
        s = self.start()
        s.send_keys("Tab", "2")  # the table takes the sort keys
        s.wait_for(r"│Size ▲")
        lines = s.lines()
        self.assertEqual([l[29:].split("│")[0].rstrip() for l in lines[2:5]],
                         ["a.md", "notes.txt", "big.bin"])
        s.send_keys("2")
        s.wait_for(r"│Size ▼")
        self.assertEqual([l[29:].split("│")[0].rstrip() for l in s.lines()[2:5]],
                         ["big.bin", "notes.txt", "a.md"])
        s.send_keys("3")
        s.wait_for(r"│Modified ▲")
        self.assertEqual([l[29:].split("│")[0].rstrip() for l in s.lines()[2:5]],
                         ["big.bin", "notes.txt", "a.md"])
        # Its cursor row moves with Down; Tab takes the focus back to the tree.
        s.send_keys("1", "Down")
        s.wait_for(r"Name ▲")
        self.assertTrue(has_style(self.styled(s, 3), 7, "big.bin"))
        s.send_keys("Tab")
        s.wait_for(r"\x1b\[[\d;]*2[\d;]*mbig\.bin", escapes=True)
        s.send_keys("C-c")
        assert_ended_cleanly(self, s, BANNER)

    def test_the_sort_mark_in_an_ascii_locale(self):
        s = self.start(env={"LANG": "C", "LC_ALL": "C"})
        s.send_keys("Tab", "2")
        s.wait_for(r"Size \^")
        s.send_keys("2")
        s.wait_for(r"Size v")
        s.send_keys("C-c")
        assert_ended_cleanly(self, s, BANNER)


if __name__ == "__main__":
    unittest.main()
