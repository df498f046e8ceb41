#!/usr/bin/python3
"""Every relative link of the README and of docs/ names a file that exists,
and every #anchor a link names exists in its page (an <a id> or a heading).

    links_test.py SOURCE_DIR
"""
import pathlib
import re
import sys

source = pathlib.Path(sys.argv[1])
pages = [source / "README.md"] + sorted((source / "docs").rglob("*.md"))
failures = []


def anchors(page):
    text = page.read_text()
    ids = set(re.findall(r'<a id="([^"]+)"', text))
    for heading in re.findall(r"^#+ (.+)$", text, flags=re.M):
        ids.add(re.sub(r"[^a-z0-9 _-]", "", heading.lower()).replace(" ", "-"))
    return ids


for page in pages:
    for target in re.findall(r"\]\(([^)\s]+)\)", page.read_text()):
        if re.match(r"[a-z]+:", target):
            continue
        path, _, anchor = target.partition("#")
        linked = (page.parent / path).resolve() if path else page
        if not linked.exists():
            failures.append(f"{page.relative_to(source)}: {target}: no such file")
        elif anchor and linked.suffix == ".md" and anchor not in anchors(linked):
            failures.append(f"{page.relative_to(source)}: {target}: no such anchor")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"links of {len(pages)} pages resolve")
