"""End-to-end test of example/tail.cpp in tmux: lines handed over by its
reading thread appear in the console (made up, from a file that grows, from
standard input), the clock line above it ticks, and Ctrl-C ends it with the
terminal given back. TAIL is the path of the built program.
"""

import os
import re
import shlex
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from tmux_harness import TmuxSession, assert_ended_cleanly, tmux_available  # noqa: E402

TAIL = os.environ.get("TAIL")
BANNER = "main screen before tail"
CLOCK = r"\A(\d\d:\d\d:\d\d)\n"


def top_border(title, width=80):
    return "┌" + title + "─" * (width - 2 - len(title)) + "┐"


def sanitized(program):
    """Whether the program is built with a sanitizer, whose allocator and
    shadow memory make its resident size no measure of what it keeps."""
    with open(program, "rb") as f:
        data = f.read()
    return b"__tsan_init" in data or b"__asan_init" in data


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for field in f:
            if field.startswith("VmRSS:"):
                return int(field.split()[1])
    return 0


def log_row(text, width=80):
    return "^" + re.escape("│" + text.ljust(width - 2) + "│") + "$"


@unittest.skipUnless(TAIL and tmux_available(), "needs the example (TAIL=...) and tmux")
class TailTest(unittest.TestCase):

    def start(self, argv):
        s = TmuxSession(argv, term="xterm-256color", banner=[BANNER])
        self.addCleanup(s.close)
        s.start()
        return s

    def assertEndsCleanlyOnCtrlC(self, s):
        s.send_keys("C-c")
        assert_ended_cleanly(self, s, BANNER)

    def test_made_up_lines_appear_and_the_clock_ticks(self):
        s = self.start([TAIL])
        first = s.wait_for(CLOCK).group(1)
        s.wait_for(log_row("line 3"))
        lines = s.lines()
        self.assertEqual(lines[1], top_border("tail: made-up lines (wheel: scroll)"))
        self.assertIn("\x1b[1m" + first[:5], s.capture(escapes=True).split("\n")[0], "clock not bold")
        # The newest line is on the last log row, over the prompt.
        self.assertRegex(lines[22], r"^│line \d+ +│$")
        self.assertEqual(lines[23], "│>" + " " * 77 + "│")
        s.wait_for(r"\A(?!%s\n)\d\d:\d\d:\d\d\n" % first)
        self.assertEndsCleanlyOnCtrlC(s)

    def test_a_file_is_shown_and_followed(self):
        with tempfile.NamedTemporaryFile("w", suffix=".log", delete=False) as f:
            f.write("first\nsecond\n")
        self.addCleanup(os.unlink, f.name)
        s = self.start([TAIL, f.name])
        s.wait_for(log_row("second"))
        self.assertEqual(s.lines()[21:23], ["│first" + " " * 73 + "│", "│second" + " " * 72 + "│"])
        with open(f.name, "a") as out:
            out.write("third, added later\n")
        s.wait_for(log_row("third, added later"))
        self.assertEndsCleanlyOnCtrlC(s)

    def test_standard_input_until_it_ends(self):
        s = self.start(["sh", "-c", "printf 'alpha\\nbeta\\tgamma\\nno newline' | %s -"
                        % shlex.quote(TAIL)])
        s.wait_for(log_row("[end of input]"))
        self.assertEqual(s.lines()[19:23], ["│" + t.ljust(78) + "│" for t in
                                            ("alpha", "beta gamma", "no newline",
                                             "[end of input]")])
        self.assertRegex(s.capture(), CLOCK)
        self.assertEqual(s.lines()[1], top_border("tail: standard input (wheel: scroll)"))
        self.assertEndsCleanlyOnCtrlC(s)

    def test_memory_per_line_and_its_bound(self):
        if sanitized(TAIL):
            self.skipTest("a sanitizer's allocator keeps memory of its own")
        # 60-byte lines: past the kept 100,000 the oldest go, so memory
        # stops growing. (What a kept line costs, its bytes and at most 16
        # more, is counted exactly in the console's unit test; here the lines
        # in flight to the loop blur it, so it is only shown.)
        line = lambda i: ("%08d " % i) + "x" * 51
        with tempfile.NamedTemporaryFile("w", suffix=".log", delete=False) as f:
            f.write("".join(line(i) + "\n" for i in range(20000)))
        self.addCleanup(os.unlink, f.name)
        s = self.start([TAIL, f.name])
        pid = s.program_pid()

        def add_up_to(n, start):
            with open(f.name, "a") as out:
                out.write("".join(line(i) + "\n" for i in range(start, n)))
            s.wait_for(log_row(line(n - 1)), timeout=60)
            return rss_kib(pid)

        s.wait_for(log_row(line(19999)), timeout=60)
        warm = rss_kib(pid)
        full = add_up_to(100000, 20000)
        per_line = (full - warm) * 1024 / 80000
        print("\ntail: %.1f bytes of RSS per 60-byte line kept" % per_line, file=sys.stderr)
        # Past the bound a burst costs only the room of the lines in flight to
        # the loop, far below the 18 MB its lines would take if kept (half of
        # it at most: on a busy machine more lines wait in flight).
        over = add_up_to(400000, 100000)
        again = add_up_to(700000, 400000)
        print("tail: %d KiB kept, then %+d and %+d KiB for 300,000 lines more each"
              % (full - warm, over - full, again - over), file=sys.stderr)
        for grown in (over - full, again - over):
            self.assertLess(grown * 1024, 300000 * 60 / 2, "memory grew past the kept lines")
        self.assertEndsCleanlyOnCtrlC(s)

    def test_a_missing_file(self):
        s = self.start([TAIL, "/no/such/file"])
        self.assertEqual(s.wait_exit(), 1)
        self.assertIn("/no/such/file: No such file or directory", s.capture())


if __name__ == "__main__":
    unittest.main()
