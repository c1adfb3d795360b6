#!/usr/bin/python3
"""Tells with shapely whether the boundaries of two closed polygons meet, for the polygon
crossing tests.

Usage: rings_intersect_shapely.py < pairs

Input: one pair a line, the two polygons' points as "x y x y ... | x y x y ...". Output: per pair
one line, 1 when the two closed rings intersect (touching counts), else 0.
"""
import sys

from shapely.geometry import LinearRing


def ring(text):
    values = [float(v) for v in text.split()]
    return LinearRing(list(zip(values[0::2], values[1::2])))


def main():
    for row in sys.stdin.read().splitlines():
        if not row.strip():
            continue
        first, second = row.split("|")
        print(1 if ring(first).intersects(ring(second)) else 0)


if __name__ == "__main__":
    main()
