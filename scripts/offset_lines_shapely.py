#!/usr/bin/python3
"""Offsets open polylines with shapely, for the engine's polyline offset tests.

Usage: offset_lines_shapely.py < cases

Each input line: "<distance> <mitre limit> x y x y ...", the distance positive to the right of
travel. Each output line: the offset's vertices "x y x y ..." in the polyline's own direction, from
LineString.parallel_offset(|distance|, side, join_style=2 (mitre), mitre_limit). The right-hand
offset runs backwards in some versions of shapely, so a result is turned round when its last vertex
lies nearer the polyline's start than its first. "multi" when shapely splits it.
"""
import sys

from shapely.geometry import LineString


def main():
    for row in sys.stdin:
        values = [float(v) for v in row.split()]
        if not values:
            continue
        distance, limit, coords = values[0], values[1], values[2:]
        line = LineString(list(zip(coords[0::2], coords[1::2])))
        side = "right" if distance > 0 else "left"
        offset = line.parallel_offset(abs(distance), side, join_style=2, mitre_limit=limit)
        if offset.geom_type != "LineString":
            print("multi")
            continue
        points = list(offset.coords)
        x0, y0 = coords[0], coords[1]

        def near(p):
            return (p[0] - x0) ** 2 + (p[1] - y0) ** 2

        if near(points[-1]) < near(points[0]):
            points.reverse()
        print(" ".join("%.17g %.17g" % p for p in points))


if __name__ == "__main__":
    main()
