#!/usr/bin/env python3
"""Measures what the test suite costs and prints the table of suites, tests/suite_costs.txt.

    scripts/suite_costs.py measure build -j 8          # run every ctest entry, time each one
    scripts/suite_costs.py measure build -j 8 -LE slow # the quick round only
    scripts/suite_costs.py build > tests/suite_costs.txt
    scripts/suite_costs.py build --slowest 10          # the ten costliest entries of the last run

`measure` runs the entries ctest would run (read from `ctest --show-only=json-v1`, with their
environment and working folder) on -j workers, costliest first, and records for each its wall
seconds, its processor seconds (user + system, with the programs it started: zbarimg,
pdftotext, the local servers) and those of each case (VORSO_TEST_COSTS, tests/support/
test_main.cpp). Processor seconds hardly move when other work shares the machine, so the table is
made of them (and of what the cases wait for); the wall time of the whole run and its critical
path (the longest single entry) are printed beside them. A full run's figures go to
Testing/suite_costs.json in the build folder, read by the other commands (without that file,
ctest's own wall times of its last run, Testing/Temporary/LastTest.log, stand in).

Every suite is listed with its seconds; those of at least --slow seconds are marked slow (left out
by `ctest -LE slow`), and so are the suites named with --also-slow.
"""
import argparse
import collections
import concurrent.futures
import json
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import threading
import time

MEASURED = pathlib.Path("Testing") / "suite_costs.json"


def ctest_entries(build, select):
    """The entries ctest would run: name, command, environment, working folder, labels."""
    out = subprocess.run(["ctest", "--show-only=json-v1", *select], cwd=build, check=True, capture_output=True, text=True)
    entries = []
    for test in json.loads(out.stdout)["tests"]:
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        env = dict(os.environ)
        for pair in props.get("ENVIRONMENT", []):
            key, _, value = pair.partition("=")
            env[key] = value
        entries.append({
            "name": test["name"],
            "command": test["command"],
            "env": env,
            "cwd": props.get("WORKING_DIRECTORY", str(build)),
            "timeout": float(props.get("TIMEOUT", 1500)),
            "labels": props.get("LABELS", []),
        })
    return entries


def run_entry(entry):
    """Runs one entry; its wall seconds, processor seconds (its own and its children's), status and
    the processor seconds of each of its cases (VORSO_TEST_COSTS, see tests/support/test_main.cpp)."""
    cases_file = tempfile.NamedTemporaryFile(prefix="suite-costs-", suffix=".txt", delete=False)
    cases_file.close()
    env = dict(entry["env"], VORSO_TEST_COSTS=cases_file.name)
    start = time.monotonic()
    proc = subprocess.Popen(entry["command"], cwd=entry["cwd"], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, start_new_session=True)
    timer = threading.Timer(entry["timeout"], proc.kill)
    timer.start()
    output = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    timer.cancel()
    proc.returncode = os.waitstatus_to_exitcode(status)
    wall = time.monotonic() - start
    cases, walls = {}, {}
    with open(cases_file.name, encoding="utf-8", errors="replace") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3:
                cases[parts[2]] = float(parts[0])
                walls[parts[2]] = float(parts[1])
    os.unlink(cases_file.name)
    return {
        "name": entry["name"],
        "wall": round(wall, 3),
        "cpu": round(usage.ru_utime + usage.ru_stime, 3),
        "ok": proc.returncode == 0,
        "labels": entry["labels"],
        "cases": cases,
        "case_walls": walls,
        "output": output.decode(errors="replace")[-4000:] if proc.returncode else "",
    }


def measure(args):
    build = pathlib.Path(args.build).resolve()
    select = []
    if args.R:
        select += ["-R", args.R]
    if args.LE:
        select += ["-LE", args.LE]
    if args.L:
        select += ["-L", args.L]
    entries = ctest_entries(build, select)
    # Costliest first (as last measured), so the long ones do not start last.
    previous = {}
    if (build / MEASURED).exists():
        previous = {e["name"]: e["cpu"] for e in json.loads((build / MEASURED).read_text())["entries"]}
    entries.sort(key=lambda e: -previous.get(e["name"], 0))
    start = time.monotonic()
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.j) as pool:
        for result in pool.map(run_entry, entries):
            results.append(result)
            if not result["ok"]:
                print(f"FALHOU {result['name']}\n{result['output']}", file=sys.stderr)
    elapsed = time.monotonic() - start
    if not args.R and not args.L and not args.LE:
        (build / MEASURED).write_text(json.dumps({"entries": results}, indent=1))
    cpu = sum(r["cpu"] for r in results)
    longest = max(results, key=lambda r: r["wall"]) if results else None
    costliest = max(results, key=lambda r: r["cpu"]) if results else None
    print(f"{len(results)} entries, {sum(not r['ok'] for r in results)} failed, -j{args.j}")
    print(f"wall {elapsed:.1f} s; processor {cpu:.1f} s (user+sys, with the programs they start)")
    if longest:
        print(f"critical path: {longest['wall']:.1f} s wall ({longest['name']}); "
              f"costliest entry {costliest['cpu']:.1f} s processor ({costliest['name']})")
        print(f"load {os.getloadavg()[0]:.1f} at the end (8 cores: higher means the wall times are inflated)")
    print(f"{'cpu':>7} {'wall':>7}  entry")
    for r in sorted(results, key=lambda r: -r["cpu"])[: args.slowest or 10]:
        print(f"{r['cpu']:7.2f} {r['wall']:7.2f}  {r['name']}")
    return 0 if all(r["ok"] for r in results) else 1


def last_run(build):
    """Seconds of each entry: processor seconds of the last `measure`, else ctest's wall times."""
    measured = pathlib.Path(build) / MEASURED
    if measured.exists():
        return {e["name"]: e["cpu"] for e in json.loads(measured.read_text())["entries"]}
    path = pathlib.Path(build) / "Testing" / "Temporary" / "LastTest.log"
    times, name = {}, None
    for line in path.read_text(errors="replace").splitlines():
        m = re.match(r"^\d+/\d+ Testing: (.+)$", line)
        if m:
            name = m.group(1).strip()
            continue
        m = re.match(r"^Test time = +([0-9.]+) sec", line)
        if m and name:
            times[name] = float(m.group(1))
            name = None
    return times


def suite_costs(build):
    """Seconds of each suite, "<prefix>.<Suite>", from the last `measure`: the processor seconds of
    its cases (without the start of the processes, which entries of several suites share) plus the
    seconds they wait (time-outs, servers, sleeps). A case's wait is what its wall time has beyond
    its processor time slowed as much as the run slowed every busy case (the median ratio of wall
    to processor time of the cases that mostly compute), so a loaded machine does not count as
    waiting. Without a `measure`, the sum of the suite's entries in ctest's last run."""
    suites = collections.defaultdict(float)
    measured = pathlib.Path(build) / MEASURED
    if not measured.exists():
        for name, cost in last_run(build).items():
            suites[re.sub(r"/\d+of\d+$", "", name)] += cost
        return suites
    entries = json.loads(measured.read_text())["entries"]
    ratios = sorted(e["case_walls"][c] / cpu for e in entries for c, cpu in e.get("cases", {}).items()
                    if cpu >= 0.3 and c in e.get("case_walls", {}))
    slowdown = max(1.0, ratios[len(ratios) // 2]) if ratios else 1.0
    for entry in entries:
        prefix = entry["name"].split(".", 1)[0]
        walls = entry.get("case_walls", {})
        for case, cpu in entry.get("cases", {}).items():
            wait = max(0.0, walls.get(case, 0.0) - slowdown * cpu)
            suites[prefix + "." + case.split(".", 1)[0]] += cpu + wait
    return suites


def table(args):
    if args.slowest:
        for name, cost in sorted(last_run(args.build).items(), key=lambda kv: -kv[1])[: args.slowest]:
            print(f"{cost:7.2f}  {name}")
        return 0
    print("# Measured seconds of every suite: its cases' processor seconds (user+sys, with the programs")
    print("# they start) and the seconds they wait, by `scripts/suite_costs.py measure build` then")
    print("# `scripts/suite_costs.py build > tests/suite_costs.txt`. Short suites share a process and long")
    print('# ones are cut into shards by these figures; "slow": left out by ctest -LE slow. See')
    print("# tests/SuiteTests.cmake.")
    for name, cost in sorted(suite_costs(args.build).items()):
        slow = cost >= args.slow or name in args.also_slow
        if cost >= args.min or slow:
            print(f"{name} {cost:.2f}" + (" slow" if slow else ""))
    return 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "measure":
        parser = argparse.ArgumentParser(prog="suite_costs.py measure")
        parser.add_argument("build")
        parser.add_argument("-j", type=int, default=os.cpu_count())
        parser.add_argument("-R", help="only the entries matching (as ctest -R)")
        parser.add_argument("-L", help="only the entries labelled (as ctest -L)")
        parser.add_argument("-LE", help="without the entries labelled (as ctest -LE)")
        parser.add_argument("--slowest", type=int, default=10)
        return measure(parser.parse_args(sys.argv[2:]))
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--min", type=float, default=0.0)
    parser.add_argument("--slow", type=float, default=1.0)
    parser.add_argument("--also-slow", nargs="*", default=[])
    parser.add_argument("--slowest", type=int, default=0)
    return table(parser.parse_args())


if __name__ == "__main__":
    sys.exit(main())
