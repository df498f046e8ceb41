#!/usr/bin/python3
"""Reads back the logs that InteropLogsTest wrote and compares them, frame by
frame, with expected.csv beside them.

The ASCII log goes through python-can's ASCReader (Debian's python3-can;
the check is skipped when it is missing); the other formats through the
readers below. Exits non-zero on the first mismatch of each format and
prints one line per format."""

import csv
import datetime
import glob
import os
import struct
import sys


class Frame:
    def __init__(self, cells):
        (self.elapsed, self.channel, self.kind, self.id, self.length, self.frame_flags,
         self.bus_flags, self.checksum, self.device_time) = map(int, cells[:9])
        self.data = bytes.fromhex(cells[9])

    @property
    def extended(self):
        return self.kind == 1 and self.bus_flags & 1 != 0

    @property
    def error(self):
        return self.frame_flags & 1 != 0


def load_expectation(root):
    start, frames, events = 0, [], []
    with open(os.path.join(root, "expected.csv")) as stream:
        for row in csv.reader(stream):
            if row[0] == "start":
                start = int(row[1])
            elif row[0] == "F":
                frames.append(Frame(row[1:]))
                events.append(("F", frames[-1]))
            else:
                events.append(("S", int(row[1]), int(row[2])))
    return start, frames, events


def only_file(root, folder):
    files = sorted(glob.glob(os.path.join(root, folder, "*")))
    if len(files) != 1:
        raise AssertionError("%s: %d files" % (folder, len(files)))
    return files[0]


def check(condition, what, index):
    if not condition:
        raise AssertionError("frame %d: %s" % (index, what))


def read_ascii_with_python_can(path, frames):
    try:
        import can
    except ImportError:
        return "skipped (no python-can)"
    expected = [f for f in frames if not f.error]
    messages = list(can.ASCReader(path))
    check(len(messages) == len(expected), "%d messages for %d frames" % (len(messages), len(expected)), -1)
    for index, (message, frame) in enumerate(zip(messages, expected)):
        check(abs(message.timestamp - frame.elapsed / 1e6) < 0.5e-6, "time %r" % message.timestamp, index)
        check(message.channel == frame.channel - 1, "channel %r" % message.channel, index)
        check(message.arbitration_id == frame.id, "id %x" % message.arbitration_id, index)
        check(message.is_extended_id == frame.extended, "extended", index)
        check(message.is_rx == (frame.frame_flags & 2 == 0), "direction", index)
        shown = frame.data[:8]
        check(message.dlc == frame.length, "length %d" % message.dlc, index)
        check(bytes(message.data) == shown, "data %s" % bytes(message.data).hex(), index)
    return "%d frames read by python-can %s" % (len(messages), can.__version__)


def read_default_ascii_with_python_can(path):
    try:
        import can
    except ImportError:
        return "skipped (no python-can)"
    count = len(list(can.ASCReader(path)))
    check(count == 0, "python-can read %d frames of the default configuration" % count, -1)
    return "python-can reads no frame of the default configuration, as expected"


def read_binary_messages(path, frames):
    data = open(path, "rb").read()
    check(data[:8] == b"\x80\x96format", "format message", -1)
    seconds, first_device = struct.unpack(">II", data[19:23] + data[24:28])
    at = 29
    for index, frame in enumerate(frames):
        check(data[at:at + 3] == b"\x80\x91x", "message start", index)
        if data[at + 3] == 0x8A:
            size, at = data[at + 4], at + 5
        else:
            size, at = struct.unpack(">H", data[at + 4:at + 6])[0], at + 6
        body = data[at:at + size]
        at += size
        check(data[at] == 0x8F, "message end", index)
        at += 1
        channel, flags, word, device = struct.unpack(">BBII", body[:10])
        check(channel == frame.channel, "channel", index)
        check(flags == (frame.frame_flags & 3) | ((frame.frame_flags << 1) & 0x78), "flags", index)
        if frame.kind == 1:
            wanted = frame.id | (0x80000000 if frame.extended else 0)
        else:
            wanted = frame.id | frame.checksum << 8 | frame.bus_flags << 16
        check(word == wanted, "frame word %x" % word, index)
        check(device == frame.device_time, "device time", index)
        check(body[10:] == frame.data, "data", index)
    check(at == len(data), "bytes after the last frame", -1)
    check(first_device == frames[0].device_time, "first device time", -1)
    return "%d frames" % len(frames)


def read_legacy_binary(path, frames):
    data = open(path, "rb").read()
    check(len(data) == 108 * len(frames), "size %d" % len(data), -1)
    for index, frame in enumerate(frames):
        fields = struct.unpack("<8I8Q3I", data[108 * index:108 * (index + 1)])
        check(fields[2] == frame.elapsed & 0xFFFFFFFF, "time", index)
        check(fields[5] == frame.length + (2 if frame.checksum else 1), "length", index)
        check(fields[6] == frame.id, "id", index)
        padded = frame.data[:8] + bytes(8 - min(frame.length, 8))
        check(list(fields[8:16]) == list(padded), "data", index)
        check(fields[16] == frame.checksum, "checksum", index)
        check(fields[0:2] + fields[3:5] + (fields[7],) + fields[17:] == (0,) * 7, "zero fields", index)
    return "%d records" % len(frames)


def read_legacy_ascii(path, frames, start):
    lines = open(path, newline="").read().split("\n")
    check(lines[-1] == "", "last line feed", -1)
    lines = lines[:-1]
    comment = lines.pop(5)
    check(comment == "a comment between frames", "comment line", 5)
    check(len(lines) == len(frames), "%d lines" % len(lines), -1)
    for index, (line, frame) in enumerate(zip(lines, frames)):
        moment = datetime.datetime.fromtimestamp((start + frame.elapsed) // 1000 / 1000, datetime.timezone.utc)
        stamp = moment.strftime("%Y-%m-%d %H:%M:%S,") + "%03d" % (moment.microsecond // 1000)
        mark = "[V?]" if frame.error else "[V1]" if frame.bus_flags & 1 else "[V2]" if frame.bus_flags & 2 else ""
        wanted = "%s %d %s%02X %s" % (stamp, frame.id, "".join("%02X " % b for b in frame.data), frame.checksum, mark)
        check(line == wanted, "line %r, wanted %r" % (line, wanted), index)
    return "%d lines" % len(frames)


def textual_flags(frame):
    bus, length = frame.bus_flags, frame.length
    if frame.kind == 1:
        return "[29bit]" if bus & 1 else "[11bit]"
    if bus & 7 == 7:
        return "[Error]"
    if bus & 1:
        return "[V1 OK]"
    if bus & 2:
        return "[V2 OK]"
    if frame.error:
        return "[Collision]" if bus & 0x20 else "[Error]"
    if bus & 4:
        return "[No Checksum]" if length else "[Empty]" if frame.id == 61 else "[No Response]"
    return "[Other]"


def read_csv_frames(path, frames, start, extended):
    with open(path, newline="") as stream:
        rows = list(csv.reader(stream, delimiter=";", skipinitialspace=True))
    check(rows[0][0] == "log type: simple" and rows[1][0] == "log type: extended", "header lines", -1)
    rows = rows[2:]
    check(len(rows) == len(frames), "%d rows" % len(rows), -1)

    def coded(value, cell):
        return cell == str(value) if extended else cell == "0x%02X" % value

    for index, (row, frame) in enumerate(zip(rows, frames)):
        time = str(start + frame.elapsed)
        cells = [frame.data[i] if i < frame.length else None for i in range(8)]
        if extended:
            check(len(row) == 26 and row[0] == "extended" and row[1] == time and row[2:4] == ["", ""], "cells", index)
            check(row[4] == str(frame.length) and coded(frame.id, row[5]) and row[6] == time, "id", index)
            for i, byte in enumerate(cells):
                check((row[7 + 2 * i] == "" if byte is None else coded(byte, row[7 + 2 * i])) and
                      row[8 + 2 * i] == time, "data", index)
            check(coded(frame.checksum, row[23]) and row[24] == time and row[25] == "", "checksum", index)
        else:
            check(len(row) == 15 and row[0] == "simple" and row[1] == time, "cells", index)
            check(row[2] == str(frame.length) and coded(frame.id, row[3]), "id", index)
            for i, byte in enumerate(cells):
                check(row[4 + i] == "" if byte is None else coded(byte, row[4 + i]), "data", index)
            check(coded(frame.checksum, row[12]) and coded(frame.bus_flags, row[13]), "checksum", index)
            check(row[14] == textual_flags(frame), "flags %r" % row[14], index)
    return "%d rows" % len(frames)


def read_csv_signals(path, events, start):
    with open(path, newline="") as stream:
        rows = list(csv.reader(stream))
    check(rows[0] == ["time index", "One", "Two"], "header %r" % rows[0], -1)
    values, wanted = {1: 0, 2: 0}, []
    for event in events:
        if event[0] == "S":
            values[event[1]] = event[2]
        else:
            wanted.append([str((start + event[1].elapsed) // 1000), str(values[1]), str(values[2])])
    check(rows[1:] == wanted, "rows differ", -1)
    return "%d rows" % len(wanted)


def main():
    root = sys.argv[1]
    start, frames, events = load_expectation(root)
    checks = [
        ("ascii", lambda: read_ascii_with_python_can(only_file(root, "ascii"), frames)),
        ("ascii_default", lambda: read_default_ascii_with_python_can(only_file(root, "ascii_default"))),
        ("binary", lambda: read_binary_messages(only_file(root, "binary"), frames)),
        ("legacy_binary", lambda: read_legacy_binary(only_file(root, "legacy_binary"), frames)),
        ("legacy_ascii", lambda: read_legacy_ascii(only_file(root, "legacy_ascii"), frames, start)),
        ("csv_simple", lambda: read_csv_frames(only_file(root, "csv_simple"), frames, start, False)),
        ("csv_extended", lambda: read_csv_frames(only_file(root, "csv_extended"), frames, start, True)),
        ("csv_signal", lambda: read_csv_signals(only_file(root, "csv_signal"), events, start)),
    ]
    failed = 0
    for name, run in checks:
        try:
            print("%-14s ok: %s" % (name, run()))
        except (AssertionError, IndexError, ValueError, struct.error) as problem:
            failed += 1
            print("%-14s FAILED: %s" % (name, problem))
    print("%d passed, %d failed" % (len(checks) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
