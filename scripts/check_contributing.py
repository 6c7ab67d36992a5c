#!/usr/bin/env python3
"""Fails when a C++ example of CONTRIBUTING.md is not code the build compiles.

Every fenced ```cpp block of the guide follows a line `<!-- quote: path -->` naming a source
file the build compiles (a layer's .h/.cpp, a test program's *_test.cpp or *_helpers.*, or the
test support), and its lines stand in that file as they are, in order: indentation may differ
by a whole block, and a line "..." leaves out the lines between two quoted parts. Blocks of
other languages (```sh) are not checked.
Usage: check_contributing.py [repository root]
"""
import pathlib
import re
import sys

LAYERS = ("platform", "schema", "core", "registries", "slips", "banking", "services", "app", "tools", "bench")
QUOTE = re.compile(r"^<!--\s*quote:\s*(\S+)\s*-->$")
FENCE = re.compile(r"^```(\w*)\s*$")


def compiled(path: pathlib.PurePosixPath) -> bool:
    parts = path.parts
    if path.suffix not in (".h", ".cpp") or len(parts) < 2:
        return False
    if parts[0] in LAYERS:
        return True
    if parts[0] == "tests" and len(parts) == 3:
        if parts[1] == "support":
            return True
        return path.name.endswith("_test.cpp") or path.stem.endswith("_helpers")
    return False


def dedent(lines):
    indents = [len(line) - len(line.lstrip(" ")) for line in lines if line.strip()]
    cut = min(indents) if indents else 0
    return [line[cut:].rstrip() if line.strip() else "" for line in lines]


def find(segment, lines, start):
    """Index after the first window of `lines` from `start` that equals `segment` (dedented)."""
    n = len(segment)
    for i in range(start, len(lines) - n + 1):
        if dedent(lines[i:i + n]) == segment:
            return i + n
    return -1


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    guide = (root / "CONTRIBUTING.md").read_text(encoding="utf-8").splitlines()
    faults = []
    blocks = 0
    i = 0
    while i < len(guide):
        m = FENCE.match(guide[i])
        if not m:
            i += 1
            continue
        language, opening = m.group(1), i
        body = []
        i += 1
        while i < len(guide) and not FENCE.match(guide[i]):
            body.append(guide[i])
            i += 1
        i += 1
        if language != "cpp":
            continue
        blocks += 1
        where = f"CONTRIBUTING.md:{opening + 1}"
        previous = next((guide[k] for k in range(opening - 1, -1, -1) if guide[k].strip()), "")
        q = QUOTE.match(previous.strip())
        if not q:
            faults.append(f"{where}: a C++ example without <!-- quote: path --> before it")
            continue
        source = pathlib.PurePosixPath(q.group(1))
        if not compiled(source):
            faults.append(f"{where}: {source} is not a file the build compiles")
            continue
        file = root / source
        if not file.is_file():
            faults.append(f"{where}: {source} does not exist")
            continue
        lines = file.read_text(encoding="utf-8").splitlines()
        segments, current = [], []
        for line in body:
            if line.strip() == "...":
                segments.append(current)
                current = []
            else:
                current.append(line)
        segments.append(current)
        at = 0
        for number, segment in enumerate(segments, 1):
            segment = dedent(segment)
            while segment and not segment[0]:
                segment.pop(0)
            while segment and not segment[-1]:
                segment.pop()
            if not segment:
                continue
            at = find(segment, lines, at)
            if at < 0:
                faults.append(f"{where}: part {number} of the example is not in {source} as it stands: "
                              f"\"{segment[0].strip()}\"")
                break
    if blocks == 0:
        faults.append("CONTRIBUTING.md: no C++ example found (fenced ```cpp blocks)")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
