#!/usr/bin/python3
"""Volumes of a measured surface against a level, as an independent check of the program's.

Reads from standard input the level elevation on the first line, then one point "x y z" per line;
triangulates the points (scipy's Delaunay, coordinates relative to the first point) and sums the
prisms of every triangle between its plane and the level, split where the plane crosses the level.
Prints "cut fill area": the volume above the level, below it, and the plan area.
"""
import sys

import numpy as np
from scipy.spatial import Delaunay


def above(a, h):
    """Volume of the part of a linear prism over a triangle of plan area a with heights h above 0."""
    h = sorted(h, reverse=True)
    if h[2] >= 0:
        return a * sum(h) / 3
    if h[0] <= 0:
        return 0.0
    if h[1] <= 0:  # one vertex above
        return a * h[0] ** 3 / (3 * (h[0] - h[1]) * (h[0] - h[2]))
    # two vertices above: the whole less the part below
    low = -h[2]
    return a * sum(h) / 3 + a * low ** 3 / (3 * (low + h[0]) * (low + h[1]))


def main():
    lines = sys.stdin.read().split("\n")
    level = float(lines[0])
    pts = np.array([[float(v) for v in line.split()] for line in lines[1:] if line.strip()])
    origin = pts[0, :2].copy()
    xy = pts[:, :2] - origin
    tri = Delaunay(xy)
    cut = fill = area = 0.0
    for simplex in tri.simplices:
        p = xy[simplex]
        a = abs((p[1, 0] - p[0, 0]) * (p[2, 1] - p[0, 1]) - (p[2, 0] - p[0, 0]) * (p[1, 1] - p[0, 1])) / 2
        h = [pts[i, 2] - level for i in simplex]
        up = above(a, h)
        down = up - a * sum(h) / 3
        cut += up
        fill += down
        area += a
    print(repr(cut), repr(fill), repr(area))


if __name__ == "__main__":
    main()
