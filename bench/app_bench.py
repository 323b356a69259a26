"""The application loop's figures for bench/report.py: App against the loop an
ncurses program would write for itself (app_bench --reference 1), each in a
pseudo-terminal of its own (see app_bench.cpp). Latency, throughput and
lateness are medians over `runs` runs taken in turns; the idle wake-ups are
counted in one 10 s run of each, all four at once.
"""

import json
import os
import statistics
import subprocess


def run(binary, *args):
    out = subprocess.run([binary, *args], check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def both(binary, runs, *args):
    """{"app": [results], "ref": [results]}, runs taken in turns."""
    res = {"app": [], "ref": []}
    for _ in range(runs):
        for name, flag in (("app", "0"), ("ref", "1")):
            res[name].append(run(binary, *args, "--reference", flag))
    return res


def median(res, key):
    return {name: statistics.median(r[key] for r in v) for name, v in res.items()}


def idle_all(binary, seconds):
    """Wake-ups of each loop's thread: no timer and a 1 s timer, app and ref."""
    procs = {}
    for name, flag in (("app", "0"), ("ref", "1")):
        for timer in (0, 1000):
            cmd = [binary, "idle", "--seconds", str(seconds), "--timer-ms", str(timer),
                   "--reference", flag]
            procs[(name, timer)] = subprocess.Popen(cmd, stdout=subprocess.PIPE, text=True)
    return {k: json.loads(p.communicate()[0]) for k, p in procs.items()}


def app_figures(t, build, runs, log):
    binary = os.path.join(build, "bench", "app_bench")
    if not os.access(binary, os.X_OK):
        log(f"no {binary}: the application loop's figures are left out")
        return
    ms = lambda v: f"{v * 1e3:.0f} µs" if v < 1 else f"{v:.2f} ms"
    lat = both(binary, runs, "latency", "--posts", "1000")
    for key, label in (("median_ms", "median"), ("p99_ms", "99th percentile")):
        m = median(lat, key)
        t.add(f"App: Post on a thread to its frame on the terminal, {label} (1,000 posts)",
              ms(m["app"]), ms(m["ref"]), f"{m['app'] / m['ref']:.2f}")
    log(f"app latency: {lat}")
    absorb = both(binary, runs, "absorb", "--posts", "200000")
    rate, per_frame = median(absorb, "posts_per_s"), median(absorb, "posts_per_frame")
    t.add("App: posts absorbed per second (200,000 from one thread), posts per frame",
          f"{rate['app'] / 1e6:.2f}M/s, {per_frame['app']:.0f}",
          f"{rate['ref'] / 1e6:.2f}M/s, {per_frame['ref']:.0f}", f"{rate['app'] / rate['ref']:.2f}")
    log(f"app absorb: {absorb}")
    late = both(binary, runs, "lateness", "--ticks", "200", "--period-ms", "10")
    med, worst = median(late, "median_ms"), median(late, "max_ms")
    dropped = median(late, "dropped")
    t.add("App: lateness of Every's ticks, median / max, ticks dropped (200 ticks of 10 ms)",
          f"{ms(med['app'])} / {ms(worst['app'])}, {dropped['app']:.0f}",
          f"{ms(med['ref'])} / {ms(worst['ref'])}, {dropped['ref']:.0f}",
          f"{med['app'] / med['ref']:.2f}")
    log(f"app lateness: {late}")
    # Against the floor: a plain sleep_until loop, measured in the same run.
    floor = {"app": late["app"], "sleep": [run(binary, "sleep-lateness", "--ticks", "200",
                                               "--period-ms", "10") for _ in range(runs)]}
    m = median(floor, "median_ms")
    ratio = m["app"] / m["sleep"] if m["sleep"] > 0 else float("inf")
    t.add("App: Every(10 ms) median lateness against a plain sleep_until loop (200 ticks)",
          ms(m["app"]), ms(m["sleep"]), f"{ratio:.2f}", target="<= 2.5", ok=ratio <= 2.5)
    log(f"sleep_until lateness: {floor['sleep']}")
    idle = idle_all(binary, 10)
    for timer, label, goal in ((0, "no timer", 0), (1000, "a 1 s timer", 10)):
        a, r = idle[("app", timer)]["wakeups"], idle[("ref", timer)]["wakeups"]
        t.add(f"App: wake-ups of the loop in 10 s, {label}", f"{a}", f"{r}", target=f"{goal}",
              ok=a == goal)
    log(f"app idle: {idle}")
