"""End-to-end tests of the terminal surface, through the surface probe.

The probe runs in tmux (tmux_harness) under TERM=tmux-256color and
TERM=xterm-256color; a few cases need a bare pseudo-terminal (hang-up, bytes
written per key) or no terminal at all. PROBE is the path of surface_probe.
"""

import os
import re
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pty_harness import PtyProgram  # noqa: E402
from tmux_harness import TmuxSession, cpu_seconds, tmux_available, wait_until  # noqa: E402

PROBE = os.environ.get("PROBE", "")
BANNER = ["main-screen line one", "main-screen line two"]
BOX_TOP_UTF8 = "┌" + "─" * 18 + "┐"
BOX_BOTTOM_UTF8 = "└" + "─" * 18 + "┘"


def key_lines(screen):
    return [line[len("key: "):] for line in screen.split("\n") if line.startswith("key: ")]


def event_count(screen):
    m = re.search(r"^events: (\d+) keys", screen, re.M)
    return int(m.group(1)) if m else -1


class ProbeCases:
    """The cases run once per terminal type (TERM in the subclass)."""

    TERM = None

    def start(self, argv=None, **kw):
        kw.setdefault("term", self.TERM)
        kw.setdefault("banner", BANNER)
        s = TmuxSession(argv or [PROBE], **kw)
        self.addCleanup(s.close)
        s.start()
        s.wait_for(r"^size: \d+x\d+")
        return s

    def type_and_read(self, s, send):
        """Sends one key (a callable doing the sending) and gives the names of
        the key events that arrived for it."""
        before = event_count(s.capture())
        send()
        screen = wait_until(lambda: (lambda c: c if event_count(c) > before else None)(s.capture()))
        self.assertIsNotNone(screen, "no key event arrived")
        time.sleep(0.05)  # a second event from the same key would be here by now
        screen = s.capture()
        n = event_count(screen) - before
        return key_lines(screen)[-n:]

    def test_starts_on_alternate_screen_and_draws(self):
        s = self.start()
        screen = s.capture()
        lines = screen.split("\n")
        self.assertEqual(lines[0], "surface probe: type keys, Ctrl-C quits")
        self.assertEqual(lines[2], "size: 80x24")
        self.assertEqual(lines[3], BOX_TOP_UTF8)
        self.assertEqual(lines[4], "│ box              │")
        self.assertEqual(lines[6], BOX_BOTTOM_UTF8)
        self.assertEqual(lines[7], "chars: ├┤┬┴┼╬╭╮╰╯")
        self.assertNotIn(BANNER[0], screen)
        self.assertEqual(s.display("#{alternate_on}"), "1")
        self.assertEqual(s.display("#{cursor_flag}"), "0")
        # Each label in its own style.
        styled = s.capture(escapes=True).split("\n")[1]
        for sgr, word in (("1", "bold"), ("2", "dim"), ("7", "reverse"), ("3", "italic")):
            self.assertRegex(styled, r"\x1b\[(?:[0-9;]*;)?%sm%s" % (sgr, word))
        self.assertRegex(styled, r"styles: \x1b")  # the label itself is plain

    def test_the_cursor_shows_where_asked_and_hides_for_none(self):
        s = self.start(argv=[PROBE, "--cursor"])
        wait_until(lambda: s.display("#{cursor_flag}") == "1")
        self.assertEqual(s.display("#{cursor_x},#{cursor_y}"), "2,4")
        s.send_keys("h")
        self.assertTrue(wait_until(lambda: s.display("#{cursor_flag}") == "0"), "cursor still shown")

    def test_keys_arrive_with_their_names(self):
        s = self.start()
        cases = [
            (["a"], "Rune[a]"),
            (["M-a"], "Alt+Rune[a]"),
            (["C-b"], "Ctrl+B"),
            (["C-u"], "Ctrl+U"),
            (["Enter"], "Enter"),
            (["C-j"], "Ctrl+J"),
            (["Tab"], "Tab"),
            (["BTab"], "Backtab"),
            (["BSpace"], "Backspace2"),
            (["C-Space"], "Ctrl+Space"),
            (["Up"], "Up"),
            (["Down"], "Down"),
            (["Left"], "Left"),
            (["Right"], "Right"),
            (["C-Up"], "Ctrl+Up"),
            (["S-Down"], "Shift+Down"),
            (["M-Left"], "Alt+Left"),
            (["C-S-Right"], "Shift+Ctrl+Right"),
            (["Home"], "Home"),
            (["End"], "End"),
            (["PPage"], "PgUp"),
            (["NPage"], "PgDn"),
            (["C-NPage"], "Ctrl+PgDn"),
            (["IC"], "Insert"),
            (["DC"], "Delete"),
            (["F1"], "F1"),
            (["F5"], "F5"),
            (["F12"], "F12"),
            (["S-F5"], "Shift+F5"),
            (["C-F1"], "Ctrl+F1"),
            (["M-Up"], "Alt+Up"),
        ]
        for keys, name in cases:
            with self.subTest(keys=keys):
                self.assertEqual(self.type_and_read(s, lambda: s.send_keys(*keys)), [name])
        for text, name in (("é", "Rune[é]"), ("€", "Rune[€]"), ("Z", "Rune[Z]")):
            with self.subTest(text=text):
                self.assertEqual(self.type_and_read(s, lambda: s.send_text(text)), [name])
        # The codes behind the names that look alike.
        for keys, code in ((["Enter"], 13), (["C-j"], 10), (["BSpace"], 127), (["Tab"], 9)):
            with self.subTest(code=code):
                self.type_and_read(s, lambda: s.send_keys(*keys))
                self.assertRegex(s.capture(), r"(?m)^last: key=%d mod=\d+ ch=%d$" % (code, code))

    def test_lone_esc_arrives_promptly(self):
        s = self.start()

        def round_trip(key, name):
            t0 = time.monotonic()
            got = self.type_and_read(s, lambda: s.send_keys(key))
            self.assertEqual(got, [name])
            return time.monotonic() - t0 - 0.05  # less type_and_read's settling pause

        # Best of three against a plain key's round trip, so that a loaded
        # machine does not count against the surface.
        plain = min(round_trip("x", "Rune[x]") for _ in range(3))
        esc = min(round_trip("Escape", "Esc") for _ in range(3))
        # Well below the second a default escape delay would take, with room
        # for a machine busy enough to delay a timer wake-up.
        self.assertLess(esc - plain, 0.4, "Esc took %.3fs, a plain key %.3fs" % (esc, plain))

    def test_malformed_input_loses_no_later_key(self):
        s = self.start()
        got = self.type_and_read(s, lambda: s.send_bytes(b"\xff\xc3\x1b[1;\x01z"))
        self.assertEqual(got, ["Rune[\ufffd]", "Rune[\ufffd]", "Alt+Rune[[]", "Rune[1]", "Rune[;]",
                               "Ctrl+A", "Rune[z]"])
        # A terminal reply the program did not ask for is dropped whole.
        self.assertEqual(self.type_and_read(s, lambda: s.send_bytes(b"\x1b[?1;2cq")), ["Rune[q]"])

    def test_resize_is_reported_and_repainted(self):
        s = self.start()
        for w, h in ((100, 30), (60, 15), (80, 24)):
            s.resize(w, h)
            s.wait_for(r"^size: %dx%d$" % (w, h))
            lines = s.lines()
            self.assertEqual(lines[0], "surface probe: type keys, Ctrl-C quits")
            self.assertEqual(lines[3], BOX_TOP_UTF8)
        # Keys still arrive after the resizes.
        self.assertEqual(self.type_and_read(s, lambda: s.send_keys("b")), ["Rune[b]"])

    def assert_given_back(self, s):
        self.assertIsNotNone(s.stty_before)
        self.assertEqual(s.stty_after, s.stty_before, "terminal modes differ")
        screen = s.capture()
        lines = screen.split("\n")
        self.assertEqual(lines[:2], BANNER, "main screen content lost:\n" + screen)
        self.assertNotIn("surface probe", screen)
        self.assertEqual(s.display("#{alternate_on}"), "0")
        self.assertEqual(s.display("#{cursor_flag}"), "1", "cursor left hidden")
        self.assertEqual(s.display("#{keypad_cursor_flag}"), "0", "cursor keys left in app mode")
        self.assertEqual(s.display("#{keypad_flag}"), "0", "keypad left in app mode")

    def test_ctrl_c_ends_and_gives_the_terminal_back(self):
        s = self.start()
        s.send_keys("a", "C-c")
        self.assertEqual(s.wait_exit(), 0)
        self.assert_given_back(s)

    def test_signals_give_the_terminal_back(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT, signal.SIGSEGV,
                    signal.SIGABRT):
            with self.subTest(signal=sig.name):
                s = self.start()
                s.signal(sig)
                # The signal takes its normal course: sh reports 128 + its number.
                self.assertEqual(s.wait_exit(), 128 + sig)
                self.assert_given_back(s)
                s.close()

    def test_idle_uses_no_processor(self):
        s = self.start()
        pid = s.program_pid()
        time.sleep(0.2)
        c0 = cpu_seconds(pid)
        time.sleep(1.0)
        self.assertLess(cpu_seconds(pid) - c0, 0.05)

    def test_ascii_locale_still_draws_the_box(self):
        s = self.start(env={"LANG": "C", "LC_ALL": "C"})
        lines = s.lines()
        top, side = lines[3], lines[4]
        if top == BOX_TOP_UTF8:
            return  # drawn with the box characters themselves
        if top == "l" + "q" * 18 + "k":
            # The terminal's line-drawing set: tmux shows the VT100 codes, with
            # the shift into that set in front of them.
            self.assertEqual(side, "x box              x")
            self.assertIn("\x0el" + "q" * 18 + "k", s.capture(escapes=True))
            self.assertEqual(lines[6], "m" + "q" * 18 + "j")
            self.assertEqual(lines[7], "chars: tuwvnnlkmj")
            return
        self.assertRegex(top, r"^[+]-{18}[+]$", "no box in:\n" + s.capture())

    def test_ascii_locale_shows_other_characters_as_stand_ins(self):
        s = self.start(env={"LANG": "C", "LC_ALL": "C"})
        got = self.type_and_read(s, lambda: s.send_text("é"))
        self.assertEqual(got, ["Rune[?]", "Rune[?]"])  # two bytes, neither ASCII


@unittest.skipUnless(tmux_available() and PROBE, "needs tmux and PROBE")
class TmuxTerm(ProbeCases, unittest.TestCase):
    TERM = "tmux-256color"


@unittest.skipUnless(tmux_available() and PROBE, "needs tmux and PROBE")
class XtermTerm(ProbeCases, unittest.TestCase):
    TERM = "xterm-256color"


def run_probe(env_changes, **kw):
    env = dict(os.environ)
    for k, v in env_changes.items():
        if v is None:
            env.pop(k, None)
        else:
            env[k] = v
    return subprocess.run([PROBE], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, timeout=10, **kw)


@unittest.skipUnless(PROBE, "needs PROBE")
class StartErrors(unittest.TestCase):
    def assert_one_line(self, r, *words):
        self.assertEqual(r.returncode, 1)
        self.assertRegex(r.stdout, r"^[^\n]+\n$", "not one line: %r" % r.stdout)
        for w in words:
            self.assertIn(w, r.stdout)
        self.assertEqual(r.stderr, "")

    def test_unknown_terminal_type(self):
        self.assert_one_line(run_probe({"TERM": "nosuch-terminal"}), '"nosuch-terminal"', "TERM")

    def test_no_terminal_type(self):
        self.assert_one_line(run_probe({"TERM": None}), "TERM")

    def test_no_controlling_terminal(self):
        # A new session has no controlling terminal, so /dev/tty cannot open.
        r = run_probe({"TERM": "xterm-256color"}, start_new_session=True)
        self.assert_one_line(r, "/dev/tty")


@unittest.skipUnless(PROBE, "needs PROBE")
class BarePty(unittest.TestCase):
    def start(self, **kw):
        p = PtyProgram([PROBE], **kw)
        self.addCleanup(p.close)
        self.assertIn(b"size: 80x24", p.read_until(b"size: 80x24"))
        p.read(0.3)  # the rest of the first frame
        return p

    def test_hang_up_ends_the_process(self):
        p = self.start()
        p.hang_up()
        status = wait_until(p.poll, timeout=5)
        self.assertIsNotNone(status, "probe still running after its terminal hung up")
        self.assertTrue(os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGHUP,
                        "status %r" % status)

    def test_hang_up_with_sighup_ignored_does_not_spin(self):
        p = self.start(ignore_hup=True)
        p.hang_up()
        time.sleep(0.3)
        self.assertIsNone(p.poll(), "probe ended although it ignores SIGHUP")
        c0 = cpu_seconds(p.pid)
        time.sleep(1.0)
        self.assertLess(cpu_seconds(p.pid) - c0, 0.05, "spinning on a dead terminal")

    def test_a_key_sends_only_what_changed(self):
        p = self.start()
        os.write(p.fd, b"a")
        changed = p.read_until(b"Rune[a]")
        changed += p.read(0.3)
        self.assertIn(b"Rune[a]", changed)
        # The counter, the "last:" line and one key line; the title, styles and
        # box (several hundred bytes) are not sent again.
        self.assertLess(len(changed), 200, changed)
        self.assertNotIn(b"surface probe", changed)
        self.assertNotIn("┌".encode(), changed)


if __name__ == "__main__":
    unittest.main()
