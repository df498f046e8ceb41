#!/usr/bin/python3
"""Checks what libkestrix.so exports: exactly the functions the public headers
declare with KX_API (C names, and the C++ names of kestrix_internal.hpp with
their namespace or class), every one under the single version node
KESTRIX_0, nothing of the standard library, no typeinfo or vtables, and the
SONAME libkestrix.so.0.

    exports_test.py LIBRARY INCLUDE_DIR
"""
import pathlib
import re
import subprocess
import sys

library, include = sys.argv[1], pathlib.Path(sys.argv[2])
failures = []


def declared_names():
    """The names of every KX_API function of the public headers."""
    names = set()
    for header in sorted((include / "kestrix").iterdir()):
        if header.name == "kx_export.h":
            continue
        scopes = []  # (name, brace depth at which it opened)
        depth = 0
        text = re.sub(r"/\*.*?\*/", "", header.read_text(), flags=re.S)
        for line in text.splitlines():
            line = line.split("//")[0]
            opened = re.match(r"\s*(?:namespace|class|struct)\s+([A-Za-z_][\w:]*)\s*\{", line)
            if opened and "extern" not in line:
                scopes.append((opened.group(1), depth))
            if "KX_API" in line:
                found = re.search(r"KX_API\s+(?:static\s+)?.*?([A-Za-z_]\w*)\s*\(", line)
                if not found:
                    failures.append(f"cannot read the declaration: {line.strip()}")
                    continue
                prefix = "::".join(name for name, _ in scopes if name != "sdf::model")
                names.add(f"{prefix}::{found.group(1)}" if prefix else found.group(1))
            depth += line.count("{") - line.count("}")
            while scopes and depth <= scopes[-1][1]:
                scopes.pop()
    return names


def exported():
    """(name without arguments, version, kind letter, full text) per symbol."""
    out = subprocess.run(["nm", "-DC", "--defined-only", library], check=True, capture_output=True,
                         text=True).stdout
    symbols = []
    for line in out.splitlines():
        _, kind, rest = line.split(" ", 2)
        name, _, version = rest.rpartition("@@") if "@@" in rest else (rest, "", "")
        symbols.append((name.split("(")[0], version, kind, rest))
    return symbols


declared = declared_names()
symbols = exported()
nodes = [s for s in symbols if s[2] == "A"]
functions = [s for s in symbols if s[2] != "A"]
names = {s[0] for s in functions}

if [s[0] for s in nodes] != ["KESTRIX_0"]:
    failures.append(f"version nodes {[s[0] for s in nodes]}, expected only KESTRIX_0")
for name, version, kind, full in functions:
    if version != "KESTRIX_0":
        failures.append(f"not in the version node: {full}")
    # Standard-library types may appear among a function's arguments, never
    # in what the symbol names.
    if re.search(r"\bstd::|typeinfo|vtable|VTT|guard variable", name):
        failures.append(f"an internal symbol leaks: {full}")
for name in sorted(names - declared):
    failures.append(f"exported but declared in no public header: {name}")
for name in sorted(declared - names):
    failures.append(f"declared in a public header but not exported: {name}")
for wanted in ["KXC_open", "KXC_createHandle", "SDF_macroInfos", "SharedObject::releaseBaseItem",
               "kestrix::__isSigned", "__loadSDF", "BTBasic_DLL_Call"]:
    if wanted not in names:
        failures.append(f"missing: {wanted}")

dynamic = subprocess.run(["readelf", "-d", library], check=True, capture_output=True, text=True).stdout
if "Library soname: [libkestrix.so.0]" not in dynamic:
    failures.append("the SONAME is not libkestrix.so.0")

if failures:
    print("\n".join(failures))
    sys.exit(1)
cxx = sum(1 for s in functions if "(" in s[3])
print(f"{len(functions)} symbols under KESTRIX_0 ({cxx} with C++ linkage), all declared in the public headers")
