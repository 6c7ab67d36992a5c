#!/usr/bin/env python3
"""Prints the measured cost of the test suites, from ctest's timings of the last run in a build
folder (Testing/Temporary/CTestCostData.txt), as the lines of tests/suite_costs.txt.

    scripts/suite_costs.py build --min 6 --slow 6 > tests/suite_costs.txt
    scripts/suite_costs.py build --slowest 10  # the ten slowest ctest entries instead

A suite's cost is the sum of its shards' seconds. Suites of at least --min seconds are listed;
those of at least --slow seconds are marked slow (left out by `ctest -LE slow`).
"""
import argparse
import collections
import pathlib
import re
import sys


def read_costs(build):
    path = pathlib.Path(build) / "Testing" / "Temporary" / "CTestCostData.txt"
    costs = {}
    for line in path.read_text().splitlines():
        if line.startswith("---"):
            break
        parts = line.rsplit(" ", 2)
        if len(parts) == 3:
            costs[parts[0]] = float(parts[2])
    return costs


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--min", type=float, default=6.0)
    parser.add_argument("--slow", type=float, default=6.0)
    parser.add_argument("--slowest", type=int, default=0)
    args = parser.parse_args()
    costs = read_costs(args.build)
    if args.slowest:
        for name, cost in sorted(costs.items(), key=lambda kv: -kv[1])[: args.slowest]:
            print(f"{cost:7.2f}  {name}")
        return 0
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
