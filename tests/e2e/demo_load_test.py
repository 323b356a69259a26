"""Load on the real demo: 20,001 Tabs typed into it in tmux as fast as it
takes them (tmux writes them to the pane's pseudo-terminal in one go).

The focus goes round list, Cancel, Ok, console with period 4, and each Tab
writes a fixed trace, so the final screen is exact: after 20,001 Tabs Cancel
has the focus and the log ends with the trace of a Tab from the list. A
single lost (or doubled) key leaves another widget focused and other lines in
the log. The demo's memory may grow only by what its log holds, and once the
flood is drained the next key must be answered at once.

DEMO is the demo's path.
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screen_cells import screen_cells, span_has, span_lacks  # noqa: E402
from tmux_harness import TmuxSession, cpu_seconds, tmux_available, wait_until  # noqa: E402

DEMO = os.environ.get("DEMO")
WIDTH, HEIGHT = 100, 40  # tall enough to show the buttons
TABS = 20001
STARTUP = ["LL: Setting Active: test-list", "LL: Not Active", "LL: Setting Active: btn-cancel"]


def routed(focused):
    return ["Looking for widget to pass too...", "Passing through to widget: test",
            "LL: Handling Event: Tab", "LL: Pushing to Widget: %s" % focused]


# The trace of each Tab from the list round to the list again.
TAB_STEPS = [
    routed("test-list") + ["LL: Setting Active: btn-ll", "LL: Setting Active: btn-cancel"],
    routed("btn-ll") + ["LL: Handling Event: Tab", "LL: Pushing to Widget: btn-cancel",
                        "LL: Setting Active: btn-ok"],
    routed("btn-ll") + ["LL: Handling Event: Tab", "LL: Pushing to Widget: btn-ok",
                        "LL: Setting Active: btn-cancel", "LL: Not Active",
                        "LL: Setting Active: btn-cancel", "LL: Setting Active: log"],
    routed("log") + ["LL: Setting Active: test-list", "LL: Not Active",
                     "LL: Setting Active: btn-cancel"],
]


def trace_after(tabs):
    lines = list(STARTUP)
    for i in range(tabs):
        lines += TAB_STEPS[i % 4]
    return lines


def box(text):
    return "│" + text.ljust(WIDTH - 2) + "│"


def centred(text, width):
    """The library's centring: an odd space left over goes in front."""
    missing = width - len(text)
    front = (missing + 1) // 2
    return " " * front + text + " " * (missing - front)


def expected_screen(lines):
    """The 100x40 screen with the menu bar closed: the list, the buttons and
    the console showing the last 18 lines of the log."""
    half = WIDTH // 2 - 2
    rows = ["Widget Example", ""] + [" Item %d" % i for i in range(10)] + [""] * 2
    rows += [("╭" + "─" * half + "╮") * 2,
             "│" + centred("Cancel", half) + "││" + centred("Ok", half) + "│",
             ("╰" + "─" * half + "╯") * 2, "", "", ""]
    rows += ["┌" + "─" * (WIDTH - 2) + "┐"] + [box(l) for l in lines[-18:]] + [box("> ")]
    return [r.rstrip() for r in rows]


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


@unittest.skipUnless(DEMO and tmux_available(), "needs the demo (DEMO=...) and tmux")
class FloodTest(unittest.TestCase):
    def test_twenty_thousand_tabs_none_lost(self):
        s = TmuxSession([DEMO], width=WIDTH, height=HEIGHT, term="xterm-256color")
        s.start()
        self.addCleanup(s.close)
        s.wait_for(r"LL: Setting Active: btn-cancel")
        pid = s.program_pid()
        rss_before = rss_kib(pid)

        started = time.monotonic()
        s.send_keys("-N", str(TABS), "Tab")
        want = expected_screen(trace_after(TABS))

        # Drained: the demo has stopped using the processor and shows the
        # final screen. (The log's tail repeats every four Tabs, so the screen
        # alone could match while keys still wait.) The flood takes seconds;
        # the bound is only for a demo that never gets there.
        def drained():
            c0 = cpu_seconds(pid)
            time.sleep(0.3)
            return cpu_seconds(pid) == c0 and s.lines()[:HEIGHT] == want

        self.assertTrue(wait_until(drained, timeout=150, interval=0.1),
                        "the flood did not end on the expected screen; screen:\n" + s.capture())
        flood_seconds = time.monotonic() - started
        self.assertEqual(s.lines()[:HEIGHT], want)
        cells = screen_cells(s.capture(escapes=True))
        self.assertTrue(span_has(cells, 15, 0, 49, "bold"), "Cancel does not have the focus")
        self.assertTrue(span_lacks(cells, 15, 50, 99, "bold"))
        self.assertTrue(span_has(cells, 2, 1, 6, "dim"), "the list still looks focused")

        # Memory: the log holds about 65 bytes a line (its raw and its wrapped
        # copy); allow half as much again, plus 4 MiB for the rest.
        lines = len(trace_after(TABS))
        grown = (rss_kib(pid) - rss_before) * 1024
        self.assertLess(grown, lines * 100 + (4 << 20),
                        "%d bytes more for %d log lines" % (grown, lines))

        # The next key, once the flood is drained, is answered at once: one
        # frame (milliseconds). The bound is generous for a loaded machine;
        # a demo whose keys cost more with a long log, or that had keys still
        # queued, takes far longer.
        t0 = time.monotonic()
        s.send_keys("Tab")
        s.wait_for(r"LL: Setting Active: btn-ok\s*│\n│> ", timeout=10)
        answer = time.monotonic() - t0
        self.assertLess(answer, 1.0, "the next key took %.2fs" % answer)
        print("\n%d Tabs drained in %.1fs; RSS grew %.1f MiB for %d log lines; next key in %.0f ms"
              % (TABS, flood_seconds, grown / 1048576, lines, answer * 1000), file=sys.stderr)

        s.send_keys("C-c")
        self.assertEqual(s.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
