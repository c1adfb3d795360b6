#!/usr/bin/python3
"""Writes small terrain-model files (".gxr") byte by byte from the layout of the format, for the
tests and as seeds of the terrain-model fuzz target.

Usage: make_tin_fixtures.py <folder>

The surface is a fan of four clockwise triangles about O (20, 5, 105) over the rectangle
A (0, 0, 100.5), B (40, 0, 101), C (40, 10, 102), D (0, 10, 103): wider in x than in y, so an
exchange of x and y shows. Triangles (0-based): T0 = O A D, T1 = O D C, T2 = O C B, T3 = O B A;
each has its hull edge opposite O, neighbour 0 = the previous triangle, 2 = the next. One seed:
the centroid of T2.

Files:
  fan.gxr         y stored first (x is not northing), 4-byte reals, 2-byte indices
  fan-xfirst.gxr  the same surface with x stored first
  fan-wide.gxr    the surface scaled by 10 in plan and raised by 100: 8-byte reals
  single.gxr      one triangle O A D, all neighbours -1
  open-hull.gxr   fan.gxr whose hull list leaves out T3
  version2.gxr    fan.gxr with format version 2
  short.gxr       the first 100 bytes of fan.gxr
  empty.gxr       no bytes
"""
import os
import struct
import sys

O, A, B, C, D = (20.0, 5.0, 105.0), (0.0, 0.0, 100.5), (40.0, 0.0, 101.0), (40.0, 10.0, 102.0), (0.0, 10.0, 103.0)
FAN_VERTICES = [O, A, B, C, D]
FAN_TRIANGLES = [
    ((0, 1, 4), (3, -1, 1)),
    ((0, 4, 3), (0, -1, 2)),
    ((0, 3, 2), (1, -1, 3)),
    ((0, 2, 1), (2, -1, 0)),
]
TOLERANCE = 0.00001


def pad(data):
    return data + b"\0" * ((8 - len(data) % 8) % 8)


def real(value, width):
    return struct.pack("<f" if width == 4 else "<d", value)


def index(value, width):
    if width == 2:
        return struct.pack("<H", 0xFFFF if value < 0 else value)
    return struct.pack("<i", value)


def tin_file(vertices, triangles, hull, seeds, x_first=False, version=1):
    def plan(p):
        return (p[0], p[1]) if x_first else (p[1], p[0])

    firsts = [plan(v)[0] for v in vertices]
    seconds = [plan(v)[1] for v in vertices]
    zs = [v[2] for v in vertices]
    lo1, hi1, lo2, hi2 = min(firsts), max(firsts), min(seconds), max(seconds)
    c1, c2 = (lo1 + hi1) / 2, (lo2 + hi2) / 2
    cw = 4 if TOLERANCE * 2**24 > max(hi1 - c1, hi2 - c2) else 8
    ew = 4 if TOLERANCE * 2**24 > max(abs(min(zs)), abs(max(zs))) else 8
    vw = 2 if len(vertices) <= 32767 else 4
    tw = 2 if len(triangles) <= 32767 else 4

    body = pad(b"\0" * 149)
    sections = []
    sections.append((len(body), len(vertices), 2 * cw + ew))
    for v in vertices:
        f, s = plan(v)
        body += real(f - c1, cw) + real(s - c2, cw) + real(v[2], ew)
    body = pad(body)
    sections.append((len(body), len(triangles), 3 * (vw + tw)))
    for corners, neighbours in triangles:
        body += b"".join(index(c + 1, vw) for c in corners)
        body += b"".join(index(-1 if n < 0 else n + 1, tw) for n in neighbours)
    body = pad(body)
    sections.append((len(body), len(hull), tw))
    for t in hull:
        body += index(t + 1, tw)
    body = pad(body)
    sections.append((len(body), len(seeds), 2 * cw + tw))
    for x, y, t in seeds:
        f, s = plan((x, y, 0))
        body += real(f - c1, cw) + real(s - c2, cw) + index(t + 1, tw)

    header = struct.pack("<BB16sI32sBBB", version, 0, b"QWN TIN DTM FILE", 0, b"AModelName", 1, 1, 1)
    header += struct.pack("<6d", c1, c2, lo1, lo2, hi1, hi2)
    header += struct.pack("<4B", cw, ew, vw, tw)
    for offset, count, size in sections:
        header += struct.pack("<IiH", offset, count, size)
    assert len(header) == 149
    return header + body[149:]


def centroid(vertices, corners):
    return (sum(vertices[c][0] for c in corners) / 3, sum(vertices[c][1] for c in corners) / 3)


def fan(vertices=FAN_VERTICES, hull=(0, 1, 2, 3), **kwargs):
    seed = centroid(vertices, FAN_TRIANGLES[2][0]) + (2,)
    return tin_file(vertices, FAN_TRIANGLES, list(hull), [seed], **kwargs)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    wide = [(x * 10, y * 10, z + 100) for x, y, z in FAN_VERTICES]
    single_seed = centroid(FAN_VERTICES, (0, 1, 4)) + (0,)
    files = {
        "fan.gxr": fan(),
        "fan-xfirst.gxr": fan(x_first=True),
        "fan-wide.gxr": fan(wide),
        "single.gxr": tin_file(FAN_VERTICES, [((0, 1, 4), (-1, -1, -1))], [0], [single_seed]),
        "open-hull.gxr": fan(hull=(0, 1, 2)),
        "version2.gxr": fan(version=2),
        "short.gxr": fan()[:100],
        "empty.gxr": b"",
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
