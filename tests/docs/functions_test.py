#!/usr/bin/python3
"""Every function the public headers declare has a row in the function
reference (docs/reference/functions.md) with what it does and its codes,
and the reference lists no function the headers lack. The headers are read
here with a parser of their own, so that a declaration the generator
(tools/kx_docgen) overlooks still fails; kx_docgen --check fails for a
declaration without a comment of its own and for a page that differs.

    functions_test.py SOURCE_DIR
    functions_test.py --self-test SOURCE_DIR   a function planted in a copy of a
                                               header, and a row taken out of a
                                               copy of the page, must each fail
"""
import pathlib
import re
import shutil
import sys
import tempfile

HEADERS = ("kestrix.h", "kx_companion.h")


def failures_of(source):
    declared = {}
    for header in HEADERS:
        text = (source / "include" / "kestrix" / header).read_text()
        text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
        for match in re.finditer(r"\bKX_API\b[^;(]*?\b(\w+)\s*\(", text):
            declared[match.group(1)] = header

    rows = {}
    for line in (source / "docs" / "reference" / "functions.md").read_text().splitlines():
        match = re.match(r"^\| `(\w+)` \|(.*)\|$", line)
        if match:
            rows[match.group(1)] = [cell.strip() for cell in match.group(2).split(" | ")]

    failures = []
    for name, header in sorted(declared.items()):
        if name not in rows:
            failures.append(f"{header}: {name} is missing from docs/reference/functions.md")
            continue
        cells = rows[name]
        if len(cells) != 4 or not cells[1] or not cells[2]:
            failures.append(f"{name}: its row lacks what it does or its codes: {cells}")
    for name in sorted(set(rows) - set(declared)):
        failures.append(f"docs/reference/functions.md lists {name}, which no public header declares")
    if len(declared) < 200:
        failures.append(f"only {len(declared)} declarations found in the headers")
    return failures, len(declared)


def self_test(source):
    """Plants each fault in a scratch copy; the check must name it."""
    problems = []
    with tempfile.TemporaryDirectory() as scratch:
        copy = pathlib.Path(scratch)
        shutil.copytree(source / "include", copy / "include")
        shutil.copytree(source / "docs", copy / "docs")
        header = copy / "include" / "kestrix" / "kx_companion.h"
        original = header.read_text()
        header.write_text(original.replace("#ifdef __cplusplus\n}", "KX_API int KX_planted(\n    int x);\n#ifdef __cplusplus\n}", 1))
        found, _ = failures_of(copy)
        if not any("KX_planted is missing" in f for f in found):
            problems.append("a function declared over two lines without a row was not found")
        header.write_text(original)
        page = copy / "docs" / "reference" / "functions.md"
        page.write_text(re.sub(r"^\| `KXC_getFrameCount` \|.*\n", "", page.read_text(), flags=re.M))
        found, _ = failures_of(copy)
        if not any("KXC_getFrameCount is missing" in f for f in found):
            problems.append("a row taken out of the page was not found")
    return problems


if sys.argv[1] == "--self-test":
    problems = self_test(pathlib.Path(sys.argv[2]))
    print("\n".join(problems) if problems else "the check finds a planted function and a missing row")
    sys.exit(1 if problems else 0)

failures, count = failures_of(pathlib.Path(sys.argv[1]))
if failures:
    print("\n".join(failures))
    print("Regenerate the reference with: cmake --build build --target docs")
    sys.exit(1)
print(f"{count} functions of the public headers, each in the function reference")
