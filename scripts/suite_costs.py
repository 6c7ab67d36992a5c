#!/usr/bin/env python3
"""Prints the measured cost of the test suites, from ctest's timings of the last run in a build
folder (Testing/Temporary/LastTest.log: run the whole suite first), as the lines of
tests/suite_costs.txt.

    scripts/suite_costs.py build --min 6 --slow 6 > tests/suite_costs.txt
    scripts/suite_costs.py build --slowest 10  # the ten slowest entries of the last ctest run

A suite's cost is the sum of its shards' seconds. Suites of at least --min seconds are listed;
those of at least --slow seconds are marked slow (left out by `ctest -LE slow`).
"""
import argparse
import collections
import pathlib
import re
import sys


def last_run(build):
    """Seconds of each entry of the last ctest run (Testing/Temporary/LastTest.log)."""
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--min", type=float, default=6.0)
    parser.add_argument("--slow", type=float, default=6.0)
    parser.add_argument("--slowest", type=int, default=0)
    args = parser.parse_args()
    if args.slowest:
        for name, cost in sorted(last_run(args.build).items(), key=lambda kv: -kv[1])[: args.slowest]:
            print(f"{cost:7.2f}  {name}")
        return 0
    costs = last_run(args.build)
    print("# Measured seconds of the suites that take long, by scripts/suite_costs.py from a full ctest run")
    print("# (ctest -j6 on a machine shared with other builds: the figures are high, their order is what")
    print('# counts). "slow": left out by ctest -LE slow. See tests/SuiteTests.cmake.')
    suites = collections.defaultdict(float)
    for name, cost in costs.items():
        suites[re.sub(r"/\d+of\d+$", "", name)] += cost
    for name, cost in sorted(suites.items()):
        if cost >= args.min:
            print(f"{name} {cost:.1f}" + (" slow" if cost >= args.slow else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
