#!/usr/bin/python3
"""Writes small job files ("internal.fsj") of versions 2 to 5, byte by byte from the layouts of
the job file, for the tests and as seeds of the job-file fuzz target.

Usage: make_job_fixtures.py <folder>

Each file holds the same site: layer 5 "Kerbs" (off; versions 4 and 5), points 1 (0, 0, 10),
2 (10, 0, 11) and 3 (10, 10, 12) with point 3 measured, a point-linked line 41 "Edge" through
1, 2 and 3 whose second segment is an arc about (0, 10), a coordinate line 42 "Free" from
(50, 50, 1) to (60, 50, 2), and one deleted record of 100 bytes.
"""
import os
import struct
import sys

SIGNATURE = b"Halden Data Systems Job File"
NULL = -9.99e27


def name(text):
    units = text.encode("utf-16-le")[:32]
    return units + b"\0" * (34 - len(units))


def record(rtype, data):
    return struct.pack("<II", rtype, len(data)) + data


def point(version, pname, code, north, east, z, layer, measured=None):
    data = name(pname) + name(code) + struct.pack("<ddd", north, east, z)
    if measured:
        data += struct.pack("<dddii", *measured)
    if version == 3:
        return record(2 if measured else 1, data)
    return record(14 if measured else 13, data + struct.pack("<iI", layer, 0))


def point_line(version, line_id, lname, station, start, layer):
    data = struct.pack("<i", line_id) + name(lname) + struct.pack("<d", station) + name(start)
    if version == 3:
        return record(3, data)
    return record(15, data + struct.pack("<iI", layer, 0))


def coordinate_line(version, line_id, lname, station, north, east, z, layer):
    data = (struct.pack("<i", line_id) + name(lname) + struct.pack("<d", station) + name("") +
            struct.pack("<ddd", north, east, z))
    if version == 3:
        return record(8, data)
    return record(16, data + struct.pack("<iI", layer, 0))


def point_segment(line_id, word, end, first=0.0, second=0.0, v1=0.0, v2=0.0):
    return record(4, struct.pack("<iH", line_id, word) + name(end) + struct.pack("<dddd", first, second, v1, v2))


def coordinate_segment(line_id, word, north, east, z, values=(0.0, 0.0, 0.0), vertical=(0.0, 0.0)):
    return record(9, struct.pack("<iHddd", line_id, word, north, east, z) + struct.pack("<ddd", *values) +
                  struct.pack("<dd", *vertical))


def layer(layer_id, lname, on):
    return record(11, struct.pack("<i", layer_id) + name(lname) + struct.pack("<I", 1 if on else 0))


def information(layer_id):
    # Creation time 2024-05-06 07:08:09.010, flags 0, factor 1, metres (1), degrees (0).
    block = bytearray(558)
    struct.pack_into("<8H", block, 0, 2024, 5, 1, 6, 7, 8, 9, 10)
    struct.pack_into("<IdHH", block, 16, 0, 1.0, 1, 0)
    struct.pack_into("<i", block, 554, layer_id)
    return bytes(block)


def old_information(version, layer_id):
    block = bytearray(2124)
    struct.pack_into("<8H", block, 4, 2024, 5, 1, 6, 7, 8, 9, 10)
    struct.pack_into("<5H", block, 24, 0, 1, 0, 9999, 1)
    struct.pack_into("<Id", block, 1078, 0, 1.0)
    struct.pack_into("<d", block, 1090, 1.0)
    struct.pack_into("<H", block, 1098, 1)
    struct.pack_into("<H", block, 1102, 0)
    if version == 4:
        struct.pack_into("<i", block, 1630, layer_id)
    return bytes(block)


def settings():
    block = bytearray(4018)
    for at in (6, 478, 480, 482, 484):
        struct.pack_into("<h", block, at, -2)
    for at in list(range(406, 471, 8)) + [1534, 1542, 1584, 1592, 1624, 1632, 1640] + \
            list(range(3226, 3307, 8)) + list(range(3906, 4011, 8)):
        struct.pack_into("<d", block, at, NULL)
    struct.pack_into("<d", block, 1558, 1.0)
    return bytes(block)


def job(version):
    body = b""
    if version >= 4:
        body += layer(0, "0", True) + layer(5, "Kerbs", False)
    body += point(version, "1", "KERB", 0.0, 0.0, 10.0, 5)
    body += record(0, b"\x55" * 100)
    body += point(version, "2", "", 0.0, 10.0, 11.0, 0)
    body += point(version, "3", "", 10.0, 10.0, 12.0, 0, measured=(1.5, 2.5, NULL, 4, 0))
    body += point_line(version, 41, "Edge", 0.0, "1", 0)
    body += point_segment(41, 1, "2")
    body += point_segment(41, 2 | 16, "3", first=5.0, second=0.0)
    body += coordinate_line(version, 42, "Free", 100.0, 50.0, 50.0, 1.0, 0)
    body += coordinate_segment(42, 1, 50.0, 60.0, 2.0)
    if version >= 5:
        head = SIGNATURE + struct.pack("<HI", version, 4618) + struct.pack("<II", 558, 4018)
        head += information(5) + settings()
    elif version >= 3:
        head = SIGNATURE + struct.pack("<HI", version, 34 + 2124) + old_information(version, 5)
    else:
        head = SIGNATURE + struct.pack("<HI", version, 34)
    return head + body


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for version in (2, 3, 4, 5):
        with open(os.path.join(folder, "v%d.fsj" % version), "wb") as out:
            out.write(job(version))


if __name__ == "__main__":
    main()
