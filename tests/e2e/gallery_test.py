"""End-to-end test of the gallery (example/gallery.cpp) in tmux: its first
screen, the list scrolling with the label following it, the text field and
the dialog, a paste, the check boxes, Shift-Tab, the menu bar (its drop-down
over the panes), a resize, the pages of its tabs (a table, a tree, a scroll
view), and leaving by the dialog's Quit and by Ctrl-C. GALLERY is the path of
the built program.
"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from tmux_harness import TmuxSession, assert_ended_cleanly, tmux_available, wait_until  # noqa: E402

GALLERY = os.environ.get("GALLERY")
BANNER = "main screen before the gallery"
HINT = "Tab: next  Ctrl-PgDn: page  Esc: menu  Mouse: on  Ctrl-C: quit"
TABS = " Widgets │ Table │ Tree │ Scroll │ Choices"


def list_row(text, width=40):
    return "│" + text.ljust(width - 2) + "│"


def has_style(line, code, text):
    """Whether `text` follows an SGR sequence that sets attribute `code`
    (1 bold, 2 dim, 7 reverse) in a line captured with escapes."""
    return re.search(r"\x1b\[(?:\d+;)*%d(?:;\d+)*m(?:\x1b\[[\d;]*m)*%s" % (code, re.escape(text)),
                     line)


@unittest.skipUnless(GALLERY and tmux_available(), "needs the gallery (GALLERY=...) and tmux")
class GalleryTest(unittest.TestCase):

    def start(self, **kw):
        s = TmuxSession([GALLERY], term=kw.pop("term", "xterm-256color"), banner=[BANNER], **kw)
        self.addCleanup(s.close)
        s.start()
        s.wait_for("^" + re.escape(HINT))
        return s

    def styled(self, s, row):
        return s.capture(escapes=True).split("\n")[row]

    def assertEndedCleanly(self, s):
        assert_ended_cleanly(self, s, BANNER)

    def test_first_screen(self):
        s = self.start()
        lines = s.lines()
        self.assertEqual(lines[0], "Gallery")
        self.assertEqual(lines[1], TABS)
        self.assertEqual(lines[2], "┌Items" + "─" * 33 + "┐ Selected: Item 1")
        self.assertEqual(lines[3:19], [list_row("Item %d" % i) for i in range(1, 17)])
        self.assertEqual(lines[19], "└" + "─" * 38 + "┘")
        self.assertEqual(lines[20], "Type a name, then Enter")
        self.assertEqual(lines[21], "[ ] Bold label" + " " * 26 + "[ ] Cursor wraps round")
        self.assertEqual(lines[22], "[ About ]")
        self.assertEqual(lines[23], HINT)
        # The list has the focus: its cursor row reversed; the placeholder and hint dim.
        self.assertTrue(has_style(self.styled(s, 3), 7, "Item 1"))
        self.assertTrue(has_style(self.styled(s, 20), 2, "Type a name"))
        s.send_keys("C-c")
        self.assertEndedCleanly(s)

    def test_list_scrolls_and_the_label_follows(self):
        s = self.start()
        s.send_keys(*["Down"] * 25)
        s.wait_for(r"Selected: Item 26$")
        lines = s.lines()
        # The cursor row is the last row inside the box; the first shows item 11.
        self.assertEqual(lines[18], list_row("Item 26"))
        self.assertEqual(lines[3], list_row("Item 11"))
        self.assertTrue(has_style(self.styled(s, 18), 7, "Item 26"))
        s.send_keys(*["Up"] * 20)
        s.wait_for(r"Selected: Item 6$")
        self.assertEqual(s.lines()[3], list_row("Item 6"))
        s.send_keys("C-c")
        self.assertEndedCleanly(s)

    def test_the_field_submits_into_the_dialog(self):
        s = self.start()
        s.send_keys("Tab")
        s.send_text("Ann Lee")
        s.send_keys("C-w", "BSpace", "Home", "Right", "Delete")
        s.send_text("li")
        s.wait_for(r"^Alin$")
        s.send_keys("Enter")
        s.wait_for(r"Hello, Alin!")
        lines = s.lines()
        row = next(i for i, line in enumerate(lines) if "Hello, Alin!" in line)
        self.assertIn("╭Hello", lines[row - 1])
        self.assertIn("[ Ok ] [ Quit ]", lines[row + 2])
        self.assertTrue(has_style(self.styled(s, row + 2), 1, "[ Ok ]"), "first button not bold")
        # While open the dialog takes every key: typing changes nothing below.
        s.send_text("xyz")
        s.send_keys("Escape")
        s.wait_gone(r"Hello, Alin!")
        self.assertEqual(s.lines()[20], "Alin")
        s.send_keys("C-c")
        self.assertEndedCleanly(s)

    def test_a_paste_scrolls_the_field(self):
        s = self.start()
        s.send_keys("Tab")
        text = "".join(chr(ord("a") + i % 26) for i in range(300))
        s.paste_bytes(text.encode())
        # 79 characters and the cursor cell after them fill the 80 columns.
        s.wait_for("^" + re.escape(text[-79:]) + "$")
        self.assertTrue(self.styled(s, 20).endswith("\x1b[7m"), "no cursor cell after the text")
        s.send_keys("Home")
        s.wait_for("^" + re.escape(text[:80]) + "$")
        s.send_keys("C-c")
        self.assertEndedCleanly(s)

    def test_check_boxes_and_the_about_dialog(self):
        s = self.start()
        s.send_keys("Tab", "Tab", "Space")
        s.wait_for(r"^\[x\] Bold label")
        self.assertTrue(has_style(self.styled(s, 2), 1, " Selected: Item 1"), "label not bold")
        s.send_keys("Tab", "Enter")
        s.wait_for(r"\[x\] Cursor wraps round")
        s.send_keys("Tab", "Enter")
        s.wait_for(r"A gallery of the widgets\.")
        s.send_keys("Tab")
        self.assertTrue(wait_until(lambda: has_style(s.capture(escapes=True), 1, "[ Quit ]")))
        s.send_keys("Enter")
        self.assertEndedCleanly(s)

    def test_shift_tab_walks_back(self):
        s = self.start()
        bold_at = lambda row, text: wait_until(lambda: has_style(self.styled(s, row), 1, text))
        # On to the button, then back: into the row of check boxes at its last
        # one, on to its first, the field, the list, and the tab row.
        s.send_keys("Tab", "Tab", "Tab", "Tab")
        self.assertTrue(bold_at(22, "[ About ]"), "Tab did not reach the button")
        s.send_keys("BTab")
        self.assertTrue(bold_at(21, "[ ] Cursor wraps round"))
        s.send_keys("BTab")
        self.assertTrue(bold_at(21, "[ ] Bold label"))
        s.send_keys("Tab")
        self.assertTrue(bold_at(21, "[ ] Cursor wraps round"))
        s.send_keys("BTab", "BTab")
        s.send_text("Bo")
        s.wait_for(r"^Bo$")
        s.send_keys("BTab", "Down")
        s.wait_for(r"Selected: Item 2$")
        s.send_keys("BTab")
        self.assertTrue(bold_at(1, " Widgets "), "Shift-Tab did not reach the tab row")
        # Tab from the row enters the page again at its first widget.
        s.send_keys("Tab", "Down")
        s.wait_for(r"Selected: Item 3$")
        s.send_keys("C-c")
        self.assertEndedCleanly(s)

    def test_the_menu_bar(self):
        s = self.start()
        s.send_keys("Escape")
        s.wait_for(r"^Gallery   ╭File")
        self.assertIn("│ About  │", s.lines()[1])
        self.assertIn("│ Quit   │", s.lines()[2])
        s.send_keys("Enter")
        s.wait_for(r"A gallery of the widgets\.")
        s.send_keys("Enter")  # Ok
        s.wait_gone(r"A gallery of the widgets\.")
        # Esc on its own: followed at once by Down it would be Alt+Down.
        s.send_keys("Escape")
        s.wait_for(r"^Gallery   ╭File")
        s.send_keys("Down", "Enter")  # File > Quit
        self.assertEndedCleanly(s)

    def test_resize(self):
        s = self.start()
        s.resize(60, 16)
        s.wait_for(r"^┌Items" + "─" * 23 + "┐ Selected")
        lines = s.lines()
        self.assertEqual(lines[10], list_row("Item 8", 30))
        self.assertEqual(lines[11], "└" + "─" * 28 + "┘")
        self.assertEqual(lines[15], HINT[:60])  # cut to the 60 columns
        s.send_keys("C-c")
        self.assertEndedCleanly(s)

    def test_the_table_page(self):
        s = self.start()
        s.send_keys("C-PgDn")
        s.wait_for(r"^Row     │Name")
        lines = s.lines()
        self.assertEqual(lines[1], TABS)
        self.assertTrue(has_style(self.styled(s, 1), 7, " Table "), "current tab not reversed")
        self.assertEqual(lines[2], "Row     │" + "Name".ljust(58) + "│Square")
        self.assertEqual(lines[3], "1       │" + "Row number 1".ljust(58) + "│1")
        # The header stays while the rows scroll; the model's last row is at the end.
        s.send_keys("End")
        s.wait_for(r"^100000  │Row number 100000")
        lines = s.lines()
        self.assertEqual(lines[2], "Row     │" + "Name".ljust(58) + "│Square")
        self.assertEqual(lines[22], "100000  │" + "Row number 100000".ljust(58) + "│10000000000")
        self.assertTrue(has_style(self.styled(s, 22), 7, "100000"))
        s.send_keys("Enter")
        s.wait_for(r"You chose row 100000\.")
        s.send_keys("Escape")
        s.wait_gone(r"You chose row")
        s.send_keys("C-PgUp")
        s.wait_for(r"^┌Items")
        s.send_keys("C-c")
        self.assertEndedCleanly(s)

    def test_the_tree_page_and_the_tab_row(self):
        s = self.start()
        # Shift-Tab from the list to the tab row, where Right changes the page.
        s.send_keys("BTab", "Right")
        s.wait_for(r"^Row     │Name")
        s.send_keys("Right")
        s.wait_for(r"^\+ Node 1")
        s.send_keys("Tab", "Right", "Right", "Right")
        s.wait_for(r"^│ ├─\+ Node 1\.1\.1")
        lines = s.lines()
        self.assertEqual(lines[2:7], ["- Node 1", "├─- Node 1.1", "│ ├─+ Node 1.1.1",
                                      "│ ├─+ Node 1.1.2", "│ └─+ Node 1.1.3"])
        self.assertEqual(lines[7:10], ["├─+ Node 1.2", "└─+ Node 1.3", "+ Node 2"])
        self.assertTrue(has_style(self.styled(s, 3), 7, "Node 1.1"), "cursor not on Node 1.1")
        s.send_keys("Left")
        s.wait_gone(r"Node 1\.1\.1")
        s.send_keys("C-c")
        self.assertEndedCleanly(s)

    def test_the_scroll_page_follows_the_focus(self):
        s = self.start()
        s.send_keys("C-PgDn", "C-PgDn", "C-PgDn")
        s.wait_for(r"^\[ \] Option 1$")
        self.assertEqual(s.lines()[22], "[ ] Option 21".ljust(79) + "│")
        s.send_keys(*["Tab"] * 24)
        s.wait_for(r"^\[ \] Option 5 ")
        lines = s.lines()
        self.assertEqual(lines[22][:14], "[ ] Option 25 ")  # at the bottom of the view
        self.assertEqual(lines[2], "[ ] Option 5".ljust(79) + "│")
        s.send_keys("Space")
        s.wait_for(r"^\[x\] Option 25")
        s.send_keys("C-c")
        self.assertEndedCleanly(s)

    def test_the_choices_page(self):
        s = self.start()
        s.send_keys("C-PgDn", "C-PgDn", "C-PgDn", "C-PgDn")  # the last page
        s.wait_for(r"^\(•\) Light$")
        lines = s.lines()
        self.assertEqual(lines[2:5], ["(•) Light", "( ) Dark", "( ) System"])
        self.assertEqual(lines[6], "Medium       ▾")
        self.assertEqual(lines[8], "█" + "─" * 29)
        self.assertEqual(lines[10], "Level" + " " * 23 + "0%")
        self.assertEqual(lines[12], "[ ] Spin")
        self.assertEqual(lines[14], " Light, Medium, level 0")
        self.assertTrue(has_style(self.styled(s, 14), 7, " Light, Medium"), "status not reversed")
        s.send_keys("Down", "Space")  # the radio group has the focus first
        s.wait_for(r"^ Dark, Medium")
        # The drop-down's list opens over the rows below it.
        s.send_keys("Tab", "Enter")
        s.wait_for(r"^│Large")
        self.assertEqual(s.lines()[7], "┌────────────┐")
        s.send_keys("Down", "Enter")
        s.wait_for(r"^ Dark, Large, level 0")
        # Three steps of the slider fill the bar to 15%: of its 19 cells, 22 eighths.
        s.send_keys("Tab", "Right", "Right", "Right")
        s.wait_for(r"15%$")
        self.assertEqual(s.lines()[8], "────█" + "─" * 25)
        self.assertEqual(s.lines()[10], "Level ██▊" + " " * 18 + "15%")
        # The spinner turns while the box is checked, and stops with it.
        s.send_keys("Tab", "Space")
        frames = set()
        self.assertTrue(wait_until(lambda: frames.add(s.lines()[12]) or len(frames) >= 3),
                        "the spinner did not turn: %r" % frames)
        s.send_keys("Space")
        s.wait_for(r"^\[ \] Spin$")
        s.send_keys("C-c")
        self.assertEndedCleanly(s)

    def test_unknown_term(self):
        s = TmuxSession([GALLERY], term="no-such-terminal", banner=[BANNER])
        self.addCleanup(s.close)
        s.start()
        self.assertEqual(s.wait_exit(), 1)
        lines = [line for line in s.lines() if line.strip()]
        self.assertEqual(len(lines), 2, "expected the banner and one error line: %r" % lines)
        self.assertIn("no-such-terminal", lines[1])


if __name__ == "__main__":
    unittest.main()
