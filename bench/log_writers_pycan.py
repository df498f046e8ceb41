#!/usr/bin/python3
"""python-can's ASCWriter and CSVWriter on the frames of bench/log_writers.cpp
(8-byte CAN frames on 4 channels) into /dev/shm: frames/s and MB/s, one line
each. Usage: log_writers_pycan.py [frames] (default 200000)."""

import os
import sys
import tempfile
import time

import can


def run(writer_class, suffix, frames):
    folder = tempfile.mkdtemp(dir="/dev/shm")
    path = os.path.join(folder, "pycan" + suffix)
    messages = [can.Message(timestamp=i * 50e-6, arbitration_id=0x100 + (i & 0xFF), channel=i % 4,
                            data=bytes([i & 0xFF, 0, 0, 0, 0, 0, 0, 0]), is_extended_id=False)
                for i in range(frames)]
    begin = time.perf_counter()
    writer = writer_class(path)
    for message in messages:
        writer.on_message_received(message)
    writer.stop()
    seconds = time.perf_counter() - begin
    size = os.path.getsize(path)
    os.remove(path)
    os.rmdir(folder)
    print("%-22s %10.3f M frames/s %8.1f MB/s" % ("python-can " + writer_class.__name__,
                                                   frames / seconds / 1e6, size / seconds / 1e6))


def main():
    frames = int(sys.argv[1]) if len(sys.argv) > 1 else 200000
    run(can.ASCWriter, ".asc", frames)
    run(can.CSVWriter, ".csv", frames)


if __name__ == "__main__":
    main()
