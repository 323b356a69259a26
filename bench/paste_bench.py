#!/usr/bin/env python3
"""Paste throughput: how fast a large paste into a console prompt is taken in.

The program runs on a pseudo-terminal of its own (the tests' harness,
tests/e2e/pty_harness.py, 80x24, TERM=xterm-256color). Once its console has
the focus, the driver writes one bracketed paste of printable text followed by
Ctrl-C, as fast as the program reads, and takes in what it draws meanwhile.
The time runs from the first byte written to the program's exit: Ctrl-C is
handled only after every pasted key, so the program has then taken in the
whole paste.

Programs: the demo (each key also writes the four trace lines of the layouts
to its log) and, when given, tail (a bare console: the library's own cost).
Sizes 64 KB, 256 KB and 1 MB, the median of --runs runs each; linearity is the
time per byte at 1 MB over that at 64 KB (1.00 is linear).

    bench/paste_bench.py --demo build/example/demo [--tail build/example/tail]

Prints a Markdown table and, with --json, one JSON object per line.
"""

import argparse
import json
import os
import select
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from pty_harness import PtyProgram  # noqa: E402

SIZES = [64 * 1024, 256 * 1024, 1024 * 1024]
PASTE_START, PASTE_END = b"\x1b[200~", b"\x1b[201~"


def text_of(size):
    words = b"the quick brown fox jumps over the lazy dog 0123456789 "
    return (words * (size // len(words) + 1))[:size]


def paste_once(argv, focus, ready, size):
    """Seconds from the first pasted byte to the program's exit."""
    p = PtyProgram(argv)
    try:
        out = p.read_until(ready[0], 10)
        if ready[0] not in out:
            raise RuntimeError("%s did not start" % argv[0])
        if focus:
            p.write(focus)
            if ready[1] not in p.read_until(ready[1], 10):
                raise RuntimeError("%s: the console did not get the focus" % argv[0])
        data = PASTE_START + text_of(size) + PASTE_END + b"\x03"
        os.set_blocking(p.fd, False)
        started = time.monotonic()
        while p.poll() is None:
            readable, writable, _ = select.select([p.fd], [p.fd] if data else [], [], 0.5)
            if readable:
                try:
                    os.read(p.fd, 1 << 16)
                except OSError:
                    pass
            if writable and data:
                try:
                    data = data[os.write(p.fd, data[:1 << 16]):]
                except BlockingIOError:
                    pass
        elapsed = time.monotonic() - started
        if data:
            raise RuntimeError("%s ended before the paste was written" % argv[0])
        return elapsed
    finally:
        p.close()


def measure(name, argv, focus, ready, runs):
    rows = []
    for size in SIZES:
        times = [paste_once(argv, focus, ready, size) for _ in range(runs)]
        t = statistics.median(times)
        rows.append({"program": name, "bytes": size, "seconds": t, "mb_per_s": size / t / 1e6,
                     "runs": runs})
    per_byte = [r["seconds"] / r["bytes"] for r in rows]
    for r in rows:
        r["linearity"] = (r["seconds"] / r["bytes"]) / per_byte[0]
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--demo", required=True)
    ap.add_argument("--tail")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--json", action="store_true")
    args = ap.parse_args()

    rows = measure("demo", [args.demo], b"\t\t\t", (b"btn-cancel", b"Setting Active: log"),
                   args.runs)
    if args.tail:
        rows += measure("tail", [args.tail], b"", (b"\xe2\x94\x8c", b""), args.runs)
    if args.json:
        for r in rows:
            print(json.dumps(r))
        return
    print("| Program | Paste | Time (median of %d) | Throughput | Time per byte vs 64 KB |"
          % args.runs)
    print("|---|---|---|---|---|")
    for r in rows:
        print("| %s | %d KB | %.3f s | %.2f MB/s | %.2f |"
              % (r["program"], r["bytes"] // 1024, r["seconds"], r["mb_per_s"], r["linearity"]))


if __name__ == "__main__":
    main()
