"""End-to-end tests of the terminal surface at its edges, on a bare
pseudo-terminal (pty_harness): terminal sizes far beyond what a grid holds,
at start and on a resize; a fatal signal on a thread other than the one
that began the surface; the mouse modes, off again after End, before a
stop and after SIGTERM, and on again after the resume.

PROBE is the surface probe, THREAD_FAULT_PROBE the probe whose worker thread
overflows its stack or crashes.
"""

import os
import signal
import sys
import termios
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_harness import PtyProgram  # noqa: E402

PROBE = os.environ.get("PROBE", "")
THREAD_FAULT_PROBE = os.environ.get("THREAD_FAULT_PROBE", "")
# What xterm-256color's restore sends: bracketed paste off, cursor shown, main screen.
GIVE_BACK = (b"\x1b[?2004l", b"\x1b[?25h", b"\x1b[?1049l")
MOUSE_ON = (b"\x1b[?1000h", b"\x1b[?1002h", b"\x1b[?1003h", b"\x1b[?1006h")
MOUSE_OFF = (b"\x1b[?1000l", b"\x1b[?1002l", b"\x1b[?1003l", b"\x1b[?1006l")
JOB_SHELL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "job_shell.py")


def peak_rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def fresh_pty_modes():
    """The modes a pseudo-terminal starts with: what the program found."""
    master, slave = os.openpty()
    try:
        return termios.tcgetattr(slave)
    finally:
        os.close(master)
        os.close(slave)


@unittest.skipUnless(PROBE, "needs PROBE")
class HugeTerminals(unittest.TestCase):
    """A terminal larger than the surface holds is used in its top-left part:
    32767 columns or rows at most, and 2^21 cells."""

    def start(self, width, height, env=None):
        p = PtyProgram([PROBE], width=width, height=height, env=env)
        self.addCleanup(p.close)
        return p

    def assert_size(self, p, width, height):
        want = b"size: %dx%d" % (width, height)
        out = p.read_until(want, timeout=20)
        self.assertIn(want, out, out[-300:])

    def test_a_huge_size_at_start_is_cut_and_a_resize_back_works(self):
        cases = [
            ((40000, 24), (32767, 24)),
            ((65535, 24), (32767, 24)),
            ((80, 32768), (80, 26214)),
            ((8193, 8192), (8193, 255)),
            ((10000, 10000), (10000, 209)),
        ]
        for (w, h), (cut_w, cut_h) in cases:
            with self.subTest(size="%dx%d" % (w, h)):
                p = self.start(w, h)
                self.assert_size(p, cut_w, cut_h)
                self.assertLess(peak_rss_kib(p.pid), 512 * 1024)
                p.resize(80, 24)
                self.assert_size(p, 80, 24)
                p.write(b"x")
                self.assertIn(b"Rune[x]", p.read_until(b"Rune[x]"))
                p.write(b"\x03")
                self.assertEqual(os.waitstatus_to_exitcode(p.wait()), 0)
                p.close()

    def test_a_resize_to_a_huge_size_is_cut_and_back_works(self):
        p = self.start(80, 24)
        self.assert_size(p, 80, 24)
        for (w, h), (cut_w, cut_h) in (((40000, 24), (32767, 24)), ((80, 40000), (80, 26214)),
                                       ((10000, 10000), (10000, 209)), ((100, 30), (100, 30))):
            with self.subTest(size="%dx%d" % (w, h)):
                p.resize(w, h)
                self.assert_size(p, cut_w, cut_h)
        self.assertLess(peak_rss_kib(p.pid), 512 * 1024)
        p.write(b"\x03")
        self.assertEqual(os.waitstatus_to_exitcode(p.wait()), 0)

    def test_lines_and_columns_without_a_window_size_are_cut(self):
        p = self.start(0, 0, env={"LINES": "30000", "COLUMNS": "30000"})
        self.assert_size(p, 30000, 69)
        self.assertLess(peak_rss_kib(p.pid), 512 * 1024)
        p.write(b"\x03")
        self.assertEqual(os.waitstatus_to_exitcode(p.wait()), 0)


@unittest.skipUnless(THREAD_FAULT_PROBE, "needs THREAD_FAULT_PROBE")
class FaultOnAWorkerThread(unittest.TestCase):
    def test_the_terminal_is_given_back_whichever_thread_faults(self):
        before = fresh_pty_modes()
        for key, what in ((b"o", "stack overflow"), (b"c", "null-pointer write")):
            with self.subTest(what=what):
                p = PtyProgram([THREAD_FAULT_PROBE])
                self.addCleanup(p.close)
                self.assertIn(b"ready", p.read_until(b"ready"))
                p.read(0.2)
                p.write(key)
                out = p.read(3.0)
                status = p.wait(10)
                self.assertIsNotNone(status, "still running")
                self.assertTrue(os.WIFSIGNALED(status), "status %r" % status)
                self.assertEqual(os.WTERMSIG(status), signal.SIGSEGV)
                for seq in GIVE_BACK:
                    self.assertIn(seq, out)
                self.assertEqual(p.modes(), before, "terminal modes not given back")
                p.close()


def child_of(pid):
    """The one child of process `pid`, once it has one."""
    for _ in range(100):
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            kids = f.read().split()
        if kids:
            return int(kids[0])
        time.sleep(0.05)
    raise AssertionError("process %d started no child" % pid)


@unittest.skipUnless(PROBE, "needs PROBE")
class MouseModes(unittest.TestCase):
    def start(self, argv):
        p = PtyProgram(argv)
        self.addCleanup(p.close)
        out = p.read_until(b"size: 80x24")
        out += p.read(0.3)
        for seq in MOUSE_ON:
            self.assertIn(seq, out)
        return p

    def assert_off_after(self, out, what):
        for seq in MOUSE_OFF:
            self.assertIn(seq, out, "mouse mode left on after " + what)
        for seq in MOUSE_ON:
            self.assertNotIn(seq, out[out.rfind(MOUSE_OFF[0]):], what)

    def test_end_turns_the_mouse_modes_off(self):
        p = self.start([PROBE, "--mouse"])
        p.write(b"\x03")
        out = p.read(2.0)
        self.assertEqual(os.waitstatus_to_exitcode(p.wait()), 0)
        self.assert_off_after(out, "End")

    def test_sigterm_turns_the_mouse_modes_off(self):
        p = self.start([PROBE, "--mouse"])
        os.kill(p.pid, signal.SIGTERM)
        out = p.read(2.0)
        status = p.wait()
        self.assertTrue(os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGTERM)
        self.assert_off_after(out, "SIGTERM")

    def test_a_stop_turns_them_off_and_the_resume_on_again(self):
        # Under a job-control shell: a stop in the pty's own (orphaned)
        # process group would be discarded.
        p = self.start(["/usr/bin/env", "python3", JOB_SHELL, PROBE, "--mouse"])
        probe = child_of(p.pid)
        os.kill(probe, signal.SIGTSTP)
        self.assert_off_after(p.read(2.0), "a stop")
        os.kill(p.pid, signal.SIGUSR1)  # the shell's fg
        out = p.read(2.0)
        for seq in MOUSE_ON:
            self.assertIn(seq, out, "mouse mode not taken again on resume")
        p.write(b"\x03")
        self.assert_off_after(p.read(2.0), "End after the resume")
        self.assertEqual(os.waitstatus_to_exitcode(p.wait()), 0)

    def test_without_asking_no_mouse_mode_is_sent(self):
        p = PtyProgram([PROBE])
        self.addCleanup(p.close)
        out = p.read_until(b"size: 80x24") + p.read(0.3)
        p.write(b"\x03")
        out += p.read(2.0)
        for seq in MOUSE_ON + MOUSE_OFF:
            self.assertNotIn(seq, out)


if __name__ == "__main__":
    unittest.main()
