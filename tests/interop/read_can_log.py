#!/usr/bin/python3
"""Reads an ASCII log of CAN frames with python-can's ASCReader, or with
can-utils' asc2log, and compares it, frame by frame, with the frames the
library delivered (the CSV beside it: a first row "span" with the
milliseconds between the first and the last frame's arrival, then one row per
frame: id, extended, length, data in hex, and 1 for a frame the device sent
itself (Tx), 0 or nothing for a received one).

    read_can_log.py LOG EXPECTED [python-can|asc2log]

Exits 0 when every frame matches (id, kind of id, length, bytes, order, all
received on one channel) and, with python-can, the log spans the arrival
span within 10 %; 77 when the reader is missing; 1 otherwise."""

import csv
import os
import re
import subprocess
import sys
import tempfile

ASC2LOG = "/usr/bin/asc2log"


def read_python_can(log_path):
    """(frames, channels, span in s, what read them), or None without python-can."""
    try:
        import can
    except ImportError:
        return None
    messages = list(can.ASCReader(log_path))
    frames = [(m.arbitration_id, m.is_extended_id, m.dlc, bytes(m.data), m.is_rx) for m in messages]
    span = messages[-1].timestamp - messages[0].timestamp if messages else 0.0
    return frames, {m.channel for m in messages}, span, "python-can " + can.__version__


# One frame of asc2log's output: "(time) canN ID#DATA" and a direction flag.
LINE = re.compile(r"^\((\d+\.\d+)\) (\S+) ([0-9A-F]+)#([0-9A-F]*)(?: ([RT]))?$")


def read_asc2log(log_path):
    if not os.access(ASC2LOG, os.X_OK):
        return None
    with tempfile.NamedTemporaryFile(mode="r", suffix=".log") as out:
        subprocess.run([ASC2LOG, "-I", log_path, "-O", out.name], check=True, stderr=subprocess.DEVNULL)
        lines = [line.rstrip("\n") for line in out if line.strip()]
    frames, channels = [], set()
    for line in lines:
        match = LINE.match(line)
        if not match:
            print("asc2log wrote an unexpected line: %r" % line)
            sys.exit(1)
        _, channel, frame_id, data, direction = match.groups()
        data = bytes.fromhex(data)
        frames.append((int(frame_id, 16), len(frame_id) == 8, len(data), data, direction != "T"))
        channels.add(channel)
    return frames, channels, None, "can-utils asc2log"


def main(log_path, expected_path, reader="python-can"):
    read = read_python_can(log_path) if reader == "python-can" else read_asc2log(log_path)
    if read is None:
        print("skipped: no %s" % reader)
        return 77
    frames, channels, logged, what = read
    with open(expected_path) as stream:
        rows = list(csv.reader(stream))
    span = int(rows[0][1]) / 1000.0
    expected = [(int(r[0]), r[1] == "1", int(r[2]), bytes.fromhex(r[3]), r[4:5] != ["1"]) for r in rows[1:]]
    if len(frames) != len(expected):
        print("%s: %d frames for %d" % (what, len(frames), len(expected)))
        return 1
    for index, (got, wanted) in enumerate(zip(frames, expected)):
        if got != wanted:
            print("%s: frame %d: %r, wanted %r" % (what, index, got, wanted))
            return 1
    if len(channels) != 1:
        print("%s: frames on several channels: %r" % (what, channels))
        return 1
    if logged is not None and abs(logged - span) > 0.1 * span:
        print("%s: the log spans %.6f s, the frames arrived over %.3f s" % (what, logged, span))
        return 1
    print("%d frames read by %s" % (len(frames), what))
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
