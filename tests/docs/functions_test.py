#!/usr/bin/python3
"""The function reference (docs/reference/functions.md) has a row for every
function with a C name that libkestrix.so exports, with what it does and its
codes, and no row for anything else. The functions are read from the
library's dynamic symbols (nm), not from the headers, so that a declaration
the generator (tools/kx_docgen) reads wrongly still fails; kx_docgen --check
fails for a declaration without a comment of its own, one it cannot read,
and a page that differs.

    functions_test.py SOURCE_DIR LIBRARY
    functions_test.py --self-test SOURCE_DIR LIBRARY KX_DOCGEN
        declarations planted in a copy of a header (two in one statement, a
        name in parentheses) and written with kx_docgen --write, a row taken
        out of a copy of the page and a row planted in it must each fail
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile


def exported_functions(library):
    """The names of the defined dynamic text symbols with C names."""
    out = subprocess.run(["nm", "-D", "--defined-only", str(library)], check=True, capture_output=True,
                         text=True).stdout
    names = set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] == "T" and not fields[2].startswith("_Z"):
            names.add(fields[2].split("@")[0])
    return names


def failures_of(source, exported):
    rows = {}
    for line in (source / "docs" / "reference" / "functions.md").read_text().splitlines():
        match = re.match(r"^\| `([^`]+)` \|(.*)\|$", line)
        if match:
            rows[match.group(1)] = [cell.strip() for cell in match.group(2).split(" | ")]

    failures = []
    for name in sorted(exported):
        if name not in rows:
            failures.append(f"{name} is exported by the library but missing from docs/reference/functions.md")
            continue
        cells = rows[name]
        if len(cells) != 4 or not cells[1] or not cells[2]:
            failures.append(f"{name}: its row lacks what it does or its codes: {cells}")
    for name in sorted(set(rows) - exported):
        failures.append(f"docs/reference/functions.md lists {name}, which the library does not export")
    if len(exported) < 200:
        failures.append(f"only {len(exported)} exported functions found")
    return failures


def self_test(source, exported, docgen):
    """Plants each fault in a scratch copy; the check must name it. A planted
    declaration stands for a library built from that header: its names are
    taken as exported."""
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        copy = pathlib.Path(scratch)
        shutil.copytree(source / "include", copy / "include")
        shutil.copytree(source / "docs", copy / "docs")
        header = copy / "include" / "kestrix" / "kx_companion.h"
        original_header = header.read_text()
        page = copy / "docs" / "reference" / "functions.md"
        original_page = page.read_text()
        planted = {
            "two functions in one declaration": ("KX_API int KXC_a(void), KXC_b(void);", {"KXC_a", "KXC_b"},
                                                 "KXC_b is exported"),
            "a name in parentheses": ("KX_API int (KXC_x)(void);", {"KXC_x"}, "KXC_x is exported"),
        }
        for what, (declaration, names, expected) in planted.items():
            header.write_text(original_header.replace(
                "#ifdef __cplusplus\n}", f"/* A planted function. */\n{declaration}\n#ifdef __cplusplus\n}}", 1))
            written = subprocess.run([str(docgen), "--write", str(copy / "docs")], capture_output=True, text=True)
            if written.returncode == 0:
                problems.append(f"kx_docgen --write took {what} without a complaint")
            found = failures_of(copy, exported | names)
            if not any(expected in f for f in found):
                problems.append(f"{what} was not found: {found}")
            header.write_text(original_header)
            page.write_text(original_page)
        page.write_text(re.sub(r"^\| `KXC_getFrameCount` \|.*\n", "", original_page, flags=re.M))
        if not any("KXC_getFrameCount is exported" in f for f in failures_of(copy, exported)):
            problems.append("a row taken out of the page was not found")
        page.write_text(original_page + "| `KXC_planted` | `int` | Nothing. | none | — |\n")
        if not any("lists KXC_planted" in f for f in failures_of(copy, exported)):
            problems.append("a row of a function the library does not export was not found")
    return problems


if sys.argv[1] == "--self-test":
    source, library, docgen = pathlib.Path(sys.argv[2]), sys.argv[3], sys.argv[4]
    problems = self_test(source, exported_functions(library), docgen)
    print("\n".join(problems) if problems else
          "the check finds planted declarations, a missing row and a row of no exported function")
    sys.exit(1 if problems else 0)

source, library = pathlib.Path(sys.argv[1]), sys.argv[2]
exported = exported_functions(library)
failures = failures_of(source, exported)
if failures:
    print("\n".join(failures))
    print("Regenerate the reference with: cmake --build build --target docs")
    sys.exit(1)
print(f"{len(exported)} functions exported by the library, each in the function reference")
