#!/usr/bin/python3
"""Writes a drawing of polylines with bulges and prints the arcs ezdxf makes of the bulges.

Usage: dxf_bulge_polylines.py out.dxf
The model space holds, in this order: an open polyline with a left and a right bulge, a closed
polyline with bulges (one on its closing segment), a polyline with its own extrusion (0, 0, -1)
and a bulge, and an arc. For every bulge of the first two polylines one line is printed:
"polyline segment centre_x centre_y radius" (17 significant digits), from ezdxf.math.bulge_to_arc.
"""
import sys

import ezdxf
from ezdxf.math import bulge_to_arc

POLYLINES = [
    (False, [(0.0, 0.0, 0.5), (50.0, 10.0, 0.0), (80.0, -20.0, -1.2), (120.0, -20.0, 0.0), (160.0, 5.0, 0.0)]),
    (True, [(0.0, 0.0, 0.3), (40.0, 0.0, 0.0), (40.0, 30.0, -0.4), (0.0, 30.0, 0.25)]),
]


def main(argv):
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    for closed, points in POLYLINES:
        msp.add_lwpolyline([(x, y, 0, 0, b) for x, y, b in points], format="xyseb", close=closed)
    msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (10, 0, 0, 0, 0)], format="xyseb",
                       dxfattribs={"extrusion": (0, 0, -1)})
    msp.add_arc((10.0, 20.0), 15.0, 30.0, 150.0)
    doc.saveas(argv[1])
    for index, (closed, points) in enumerate(POLYLINES):
        count = len(points) if closed else len(points) - 1
        for i in range(count):
            x0, y0, bulge = points[i]
            x1, y1, _ = points[(i + 1) % len(points)]
            if bulge == 0.0:
                continue
            centre, _, _, radius = bulge_to_arc((x0, y0), (x1, y1), bulge)
            print(f"{index} {i} {centre.x:.17g} {centre.y:.17g} {radius:.17g}")


if __name__ == "__main__":
    main(sys.argv)
