#!/usr/bin/python3
"""Every function the public headers declare has a row in the function
reference (docs/reference/functions.md) with what it does and its codes,
and the reference lists no function the headers lack. The headers are read
here with a parser of their own, so that a declaration the generator
(tools/kx_docgen) overlooks still fails; kx_docgen --check fails for a
declaration without a comment of its own and for a page that differs.

    functions_test.py SOURCE_DIR
"""
import pathlib
import re
import sys

source = pathlib.Path(sys.argv[1])
declared = {}
for header in ("kestrix.h", "kx_companion.h"):
    text = (source / "include" / "kestrix" / header).read_text()
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    for match in re.finditer(r"\bKX_API\b[^;(]*?\b(\w+)\s*\(", text):
        declared[match.group(1)] = header

page = (source / "docs" / "reference" / "functions.md").read_text()
rows = {}
for line in page.splitlines():
    match = re.match(r"^\| `(\w+)` \|(.*)\|$", line)
    if match:
        cells = [cell.strip() for cell in match.group(2).split(" | ")]
        rows[match.group(1)] = cells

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

if failures:
    print("\n".join(failures))
    print("Regenerate the reference with: cmake --build build --target docs")
    sys.exit(1)
print(f"{len(declared)} functions of the public headers, each in the function reference")
