#!/usr/bin/env python3
"""Drives a full-screen program in a pseudo-terminal and measures it.

The program runs on a pseudo-terminal of a fixed size with
TERM=xterm-256color and a UTF-8 locale (the end-to-end tests' harness,
tests/e2e/pty_harness.py), so /dev/tty is that terminal. Keys are written to
the master side one at a time; after each the driver waits for the program's
output to settle (no byte for a quiet spell) and counts what arrived. Ctrl-C
ends the program.

Measurements (each prints one JSON object):
  bytes    first picture's bytes, then bytes per key press (median)
  cpu      CPU time and write() calls per press over a run of N presses
           (start and end left out), and how many were answered
  idle     CPU time and wake-ups while the program waits for input
  startup  time from the start to the end of the first picture
  memory   peak RSS after N presses fed as fast as the program takes them

Only the standard library is used.
"""

import argparse
import fcntl
import json
import os
import select
import shutil
import signal
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from pty_harness import PtyProgram  # noqa: E402

DOWN = b"\x1bOB"  # keypad (application) mode, as xterm sends them
UP = b"\x1bOA"
CTRL_C = b"\x03"


class Program(PtyProgram):
    """A program running in a pseudo-terminal of `cols` x `rows`, its output
    counted as it is read."""

    def __init__(self, argv, cols, rows):
        self.start = time.monotonic()
        super().__init__(argv, width=cols, height=rows, env={"LC_ALL": "C.UTF-8"})
        self.eof = False
        self.total = 0
        self.last_byte_at = None

    def read_some(self, timeout):
        """Reads what is there within `timeout` seconds; the number of bytes."""
        if self.eof:
            return 0
        ready, _, _ = select.select([self.fd], [], [], max(timeout, 0))
        if not ready:
            return 0
        try:
            data = os.read(self.fd, 1 << 16)
        except OSError:  # EIO: the program has closed its side
            data = b""
        if not data:
            self.eof = True
            return 0
        self.total += len(data)
        self.last_byte_at = time.monotonic()
        return len(data)

    def settle(self, first_timeout, quiet):
        """Waits up to `first_timeout` for output, then until `quiet` seconds
        pass without any; gives the bytes read, or None when nothing came."""
        deadline = time.monotonic() + first_timeout
        count = 0
        while count == 0:
            left = deadline - time.monotonic()
            if left <= 0 or self.eof:
                return None
            count = self.read_some(left)
        return count + self.drain(quiet)

    def drain(self, quiet):
        """Reads until `quiet` seconds pass without output."""
        count = 0
        while True:
            n = self.read_some(quiet)
            if n == 0:
                return count
            count += n

    def _tasks(self):
        base = f"/proc/{self.pid}/task"
        return [f"{base}/{tid}" for tid in os.listdir(base)]

    def threads_cpu_ns(self):
        """CPU time so far of all the program's threads, in nanoseconds."""
        total = 0
        for task in self._tasks():
            with open(f"{task}/schedstat") as f:
                total += int(f.read().split()[0])
        return total

    def wakeups(self):
        """Context switches so far (voluntary + involuntary), all threads."""
        total = 0
        for task in self._tasks():
            with open(f"{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        return total

    def write_calls(self):
        """write() (and writev, pwrite) calls so far, all threads."""
        with open(f"/proc/{self.pid}/io") as f:
            for line in f:
                if line.startswith("syscw:"):
                    return int(line.split()[1])
        return 0

    def finish(self, timeout=10.0):
        """Ctrl-C, then reads until the terminal closes and reaps the program."""
        if not self.eof:
            try:
                self.write(CTRL_C)
            except OSError:
                pass
        deadline = time.monotonic() + timeout
        while not self.eof and time.monotonic() < deadline:
            self.read_some(0.1)
        if not self.eof:
            os.kill(self.pid, signal.SIGKILL)
        self.wait(timeout)
        self.close()
        return self.rusage


def first_picture(prog, quiet=0.2, timeout=30.0):
    """Bytes of the first picture (all output until a quiet spell)."""
    n = prog.settle(timeout, quiet)
    if n is None:
        raise RuntimeError("no picture from the program")
    return n


def keys(n):
    """Down, Up, Down, ...: the list cursor moves every time."""
    return [DOWN if i % 2 == 0 else UP for i in range(n)]


def measure_bytes(argv, cols, rows, warm, presses, quiet):
    prog = Program(argv, cols, rows)
    first = first_picture(prog)
    per_press = []
    unanswered = 0
    for i, key in enumerate(keys(warm + presses)):
        prog.write(key)
        n = prog.settle(2.0, quiet)
        if n is None:
            unanswered += 1
            n = 0
        if i >= warm:
            per_press.append(n)
    prog.finish()
    return {
        "first_picture_bytes": first,
        "median_bytes_per_press": statistics.median(per_press),
        "mean_bytes_per_press": statistics.fmean(per_press),
        "min_bytes_per_press": min(per_press),
        "max_bytes_per_press": max(per_press),
        "unanswered": unanswered,
    }


def measure_cpu(argv, cols, rows, presses, quiet):
    prog = Program(argv, cols, rows)
    first_picture(prog)
    answered = 0
    cpu0, writes0 = prog.threads_cpu_ns(), prog.write_calls()
    for key in keys(presses):
        prog.write(key)
        if prog.settle(2.0, quiet) is not None:
            answered += 1
    cpu1, writes1 = prog.threads_cpu_ns(), prog.write_calls()
    ru = prog.finish()
    per = lambda v: v / presses if presses else None
    return {
        "presses": presses,
        "answered": answered,
        "cpu_s": (cpu1 - cpu0) / 1e9,
        "cpu_us_per_press": per((cpu1 - cpu0) / 1e3),
        "writes_per_press": per(writes1 - writes0),
        "run_user_s": ru.ru_utime,
        "run_sys_s": ru.ru_stime,
    }


def measure_idle(argv, cols, rows, seconds):
    prog = Program(argv, cols, rows)
    first_picture(prog)
    # One press first, so that whatever a key leaves behind (an armed
    # timeout, say) has had its chance to run.
    prog.write(DOWN)
    prog.settle(2.0, 0.1)
    prog.drain(0.2)
    cpu0, wake0 = prog.threads_cpu_ns(), prog.wakeups()
    start = time.monotonic()
    output = 0
    while time.monotonic() - start < seconds:
        output += prog.read_some(seconds - (time.monotonic() - start))
    cpu1, wake1 = prog.threads_cpu_ns(), prog.wakeups()
    prog.finish()
    return {
        "seconds": seconds,
        "cpu_ms": (cpu1 - cpu0) / 1e6,
        "wakeups": wake1 - wake0,
        "output_bytes": output,
    }


def measure_startup(argv, cols, rows, runs):
    times = []
    for _ in range(runs):
        prog = Program(argv, cols, rows)
        first_picture(prog, quiet=0.3)
        times.append((prog.last_byte_at - prog.start) * 1e3)
        prog.finish()
    return {"runs": runs, "median_ms": statistics.median(times), "all_ms": times}


def measure_memory(argv, cols, rows, presses, batch=500):
    """Feeds `presses` keys in batches, each batch written at once and drained
    until the output settles, so that the program has taken it all."""
    prog = Program(argv, cols, rows)
    first_picture(prog)
    flags = fcntl.fcntl(prog.fd, fcntl.F_GETFL)
    fcntl.fcntl(prog.fd, fcntl.F_SETFL, flags | os.O_NONBLOCK)
    sent = 0
    while sent < presses:
        n = min(batch, presses - sent)
        pending = b"".join(keys(sent + n)[sent:])
        while pending:
            _, writable, _ = select.select([], [prog.fd], [], 0.01)
            if writable:
                try:
                    pending = pending[os.write(prog.fd, pending) :]
                except BlockingIOError:
                    pass
            prog.read_some(0)
        prog.drain(0.05)
        sent += n
    fcntl.fcntl(prog.fd, fcntl.F_SETFL, flags)
    prog.drain(0.3)
    hwm_kb = rss_kb = None
    with open(f"/proc/{prog.pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                hwm_kb = int(line.split()[1])
            elif line.startswith("VmRSS:"):
                rss_kb = int(line.split()[1])
    ru = prog.finish(timeout=60.0)
    return {
        "presses": presses,
        "peak_rss_kb": hwm_kb,
        "rss_kb": rss_kb,
        "maxrss_kb": ru.ru_maxrss,
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("what", choices=["bytes", "cpu", "idle", "startup", "memory"])
    ap.add_argument("program", nargs="?", help="the program (or: -- PROGRAM ARGS...)")
    ap.add_argument("--size", default="80x24", help="COLSxROWS")
    ap.add_argument("--warm", type=int, default=30, help="presses before counting (bytes)")
    ap.add_argument("--presses", type=int)
    ap.add_argument("--quiet-ms", type=float, default=15.0, help="settle window")
    ap.add_argument("--seconds", type=float, default=10.0, help="idle time")
    ap.add_argument("--runs", type=int, default=10, help="starts (startup)")
    args = sys.argv[1:]
    command = []
    if "--" in args:
        command = args[args.index("--") + 1 :]
        args = args[: args.index("--")]
    a = ap.parse_intermixed_args(args)
    a.program = command or [a.program]
    if not a.program[0]:
        ap.error("no program given")
    cols, rows = (int(v) for v in a.size.split("x"))
    first = a.program[0]
    found = shutil.which(first) if "/" not in first else None
    argv = [found or os.path.abspath(first)] + a.program[1:]
    quiet = a.quiet_ms / 1e3
    if a.what == "bytes":
        r = measure_bytes(argv, cols, rows, a.warm, a.presses or 100, quiet)
    elif a.what == "cpu":
        r = measure_cpu(argv, cols, rows, 2000 if a.presses is None else a.presses, quiet)
    elif a.what == "idle":
        r = measure_idle(argv, cols, rows, a.seconds)
    elif a.what == "startup":
        r = measure_startup(argv, cols, rows, a.runs)
    else:
        r = measure_memory(argv, cols, rows, 100000 if a.presses is None else a.presses)
    r.update({"program": os.path.basename(a.program[-1]), "size": a.size})
    json.dump(r, sys.stdout)
    print()


if __name__ == "__main__":
    main()
