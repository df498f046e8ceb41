#!/usr/bin/python3
"""Reads an ASCII log of CAN frames with python-can's ASCReader and compares
it, frame by frame, with the frames the library delivered (the CSV beside
it: a first row "span" with the milliseconds between the first and the last
frame's arrival, then one row per frame: id, extended, length, data in hex).

Exits 0 when every frame matches and the log spans the arrival span within
10 %, 77 when python-can is missing, 1 otherwise."""

import csv
import sys


def main(log_path, expected_path):
    try:
        import can
    except ImportError:
        print("skipped: no python-can")
        return 77
    with open(expected_path) as stream:
        rows = list(csv.reader(stream))
    span = int(rows[0][1]) / 1000.0
    expected = [(int(r[0]), r[1] == "1", int(r[2]), bytes.fromhex(r[3])) for r in rows[1:]]
    messages = list(can.ASCReader(log_path))
    if len(messages) != len(expected):
        print("%d messages for %d frames" % (len(messages), len(expected)))
        return 1
    for index, (message, (frame_id, extended, length, data)) in enumerate(zip(messages, expected)):
        got = (message.arbitration_id, message.is_extended_id, message.dlc, bytes(message.data), message.is_rx)
        if got != (frame_id, extended, length, data, True):
            print("frame %d: %r, wanted %r" % (index, got, (frame_id, extended, length, data, True)))
            return 1
    if len({m.channel for m in messages}) != 1:
        print("frames on several channels")
        return 1
    logged = messages[-1].timestamp - messages[0].timestamp
    if abs(logged - span) > 0.1 * span:
        print("the log spans %.6f s, the frames arrived over %.3f s" % (logged, span))
        return 1
    print("%d frames read by python-can %s over %.6f s" % (len(messages), can.__version__, logged))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
