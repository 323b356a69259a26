"""Driving a terminal program inside tmux, for end-to-end tests.

A TmuxSession starts one program in a detached tmux session of a given size,
on a tmux server of its own (a private socket, so tests never meet each other
or the user's tmux), and offers what a test needs around it:

    with TmuxSession([probe], term="xterm-256color") as s:
        s.wait_for(r"size: 80x24")          # poll the screen until it shows
        s.send_keys("C-b", "Up")            # tmux key names
        s.send_text("héllo")                # literal text
        s.send_bytes(b"\\xff")               # raw bytes, even invalid UTF-8
        s.resize(100, 30)
        status = s.wait_exit()              # the program's exit status
        assert s.stty_before == s.stty_after

The program runs under a small sh wrapper in the pane, which
  - exports the given environment (TERM included: it is set by the wrapper
    itself, so tmux's default-terminal does not matter),
  - prints the optional `banner` lines first (the "main screen" content that
    must be there again after a full-screen program has ended),
  - records `stty -g` of the pane's terminal before and after the program,
  - records the exit status as sh reports it (128 + n after signal n),
  - then keeps the pane open (sleeping) so that the screen can still be read.
Core dumps are turned off in the wrapper, so that crash tests leave nothing.

Everything is standard library only. Times are in seconds.
"""

import itertools
import os
import re
import shlex
import shutil
import signal as _signal
import subprocess
import tempfile
import time

POLL_INTERVAL = 0.02
DEFAULT_TIMEOUT = 5.0

_counter = itertools.count()


class TmuxError(AssertionError):
    """A wait that timed out, or a tmux command that failed."""


def tmux_available():
    return shutil.which("tmux") is not None


def wait_until(predicate, timeout=DEFAULT_TIMEOUT, interval=POLL_INTERVAL):
    """Calls predicate() until it gives a true value, which is returned;
    None once `timeout` has passed."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            return None
        time.sleep(interval)


class TmuxSession:
    """One program in a detached tmux session on a private tmux server."""

    def __init__(self, argv, *, width=80, height=24, term="tmux-256color", env=None,
                 unset=(), banner=(), cwd=None):
        """argv: the program and its arguments. env: variables to export in the
        pane (on top of the test's own environment, which tmux passes on);
        unset: names to remove. banner: lines printed before the program."""
        self.argv = list(argv)
        self.width = width
        self.height = height
        self.term = term
        self.env = dict(env or {})
        self.unset = list(unset)
        self.banner = list(banner)
        self.cwd = cwd
        self.socket = "e2e-%d-%d-%d" % (os.getpid(), next(_counter), time.monotonic_ns() % 100000)
        self.target = "main"
        self.dir = None
        self.started = False

    # Lifetime.

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def start(self):
        self.dir = tempfile.mkdtemp(prefix="tmux-e2e-")
        script = os.path.join(self.dir, "run.sh")
        with open(script, "w") as f:
            f.write(self._wrapper())
        # No status line, so that the pane is the whole window: width x height.
        config = os.path.join(self.dir, "tmux.conf")
        with open(config, "w") as f:
            f.write("set -g status off\n")
        env = dict(os.environ)
        # tmux itself should read and write UTF-8, whatever the pane's locale.
        env.setdefault("LANG", "C.UTF-8")
        env.pop("TMUX", None)
        self._tmux("-f", config, "new-session", "-d", "-s", self.target,
                   "-x", str(self.width), "-y", str(self.height), "sh", script, env=env)
        self.started = True

    def close(self):
        if self.started:
            subprocess.run(["tmux", "-L", self.socket, "kill-server"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.started = False
        if self.dir:
            shutil.rmtree(self.dir, ignore_errors=True)
            self.dir = None

    def _wrapper(self):
        q = shlex.quote
        lines = ["ulimit -c 0 2>/dev/null"]
        for name in self.unset:
            lines.append("unset %s" % q(name))
        env = dict(self.env)
        if self.term is not None:
            env["TERM"] = self.term
        for name, value in env.items():
            lines.append("%s=%s; export %s" % (name, q(value), name))
        if self.cwd:
            lines.append("cd %s || exit 1" % q(self.cwd))
        for line in self.banner:
            lines.append("printf '%%s\\n' %s" % q(line))
        d = self.dir
        lines += [
            "stty -g > %s 2>&1" % q(os.path.join(d, "stty_before")),
            " ".join(q(a) for a in self.argv),
            "rc=$?",
            "stty -g > %s 2>&1" % q(os.path.join(d, "stty_after")),
            "echo $rc > %s && mv %s %s" % (q(os.path.join(d, "status.tmp")),
                                           q(os.path.join(d, "status.tmp")),
                                           q(os.path.join(d, "status"))),
            "exec sleep 100000",
        ]
        return "\n".join(lines) + "\n"

    def _tmux(self, *args, env=None, check=True):
        r = subprocess.run(["tmux", "-L", self.socket] + list(args), env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if check and r.returncode != 0:
            raise TmuxError("tmux %s failed: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    # Input.

    def send_keys(self, *keys):
        """Keys by tmux name ("a", "Enter", "C-c", "M-a", "Up", "F5", ...)."""
        self._tmux("send-keys", "-t", self.target, *keys)

    def send_text(self, text):
        """Text typed literally."""
        self._tmux("send-keys", "-t", self.target, "-l", text)

    def send_bytes(self, data):
        """Raw bytes, one by one as tmux sends hex keys."""
        self._tmux("send-keys", "-t", self.target, "-H", *["%02x" % b for b in data])

    def paste_bytes(self, data, bracketed=False):
        """Raw bytes as one paste: tmux writes them to the pane as fast as the
        program reads them. bracketed=True wraps them in the paste markers if
        the program has asked for bracketed paste (as a terminal does)."""
        path = os.path.join(self.dir, "paste")
        with open(path, "wb") as f:
            f.write(data)
        self._tmux("load-buffer", "-b", "e2e-paste", path)
        self._tmux("paste-buffer", "-d", "-r", "-b", "e2e-paste", "-t", self.target,
                   *(["-p"] if bracketed else []))

    def resize(self, width, height):
        self._tmux("resize-window", "-t", self.target, "-x", str(width), "-y", str(height))
        self.width, self.height = width, height

    # Output.

    def capture(self, escapes=False):
        """The visible screen as text, one line per row (trailing spaces cut);
        with escapes=True including the SGR sequences of the styles."""
        args = ["capture-pane", "-p", "-t", self.target]
        if escapes:
            args.append("-e")
        return self._tmux(*args)

    def lines(self):
        return self.capture().split("\n")

    def display(self, fmt):
        """A tmux format for the pane, e.g. "#{alternate_on}", "#{cursor_flag}"."""
        return self._tmux("display-message", "-p", "-t", self.target, fmt).strip()

    def wait_for(self, pattern, timeout=DEFAULT_TIMEOUT, escapes=False):
        """Polls the screen until the regular expression `pattern` matches
        (multi-line mode); gives the match. Raises TmuxError with the last
        screen on timeout."""
        regex = re.compile(pattern, re.M)
        last = [""]

        def probe():
            last[0] = self.capture(escapes)
            return regex.search(last[0])

        m = wait_until(probe, timeout)
        if not m:
            raise TmuxError("timed out after %.1fs waiting for %r; screen:\n%s"
                            % (timeout, pattern, last[0]))
        return m

    def wait_gone(self, pattern, timeout=DEFAULT_TIMEOUT):
        regex = re.compile(pattern, re.M)
        if not wait_until(lambda: not regex.search(self.capture()), timeout):
            raise TmuxError("still showing %r; screen:\n%s" % (pattern, self.capture()))

    # The program.

    def _read(self, name):
        try:
            with open(os.path.join(self.dir, name)) as f:
                return f.read().strip()
        except FileNotFoundError:
            return None

    @property
    def exit_status(self):
        """The status sh reported for the program, or None while it runs."""
        s = self._read("status")
        return int(s) if s is not None else None

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        if wait_until(lambda: self.exit_status is not None, timeout) is None:
            raise TmuxError("program did not exit within %.1fs; screen:\n%s"
                            % (timeout, self.capture()))
        return self.exit_status

    @property
    def stty_before(self):
        return self._read("stty_before")

    @property
    def stty_after(self):
        return self._read("stty_after")

    def program_pid(self, timeout=DEFAULT_TIMEOUT):
        """The pid of the program (the wrapper shell's child)."""
        shell = int(self.display("#{pane_pid}"))
        name = os.path.basename(self.argv[0])[:15]

        def find():
            for pid in _children(shell):
                if _comm(pid) == name:
                    return pid
            return None

        pid = wait_until(find, timeout)
        if pid is None:
            raise TmuxError("no process %r under the pane" % name)
        return pid

    def signal(self, sig=_signal.SIGTERM):
        os.kill(self.program_pid(), sig)


def assert_ended_cleanly(test, s, banner, status=0):
    """The program ended with `status` and gave the terminal back: the modes
    as before, the main screen again with `banner` (printed before it) on it."""
    test.assertEqual(s.wait_exit(), status)
    test.assertEqual(s.stty_before, s.stty_after, "terminal modes not restored")
    test.assertEqual(s.display("#{alternate_on}"), "0")
    test.assertIn(banner, s.capture())


def _children(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []


def _comm(pid):
    try:
        with open("/proc/%d/comm" % pid) as f:
            return f.read().strip()
    except OSError:
        return None


def cpu_seconds(pid):
    """User + system CPU time the process has used so far."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # Fields after the command: state is [0]; utime and stime are [11], [12].
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
