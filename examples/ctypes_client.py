#!/usr/bin/python3
"""libkestrix from Python through ctypes: open a device, list its channels,
send a command and read its answer, load and download an LDF, take frames by
polling and through a callback, read signals, write a short log, close.

    ctypes_client.py IP:PORT FILE.ldf LOG_FOLDER [LIBRARY]

LIBRARY defaults to libkestrix.so.0 as the dynamic loader finds it (rpath,
LD_LIBRARY_PATH or ldconfig). Prints "ctypes_client: ok" on success.
"""
import ctypes
import os
import re
import sys
import threading
import time
from ctypes import (CFUNCTYPE, POINTER, Structure, byref, c_char, c_char_p, c_int, c_int64, c_size_t, c_uint8,
                    c_uint16, c_uint32, c_uint64, c_void_p, create_string_buffer, sizeof)

# ---- records: ordinary C layout (no _pack_), sizes as the header states ----


class ChannelInfo(Structure):
    _fields_ = [("id", c_uint16), ("type", c_uint16), ("name", c_char * 128), ("maxbaudrate", c_uint32),
                ("attribute1", c_uint32), ("attribute2", c_uint32), ("attribute3", c_uint32),
                ("sectionNr", c_int)]


class Frame(Structure):
    _fields_ = [("channel", c_uint32), ("timestamp", c_uint32), ("hostTime", c_uint32), ("frameId", c_uint32),
                ("length", c_uint8), ("data", c_uint8 * 8), ("frameFlags", c_uint16), ("busFlags", c_uint16),
                ("checksum", c_uint8)]


assert sizeof(ChannelInfo) == 152 and sizeof(Frame) == 32
assert Frame.frameFlags.offset == 26  # one byte of padding after data

# ---- the functions used, with their exact types ----------------------------

address = re.fullmatch(r"([0-9.]+):([0-9]{1,5})", sys.argv[1]) if len(sys.argv) in (4, 5) else None
if not address or not 1 <= int(address[2]) <= 65535:
    print("usage: ctypes_client.py IP:PORT FILE.ldf LOG_FOLDER [LIBRARY]", file=sys.stderr)
    sys.exit(2)
ip, port = address[1], int(address[2])
ldf, folder = sys.argv[2], sys.argv[3]
try:
    lib = ctypes.CDLL(sys.argv[4] if len(sys.argv) > 4 else "libkestrix.so.0")
except OSError as error:
    sys.exit(f"ctypes_client.py: {error}")

HANDLE = c_void_p  # handles are pointer-sized: never c_int
FRAME_CALLBACK = CFUNCTYPE(None, HANDLE, Frame, c_void_p)


def declare(name, result, *arguments):
    function = getattr(lib, name)
    function.restype = result
    function.argtypes = list(arguments)
    return function


KXC_openNet = declare("KXC_openNet", HANDLE, c_char_p, c_int)
KXC_close = declare("KXC_close", c_int, HANDLE)
KXC_getChannelCount = declare("KXC_getChannelCount", c_int, HANDLE)
KXC_getChannelHandle = declare("KXC_getChannelHandle", HANDLE, HANDLE, c_int)
KXC_getChannelInfo = declare("KXC_getChannelInfo", c_int, HANDLE, POINTER(ChannelInfo))
KXC_sendCommand = declare("KXC_sendCommand", c_int, HANDLE, c_char_p)
KXC_getAnswerTypeByName = declare("KXC_getAnswerTypeByName", c_int, HANDLE, c_char_p, POINTER(c_int),
                                  POINTER(c_uint64))
KXC_getAnswerByName = declare("KXC_getAnswerByName", c_int, HANDLE, c_char_p, c_void_p, c_uint64)
KXC_loadLDF = declare("KXC_loadLDF", c_int, HANDLE, c_char_p, c_int)
KXC_getNextFrameTimeout = declare("KXC_getNextFrameTimeout", c_int, HANDLE, POINTER(Frame), c_int)
KXC_registerUserDataFrameCallback = declare("KXC_registerUserDataFrameCallback", c_int, HANDLE, FRAME_CALLBACK,
                                            c_void_p)
KXC_getSignalCount = declare("KXC_getSignalCount", c_int, HANDLE)
KXC_getSignalName = declare("KXC_getSignalName", c_int, HANDLE, c_int, c_char_p, c_int)
KXC_getSignalValue = declare("KXC_getSignalValue", c_int, HANDLE, c_int, POINTER(c_uint64))
# The lengths of KXC_encodeSignal are size_t*, unlike every other length.
KXC_encodeSignal = declare("KXC_encodeSignal", c_int, HANDLE, c_int, c_uint64, c_char_p, POINTER(c_size_t),
                           c_char_p, POINTER(c_size_t))
KXC_createHandle = declare("KXC_createHandle", c_int, HANDLE, c_char_p, POINTER(HANDLE))
KXC_execute = declare("KXC_execute", c_int, HANDLE, c_char_p)
KXC_getUnsignedNumber = declare("KXC_getUnsignedNumber", c_int, HANDLE, c_char_p, POINTER(c_uint64))
KXC_destroy = declare("KXC_destroy", c_int, HANDLE)
KXC_releaseHandle = declare("KXC_releaseHandle", c_int, HANDLE)
KXC_getErrorString = declare("KXC_getErrorString", c_char_p, c_int)  # the library's text: never freed
KXC_getLastError = declare("KXC_getLastError", c_int, HANDLE, c_char_p, c_int)


def check(code, what):
    if code != 0:
        text = create_string_buffer(512)
        KXC_getLastError(None, text, len(text))
        raise SystemExit(f"{what}: {code} {KXC_getErrorString(code).decode()} {text.value.decode()}")


connection = KXC_openNet(ip.encode(), port)
if not connection:
    raise SystemExit("KXC_openNet failed")

# ---- channels and a command's answer ---------------------------------------
lin = None
for number in range(KXC_getChannelCount(connection)):
    channel = KXC_getChannelHandle(connection, number)
    info = ChannelInfo()
    check(KXC_getChannelInfo(channel, byref(info)), "KXC_getChannelInfo")
    print(f"channel {info.id}: {info.name.decode()} type {info.type}")
    if info.type == 0 and lin is None:
        lin = channel
channel0 = KXC_getChannelHandle(connection, 0)
check(KXC_sendCommand(channel0, b"version"), "version")
kind, length = c_int(), c_uint64()
if KXC_getAnswerTypeByName(channel0, b"firmware", byref(kind), byref(length)) == 0:
    value = create_string_buffer(int(length.value) + 1)
    KXC_getAnswerByName(channel0, b"firmware", value, len(value))
    print("firmware", int.from_bytes(value.raw[:length.value], "little"))

# ---- the LDF, downloaded; the bus started -----------------------------------
check(KXC_loadLDF(connection, ldf.encode(), 1), "KXC_loadLDF")
for number in range(KXC_getSignalCount(lin)):
    check(KXC_sendCommand(lin, f"dissignal {number} 1".encode()), "dissignal")  # signal reports on
check(KXC_sendCommand(lin, b"disframe 0xff 1; start"), "start")

# ---- frames by polling ------------------------------------------------------
frame = Frame()
polled = sum(1 for _ in range(20) if KXC_getNextFrameTimeout(lin, byref(frame), 200) == 0)
print(f"polled {polled} frames, the last 0x{frame.frameId:02x} with {frame.length} bytes")

# ---- frames through a callback ----------------------------------------------
# The callback runs on the library's callback thread. Keep the CFUNCTYPE
# object referenced until it is unregistered: the library calls it until then.
counted = []
arrived = threading.Event()


def on_frame(channel, record, user):
    counted.append(record.frameId)
    if len(counted) >= 10:
        arrived.set()


callback = FRAME_CALLBACK(on_frame)
check(KXC_registerUserDataFrameCallback(lin, callback, None), "register")
arrived.wait(5)
check(KXC_registerUserDataFrameCallback(lin, FRAME_CALLBACK(), None), "unregister")  # NULL: waits for a running call
print(f"callback saw {len(counted)} frames")
del callback  # only now may it go

# ---- signals of the LDF -----------------------------------------------------
name = create_string_buffer(128)
for number in range(KXC_getSignalCount(lin)):
    KXC_getSignalName(lin, number, name, len(name))
    value = c_uint64()
    if KXC_getSignalValue(lin, number, byref(value)) == 0:
        text, unit = create_string_buffer(64), create_string_buffer(32)
        text_length, unit_length = c_size_t(len(text)), c_size_t(len(unit))
        encoded = KXC_encodeSignal(lin, number, value.value, text, byref(text_length), unit, byref(unit_length))
        shown = f" = {text.value.decode()} {unit.value.decode()}" if encoded == 0 else ""
        print(f"signal {number} {name.value.decode()}: {value.value}{shown}")
    else:
        print(f"signal {number} {name.value.decode()}: no value yet")

# ---- a log of half a second -------------------------------------------------
root, log = HANDLE(), HANDLE()
check(KXC_createHandle(None, b"", byref(root)), "root")
check(KXC_createHandle(root, f'new_logfile=py log_format=1 file_path="{folder}/" file_prefix=py_ '
                             'block_on_destruction=1'.encode(), byref(log)), "new_logfile")
check(KXC_execute(log, f"assign_channel handle={lin}".encode()), "assign_channel")  # the handle in decimal
check(KXC_execute(log, b"start"), "log start")
check(KXC_execute(log, b"write"), "log write")  # opens the file
time.sleep(0.5)
check(KXC_execute(log, b"stop"), "log stop")
frames = c_uint64()
KXC_getUnsignedNumber(log, b"count_frame", byref(frames))
KXC_destroy(log)
KXC_releaseHandle(root)
print(f"log counted {frames.value} frames:", sorted(f for f in os.listdir(folder) if f.startswith("py_")))

KXC_sendCommand(lin, b"stop")
KXC_close(connection)
if polled == 0 or not counted or frames.value == 0 or not any(f.startswith("py_") for f in os.listdir(folder)):
    raise SystemExit("no frames")
print("ctypes_client: ok")
