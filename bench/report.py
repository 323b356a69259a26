#!/usr/bin/env python3
"""Runs every benchmark and prints one table (the one in docs/performance.md).

  python3 bench/report.py [--build DIR] [--quick] [--out FILE]

DIR is a build tree with the demo, the two plain-ncurses programs and the
Google Benchmark programs (make bench uses build-bench). The per-key figures
compare the demo with the idiomatic ncurses program first
(bench/ncurses_idiomatic.cpp) and with the reference that hands ncurses every
cell of every frame second (bench/ncurses_reference.cpp). Each terminal
figure is the median of several runs, the three programs' runs taken in turns
so that a busy machine slows them alike; the Google Benchmark figures are
medians of five repetitions. Instruction counts come from the processor's
counter, or from callgrind where there is none (a virtual machine); growth
is judged on them.
"""

import argparse
import glob
import json
import math
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from app_bench import app_figures

HERE = os.path.dirname(os.path.abspath(__file__))
DRIVER = os.path.join(HERE, "ptydrive.py")
SIZES = ["80x24", "200x60", "300x100"]
PROGRAMS = ("demo", "idiomatic", "every")


def drive(what, program, *opts):
    cmd = [sys.executable, DRIVER, what, *opts]
    cmd += ["--", *program] if isinstance(program, list) else [program]
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def callgrind_total(out_file):
    """The instructions callgrind counted, from its output file."""
    with open(out_file) as f:
        for line in f:
            if line.startswith(("summary:", "totals:")):
                return int(line.split()[1])
    return None


# Whether instructions may be counted under callgrind (not in --quick).
USE_CALLGRIND = True


def valgrind():
    return USE_CALLGRIND and shutil.which("valgrind")


def key_instructions(program, size, presses):
    """User-space instructions per key press of `program` under callgrind: a
    drive of `presses` keys less a drive of none, so that start and end drop
    out. None without valgrind."""
    if not valgrind():
        return None
    def count(n):
        # A run cut short (a busy machine, the program killed at the end)
        # leaves no totals: tried again.
        for _ in range(3):
            with tempfile.TemporaryDirectory() as tmp:
                out = os.path.join(tmp, "cg")
                # Quiet: its banner on the terminal would pass for the first picture.
                cmd = ["valgrind", "-q", "--tool=callgrind", f"--callgrind-out-file={out}",
                       program]
                drive("cpu", cmd, "--size", size, "--presses", str(n), "--quiet-ms", "40")
                if os.path.exists(out) and callgrind_total(out) is not None:
                    return callgrind_total(out)
                print(f"no callgrind totals from {program} at {size}, {n} presses",
                      file=sys.stderr)
        return None

    none, some = count(0), count(presses)
    return None if none is None or some is None else (some - none) / presses


def gbench(binary, *opts, repetitions=5):
    """Runs a Google Benchmark program; {name: aggregate record} of medians."""
    out = subprocess.run(
        [
            binary,
            "--benchmark_format=json",
            f"--benchmark_repetitions={repetitions}",
            "--benchmark_report_aggregates_only=true",
            # Repetitions of all the benchmarks in a random order, so that a
            # neighbour's load spreads over all of them rather than one.
            "--benchmark_enable_random_interleaving=true",
            *opts,
        ],
        check=True,
        capture_output=True,
        text=True,
    ).stdout
    medians = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            medians[b["run_name"]] = b
    return medians


def callgrind_bench(binary, name, timeout=240):
    """Instructions per iteration of one benchmark under callgrind, which
    collects only the span bench/instructions.h marks; None without valgrind
    or when it takes too long."""
    if not valgrind():
        return None
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "cg")
        cmd = ["valgrind", "--tool=callgrind", "--collect-atstart=no",
               f"--callgrind-out-file={out}", binary, f"--benchmark_filter=^{name}$",
               "--benchmark_min_time=0.000001", "--benchmark_format=json"]
        try:
            res = subprocess.run(cmd, check=True, capture_output=True, text=True,
                                 timeout=timeout)
        except (subprocess.CalledProcessError, subprocess.TimeoutExpired):
            return None
        runs = [b for b in json.loads(res.stdout)["benchmarks"] if b["run_name"] == name]
        total = callgrind_total(out)
        if not runs or total is None:
            return None
        return total / runs[0]["iterations"]


def ns(record):
    """CPU time of one iteration in nanoseconds."""
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[record["time_unit"]]
    return record["cpu_time"] * scale


def fmt_count(v):
    if v >= 1e6:
        return f"{v / 1e6:.2f}M"
    if v >= 1e3:
        return f"{v / 1e3:.1f}k"
    return f"{v:.0f}"


def fmt_time(v_ns):
    if v_ns >= 1e6:
        return f"{v_ns / 1e6:.2f} ms"
    if v_ns >= 1e3:
        return f"{v_ns / 1e3:.1f} µs"
    return f"{v_ns:.1f} ns"


def ratio(a, b):
    return f"{a / b:.2f}" if a is not None and b else ""


def growth(points):
    """How a cost grows from the first point to the last: the exponent k of
    cost ~ n^k, and its name."""
    (n0, c0), (n1, c1) = points[0], points[-1]
    if not c0 or not c1:
        return None, ""
    k = math.log(c1 / c0) / math.log(n1 / n0)
    for limit, name in ((0.15, "flat"), (0.8, "sublinear"), (1.2, "linear"),
                        (1.8, "superlinear")):
        if k < limit:
            return k, name
    return k, "quadratic"


class Table:
    HEAD = ["Figure", "Demo", "Idiomatic ncurses", "Demo / idiomatic", "Every-cell ncurses",
            "Demo / every-cell", "Target", "Met"]

    def __init__(self):
        self.rows = []

    def add(self, figure, demo, idiomatic="", r1="", every="", r2="", target="", ok=None):
        verdict = "" if ok is None else ("yes" if ok else "MISSED")
        self.rows.append([figure, demo, idiomatic, r1, every, r2, target, verdict])

    def render(self):
        rows = [self.HEAD] + self.rows
        widths = [max(len(r[i]) for r in rows) for i in range(len(self.HEAD))]
        line = lambda r: "| " + " | ".join(c.ljust(widths[i]) for i, c in enumerate(r)) + " |"
        out = [line(self.HEAD), "|" + "|".join("-" * (w + 2) for w in widths) + "|"]
        out += [line(r) for r in self.rows]
        return "\n".join(out)


def in_turns(runs, programs, measure):
    """{name: [result of each run]}, the programs' runs taken in turns."""
    res = {name: [] for name in programs}
    for _ in range(runs):
        for name, prog in programs.items():
            res[name].append(measure(prog))
    return res


def med(results, key):
    return {k: statistics.median(r[key] for r in v) for k, v in results.items()}


def per_key_figures(t, progs, build, runs, presses, quick, log):
    cpu_by_size = {}
    ins_by_size = {}
    floors = {}
    floor_prog = os.path.join(build, "bench", "bytes_floor")
    if os.access(floor_prog, os.X_OK):
        out = subprocess.run([floor_prog, *SIZES], check=True, capture_output=True,
                             text=True).stdout
        floors = {r["size"]: r for r in map(json.loads, out.split("\n")[:-1])}
    for size in SIZES:
        cpu = in_turns(runs, progs, lambda p: drive("cpu", p, "--size", size, "--presses",
                                                    str(presses), "--quiet-ms", "3"))
        us = med(cpu, "cpu_us_per_press")
        writes = med(cpu, "writes_per_press")
        cpu_by_size[size] = us["demo"]
        t.add(f"CPU µs per key, {size}", f"{us['demo']:.0f}", f"{us['idiomatic']:.0f}",
              ratio(us["demo"], us["idiomatic"]), f"{us['every']:.0f}",
              ratio(us["demo"], us["every"]), "≤ 1.0", us["demo"] <= us["idiomatic"])
        if not quick:
            ins = {k: key_instructions(p, size, 100) for k, p in progs.items()}
            log(f"instructions {size}: {ins}")
            if all(ins.values()):
                ins_by_size[size] = ins["demo"]
                t.add(f"Instructions per key (callgrind), {size}", fmt_count(ins["demo"]),
                      fmt_count(ins["idiomatic"]), ratio(ins["demo"], ins["idiomatic"]),
                      fmt_count(ins["every"]), ratio(ins["demo"], ins["every"]), "≤ 1.0",
                      ins["demo"] <= ins["idiomatic"])
        t.add(f"write() calls per key, {size}", f"{writes['demo']:.2f}",
              f"{writes['idiomatic']:.2f}", ratio(writes["demo"], writes["idiomatic"]),
              f"{writes['every']:.2f}", ratio(writes["demo"], writes["every"]), "1 (one per frame)",
              writes["demo"] <= 1.05)
        unanswered = sum(r["presses"] - r["answered"] for r in cpu["demo"])
        if unanswered:
            t.add(f"Presses left unanswered, {size}", f"{unanswered} of {presses * runs}", "", "",
                  "", "", "0", False)
        log(f"cpu {size}: {us}, writes {writes}")

        by = in_turns(max(1, runs // 2), progs, lambda p: drive("bytes", p, "--size", size))
        b = med(by, "median_bytes_per_press")
        t.add(f"Bytes per key, {size}", f"{b['demo']:.0f}", f"{b['idiomatic']:.0f}",
              ratio(b["demo"], b["idiomatic"]), f"{b['every']:.0f}", ratio(b["demo"], b["every"]),
              "≤ 1.0", b["demo"] <= b["idiomatic"])
        if size in floors:
            fl = floors[size]["median_floor_bytes"]
            t.add(f"  fewest bytes that show it ({floors[size]['median_changed_cells']} cells "
                  f"change); ncurses sends", f"{fl} (floor)",
                  f"{b['idiomatic']:.0f} = {b['idiomatic'] / fl:.2f} × floor")
        if size in floors and "median_writer_bytes" in floors[size]:
            f = floors[size]
            wb, fl = f["median_writer_bytes"], f["median_floor_bytes"]
            t.add(f"  output writer on the demo's frames (grid, xterm-256color), {size}",
                  f"{wb} = {wb / fl:.2f} × floor", f"{b['idiomatic']:.0f}",
                  ratio(wb, b["idiomatic"]), "", "", "≤ 1.05 × floor, ≤ idiomatic",
                  wb <= 1.05 * fl and wb <= b["idiomatic"])
            if size != SIZES[-1]:
                tb, row = f["tail_bytes_per_line"], f["tail_row_bytes"]
                t.add(f"  output writer, console gaining a line, bytes per line, {size}",
                      f"{tb} = {tb / row:.2f} × the row's {row}", "", "", "", "",
                      "≤ 1.2 × the row", tb <= 1.2 * row)
            rp, rf = f["repaint_bytes"], f["repaint_floor_bytes"]
            t.add(f"  output writer, full repaint of text in three colours, {size}",
                  f"{rp} = {rp / rf:.2f} × cells + a line break a row", "", "", "", "",
                  "≤ 1.1 (300x100)", rp <= 1.1 * rf if size == SIZES[-1] else None)
        first = med(by, "first_picture_bytes")
        t.add(f"Bytes of the first picture, {size}", f"{first['demo']:.0f}",
              f"{first['idiomatic']:.0f}", ratio(first["demo"], first["idiomatic"]),
              f"{first['every']:.0f}", ratio(first["demo"], first["every"]))
        log(f"bytes {size}: {b}")
    lo, hi = SIZES[0], SIZES[-1]
    t.add(f"Demo's CPU per key, {hi} / {lo}", ratio(cpu_by_size[hi], cpu_by_size[lo]), "", "", "",
          "", "≤ 1.2", cpu_by_size[hi] <= 1.2 * cpu_by_size[lo])
    if lo in ins_by_size and hi in ins_by_size:
        t.add(f"Demo's instructions per key, {hi} / {lo}",
              ratio(ins_by_size[hi], ins_by_size[lo]), "", "", "", "", "≤ 1.2",
              ins_by_size[hi] <= 1.2 * ins_by_size[lo])


def idle_startup_memory(t, progs, idle_seconds, starts, mem_presses, log):
    idle = drive("idle", progs["demo"], "--seconds", str(idle_seconds))
    t.add(f"CPU while idle for {idle_seconds:g} s", f"{idle['cpu_ms']:.3f} ms", "", "", "", "",
          "< 1 ms", idle["cpu_ms"] < 1.0)
    t.add(f"Wake-ups while idle for {idle_seconds:g} s", f"{idle['wakeups']}", "", "", "", "", "0",
          idle["wakeups"] == 0)
    log(f"idle: {idle}")
    st = in_turns(starts, progs, lambda p: drive("startup", p, "--runs", "1"))
    st = med(st, "median_ms")
    t.add(f"Start to first picture ({starts} starts)", f"{st['demo']:.1f} ms",
          f"{st['idiomatic']:.1f} ms", ratio(st["demo"], st["idiomatic"]), f"{st['every']:.1f} ms",
          ratio(st["demo"], st["every"]), "≤ 50 ms", st["demo"] <= 50)
    mem = {}
    for name, prog in progs.items():
        base = drive("memory", prog, "--presses", "0")["peak_rss_kb"]
        full = drive("memory", prog, "--presses", str(mem_presses))["peak_rss_kb"]
        mem[name] = (base, full)
    d, i, e = mem["demo"], mem["idiomatic"], mem["every"]
    mib = lambda v: f"{v[1] / 1024:.1f} MiB"
    t.add(f"Peak RSS after {mem_presses} presses, 80x24", mib(d), mib(i), ratio(d[1], i[1]),
          mib(e), ratio(d[1], e[1]))
    lines = mem_presses * 4
    per = lambda v: (v[1] - v[0]) * 1024 / lines
    t.add(f"Peak RSS growth per logged line ({lines} lines)", f"{per(d):.0f} B", f"{per(i):.0f} B",
          ratio(per(d), per(i)), f"{per(e):.0f} B", ratio(per(d), per(e)))
    log(f"memory: {mem}")


def instructions(binary, name, record):
    """Instructions per iteration: the processor's counter, else callgrind."""
    if record is not None and record.get("instructions") is not None:
        return record["instructions"]
    return callgrind_bench(binary, name)


def cost(binary, name, record):
    text = fmt_time(ns(record)) if record else "-"
    ins = instructions(binary, name, record) if record else None
    return text + (f", {fmt_count(ins)} instr" if ins else ""), ins


def frame_figures(t, bdir, log):
    binary = os.path.join(bdir, "frame_bench")
    frame = gbench(binary, "--benchmark_min_time=0.2")
    kinds = [
        ("BM_FrameDemo", "Frame, whole demo tree"),
        ("BM_FrameSurface", "Frame, clear + present only"),
        ("BM_FrameMenuBar", "Frame, menu bar alone"),
        ("BM_FrameList", "Frame, list alone"),
        ("BM_FrameButtonRow", "Frame, button row alone"),
        ("BM_FrameButton", "Frame, one button alone"),
        ("BM_FrameConsole", "Frame, console alone"),
    ]
    sizes = ("80x24", "200x60", "300x100")
    for key, label in kinds:
        cells, points = [], []
        for size in sizes:
            w, h = size.split("x")
            name = f"{key}/w:{w}/h:{h}"
            text, ins = cost(binary, name, frame.get(name))
            cells.append(text)
            points.append((int(w) * int(h), ins))
        k, kind = growth(points) if all(p[1] for p in points) else (None, "")
        t.add(f"{label} ({' / '.join(sizes)})", " / ".join(cells), "", "", "", "",
              "" if k is None else f"growth with area: {kind} (n^{k:.2f})")
    log("frames done")


SCALING = [
    ("BM_ListFrame", "items", "List frame, 80x24", "flat"),
    ("BM_LayoutBuild", "children", "Layout build (N buttons, N Add calls)", "linear"),
    ("BM_LayoutChildrenDestroyed", "children",
     "Layout build, then its N children destroyed in order", "linear"),
    ("BM_LayoutResize", "children", "Layout resize, 200x60", "linear"),
    ("BM_LayoutTab", "children", "Layout Tab", None),
    ("BM_LayoutFrame", "children", "Layout frame, 200x60", "flat"),
    ("BM_LayoutFrameSkippingEmpty", "children",
     "Layout frame, 200x60, SetSkipEmptyChildren(true)", "flat"),
]


# The views: a key and a frame cost the same at every size (bench/views_bench.cpp).
VIEWS_SCALING = [
    ("BM_TableKey", "rows", "Table key (model rows), 80x24", "flat"),
    ("BM_TableFrame", "rows", "Table frame (model rows), 80x24", "flat"),
    ("BM_TreeKey", "nodes", "Tree key (nodes under one open node), 80x24", "flat"),
    ("BM_TreeFrame", "nodes", "Tree frame (nodes under one open node), 80x24", "flat"),
    ("BM_ScrollViewFrame", "rows", "ScrollView frame over a list, 80x24", "flat"),
]


def scaling_figures(t, bdir, log, program="scaling_bench", rows=SCALING):
    binary = os.path.join(bdir, program)
    if not os.access(binary, os.X_OK):
        return
    recs = gbench(binary, "--benchmark_min_time=0.1", repetitions=3)
    for key, arg, label, goal in rows:
        names = sorted((n for n in recs if n.startswith(key + "/")),
                       key=lambda n: int(n.split(":")[-1]))
        cells, points, counted = [], [], []
        for name in names:
            text, ins = cost(binary, name, recs[name])
            n = int(name.split(":")[-1])
            cells.append(f"{fmt_count(n)}: {text}")
            counted.append((n, ins))
            points.append((n, ns(recs[name])))
        # Judged on instructions where all of them were counted.
        basis = "instructions" if all(ins for _, ins in counted) else "time"
        k, kind = growth(counted if basis == "instructions" else points)
        ok = None
        if goal and k is not None:
            ok = k < 0.15 if goal == "flat" else k < 1.2
        measured = f"measured {kind} (n^{k:.2f}, on {basis})"
        t.add(f"{label}, {arg} {fmt_count(points[0][0])} .. {fmt_count(points[-1][0])}",
              "; ".join(cells), "", "", "", "", f"{goal}; {measured}" if goal else measured, ok)
        log(f"scaling {key}: {points}")


def console_figures(t, bdir, log):
    binary = os.path.join(bdir, "cli_bench")
    cli = gbench(binary, "--benchmark_min_time=0.5", repetitions=9)
    small, large = cli.get("BM_CliDraw/10"), cli.get("BM_CliDraw/1000000")
    if small and large:
        s_text, s_ins = cost(binary, "BM_CliDraw/10", small)
        l_text, l_ins = cost(binary, "BM_CliDraw/1000000", large)
        # Judged on instructions where counted: repeatable, where a few
        # microseconds of time move with the machine's load.
        r = l_ins / s_ins if s_ins and l_ins else ns(large) / ns(small)
        t.add("Console draw, 10 lines logged", s_text)
        t.add("Console draw, 1,000,000 lines logged", l_text, "", "", "", "",
              f"within 10% of 10 lines: {r:.3f}", abs(r - 1) <= 0.10)
    log_b = gbench(os.path.join(bdir, "log_bench"), "--benchmark_min_time=0.2")
    for name, label, per, unit in (
            ("BM_CliLogTraceLine", "Log of a trace line (format + wrap + store)", 1, " per call"),
            ("BM_FormatTraceLine", "  of which formatting", 1, " per call"),
            ("BM_WrapText/100000", "WrapText (100,000 characters)", 100000, " per character")):
        rec = log_b.get(name)
        if rec:
            t.add(label, fmt_time(ns(rec) / per) + unit)
    cli_mem = {k: v["bytes_per_line"] for k, v in log_b.items() if k.startswith("BM_CliMemory")}
    str_mem = {k: v["bytes_per_line"] for k, v in log_b.items() if k.startswith("BM_StringList")}
    if cli_mem and str_mem:
        at = lambda d, n: next(v for k, v in d.items() if f"lines:{n}/" in k)
        worst = max(cli_mem.values())
        t.add("Heap per logged line, 400,000 lines (beside it: a std::string each)",
              f"{at(cli_mem, 400000):.1f} B", f"{at(str_mem, 400000):.1f} B",
              ratio(at(cli_mem, 400000), at(str_mem, 400000)), "", "", "≤ 100 B",
              at(cli_mem, 400000) <= 100)
        t.add("Heap per logged line, worst of 100k..1M lines", f"{worst:.1f} B",
              f"{max(str_mem.values()):.1f} B", ratio(worst, max(str_mem.values())), "", "",
              "≤ 100 B", worst <= 100)
    log("console done")


# bench/text_edit_bench.cpp: how editing grows with the text (name, label,
# target: "flat" from the smallest size to the largest, or "linear").
TEXT_EDIT = [
    ("BM_TextAreaType", "TextArea: type and erase a character, with frames (lines of 60)", "flat"),
    ("BM_TextAreaTypeOneLine", "TextArea: type and erase a character, with frames (one line)",
     "flat"),
    ("BM_TextInputPasteAtFront", "TextInput: paste N bytes at the front of N", "linear"),
    ("BM_TextInputTypeAtFront", "TextInput: type N keys at the front of N bytes", "linear"),
    ("BM_CliBackspaceWide", "Console: N Backspaces through N wide characters", "linear"),
]


def text_edit_figures(t, bdir, log):
    recs = gbench(os.path.join(bdir, "text_edit_bench"), "--benchmark_min_time=0.2", repetitions=3)
    for key, label, goal in TEXT_EDIT:
        names = sorted((n for n in recs if n.startswith(key + "/")),
                       key=lambda n: int(n.split(":")[-1]))
        points = [(int(n.split(":")[-1]), ns(recs[n])) for n in names]
        if len(points) < 2:
            continue
        k, kind = growth(points)
        ok = None if k is None else (k < 0.15 if goal == "flat" else k < 1.2)
        cells = "; ".join(f"{fmt_count(n)}: {fmt_time(v)}" for n, v in points)
        t.add(label, cells, "", "", "", "", f"{goal}; measured {kind} (n^{k:.2f}, on time)", ok)
    log("text editing done")


# Those with rows of their own above, and the application loop (app_bench.py).
KNOWN = {"frame_bench", "scaling_bench", "views_bench", "cli_bench", "log_bench", "app_bench",
         "text_edit_bench"}


def other_figures(t, bdir, log):
    """Every other benchmark program in the tree, one row per benchmark."""
    for binary in sorted(glob.glob(os.path.join(bdir, "*_bench"))):
        if os.path.basename(binary) in KNOWN or not os.access(binary, os.X_OK):
            continue
        recs = gbench(binary, "--benchmark_min_time=0.2")
        natural = lambda n: [int(p) if p.isdigit() else p for p in re.split(r"(\d+)", n)]
        for name, rec in sorted(recs.items(), key=lambda item: natural(item[0])):
            text = fmt_time(ns(rec))
            if rec.get("instructions") is not None:
                text += f", {fmt_count(rec['instructions'])} instr"
            t.add(f"{os.path.basename(binary)}: {name}", text)
        log(f"{binary} done")


def paste_figures(t, build, runs, log):
    """bench/paste_bench.py: a large bracketed paste into the console."""
    cmd = [sys.executable, os.path.join(HERE, "paste_bench.py"), "--json", "--runs", str(runs),
           "--demo", os.path.join(build, "example", "demo")]
    tail = os.path.join(build, "example", "tail")
    if os.access(tail, os.X_OK):
        cmd += ["--tail", tail]
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    rows = [json.loads(line) for line in out.split("\n") if line]
    for program in ("demo", "tail"):
        mine = [r for r in rows if r["program"] == program]
        if not mine:
            continue
        t.add(f"Paste into the console of {program}: 64 KB / 256 KB / 1 MB",
              " / ".join(f"{r['seconds'] * 1e3:.0f} ms" for r in mine),
              "", "", "", "", f"time per byte at 1 MB / at 64 KB: {mine[-1]['linearity']:.2f}")
    log(f"paste: {rows}")


def machine():
    cpu = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass

    def first_line(cmd):
        try:
            out = subprocess.run(cmd, capture_output=True, text=True).stdout
            return out.strip().split("\n")[0]
        except OSError:
            return "?"

    return (f"{cpu}, {os.cpu_count()} CPUs, Linux {platform.release()}, "
            f"{first_line(['c++', '--version'])}, "
            f"ncurses {first_line(['pkg-config', '--modversion', 'ncursesw'])}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default="build-bench")
    ap.add_argument("--quick", action="store_true",
                    help="one run of each terminal figure, no callgrind counts")
    ap.add_argument("--out", help="also write the table (Markdown) to this file")
    a = ap.parse_args()
    progs = {
        "demo": os.path.join(a.build, "example", "demo"),
        "idiomatic": os.path.join(a.build, "bench", "ncurses_idiomatic"),
        "every": os.path.join(a.build, "bench", "ncurses_reference"),
    }
    for p in progs.values():
        if not os.access(p, os.X_OK):
            sys.exit(f"missing {p}: build it first (make bench)")
    runs = 1 if a.quick else 5
    global USE_CALLGRIND
    USE_CALLGRIND = not a.quick
    log = lambda m: print(f"[{time.strftime('%H:%M:%S')}] {m}", file=sys.stderr, flush=True)
    t = Table()
    started = time.monotonic()
    bdir = os.path.join(a.build, "bench")
    per_key_figures(t, progs, a.build, runs, 1000, a.quick, log)
    idle_startup_memory(t, progs, 10, 10, 100000, log)
    frame_figures(t, bdir, log)
    scaling_figures(t, bdir, log)
    scaling_figures(t, bdir, log, "views_bench", VIEWS_SCALING)
    console_figures(t, bdir, log)
    text_edit_figures(t, bdir, log)
    other_figures(t, bdir, log)
    paste_figures(t, a.build, 3, log)
    app_figures(t, a.build, runs, log)
    text = t.render()
    text += f"\n\nMachine: {machine()}. Run took {time.monotonic() - started:.0f} s.\n"
    print(text)
    if a.out:
        with open(a.out, "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
