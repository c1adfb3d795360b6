#!/usr/bin/python3
"""Writes a drawing of arcs and polylines with bulges and prints where ezdxf puts their centres.

Usage: dxf_arc_centres.py out.dxf
The model space holds two arcs, then an open polyline with a left bulge, a straight segment and
a right bulge (more than a half circle), then a closed polyline whose closing segment bulges. One
line is printed per arc and per bulged segment, in that order: "tap_x tap_y centre_x centre_y
radius" (drawing units, 17 significant digits), the tap being the arc's middle.
"""
import math
import sys

import ezdxf
from ezdxf.math import Vec2, bulge_to_arc

ARCS = [((1000.0, 2000.0), 150.0, 30.0, 150.0), ((1400.0, 1900.0), 37.5, 200.0, 340.0)]
POLYLINES = [
    (False, [(1600.0, 2000.0, 0.4), (1700.0, 2050.0, 0.0), (1800.0, 2050.0, -1.3), (1860.0, 2020.0, 0.0)]),
    (True, [(900.0, 1500.0, 0.0), (1000.0, 1500.0, 0.0), (1000.0, 1580.0, 0.2)]),
]


def arc_middle(centre, radius, start, end):
    """The middle of an arc running counter-clockwise from start to end (radians)."""
    if end < start:
        end += 2 * math.pi
    angle = (start + end) / 2
    return centre[0] + radius * math.cos(angle), centre[1] + radius * math.sin(angle)


def main(argv):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    rows = []
    for centre, radius, start, end in ARCS:
        arc = msp.add_arc(centre, radius, start, end)
        tap = arc_middle(centre, radius, math.radians(start), math.radians(end))
        rows.append((tap, Vec2(arc.dxf.center), arc.dxf.radius))
    for closed, points in POLYLINES:
        msp.add_lwpolyline([(x, y, 0, 0, b) for x, y, b in points], format="xyseb", close=closed)
        count = len(points) if closed else len(points) - 1
        for i in range(count):
            x0, y0, bulge = points[i]
            x1, y1, _ = points[(i + 1) % len(points)]
            if bulge == 0.0:
                continue
            centre, start, end, radius = bulge_to_arc((x0, y0), (x1, y1), bulge)
            rows.append((arc_middle(centre, radius, start, end), centre, radius))
    doc.saveas(argv[1])
    for tap, centre, radius in rows:
        print(f"{tap[0]:.17g} {tap[1]:.17g} {centre.x:.17g} {centre.y:.17g} {radius:.17g}")


if __name__ == "__main__":
    main(sys.argv)
