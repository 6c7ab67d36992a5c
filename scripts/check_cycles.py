#!/usr/bin/env python3
"""Fails when folders or units of the program include each other in a circle.

A folder (core/forms, banking/receipts, ...) leans on another when one of its files includes a
header of the other; a unit (the pair Name.h / Name.cpp) leans on another when one of its two
files includes the other's header. Two folders or units that lean on each other, directly or
through others, cannot be built, read or tested apart: the circle is broken by a seam (an
interface the higher side installs) or by moving the shared piece down.

Circles that are known and kept for a reason are listed in KNOWN below; a circle not listed
there fails, and so does a listed one that no longer exists (take it off the list).
Usage: check_cycles.py [repository root]
"""
import collections
import pathlib
import re
import sys

FOLDERS = ["platform", "schema", "core", "registries", "slips", "banking", "services", "app", "tools"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

# Circles kept on purpose: (kind, members, why). Members as the check names them.
KNOWN = [
    ("folder", ["core/config", "core/data", "core/database", "core/forms", "core/helpers"],
     "The registry and opener of forms (core/forms/FormRegistry.h, FormOpener.h) serve every folder of "
     "core (the data modules keep their instances there, the database tools and the folder dialog open "
     "through it), while the form bases read the session, the union record and the lookup lists of "
     "core/data, and the helpers both. Breaking it moves the registry and the opener below core/data: an "
     "include change in some 160 files of every layer."),
]


def sources(root):
    for top in FOLDERS:
        for path in sorted((root / top).rglob("*")):
            if path.suffix in (".h", ".cpp"):
                yield path


def graphs(root):
    """Folder and unit graphs: {node: {neighbour: [example "file:line includes header"]}}."""
    folders = collections.defaultdict(lambda: collections.defaultdict(list))
    units = collections.defaultdict(lambda: collections.defaultdict(list))
    for path in sources(root):
        rel = path.relative_to(root)
        unit = str(rel.with_suffix(""))
        folder = str(rel.parent)
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m or not (root / m.group(1)).is_file():
                continue
            target = pathlib.PurePosixPath(m.group(1))
            where = f"{rel}:{number} includes {target}"
            if str(target.with_suffix("")) != unit:
                units[unit][str(target.with_suffix(""))].append(where)
            if str(target.parent) != folder:
                folders[folder][str(target.parent)].append(where)
    return folders, units


def circles(graph):
    """The strongly connected parts of more than one node (Tarjan's algorithm, without recursion)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, neighbours = work[-1]
            advanced = False
            for nxt in neighbours:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter
                    counter += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(graph.get(nxt, ())))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                part = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    part.append(member)
                    if member == node:
                        break
                if len(part) > 1:
                    found.append(frozenset(part))
    return found


def describe(kind, part, graph):
    lines = [f"{kind} circle: {' <-> '.join(sorted(part))}"]
    for a in sorted(part):
        for b in sorted(graph[a]):
            if b in part:
                lines.append(f"    {graph[a][b][0]}")
    return "\n".join(lines)


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    folders, units = graphs(root)
    known = {(kind, frozenset(members)) for kind, members, _ in KNOWN}
    seen = set()
    faults = []
    for kind, graph in (("folder", folders), ("unit", units)):
        for part in circles(graph):
            seen.add((kind, part))
            if (kind, part) not in known:
                faults.append(describe(kind, part, graph))
    for kind, members in sorted(known - seen, key=lambda k: (k[0], sorted(k[1]))):
        faults.append(f"{kind} circle {' <-> '.join(sorted(members))} is listed as known but is gone: "
                      "take it off the list in scripts/check_cycles.py")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
