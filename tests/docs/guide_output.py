#!/usr/bin/python3
"""The output each guide shows for an example equals what the example printed.

    guide_output.py NAME OUTPUT_FILE PAGE...

A page shows an example's output in the code block of its command line
("./NAME ..."): the indented lines after the block's first empty line. Those
lines must be the program's lines, in order and whole; a line that counts
what arrived in a span of time compares by its text around the number. A page
that shows no output of the example fails too.
"""
import pathlib
import re
import sys

# Lines whose number depends on the machine's speed: (page line, program line)
# match when both fit one pattern.
VARYING = [re.compile(r"[1-9][0-9]* frames logged")]


def shown_output(page, name):
    lines = page.read_text().splitlines()
    for start, line in enumerate(lines):
        if not re.match(rf"    \./{re.escape(name)}( |$)", line):
            continue
        block = start
        while block < len(lines) and lines[block].startswith("    "):
            block += 1
        shown = []
        for text in lines[block + 1:]:
            if not text.startswith("    "):
                break
            shown.append(text[4:])
        return shown
    return None


def same(page_line, program_line):
    return page_line == program_line or any(
        pattern.fullmatch(page_line) and pattern.fullmatch(program_line) for pattern in VARYING)


def main(name, output, *pages):
    printed = pathlib.Path(output).read_text().splitlines()
    for page in map(pathlib.Path, pages):
        shown = shown_output(page, name)
        if not shown:
            print(f"{page.name} shows no output of {name} (a block with \"./{name} ...\")")
            return 1
        if len(shown) != len(printed) or not all(map(same, shown, printed)):
            print(f"{page.name} shows the output of {name} as:")
            print("\n".join(shown))
            print(f"{name} printed:")
            print("\n".join(printed))
            return 1
        print(f"{page.name}: the output of {name} as shown")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
