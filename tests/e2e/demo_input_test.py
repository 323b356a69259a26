"""End-to-end tests of the demo's input under real typing, in tmux.

Bursts: 100,000 arrow keys pasted into the demo in one go (tmux writes them
to the pane's pseudo-terminal as fast as the demo reads, so reads end in the
middle of keys), then keys whose rest arrives a few milliseconds after the
demo waits again. The list's cursor (shown reversed) must end exactly where
the keys lead it.

When the demo waits: its wait for the rest of a cut key is the only one with
a timeout, so /proc/<pid>/syscall (poll with a timeout of at most the escape
delay) tells the test the moment the demo waits for it.

Stop and resume: SIGTSTP gives the terminal back and stops the demo; after a
resize while it is stopped, SIGCONT makes it take the terminal again (the
alternate screen, keypad mode, the cursor hidden), draw at the new size and
answer arrow keys. SIGSTOP, which no handler sees, is taken back from the same
way.

Encodings: Ctrl-C in xterm's modifyOtherKeys form and in the CSI-u form ends
the demo; a terminal's reply string (OSC) is swallowed whole.

Pastes: bracketed paste is on while the demo runs and off when it ends (also
by a signal), and 256 KB pasted into the console's prompt arrive whole, in
order, the paste markers swallowed.

DEMO is the demo's path, THROWING_DEMO the demo with the extra console
commands ("digest" logs the length and hash of its words).
"""

import os
import random
import re
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_harness import PtyProgram  # noqa: E402
from screen_cells import screen_cells, span_has  # noqa: E402
from tmux_harness import TmuxSession, cpu_seconds, tmux_available, wait_until  # noqa: E402

DEMO = os.environ.get("DEMO")
THROWING_DEMO = os.environ.get("THROWING_DEMO")
WIDTH, HEIGHT = 80, 60  # tall enough to show all ten list items
ESC_DELAY_MS = 25
UP = (b"\x1bOA", b"\x1b[A")
DOWN = (b"\x1bOB", b"\x1b[B")
PASTE_ON, PASTE_OFF = b"\x1b[?2004h", b"\x1b[?2004l"


def timed_wait(pid):
    """Whether `pid` is blocked in a poll with a timeout of at most the escape
    delay (the wait for the rest of a key)."""
    try:
        with open("/proc/%d/syscall" % pid) as f:
            fields = f.read().split()
    except OSError:
        return False
    if len(fields) < 4:  # "running"
        return False
    number, timeout = int(fields[0]), int(fields[3], 16) & 0xFFFFFFFF
    if number == 7:  # poll(fds, n, timeout_ms)
        return 0 < timeout <= ESC_DELAY_MS
    if number == 271:  # ppoll(fds, n, timespec*, mask): a timeout at all
        return timeout != 0
    return False


def list_cursor(s):
    """The list item shown reversed, or None."""
    cells = screen_cells(s.capture(escapes=True))
    found = [i for i in range(10) if span_has(cells, 2 + i, 1, 6, "reverse")]
    return found[0] if len(found) == 1 else None


@unittest.skipUnless(DEMO and tmux_available(), "needs the demo (DEMO=...) and tmux")
class BurstTest(unittest.TestCase):
    def start(self):
        s = TmuxSession([DEMO], width=WIDTH, height=HEIGHT, term="xterm-256color")
        s.start()
        self.addCleanup(s.close)
        s.wait_for(r"LL: Setting Active: btn-cancel")
        self.assertEqual(list_cursor(s), 0)
        return s

    def finish_cut_key(self, s, pid, rest):
        """Sends `rest` as soon as the demo waits for it; False when the test
        itself was too slow to count (the machine is loaded)."""
        self.assertTrue(wait_until(lambda: timed_wait(pid), timeout=150, interval=0.0005),
                        "the demo never waited for the rest of the key")
        t0 = time.monotonic()
        s.send_bytes(rest)
        return (time.monotonic() - t0) * 1000 < ESC_DELAY_MS * 0.6

    def drained(self, s, pid, cursors):
        def idle():
            c0 = cpu_seconds(pid)
            time.sleep(0.2)
            return cpu_seconds(pid) == c0 and list_cursor(s) in cursors
        return wait_until(idle, timeout=150, interval=0.1)

    def test_a_burst_of_arrows_then_cut_keys_end_on_the_right_item(self):
        s = self.start()
        pid = s.program_pid()
        rng = random.Random(11)
        cursor, burst = 0, []
        for _ in range(100000):
            down = rng.random() < 0.5
            burst.append(rng.choice(DOWN if down else UP))
            cursor = min(cursor + 1, 9) if down else max(cursor - 1, 0)
        # The burst ends in the middle of one more Down.
        s.paste_bytes(b"".join(burst) + b"\x1b[")
        in_time = self.finish_cut_key(s, pid, b"B")
        # A rest sent late may or may not count; one in time must.
        wanted = {min(cursor + 1, 9)} if in_time else {cursor, min(cursor + 1, 9)}
        self.assertTrue(self.drained(s, pid, wanted),
                        "the list's cursor %s is not on %s:\n%s"
                        % (list_cursor(s), sorted(wanted), s.capture()))
        cursor = list_cursor(s)

        # Keys cut after the Esc or after the CSI, their rest a few
        # milliseconds after the demo waits: whole keys every time.
        rounds = 0
        for attempt in range(40):
            if rounds == 6:
                break
            down = cursor < 5
            head, rest = rng.choice([(b"\x1b", b"[B" if down else b"[A"),
                                     (b"\x1bO", b"B" if down else b"A")])
            s.send_bytes(head)
            counted = self.finish_cut_key(s, pid, rest)
            want = cursor + (1 if down else -1)
            # A late rest makes an Alt key and a letter, which the demo ignores.
            if not counted:
                self.assertTrue(wait_until(lambda: list_cursor(s) in (cursor, want)))
                cursor = list_cursor(s)
                continue
            self.assertTrue(wait_until(lambda: list_cursor(s) == want),
                            "a cut key was misread:\n" + s.capture())
            cursor = want
            rounds += 1
        self.assertEqual(rounds, 6, "too few rounds were sent in time")
        self.assertEqual(s.lines()[0], "Widget Example", "the menu opened")
        s.send_keys("C-c")
        self.assertEqual(s.wait_exit(), 0)


def stopped(pid):
    with open("/proc/%d/stat" % pid) as f:
        return f.read().rsplit(")", 1)[1].split()[0] == "T"


JOB_SHELL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "job_shell.py")


def parent_of(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return int(f.read().rsplit(")", 1)[1].split()[1])
    except (OSError, ValueError, IndexError):
        return None


def demo_under(pane_pid):
    """The demo's pid and its job shell's, found through each process's parent
    (the kernel's children lists can miss a process while others start)."""
    name = os.path.basename(DEMO)[:15]
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/comm" % entry) as f:
                if f.read().strip() != name:
                    continue
        except OSError:
            continue
        pid = int(entry)
        shell = parent_of(pid)
        if shell is not None and parent_of(shell) == pane_pid:
            return pid, shell
    return None


@unittest.skipUnless(DEMO and tmux_available(), "needs the demo (DEMO=...) and tmux")
class StopResumeTest(unittest.TestCase):
    def stop_resize_continue(self, stop_signal):
        # Under a job-control shell, as a user runs it: stops are not discarded.
        s = TmuxSession([sys.executable, JOB_SHELL, DEMO], width=80, height=24,
                        term="xterm-256color", banner=["shell screen"])
        s.start()
        self.addCleanup(s.close)
        s.wait_for(r"LL: Setting Active: btn-cancel")
        found = wait_until(lambda: demo_under(int(s.display("#{pane_pid}"))))
        self.assertIsNotNone(found, "no demo under the job shell")
        pid, shell = found
        os.kill(pid, stop_signal)
        self.assertTrue(wait_until(lambda: stopped(pid)), "the demo did not stop")
        if stop_signal == signal.SIGTSTP:
            self.assertEqual(s.display("#{alternate_on}"), "0", "still on the alternate screen")
            self.assertEqual(s.display("#{cursor_flag}"), "1", "cursor left hidden")
            self.assertEqual(s.display("#{keypad_cursor_flag}"), "0", "keypad mode left on")
            self.assertIn("shell screen", s.capture())
        s.resize(100, 30)
        os.kill(shell, signal.SIGUSR1)  # fg
        # The console's box at the new size: 100 columns wide, its prompt on
        # the last row.
        s.wait_for(r"^┌" + "─" * 98 + "┐$")
        s.wait_for(r"^│>")
        self.assertEqual(len(s.lines()), 30 + 1)
        self.assertEqual(s.display("#{alternate_on}"), "1")
        self.assertEqual(s.display("#{keypad_cursor_flag}"), "1", "keypad mode not back on")
        self.assertEqual(s.display("#{cursor_flag}"), "0", "cursor not hidden again")
        self.assertEqual(list_cursor(s), 0)
        s.send_keys("Down")
        self.assertTrue(wait_until(lambda: list_cursor(s) == 1), "arrows do not work:\n"
                        + s.capture())
        s.send_keys("C-c")
        self.assertEqual(s.wait_exit(), 0)

    def test_sigtstp_gives_the_terminal_back_and_sigcont_takes_it_again(self):
        self.stop_resize_continue(signal.SIGTSTP)

    def test_sigcont_after_sigstop_takes_the_terminal_again(self):
        self.stop_resize_continue(signal.SIGSTOP)


@unittest.skipUnless(DEMO and tmux_available(), "needs the demo (DEMO=...) and tmux")
class EncodingsTest(unittest.TestCase):
    """Keys in xterm's modifyOtherKeys and the CSI-u forms, and a terminal's
    reply string, as a terminal that sends them would."""

    def start(self):
        s = TmuxSession([DEMO], width=80, height=24, term="xterm-256color")
        s.start()
        self.addCleanup(s.close)
        s.wait_for(r"LL: Setting Active: btn-cancel")
        return s

    def test_ctrl_c_ends_the_demo_in_both_encodings(self):
        for name, ctrl_c in (("modifyOtherKeys", b"\x1b[27;5;99~"), ("CSI u", b"\x1b[99;5u")):
            with self.subTest(encoding=name):
                s = self.start()
                s.send_bytes(ctrl_c)
                self.assertEqual(s.wait_exit(), 0, "the demo did not end")
                s.close()

    def test_a_reply_string_is_swallowed_whole(self):
        s = self.start()
        s.send_keys("Tab", "Tab", "Tab")
        s.wait_for(r"LL: Setting Active: log")
        s.send_bytes(b"\x1b]11;rgb:ffff/ffff/ffff\x1b\\")
        s.send_bytes(b"\x1b[27;2;111~k")  # Shift+o in the modifyOtherKeys form, then k
        s.wait_for(r"^│> Ok +│$")
        self.assertNotIn("rgb", s.capture())


def digest(text):
    """What the "digest" command logs for `text` (single spaces)."""
    h = 0xcbf29ce484222325
    for b in text:
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    if h >= 1 << 63:
        h -= 1 << 64
    return "digest: %d bytes, hash %d" % (len(text), h)


@unittest.skipUnless(DEMO, "needs the demo (DEMO=...)")
class BracketedPasteModeTest(unittest.TestCase):
    """The mode's switches, read from the bytes the demo writes."""

    def start(self):
        p = PtyProgram([DEMO])
        self.addCleanup(p.close)
        out = p.read_until(b"btn-cancel", 10)
        self.assertIn(b"btn-cancel", out, "the demo did not start")
        self.assertIn(PASTE_ON, out, "bracketed paste not turned on")
        return p, out

    def test_on_while_running_off_at_the_end(self):
        p, out = self.start()
        p.write(b"\x03")
        rest = p.read(5)
        self.assertEqual(p.wait(10) >> 8, 0)
        self.assertIn(PASTE_OFF, rest, "bracketed paste left on")
        self.assertGreater(rest.rfind(PASTE_OFF), rest.rfind(PASTE_ON))

    def test_off_when_a_signal_ends_the_demo(self):
        p, out = self.start()
        os.kill(p.pid, signal.SIGTERM)
        rest = p.read(5)
        status = p.wait(10)
        self.assertTrue(os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGTERM)
        self.assertIn(PASTE_OFF, rest, "bracketed paste left on")


@unittest.skipUnless(THROWING_DEMO and tmux_available(), "needs THROWING_DEMO and tmux")
class PasteTest(unittest.TestCase):
    def test_a_256_kb_paste_arrives_whole(self):
        s = TmuxSession([THROWING_DEMO], width=80, height=24, term="xterm-256color")
        s.start()
        self.addCleanup(s.close)
        s.wait_for(r"LL: Setting Active: btn-cancel")
        s.send_keys("Tab", "Tab", "Tab")
        s.wait_for(r"LL: Setting Active: log")
        rng = random.Random(7)
        alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:!?-_/()[]{}<>~"
        words, size = ["digest"], 6
        while size < 256 * 1024:
            words.append("".join(rng.choice(alphabet) for _ in range(rng.randint(1, 12))))
            size += 1 + len(words[-1])
        line = " ".join(words).encode()
        # tmux wraps it in the paste markers because the demo asked for them.
        s.paste_bytes(line, bracketed=True)
        s.wait_for(r"^│> " + re.escape(line[:77].decode().rstrip()) + "$", timeout=60)
        s.send_keys("Enter")
        s.wait_for(re.escape(digest(line[len("digest "):])), timeout=60)
        s.send_keys("C-c")
        self.assertEqual(s.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
