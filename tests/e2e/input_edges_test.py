"""End-to-end tests of input that arrives in pieces, in tmux.

Cut replies: a terminal's 200-byte reply string (OSC) whose second half
arrives 60 ms after the first, well past the escape delay, is still dropped
whole: nothing of it is typed into the console's prompt, and the key after it
arrives intact.

Mouse reports: reports that arrive although the demo never asked for them,
an SGR one cut by a pause and the legacy forms (X10, 1015), never type their
bytes into the prompt.

Pastes: a bracketed paste is text, never keys: a Ctrl-C and a line break in
it neither end the demo nor submit the prompt.

DEMO is the demo's path.
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import TmuxSession, tmux_available  # noqa: E402

DEMO = os.environ.get("DEMO")
PAUSE = 0.06  # seconds: more than twice the escape delay


@unittest.skipUnless(DEMO and tmux_available(), "needs DEMO and tmux")
class CutInputTest(unittest.TestCase):
    def start(self):
        s = TmuxSession([DEMO], width=80, height=24, term="xterm-256color")
        s.start()
        self.addCleanup(s.close)
        s.wait_for(r"LL: Setting Active: btn-cancel")
        s.send_keys("Tab", "Tab", "Tab")
        s.wait_for(r"LL: Setting Active: log")
        return s

    def send_in_two(self, s, data, cut):
        s.send_bytes(data[:cut])
        time.sleep(PAUSE)
        s.send_bytes(data[cut:])

    def test_a_reply_cut_by_a_pause_is_dropped_whole(self):
        s = self.start()
        reply = b"\x1b]4;1;rgb:" + b"f" * 188 + b"\x1b\\"
        self.assertEqual(len(reply), 200)
        self.send_in_two(s, reply, 100)
        s.send_bytes(b"k")
        s.wait_for(r"^│> k +│$")
        self.assertNotIn("fff", s.capture())

    def test_mouse_reports_never_type_into_the_prompt(self):
        s = self.start()
        # Far outside the grid, so that no widget could take them for a click.
        self.send_in_two(s, b"\x1b[<0;900;800M", 6)
        s.send_bytes(b"\x1b[M !!")  # X10
        s.send_bytes(b"\x1b[32;900;800M")  # 1015
        s.send_bytes(b"k")
        s.wait_for(r"^│> k +│$")
        screen = s.capture()
        self.assertNotIn("900", screen)
        self.assertNotIn("!!", screen)


@unittest.skipUnless(DEMO and tmux_available(), "needs DEMO and tmux")
class PasteIsTextTest(unittest.TestCase):
    def test_keys_inside_a_paste_do_not_act(self):
        s = TmuxSession([DEMO], width=80, height=24, term="xterm-256color")
        s.start()
        self.addCleanup(s.close)
        s.wait_for(r"LL: Setting Active: btn-cancel")
        s.send_keys("Tab", "Tab", "Tab")
        s.wait_for(r"LL: Setting Active: log")
        # tmux wraps it in the paste markers because the demo asked for them.
        s.paste_bytes(b"abc\x03def\rghi", bracketed=True)
        s.wait_for(r"^│> abc.?def ghi +│$")
        self.assertIsNone(s.exit_status, "a Ctrl-C inside the paste ended the demo")
        s.send_keys("C-c")
        self.assertEqual(s.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
