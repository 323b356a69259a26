"""A program on a bare pseudo-terminal of the test's own, for end-to-end tests
that tmux cannot do: hanging the terminal up under the program, or reading
exactly the bytes it writes.

    p = PtyProgram([probe])
    out = p.read_until(b"size: 80x24")
    p.resize(100, 30)          # TIOCSWINSZ and SIGWINCH
    p.hang_up()
    status = p.wait()          # as os.waitpid gives it
    p.close()

Standard library only. Times are in seconds.
"""

import errno
import fcntl
import os
import pty
import select
import signal
import struct
import tempfile
import termios
import time

from tmux_harness import wait_until


class PtyProgram:
    """argv on a pty of width x height with TERM=xterm-256color and a UTF-8
    locale.

    ignore_hup: the program ignores SIGHUP (as under nohup).
    keeper: the pty's session leader is a small keeper process that ignores
    SIGHUP and runs the program as its child, so that a hang-up sends the
    program no signal and only its reads fail (EIO). The keeper passes the
    program's status back as its exit code (128 + n after signal n) and
    writes the program's processor time in seconds to the file `report`.
    env: variables to set on top of the test's own environment.
    Once reaped, `rusage` holds the program's resource usage (os.wait4)."""

    def __init__(self, argv, width=80, height=24, ignore_hup=False, keeper=False, env=None):
        self.report = None
        self.rusage = None
        if keeper:
            handle, self.report = tempfile.mkstemp(prefix="pty-keeper-")
            os.close(handle)
        extra = env or {}
        pid, fd = pty.fork()
        if pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", height, width, 0, 0))
                env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
                env.pop("LC_ALL", None)
                env.update(extra)
                if keeper:
                    self._keep(argv, env)
                if ignore_hup:
                    signal.signal(signal.SIGHUP, signal.SIG_IGN)
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        self.pid, self.fd = pid, fd
        self.status = None

    def _keep(self, argv, env):
        signal.signal(signal.SIGHUP, signal.SIG_IGN)
        child = os.fork()
        if child == 0:
            signal.signal(signal.SIGHUP, signal.SIG_DFL)
            os.execve(argv[0], argv, env)
        _, status, usage = os.wait4(child, 0)
        with open(self.report, "w") as f:
            f.write("%f\n" % (usage.ru_utime + usage.ru_stime))
        os._exit(128 + os.WTERMSIG(status) if os.WIFSIGNALED(status)
                 else os.WEXITSTATUS(status))

    def read(self, timeout):
        """What the program wrote within `timeout` (stops early at silence)."""
        out = b""
        deadline = time.monotonic() + timeout
        while self.fd is not None:
            left = deadline - time.monotonic()
            if left <= 0:
                break
            ready, _, _ = select.select([self.fd], [], [], min(left, 0.15))
            if not ready:
                if out:
                    break
                continue
            try:
                data = os.read(self.fd, 65536)
            except OSError as e:
                if e.errno == errno.EIO:  # the program has closed its side
                    break
                raise
            if not data:
                break
            out += data
        return out

    def read_until(self, needle, timeout=5.0):
        out = b""
        deadline = time.monotonic() + timeout
        while needle not in out and time.monotonic() < deadline and self.fd is not None:
            chunk = self.read(0.2)
            if not chunk and self.poll() is not None:
                break
            out += chunk
        return out

    def write(self, data):
        os.write(self.fd, data)

    def resize(self, width, height):
        """Sets the terminal's size as a terminal emulator does, and tells the
        program with SIGWINCH."""
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", height, width, 0, 0))
        os.kill(self.pid, signal.SIGWINCH)

    def modes(self):
        """The terminal's modes (termios.tcgetattr) as the program's side has them."""
        return termios.tcgetattr(self.fd)

    def hang_up(self):
        """Closes the terminal's master side under the program."""
        os.close(self.fd)
        self.fd = None

    def poll(self):
        if self.status is None:
            pid, status, usage = os.wait4(self.pid, os.WNOHANG)
            if pid:
                self.status, self.rusage = status, usage
        return self.status

    def wait(self, timeout=5.0):
        wait_until(lambda: self.poll() is not None, timeout)
        return self.status

    def close(self):
        if self.poll() is None:
            os.kill(self.pid, signal.SIGKILL)
            _, self.status, self.rusage = os.wait4(self.pid, 0)
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None
        if self.report and os.path.exists(self.report):
            os.unlink(self.report)
