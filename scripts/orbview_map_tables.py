#!/usr/bin/python3
"""Writes the globe's map tables (components/orbview/data/MapTables.cpp) from the low-resolution
shoreline, river and border data of GMT's GSHHG package (Debian: gmt, gmt-gshhg-low).

Run it on a machine that has GMT; the build only compiles the file it writes:

    scripts/orbview_map_tables.py            # writes the tables and their checksum

Each table is a flat list of signed 16-bit values: the shape count, then per shape its vertex
count and the vertices as x, y, z of the unit vector times 30000 (x = cos(lat) sin(lon),
y = sin(lat), z = cos(lat) cos(lon)), padded with zeros to a multiple of four values. Rings of the
polygon tables run counter-clockwise seen from outside the sphere.
"""
import atexit
import hashlib
import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.join(HERE, "..", "components", "orbview", "data", "MapTables.cpp")
CHECKSUM = os.path.join(HERE, "orbview_map_tables.sha256")
# GMT leaves its history file in the folder it runs in.
WORK = tempfile.mkdtemp(prefix="orbview-map-")
atexit.register(shutil.rmtree, WORK, ignore_errors=True)

# Thinning: a vertex closer than this (degrees of arc) to the last kept one is dropped; shapes
# below the least size are left out.
LAND = dict(level="-A0/1/1", step=0.15, least_area=3.0e-6)
WATER = dict(level="-A0/2/2", step=0.1, least_area=1.0e-5)


def dump(*options):
    """The multi-segment dump of one layer, as lists of (lon, lat)."""
    text = subprocess.run(["gmt", "coast", "-Rd", "-Dl", "-M", *options], check=True,
                          capture_output=True, text=True, cwd=WORK).stdout
    pieces, current = [], None
    for line in text.splitlines():
        if line.startswith(">"):
            current = []
            pieces.append(current)
        elif line.strip():
            lon, lat = (float(v) for v in line.split()[:2])
            if lon >= 180.0:
                lon -= 360.0  # the date line's two sides are one meridian
            current.append((round(lon, 9), round(lat, 9)))
    return [p for p in pieces if p]


def chain_rings(pieces):
    """Joins the pieces the dump split at its bin edges into closed rings (end to start)."""
    rings, starts = [], {}
    for p in pieces:
        if p[0] == p[-1]:
            rings.append(p[:-1])
        else:
            starts.setdefault(p[0], []).append(p)
    used = set()
    for first_list in list(starts.values()):
        for first in first_list:
            if id(first) in used:
                continue
            used.add(id(first))
            ring = list(first)
            while ring[-1] != ring[0]:
                nxt = [q for q in starts.get(ring[-1], []) if id(q) not in used]
                if not nxt:
                    break
                used.add(id(nxt[0]))
                ring.extend(nxt[0][1:])
            if ring[-1] == ring[0]:
                rings.append(ring[:-1])
    return rings


def chain_lines(pieces):
    """Joins polyline pieces at end points that exactly two pieces share."""
    ends = {}
    for i, p in enumerate(pieces):
        for k in (0, -1):
            ends.setdefault(p[k], []).append(i)
    alive = {i: list(p) for i, p in enumerate(pieces)}
    changed = True
    while changed:
        changed = False
        for i in list(alive):
            if i not in alive:
                continue
            line = alive[i]
            for at_end in (True, False):
                point = line[-1] if at_end else line[0]
                others = [j for j in ends.get(point, []) if j != i and j in alive]
                if len(ends.get(point, [])) != 2 or len(others) != 1:
                    continue
                j = others[0]
                other = alive.pop(j)
                if line[-1 if at_end else 0] == other[0]:
                    piece = other
                else:
                    piece = other[::-1]
                if not at_end:
                    line.reverse()
                line.extend(piece[1:])
                ends[point] = []
                for k in (0, -1):
                    ends[line[k]] = [i if x == j else x for x in ends.get(line[k], [])]
                changed = True
                break
    return list(alive.values())


def unit(lon, lat):
    a, b = math.radians(lat), math.radians(lon)
    return (math.cos(a) * math.sin(b), math.sin(a), math.cos(a) * math.cos(b))


def arc(p, q):
    d = sum(x * y for x, y in zip(p, q))
    c = (p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0])
    return math.degrees(math.atan2(math.sqrt(sum(x * x for x in c)), d))


def thin(points, step, closed):
    vectors = [unit(*p) for p in points]
    kept = [vectors[0]]
    for v in vectors[1:]:
        if arc(kept[-1], v) >= step:
            kept.append(v)
    if closed:
        while len(kept) > 3 and arc(kept[-1], kept[0]) < step:
            kept.pop()
    elif len(vectors) > 1 and kept[-1] is not vectors[-1]:
        if len(kept) > 1 and arc(kept[-1], vectors[-1]) < step:
            kept[-1] = vectors[-1]
        else:
            kept.append(vectors[-1])
    return kept


def left_area(ring):
    """The signed area (steradians) of the ring seen from its normalised centroid: positive when
    the ring runs counter-clockwise seen from outside."""
    c = [sum(v[i] for v in ring) for i in range(3)]
    n = math.sqrt(sum(x * x for x in c)) or 1.0
    c = [x / n for x in c]
    total = 0.0
    for a, b in zip(ring, ring[1:] + ring[:1]):
        cross = (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
        triple = sum(x * y for x, y in zip(c, cross))
        below = 1.0 + sum(x * y for x, y in zip(c, a)) + sum(x * y for x, y in zip(a, b)) + \
            sum(x * y for x, y in zip(b, c))
        total += 2.0 * math.atan2(triple, below)
    return total


def polygons(settings):
    rings = []
    for ring in chain_rings(dump("-W", settings["level"])):
        vectors = thin(ring, settings["step"], closed=True)
        if len(vectors) < 3:
            continue
        area = left_area(vectors)
        if area < 0:
            vectors.reverse()
            area = -area
        if area >= settings["least_area"]:
            rings.append(vectors)
    return rings


def lines(options, step, keep=lambda line: True, least_length=0.0):
    out = []
    for line in chain_lines(dump(*options)):
        if not keep(line):
            continue
        vectors = thin(line, step, closed=False)
        length = sum(arc(a, b) for a, b in zip(vectors, vectors[1:]))
        if len(vectors) >= 2 and length >= least_length:
            out.append(vectors)
    return out


# The border between the United States and Mexico, west to east (lon, lat), and the border with
# Canada east of the 49th parallel's end: the internal borders of the states lie between them.
MEXICO = [(-117.2, 32.5), (-114.7, 32.7), (-111.0, 31.3), (-108.2, 31.3), (-108.2, 31.8),
          (-106.5, 31.8), (-104.5, 29.6), (-103.0, 28.9), (-101.4, 29.8), (-99.5, 27.5),
          (-97.1, 25.8)]
CANADA_EAST = [(-95.2, 49.0), (-89.5, 48.0), (-84.5, 46.5), (-82.4, 45.3), (-82.5, 43.0),
               (-79.0, 42.6), (-79.0, 43.3), (-76.4, 44.1), (-74.7, 45.0), (-71.5, 45.0),
               (-70.3, 45.9), (-69.2, 47.4), (-68.2, 47.35), (-67.8, 47.0), (-67.8, 45.7),
               (-66.9, 44.8)]


def through(border, lon):
    for (x0, y0), (x1, y1) in zip(border, border[1:]):
        if x0 <= lon <= x1:
            return y0 + (y1 - y0) * (lon - x0) / (x1 - x0) if x1 != x0 else max(y0, y1)
    return None


def in_united_states(line):
    lon = sum(p[0] for p in line) / len(line)
    lat = sum(p[1] for p in line) / len(line)
    if not (-125.0 <= lon <= -66.5 and 24.5 <= lat <= 49.0):
        return False
    south = through(MEXICO, lon)
    if south is not None and lat < south + 0.2:
        return False
    north = through(CANADA_EAST, lon)
    return north is None or lat < north - 0.1


def encode(shapes):
    values = [len(shapes)]
    for shape in shapes:
        values.append(len(shape))
        for v in shape:
            values.extend(int(round(x * 30000.0)) for x in v)
    while len(values) % 4:
        values.append(0)
    return values


def main():
    tables = [
        ("LandPolygons", polygons(LAND)),
        ("WaterPolygons", polygons(WATER)),
        ("NationalBorders", lines(["-N1"], 0.1)),
        ("StateBorders", lines(["-N2"], 0.08, in_united_states)),
        ("Rivers", lines(["-I1"], 0.1, least_length=2.0)),
    ]
    version = subprocess.run(["gmt", "--version"], check=True, capture_output=True,
                             text=True).stdout.strip()
    out = ["// Generated by scripts/orbview_map_tables.py from GMT " + version +
           "'s low-resolution GSHHG data",
           "// (LGPL-3, see components/orbview/data/README). Do not edit by hand.",
           '#include "components/orbview/data/MapTables.h"', "", "#include <iterator>", "",
           "namespace marvek::orbview::map {", "namespace {"]
    for name, shapes in tables:
        values = encode(shapes)
        print(f"{name}: {len(shapes)} shapes, {sum(len(s) for s in shapes)} vertices, "
              f"{len(values)} values", file=sys.stderr)
        out.append(f"constexpr std::int16_t k{name}[{len(values)}] = {{")
        for i in range(0, len(values), 24):
            out.append("    " + ",".join(str(v) for v in values[i:i + 24]) + ",")
        out.append("};")
    out.append("}  // namespace")
    out.append("")
    for name, _ in tables:
        out.append(f"Table {name}() {{ return {{k{name}, std::size(k{name})}}; }}")
    out.append("}  // namespace marvek::orbview::map")
    text = "\n".join(out) + "\n"
    with open(OUTPUT, "w") as f:
        f.write(text)
    with open(CHECKSUM, "w") as f:
        f.write(hashlib.sha256(text.encode()).hexdigest() + "  components/orbview/data/MapTables.cpp\n")


if __name__ == "__main__":
    main()
