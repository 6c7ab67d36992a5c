#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

Layers, lowest first; a file may include its own layer and the ones below it:
platform, schema, core, registries, slips, banking, services, app.
Usage: check_layers.py [repository root]
"""
import pathlib
import re
import sys

LAYERS = ["platform", "schema", "core", "registries", "slips", "banking", "services", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults = []
    for level, layer in enumerate(LAYERS):
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if m and m.group(1) in LAYERS and LAYERS.index(m.group(1)) > level:
                    faults.append(f"{path.relative_to(root)}:{number}: {layer} includes {m.group(1)}/")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
