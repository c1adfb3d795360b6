#!/usr/bin/python3
"""The record-file columns and work-report values of staked positions, worked out from the design
and measured positions alone, for StakeRecordLinesTest.

Each input line: name, design x y z (or "catch", the hinge x y z and the slope: the catch point
is worked out), measured x y z, tolerance, then the line the stake is on
(start x y, end x y, the side its offsets are positive to: "right" or "left") or "-", then the
design station and offset or "-". Columns are tab-separated, coordinates blank-separated.

Each output line: the name, then key=value pairs, tab-separated: north and east and elevation of
the measured and the design position, the cut/fill (measured minus design elevation), the plan
distance, the tolerance state, the measured station and offset on the line, the design station
and offset, and the work report's cut or fill ("Cut 0.220 m" / "Fill 0.180 m")."""

import math
import sys


def text(value):
    # Three decimals, halves away from zero as the program rounds them.
    if value is None:
        return ""
    scaled = abs(value) * 1000.0
    whole = math.floor(scaled + 0.5 + 1e-9)
    sign = "-" if value < 0 and whole != 0 else ""
    return "%s%d.%03d" % (sign, whole // 1000, whole % 1000)


def station_offset(line, x, y):
    (x0, y0), (x1, y1), side = line
    length = math.hypot(x1 - x0, y1 - y0)
    ux, uy = (x1 - x0) / length, (y1 - y0) / length
    along = (x - x0) * ux + (y - y0) * uy
    left = (x - x0) * -uy + (y - y0) * ux
    return along, left if side == "left" else -left


def main():
    for line in sys.stdin:
        fields = line.rstrip("\n").split("\t")
        if len(fields) < 6:
            continue
        name = fields[0]
        mx, my, mz = (float(v) for v in fields[2].split())
        design = fields[1].split()
        if design[0] == "catch":
            # Level ground through the rover meets the slope running east from the hinge: in
            # fill below the hinge, in cut above it, on the hinge's line across the slope.
            hx, hy, hz, slope = (float(v) for v in design[1:])
            dx, dy, dz = hx + abs(hz - mz) / slope, hy, mz
        else:
            dx, dy, dz = (float(v) for v in design)
        tolerance = float(fields[3])
        out = {"N": text(my), "E": text(mx), "Z": text(mz), "designN": text(dy), "designE": text(dx),
               "designZ": text(dz)}
        cut = mz - dz
        distance = math.hypot(mx - dx, my - dy)
        out["cutFill"] = text(cut)
        out["distance"] = text(distance)
        out["state"] = "Within tolerance" if distance < tolerance else "Outside tolerance"
        out["report"] = ("Cut " if cut >= 0 else "Fill ") + text(abs(cut)) + " m"
        out["reportDistance"] = text(distance) + " m"
        if fields[4] != "-":
            p = fields[4].split()
            geometry = ((float(p[0]), float(p[1])), (float(p[2]), float(p[3])), p[4])
            s, o = station_offset(geometry, mx, my)
            out["station"], out["offset"] = text(s), text(o)
        if fields[5] != "-":
            s, o = (float(v) for v in fields[5].split())
            out["designStation"], out["designOffset"] = text(s), text(o)
        print(name + "\t" + "\t".join("%s=%s" % kv for kv in out.items()))


main()
