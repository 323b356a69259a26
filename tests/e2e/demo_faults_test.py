"""End-to-end tests of the demo under faults of the process.

Signals (SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, and one of each
other group of ending signals), a real crash,
a stack overflow and an abort inside a key handler, and a signal in the
middle of a flood of keys: each runs the demo in tmux and checks that the terminal is given back
(main screen with what was on it, the terminal modes of before, the cursor
shown, keypad mode off) and that the signal took its normal course (sh
reports 128 + its number).

A terminal that goes away, or stops reading, needs a bare pseudo-terminal of
our own (python's pty module): closing its master side hangs the terminal up.
The demo must then end (by SIGHUP, the hang-up's normal course) rather than
spin on reads that fail; with SIGHUP ignored it must at least sleep; and a
terminal that takes no more output must not keep a signalled demo alive.

DEMO and THROWING_DEMO (the demo with the "throw", "crash", "overflow" and
"abort" console commands) are the programs' paths. A failure escaping the loop is
demo_test.py's RecoveryTest.
"""

import fcntl
import os
import signal
import struct
import sys
import termios
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_harness import PtyProgram  # noqa: E402
from tmux_harness import TmuxSession, cpu_seconds, tmux_available, wait_until  # noqa: E402

DEMO = os.environ.get("DEMO")
THROWING_DEMO = os.environ.get("THROWING_DEMO")
BANNER = "main screen before the demo"
STARTED = r"LL: Setting Active: btn-cancel"

# Generous: the demo starts and ends in milliseconds; these only bound how
# long a broken one keeps a test waiting, so a loaded machine cannot miss them.
EXIT_TIMEOUT = 10.0


class GivenBack:
    def assertGivenBack(self, s, status):
        self.assertEqual(s.wait_exit(EXIT_TIMEOUT), status, "not ended by the signal's course")
        self.assertEqual(s.stty_before, s.stty_after, "terminal modes differ after the demo")
        self.assertEqual(s.display("#{alternate_on}"), "0", "still on the alternate screen")
        self.assertEqual(s.display("#{cursor_flag}"), "1", "cursor left hidden")
        self.assertEqual(s.display("#{keypad_cursor_flag}"), "0", "cursor keys left in keypad mode")
        self.assertEqual(s.display("#{keypad_flag}"), "0", "keypad left in application mode")
        self.assertIn(BANNER, s.capture(), "main screen not given back")

    def start(self, program, width=80, height=24):
        s = TmuxSession([program], width=width, height=height, term="xterm-256color",
                        banner=[BANNER])
        s.start()
        self.addCleanup(s.close)
        s.wait_for(STARTED)
        # The test means something only if the demo had changed these.
        self.assertEqual(s.display("#{alternate_on}"), "1")
        self.assertEqual(s.display("#{keypad_cursor_flag}"), "1")
        return s


@unittest.skipUnless(DEMO and tmux_available(), "needs the demo (DEMO=...) and tmux")
class SignalTest(GivenBack, unittest.TestCase):
    def test_each_ending_signal_gives_the_terminal_back(self):
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGSEGV,
                    signal.SIGABRT):
            with self.subTest(signal=sig.name):
                s = self.start(DEMO)
                s.send_keys("Tab")  # in use: the focus has moved, the log has grown
                s.wait_for(r"LL: Setting Active: btn-ll")
                s.signal(sig)
                self.assertGivenBack(s, 128 + sig)
                s.close()

    def test_one_signal_of_each_other_ending_group_gives_the_terminal_back(self):
        # A broken pipe, the user signals, the timers, the resource limits,
        # the other crash signals, the real-time signals.
        for sig in (signal.SIGPIPE, signal.SIGUSR1, signal.SIGALRM, signal.SIGXCPU, signal.SIGBUS,
                    signal.SIGTRAP, signal.SIGSYS, signal.SIGRTMIN):
            with self.subTest(signal=int(sig)):
                s = self.start(DEMO)
                s.signal(sig)
                self.assertGivenBack(s, 128 + sig)
                s.close()

    def test_a_signal_in_the_middle_of_a_flood_of_keys(self):
        s = self.start(DEMO)
        s.send_keys("-N", "3000", "Down")
        s.wait_for(r"LL: Handling Event: Down")
        s.signal(signal.SIGTERM)
        self.assertGivenBack(s, 128 + signal.SIGTERM)


@unittest.skipUnless(THROWING_DEMO and tmux_available(), "needs THROWING_DEMO and tmux")
class CrashTest(GivenBack, unittest.TestCase):
    """Faults raised by the program itself, inside a key handler."""

    def run_command(self, command):
        s = self.start(THROWING_DEMO)
        s.send_keys("Tab", "Tab", "Tab")
        s.wait_for(r"LL: Setting Active: log")
        s.send_text(command)
        s.wait_for(r"> %s" % command)
        s.send_keys("Enter")
        return s

    def test_a_crash_gives_the_terminal_back(self):
        s = self.run_command("crash")
        self.assertGivenBack(s, 128 + signal.SIGSEGV)

    def test_a_stack_overflow_gives_the_terminal_back(self):
        s = self.run_command("overflow")
        self.assertGivenBack(s, 128 + signal.SIGSEGV)

    def test_an_abort_gives_the_terminal_back(self):
        s = self.run_command("abort")
        self.assertGivenBack(s, 128 + signal.SIGABRT)


def describe(status):
    if status is None:
        return "still running"
    if os.WIFSIGNALED(status):
        return "ended by %s" % signal.Signals(os.WTERMSIG(status)).name
    return "exited with %d" % os.WEXITSTATUS(status)


@unittest.skipUnless(DEMO, "needs the demo (DEMO=...)")
class ClosedTerminalTest(unittest.TestCase):
    def start(self, **kw):
        p = PtyProgram([DEMO], **kw)
        self.addCleanup(p.close)
        self.assertIn(b"btn-cancel", p.read_until(b"btn-cancel", EXIT_TIMEOUT), "the demo did not start")
        return p

    def test_hang_up_ends_the_demo(self):
        p = self.start()
        p.hang_up()
        status = p.wait(EXIT_TIMEOUT)
        self.assertTrue(status is not None and os.WIFSIGNALED(status)
                        and os.WTERMSIG(status) == signal.SIGHUP, describe(status))

    def test_reads_failing_end_the_demo(self):
        # The demo gets no SIGHUP here: the keeper, the session leader, takes
        # (and ignores) it. The demo's reads fail, and that must end it.
        p = self.start(keeper=True)
        p.hang_up()
        status = p.wait(EXIT_TIMEOUT)
        self.assertIsNotNone(status, "the demo still runs on a terminal that is gone")
        self.assertTrue(os.WIFEXITED(status), describe(status))
        self.assertEqual(os.WEXITSTATUS(status), 128 + signal.SIGHUP,
                         "the demo did not end by the hang-up's course")
        with open(p.report) as f:
            cpu = float(f.read())
        # Starting and ending take a few milliseconds; a demo that spun on the
        # failing reads would have used the whole wait.
        self.assertLess(cpu, 1.0, "the demo used %.2fs of processor time" % cpu)

    def test_hang_up_with_sighup_ignored_sleeps_and_still_ends_on_sigterm(self):
        p = self.start(ignore_hup=True)
        p.hang_up()
        time.sleep(0.3)
        self.assertIsNone(p.poll(), "the demo ended although it ignores SIGHUP")
        c0 = cpu_seconds(p.pid)
        time.sleep(1.0)
        # Sleeping uses nothing; spinning would use about the whole second.
        # A loaded machine makes a spinner use less, never a sleeper more.
        self.assertLess(cpu_seconds(p.pid) - c0, 0.25, "spinning on a terminal that is gone")
        os.kill(p.pid, signal.SIGTERM)
        status = p.wait(EXIT_TIMEOUT)
        self.assertTrue(status is not None and os.WIFSIGNALED(status)
                        and os.WTERMSIG(status) == signal.SIGTERM, describe(status))

    def test_sigterm_ends_the_demo_when_its_terminal_reads_nothing(self):
        # Nobody reads the demo's output: size changes (each a repaint of the
        # whole screen) and typing keep it drawing until its writes block and
        # it stops reading keys too. A SIGTERM must still end it: the restore
        # it writes cannot wait for a reader that never comes. (Keys alone
        # would take long: the demo draws once per burst of keys.)
        p = self.start()
        os.set_blocking(p.fd, False)
        blocked_since = None
        deadline = time.monotonic() + 30
        width = 80
        while time.monotonic() < deadline:
            try:
                width = 161 - width
                fcntl.ioctl(p.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, width, 0, 0))
                os.write(p.fd, b"\t" * 64)
                blocked_since = None
            except BlockingIOError:
                blocked_since = blocked_since or time.monotonic()
                if time.monotonic() - blocked_since > 1.0:
                    break
                time.sleep(0.02)
        self.assertIsNotNone(blocked_since, "the demo never stopped taking keys")
        os.kill(p.pid, signal.SIGTERM)
        status = p.wait(EXIT_TIMEOUT)
        self.assertTrue(status is not None and os.WIFSIGNALED(status)
                        and os.WTERMSIG(status) == signal.SIGTERM, describe(status))


if __name__ == "__main__":
    unittest.main()
