#!/usr/bin/python3
"""Cuts lines to the inside of a polygon with shapely, for the line clipper's tests.

Usage: clip_lines_shapely.py <input> <output>

Input: the polygon's points on the first line ("x y x y ..."), then one line per polyline in
the same form. Output: per polyline one line "<count>" followed by its pieces, one per line
("x y x y ..."), in their order along the polyline.
"""
import sys

from shapely.geometry import LineString, Polygon


def points(text):
    values = [float(v) for v in text.split()]
    return list(zip(values[0::2], values[1::2]))


def main():
    with open(sys.argv[1]) as source:
        rows = [row for row in source.read().splitlines() if row.strip()]
    polygon = Polygon(points(rows[0]))
    out = []
    for row in rows[1:]:
        # Segment by segment, so that a line crossing itself is not split where it does; the
        # parts of consecutive segments that meet at their shared point form one piece.
        coords = points(row)
        parts = []
        for a, b in zip(coords, coords[1:]):
            cut = LineString([a, b]).intersection(polygon)
            for g in getattr(cut, "geoms", [cut]):
                if g.geom_type != "LineString" or g.is_empty:
                    continue
                part = list(g.coords)
                if (part[0][0] - a[0]) ** 2 + (part[0][1] - a[1]) ** 2 > (part[-1][0] - a[0]) ** 2 + (part[-1][1] - a[1]) ** 2:
                    part.reverse()
                if parts and parts[-1][-1] == a and part[0] == a:
                    parts[-1].extend(part[1:])
                else:
                    parts.append(part)
        out.append(str(len(parts)))
        for part in parts:
            out.append(" ".join("%.12f %.12f" % c[:2] for c in part))
    with open(sys.argv[2], "w") as target:
        target.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
