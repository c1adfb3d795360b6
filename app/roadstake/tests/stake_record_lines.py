#!/usr/bin/python3
"""The record-file columns and work-report values of staked positions, worked out from the design
and measured positions alone, for StakeRecordLinesTest.

The first input line describes what every measurement carries: "measurement", then the
horizontal and vertical precision, the latitude and longitude (radians), the ellipsoidal height,
the antenna height and the tolerance, blank-separated. Each further line: name, design x y z (or
"catch", the hinge x y z and the slope: the catch point is worked out), measured x y z, then the
line the stake is on (start x y, end x y, the side its offsets are positive to: "right" or
"left") or "-", then the design station and offset or "-". Columns are tab-separated,
coordinates blank-separated.

The road's stakes stand on a road given by lines before its cases: "alignment X Y AZIMUTH START"
and "element K1 K2 TURN LENGTH" as scripts/alignment_reference.py reads them (the alignment's
positions and the nearest place on it are that script's), "pvi STATION ELEVATION [LENGTH]" for
the profile (a symmetric parabola of LENGTH about the grade point), "section OFFSET DROP ..." for
the road surface either side (its points out from the centre line, linear between). A road case
gives its design as "road STATION OFFSET" (the surface there, offsets positive to the right) and
its measured position as "delta DX DY DZ" from the design; its line is "road".

Each output line: the name ("measurement" for the first), then key=value pairs, tab-separated:
north and east and elevation of the measured and the design position, the cut/fill (measured
minus design elevation), the plan distance, the tolerance state, the measured station and offset
on the line, the design station and offset, and the work report's values (with their unit, the
stations in the site's "0+00.000" form, the cut or fill as "Cut 0.220 m" / "Fill 0.180 m", the
slope distance and height from the hinge). The measurement's line gives the precisions, the
antenna height and tolerance texts and the GNSS block: latitude and longitude as packed
DDD.MMSS to nine decimals, the ellipsoidal height."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts"))
from alignment_reference import Alignment  # noqa: E402


def text(value):
    # Three decimals, halves away from zero as the program rounds them.
    if value is None:
        return ""
    scaled = abs(value) * 1000.0
    whole = math.floor(scaled + 0.5 + 1e-9)
    sign = "-" if value < 0 and whole != 0 else ""
    return "%s%d.%03d" % (sign, whole // 1000, whole % 1000)


def station_text(value):
    # Hundreds of metres, a plus sign, metres to three decimals.
    whole = math.floor(value * 1000.0 + 0.5 + 1e-9)
    return "%d+%02d.%03d m" % (whole // 100000, (whole % 100000) // 1000, whole % 1000)


def packed_dms(radians):
    # Degrees, minutes and seconds packed as DDD.MMSSsss.
    degrees = math.degrees(abs(radians))
    d = math.floor(degrees + 1e-12)
    minutes = (degrees - d) * 60.0
    m = math.floor(minutes + 1e-10)
    seconds = (minutes - m) * 60.0
    packed = d + m / 100.0 + seconds / 10000.0
    return "%s%.9f" % ("-" if radians < 0 else "", packed)


def station_offset(line, x, y):
    (x0, y0), (x1, y1), side = line
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    along = (x - x0) * ux + (y - y0) * uy
    left = (x - x0) * -uy + (y - y0) * ux
    return along, left if side == "left" else -left


class Road:
    def __init__(self):
        self.alignment = None
        self.pvis = []  # (station, elevation, curve length)
        self.section = [(0.0, 0.0)]

    def elevation(self, s):
        v = self.pvis
        for k in range(1, len(v) - 1):
            half = v[k][2] / 2
            if half > 0 and v[k][0] - half <= s <= v[k][0] + half:
                g1 = (v[k][1] - v[k - 1][1]) / (v[k][0] - v[k - 1][0])
                g2 = (v[k + 1][1] - v[k][1]) / (v[k + 1][0] - v[k][0])
                u = s - (v[k][0] - half)
                return v[k][1] - g1 * half + g1 * u + (g2 - g1) * u * u / (4 * half)
        for k in range(1, len(v)):
            if s <= v[k][0]:
                return v[k - 1][1] + (v[k][1] - v[k - 1][1]) * (s - v[k - 1][0]) / (v[k][0] - v[k - 1][0])
        raise SystemExit("station off the profile: %r" % s)

    def drop(self, offset):
        o = abs(offset)
        for (o0, d0), (o1, d1) in zip(self.section, self.section[1:]):
            if o0 <= o <= o1:
                return d0 + (d1 - d0) * (o - o0) / (o1 - o0)
        raise SystemExit("offset off the section: %r" % offset)

    def point(self, station, offset):
        x, y, h = self.alignment.at(station - self.alignment.start)
        nx, ny = math.cos(h), -math.sin(h)  # the normal right of travel
        return x + offset * nx, y + offset * ny, self.elevation(station) + self.drop(offset)

    def locate(self, x, y):
        found = self.alignment.locate(x, y)
        if found is None:
            raise SystemExit("off the road: %r %r" % (x, y))
        return self.alignment.start + found[0], found[1]


def main():
    tolerance = None
    road = Road()
    for line in sys.stdin:
        fields = line.rstrip("\n").split("\t")
        words = fields[0].split()
        if words and words[0] == "alignment":
            road.alignment = Alignment(*(float(w) for w in words[1:5]))
            continue
        if words and words[0] == "element":
            k1, k2, turn, length = (float(w) for w in words[1:5])
            road.alignment.add(k1, k2, int(turn), length)
            continue
        if words and words[0] == "pvi":
            values = [float(w) for w in words[1:]]
            road.pvis.append((values[0], values[1], values[2] if len(values) > 2 else 0.0))
            continue
        if words and words[0] == "section":
            values = [float(w) for w in words[1:]]
            road.section = [(0.0, 0.0)] + list(zip(values[0::2], values[1::2]))
            continue
        if fields[0] == "measurement":
            hp, vp, lat, lon, height, antenna, tolerance = (float(v) for v in fields[1].split())
            out = {"hPrecision": text(hp), "vPrecision": text(vp), "latitude": packed_dms(lat),
                   "longitude": packed_dms(lon), "height": text(height), "antenna": text(antenna),
                   "tolerance": text(tolerance)}
            print("measurement\t" + "\t".join("%s=%s" % kv for kv in out.items()))
            continue
        if len(fields) < 5:
            continue
        name = fields[0]
        design = fields[1].split()
        out = {}
        if design[0] == "road":
            station, offset = float(design[1]), float(design[2])
            dx, dy, dz = road.point(station, offset)
            ddx, ddy, ddz = (float(v) for v in fields[2].split()[1:4])
            mx, my, mz = dx + ddx, dy + ddy, dz + ddz
            s, o = road.locate(mx, my)
            out["station"], out["offset"] = text(s), text(o)
            out["rStation"], out["rOffset"] = station_text(s), text(o) + " m"
            out["designStation"], out["designOffset"] = text(station), text(offset)
            out["rDesignStation"], out["rDesignOffset"] = station_text(station), text(offset) + " m"
        else:
            mx, my, mz = (float(v) for v in fields[2].split())
        # The measured position in full, where the rover is put.
        out["measured"] = "%.9f %.9f %.9f" % (mx, my, mz)
        if design[0] == "catch":
            # Level ground through the rover meets the slope running east from the hinge: in
            # fill below the hinge, in cut above it, on the hinge's line across the slope.
            hx, hy, hz, slope = (float(v) for v in design[1:])
            dx, dy, dz = hx + abs(hz - mz) / slope, hy, mz
            out["rSlopeDistance"] = text(math.hypot(mx - hx, my - hy)) + " m"
            out["rSlopeHeight"] = text(hz - mz) + " m"
        elif design[0] != "road":
            dx, dy, dz = (float(v) for v in design)
        out.update({"N": text(my), "E": text(mx), "Z": text(mz), "designN": text(dy), "designE": text(dx),
                    "designZ": text(dz)})
        cut = mz - dz
        distance = math.hypot(mx - dx, my - dy)
        out["cutFill"] = text(cut)
        out["distance"] = text(distance)
        out["state"] = "Within tolerance" if distance < tolerance else "Outside tolerance"
        out["rCutFill"] = ("Cut " if cut >= 0 else "Fill ") + text(abs(cut)) + " m"
        out["rDistance"] = text(distance) + " m"
        out["rN"], out["rE"], out["rZ"] = text(my) + " m", text(mx) + " m", text(mz) + " m"
        out["rDesignZ"] = text(dz) + " m"
        if fields[3] not in ("-", "road"):
            p = fields[3].split()
            geometry = ((float(p[0]), float(p[1])), (float(p[2]), float(p[3])), p[4])
            s, o = station_offset(geometry, mx, my)
            out["station"], out["offset"] = text(s), text(o)
            out["rStation"], out["rOffset"] = station_text(s), text(o) + " m"
        if fields[4] not in ("-", "road"):
            s, o = (float(v) for v in fields[4].split())
            out["designStation"], out["designOffset"] = text(s), text(o)
            out["rDesignStation"], out["rDesignOffset"] = station_text(s), text(o) + " m"
        print(name + "\t" + "\t".join("%s=%s" % kv for kv in out.items()))


main()
