#!/usr/bin/env python3
"""Runs every benchmark and prints one table (the one in the README).

  python3 bench/report.py [--build DIR] [--quick] [--out FILE]

DIR is a build tree with the demo, the plain-ncurses reference and the
Google Benchmark programs (make bench uses build-bench). Each terminal figure
is the median of several runs, demo and reference runs taken in turns so that
a busy machine slows both alike; the Google Benchmark figures are medians of
five repetitions (nine for the console's draw). Where the reference has the same figure, the ratio
demo / reference is given, with the target the issue set.
"""

import argparse
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DRIVER = os.path.join(HERE, "ptydrive.py")
SIZES = ["80x24", "200x60"]


def drive(what, program, *opts):
    out = subprocess.run(
        [sys.executable, DRIVER, what, *opts, program],
        check=True,
        capture_output=True,
        text=True,
    ).stdout
    return json.loads(out)


def perf_instructions(program, *opts):
    """User-space instructions of a drive of `program` under perf stat, or
    None without perf or a counter."""
    if not shutil.which("perf"):
        return None
    with tempfile.NamedTemporaryFile(suffix=".perf") as f:
        cmd = ["perf", "stat", "-x,", "-e", "instructions:u", "-o", f.name, program]
        try:
            subprocess.run([sys.executable, DRIVER, *opts, "--", *cmd], check=True,
                           capture_output=True, text=True)
        except subprocess.CalledProcessError:
            return None
        for line in open(f.name):
            fields = line.split(",")
            if len(fields) > 2 and fields[2].startswith("instructions") and fields[0].isdigit():
                return int(fields[0])
    return None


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


def ns(record):
    """CPU time of one iteration in nanoseconds."""
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[record["time_unit"]]
    return record["cpu_time"] * scale


def instr(record):
    """Instructions per iteration, when the processor counted them."""
    return record.get("instructions")


def fmt_count(v):
    if v >= 1e6:
        return f"{v / 1e6:.2f}M"
    if v >= 1e3:
        return f"{v / 1e3:.1f}k"
    return f"{v:.0f}"


def fmt_cost(record, per=1.0, unit=""):
    """Time, and instructions when counted: "19.3 µs, 95.2k instr"."""
    text = fmt_time(ns(record) / per) + unit
    if instr(record) is not None:
        text += f", {fmt_count(instr(record) / per)} instr"
    return text


def fmt_time(v_ns):
    if v_ns >= 1e6:
        return f"{v_ns / 1e6:.2f} ms"
    if v_ns >= 1e3:
        return f"{v_ns / 1e3:.1f} µs"
    return f"{v_ns:.1f} ns"


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, demo, ref="", ratio="", target="", ok=None):
        verdict = "" if ok is None else ("yes" if ok else "MISSED")
        self.rows.append([figure, demo, ref, ratio, target, verdict])

    def render(self):
        head = ["Figure", "Demo (median)", "Reference (median)", "Ratio", "Target", "Met"]
        rows = [head] + self.rows
        widths = [max(len(r[i]) for r in rows) for i in range(len(head))]
        line = lambda r: "| " + " | ".join(c.ljust(widths[i]) for i, c in enumerate(r)) + " |"
        out = [line(head), "|" + "|".join("-" * (w + 2) for w in widths) + "|"]
        out += [line(r) for r in self.rows]
        return "\n".join(out)


def terminal_figures(t, demo, ref, runs, cpu_presses, quiet_cpu, log):
    failures = []
    # Bytes per press and the first picture.
    for size in SIZES:
        res = {"demo": [], "ref": []}
        for _ in range(runs):
            for name, prog in (("demo", demo), ("ref", ref)):
                res[name].append(drive("bytes", prog, "--size", size))
        med = {k: statistics.median(r["median_bytes_per_press"] for r in v) for k, v in res.items()}
        first = {k: statistics.median(r["first_picture_bytes"] for r in v) for k, v in res.items()}
        ratio = med["demo"] / med["ref"]
        t.add(f"Bytes per key press, {size}", f"{med['demo']:.0f} B", f"{med['ref']:.0f} B",
              f"{ratio:.2f}", "≤ 1.05", ratio <= 1.05)
        t.add(f"Bytes of the first picture, {size}", f"{first['demo']:.0f} B",
              f"{first['ref']:.0f} B", f"{first['demo'] / first['ref']:.2f}")
        log(f"bytes {size}: {med}")
    # CPU per press.
    for size in SIZES:
        res = {"demo": [], "ref": []}
        for _ in range(runs):
            for name, prog in (("demo", demo), ("ref", ref)):
                res[name].append(
                    drive("cpu", prog, "--size", size, "--presses", str(cpu_presses),
                          "--quiet-ms", str(quiet_cpu)))
        cpu = {k: statistics.median(r["cpu_s"] for r in v) for k, v in res.items()}
        unanswered = sum(r["presses"] - r["answered"] for r in res["demo"])
        ratio = cpu["demo"] / cpu["ref"]
        t.add(f"CPU (user+sys) for {cpu_presses} presses, {size}",
              f"{cpu['demo'] * 1e3:.0f} ms ({cpu['demo'] / cpu_presses * 1e6:.0f} µs/press)",
              f"{cpu['ref'] * 1e3:.0f} ms ({cpu['ref'] / cpu_presses * 1e6:.0f} µs/press)",
              f"{ratio:.2f}", "≤ 1.3", ratio <= 1.3)
        t.add(f"Presses left unanswered, {size}", f"{unanswered} of {cpu_presses * runs}", "", "",
              "0", unanswered == 0)
        # The same drive counted in instructions: repeatable, unlike time.
        ins = {name: perf_instructions(prog, "cpu", "--size", size, "--presses",
                                       str(cpu_presses), "--quiet-ms", str(quiet_cpu))
               for name, prog in (("demo", demo), ("ref", ref))}
        if ins["demo"] and ins["ref"]:
            t.add(f"User-space instructions per press, {size}",
                  fmt_count(ins["demo"] / cpu_presses), fmt_count(ins["ref"] / cpu_presses),
                  f"{ins['demo'] / ins['ref']:.2f}")
        log(f"instructions {size}: {ins}")
        log(f"cpu {size}: {cpu}")
    return failures


def idle_startup_memory(t, demo, ref, idle_seconds, starts, mem_presses, log):
    idle = drive("idle", demo, "--seconds", str(idle_seconds))
    t.add(f"CPU while idle for {idle_seconds:g} s", f"{idle['cpu_ms']:.3f} ms", "", "", "< 1 ms",
          idle["cpu_ms"] < 1.0)
    t.add(f"Wake-ups while idle for {idle_seconds:g} s", f"{idle['wakeups']}", "", "", "0",
          idle["wakeups"] == 0)
    log(f"idle: {idle}")
    res = {"demo": [], "ref": []}
    for _ in range(starts):
        for name, prog in (("demo", demo), ("ref", ref)):
            res[name].append(drive("startup", prog, "--runs", "1")["median_ms"])
    st = {k: statistics.median(v) for k, v in res.items()}
    t.add(f"Start to first picture ({starts} starts)", f"{st['demo']:.1f} ms", f"{st['ref']:.1f} ms",
          f"{st['demo'] / st['ref']:.2f}", "≤ 50 ms", st["demo"] <= 50)
    log(f"startup: {res}")
    mem = {}
    for name, prog in (("demo", demo), ("ref", ref)):
        base = drive("memory", prog, "--presses", "0")["peak_rss_kb"]
        full = drive("memory", prog, "--presses", str(mem_presses))["peak_rss_kb"]
        mem[name] = (base, full)
    d, r = mem["demo"], mem["ref"]
    t.add(f"Peak RSS after {mem_presses} presses, 80x24", f"{d[1] / 1024:.1f} MiB",
          f"{r[1] / 1024:.1f} MiB", f"{d[1] / r[1]:.2f}")
    lines = mem_presses * 4
    t.add(f"Peak RSS growth per logged line ({lines} lines)", f"{(d[1] - d[0]) * 1024 / lines:.0f} B",
          f"{(r[1] - r[0]) * 1024 / lines:.0f} B", f"{(d[1] - d[0]) / (r[1] - r[0]):.2f}")
    log(f"memory: {mem}")


def gbench_figures(t, build, log):
    bdir = os.path.join(build, "bench")
    frame = gbench(os.path.join(bdir, "frame_bench"), "--benchmark_min_time=0.2")
    kinds = [
        ("BM_FrameDemo", "Frame, whole demo tree"),
        ("BM_FrameSurface", "Frame, clear + present only"),
        ("BM_FrameMenuBar", "Frame, menu bar alone"),
        ("BM_FrameList", "Frame, list alone"),
        ("BM_FrameButtonRow", "Frame, button row alone"),
        ("BM_FrameButton", "Frame, one button alone"),
        ("BM_FrameConsole", "Frame, console alone"),
    ]
    for key, label in kinds:
        cells = []
        for size in ("80x24", "200x60", "500x150"):
            w, h = size.split("x")
            rec = frame.get(f"{key}/w:{w}/h:{h}")
            cells.append(fmt_cost(rec) if rec else "-")
        t.add(f"{label} (80x24 / 200x60 / 500x150)", " / ".join(cells))
    # Two figures compared with each other within 10%: longer runs, more of them.
    cli = gbench(os.path.join(bdir, "cli_bench"), "--benchmark_min_time=0.5", repetitions=9)
    small, large = cli.get("BM_CliDraw/10"), cli.get("BM_CliDraw/1000000")
    if small and large:
        # Judged on instructions when the processor counts them: repeatable,
        # where a few microseconds of time move with the machine's load.
        counted = instr(small) is not None and instr(large) is not None
        ratio = instr(large) / instr(small) if counted else ns(large) / ns(small)
        time_ratio = ns(large) / ns(small)
        t.add("Console draw, 10 lines logged", fmt_cost(small))
        t.add("Console draw, 1,000,000 lines logged", fmt_cost(large), "",
              (f"{ratio:.3f} of 10 (time {time_ratio:.2f})" if counted else f"{ratio:.2f} of 10"),
              "within 10%", abs(ratio - 1) <= 0.10)
    log_b = gbench(os.path.join(bdir, "log_bench"), "--benchmark_min_time=0.2")
    rec = log_b.get("BM_CliLogTraceLine")
    if rec:
        t.add("Log of a trace line (format + wrap + store)", fmt_cost(rec, unit=" per call"))
    rec = log_b.get("BM_FormatTraceLine")
    if rec:
        t.add("  of which formatting", fmt_cost(rec, unit=" per call"))
    rec = log_b.get("BM_WrapText/100000")
    if rec:
        t.add("WrapText (100,000 characters)", fmt_cost(rec, per=100000, unit=" per character"))
    cli_mem = {k: v["bytes_per_line"] for k, v in log_b.items() if k.startswith("BM_CliMemory")}
    str_mem = {k: v["bytes_per_line"] for k, v in log_b.items() if k.startswith("BM_StringList")}
    if cli_mem and str_mem:
        at = lambda d, n: next(v for k, v in d.items() if f"lines:{n}/" in k)
        worst = max(cli_mem.values())
        t.add("Heap per logged line (rawLog + log), 400,000 lines", f"{at(cli_mem, 400000):.1f} B",
              f"{at(str_mem, 400000):.1f} B (a string each)",
              f"{at(cli_mem, 400000) / at(str_mem, 400000):.2f}", "≤ 100 B",
              at(cli_mem, 400000) <= 100)
        t.add("Heap per logged line, worst of 100k..1M lines", f"{worst:.1f} B",
              f"{max(str_mem.values()):.1f} B", f"{worst / max(str_mem.values()):.2f}", "≤ 100 B",
              worst <= 100)
    log(f"gbench done")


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
    ap.add_argument("--quick", action="store_true", help="fewer runs, for a first look")
    ap.add_argument("--out", help="also write the table (Markdown) to this file")
    a = ap.parse_args()
    demo = os.path.join(a.build, "example", "demo")
    ref = os.path.join(a.build, "bench", "ncurses_reference")
    for p in (demo, ref):
        if not os.access(p, os.X_OK):
            sys.exit(f"missing {p}: build it first (make bench)")
    runs = 1 if a.quick else 3
    log = lambda m: print(f"[{time.strftime('%H:%M:%S')}] {m}", file=sys.stderr, flush=True)
    t = Table()
    started = time.monotonic()
    terminal_figures(t, demo, ref, runs, 2000, 3, log)
    idle_startup_memory(t, demo, ref, 10, 10, 100000, log)
    gbench_figures(t, a.build, log)
    text = t.render()
    text += f"\n\nMachine: {machine()}. Run took {time.monotonic() - started:.0f} s.\n"
    print(text)
    if a.out:
        with open(a.out, "w") as f:
            f.write(text)


if __name__ == "__main__":
    main()
