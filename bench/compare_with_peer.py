#!/usr/bin/python3
"""The engine and the peer (Blender's Distribute Points on Faces + Instance on Points) on the same
work, interleaved in one run: for every repetition, every cell runs once on each side, one
process per run, so that both see the same load of the machine. Prints a markdown table of the
medians and their ratios (peer time / engine time).

Usage (after `cmake --workflow --preset bench` or a build of the bench preset):
    python3 bench/compare_with_peer.py [--runs 3] [--peer /work/shared/peer] [--only TEXT]
    python3 bench/compare_with_peer.py --large [--runs 3] [--peer /work/shared/peer]

--large: the large surface instead (the peer's mesh B, a 1000 x 500 grid split into 1,000,000
triangles) with 10^5 and 10^3 instances on 1 and 8 threads: five computations per process on
each side, each after a new seed (LargeSurfaceHandOff with change 1; the peer's --repeats 5):
the first (cold), the second, and the median of the other three (later).

The peer's scripts are not part of this repository: --peer names the folder that holds
bl_scatter_bench.py (apt-get install -y blender python3-numpy). Blender runs with
PATH=/usr/bin:/bin so that its Python finds numpy.

Engine: build/bench/bench/peer_comparison_bench, two computations of the render hand-off (the
whole ScatterProxyCache::Calculate) per process: the first writes its records into fresh pages
(cold), the second into those the first let go (warm, as the frames of a render do); the
processor time of all its threads in the warm one (its work, whatever share of the machine it
got); its peak resident memory as the benchmark reports it. Peer: bl_scatter_bench.py with --repeats 2; its
first evaluation is the cold one, its second the warm one; its peak memory is the whole Blender
process's. Ratios: cold over cold, warm over warm.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
ENGINE = os.path.join(ROOT, "build", "bench", "bench", "peer_comparison_bench")

# name, engine arguments (count, settings), peer arguments; threads run over THREADS.
RANDOM = ["--grid", "200", "200"]
CELLS = [
    ("10^6, border off", (1000000, 0), RANDOM + ["--count", "1e6"]),
    ("10^7, border off", (10000000, 0), RANDOM + ["--count", "1e7"]),
    ("10^6, default settings", (1000000, 1), None),
    ("10^7, default settings", (10000000, 1), None),
    ("10^7, border density function", (10000000, 2), None),
    # 10^7 candidates thinned by collisions, and the peer's Poisson disk at the same density.
    ("10^7 candidates, collisions", (10000000, 3),
     RANDOM + ["--mode", "poisson", "--distance-min", "0.0768", "--density-max", "1000"]),
]
THREADS = [1, 2, 4, 8]


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def run_engine(count, settings, workers):
    name = f"RenderHandOff/count:{count}/workers:{workers}/settings:{settings}/"
    p = subprocess.run([ENGINE, f"--benchmark_filter=^{name}", "--benchmark_format=json"],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True)
    run = json.loads(p.stdout)["benchmarks"][0]
    return {"s": run["first_s"], "warm": run["second_s"], "cpu": run["second_cpu_s"],
            "mb": run["peak_MB"],
            "instances": int(run["instances"]), "same": run.get("same_records")}


def run_peer(peer, args, threads):
    env = dict(os.environ, PATH="/usr/bin:/bin")
    for key in ("PYTHONHOME", "PYTHONPATH"):
        env.pop(key, None)
    cmd = ["blender", "-t", str(threads), "-b", "--factory-startup", "--python-exit-code", "1",
           "--python", os.path.join(peer, "bl_scatter_bench.py"), "--"] + args + ["--repeats", "2"]
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env)
    for line in p.stdout.splitlines():
        if line.startswith("RESULT "):
            r = json.loads(line[7:])
            evals = r["evals"]
            return {"cold": evals[0]["eval_s"], "warm": evals[1]["eval_s"],
                    "mb": r.get("maxrss_mb"), "instances": evals[0]["instances"]}
    sys.stderr.write(p.stdout[-2000:])
    raise SystemExit("blender failed: " + " ".join(cmd))


LARGE_CELLS = [("10^5 on 10^6 triangles", 100000, "1e5"), ("10^3 on 10^6 triangles", 1000, "1e3")]
LARGE_THREADS = [1, 8]


def run_engine_large(count, workers):
    name = f"LargeSurfaceHandOff/count:{count}/workers:{workers}/change:1/"
    p = subprocess.run([ENGINE, f"--benchmark_filter=^{name}", "--benchmark_format=json"],
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True)
    run = json.loads(p.stdout)["benchmarks"][0]
    return {"cold": run["first_s"], "second": run["second_s"], "later": run["later_s"],
            "instances": int(run["instances"]), "same": run.get("same_records")}


def run_peer_large(peer, count, threads):
    env = dict(os.environ, PATH="/usr/bin:/bin")
    for key in ("PYTHONHOME", "PYTHONPATH"):
        env.pop(key, None)
    cmd = ["blender", "-t", str(threads), "-b", "--factory-startup", "--python-exit-code", "1",
           "--python", os.path.join(peer, "bl_scatter_bench.py"), "--", "--grid", "1000", "500",
           "--tris", "--count", count, "--repeats", "5"]
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env)
    for line in p.stdout.splitlines():
        if line.startswith("RESULT "):
            evals = json.loads(line[7:])["evals"]
            return {"cold": evals[0]["eval_s"], "second": evals[1]["eval_s"],
                    "later": statistics.median(e["eval_s"] for e in evals[2:]),
                    "instances": evals[0]["instances"]}
    sys.stderr.write(p.stdout[-2000:])
    raise SystemExit("blender failed: " + " ".join(cmd))


def compare_large(a):
    results = {}
    loads = [load()]
    for run in range(a.runs):
        for name, count, peer_count in LARGE_CELLS:
            for threads in LARGE_THREADS:
                slot = results.setdefault((name, threads), {"engine": [], "peer": []})
                slot["engine"].append(run_engine_large(count, threads))
                slot["peer"].append(run_peer_large(a.peer, peer_count, threads))
                print(f"run {run + 1}, {name}, {threads} threads: engine "
                      f"{slot['engine'][-1]['cold']:.3f} s, peer {slot['peer'][-1]['cold']:.3f} s",
                      file=sys.stderr, flush=True)
        loads.append(load())
    print(f"Load average (1, 5, 15 min) before and after each repetition: {' | '.join(loads)}\n")
    print("| work | threads | engine cold [ms] | engine second [ms] | engine later [ms] "
          "| same records | peer cold [ms] | peer second [ms] | peer later [ms] "
          "| ratio cold | ratio later |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for name, _, _ in LARGE_CELLS:
        for threads in LARGE_THREADS:
            e, p = results[(name, threads)]["engine"], results[(name, threads)]["peer"]
            m = {side: {k: median([r[k] for r in runs]) for k in ("cold", "second", "later")}
                 for side, runs in (("e", e), ("p", p))}
            same = "yes" if all(r["same"] == 1 for r in e) else "no"
            print(f"| {name} | {threads} | {1000 * m['e']['cold']:.1f} | "
                  f"{1000 * m['e']['second']:.1f} | {1000 * m['e']['later']:.1f} | {same} | "
                  f"{1000 * m['p']['cold']:.1f} | {1000 * m['p']['second']:.1f} | "
                  f"{1000 * m['p']['later']:.1f} | {m['p']['cold'] / m['e']['cold']:.2f} | "
                  f"{m['p']['later'] / m['e']['later']:.2f} |")


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else float("nan")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--peer", default="/work/shared/peer")
    ap.add_argument("--only", default=None, help="cells whose name contains this")
    ap.add_argument("--large", action="store_true", help="the large surface's cells instead")
    a = ap.parse_args()
    if a.large:
        compare_large(a)
        return

    cells = [c for c in CELLS if a.only is None or a.only in c[0]]
    results = {}
    loads = [load()]
    for run in range(a.runs):
        for name, (count, settings), peer_args in cells:
            for threads in THREADS:
                slot = results.setdefault((name, threads), {"engine": [], "peer": []})
                slot["engine"].append(run_engine(count, settings, threads))
                if peer_args is not None:
                    slot["peer"].append(run_peer(a.peer, peer_args, threads))
                print(f"run {run + 1}, {name}, {threads} threads: engine "
                      f"{slot['engine'][-1]['s']:.3f} s", file=sys.stderr, flush=True)
        loads.append(load())

    print(f"Load average (1, 5, 15 min) before and after each repetition: {' | '.join(loads)}\n")
    print("| work | threads | engine cold [s] | engine warm [s] | engine warm CPU [s] "
          "| engine peak [MB] "
          "| engine instances | same records | peer cold [s] | peer warm [s] | peer peak [MB] "
          "| peer instances | ratio cold | ratio warm |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    for name, _, peer_args in cells:
        for threads in THREADS:
            slot = results[(name, threads)]
            e = slot["engine"]
            engine_s = median([r["s"] for r in e])
            engine_warm = median([r["warm"] for r in e])
            row = [name, str(threads), f"{engine_s:.3f}", f"{engine_warm:.3f}",
                   f"{median([r['cpu'] for r in e]):.3f}",
                   f"{median([r['mb'] for r in e]):.0f}",
                   f"{e[0]['instances']:,}",
                   "yes" if all(r["same"] == 1 for r in e) else
                   ("no" if any(r["same"] == 0 for r in e) else "-")]
            if slot["peer"]:
                p = slot["peer"]
                cold, warm = median([r["cold"] for r in p]), median([r["warm"] for r in p])
                row += [f"{cold:.3f}", f"{warm:.3f}", f"{median([r['mb'] for r in p]):.0f}",
                        f"{p[0]['instances']:,}", f"{cold / engine_s:.2f}",
                        f"{warm / engine_warm:.2f}"]
            else:
                row += ["-"] * 6
            print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
