#!/usr/bin/python3
"""Tells with shapely whether polylines cross each other, for the surface line tests.

Usage: crossing_lines_shapely.py <input> <output>

Input: one case per line, two polylines separated by "|" ("x y x y ... | x y x y ..."). Output:
one line per case, "1" when the first polyline crosses the second (their interiors meet in points
only), else "0".
"""
import sys

from shapely.geometry import LineString


def points(text):
    values = [float(v) for v in text.split()]
    return list(zip(values[0::2], values[1::2]))


def main():
    with open(sys.argv[1]) as source:
        rows = [row for row in source.read().splitlines() if row.strip()]
    out = []
    for row in rows:
        first, second = row.split("|")
        out.append("1" if LineString(points(first)).crosses(LineString(points(second))) else "0")
    with open(sys.argv[2], "w") as target:
        target.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
