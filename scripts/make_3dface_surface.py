#!/usr/bin/python3
"""Writes a terrain surface as three-corner 3DFACEs (fourth corner = first) with ezdxf, and beside
it the vertices and triangles the drawing holds.

Usage: make_3dface_surface.py OUT.dxf OUT.txt

The surface is a grid of 6 x 5 vertices, 10 m apart from (1000, 5000), its height a bowl with a
ridge, so it is neither flat nor planar. Each cell is cut into two triangles; the faces are written
in a shuffled order with some faces turned, as a design drawing would hold them.
The text file lists "v x y z" per vertex and "t x1 y1 x2 y2 x3 y3" per triangle, corners in the
face's order.
"""
import random
import sys

import ezdxf

COLUMNS, ROWS = 6, 5
X0, Y0, STEP = 1000.0, 5000.0, 10.0


def height(i, j):
    return 120.0 + 0.35 * (i - 2.5) ** 2 + 0.2 * (j - 2) ** 2 + (1.5 if i == 3 else 0.0)


def main():
    out_dxf, out_txt = sys.argv[1], sys.argv[2]
    vertex = {}
    for j in range(ROWS):
        for i in range(COLUMNS):
            vertex[i, j] = (X0 + STEP * i, Y0 + STEP * j, round(height(i, j), 4))
    faces = []
    for j in range(ROWS - 1):
        for i in range(COLUMNS - 1):
            a, b, c, d = vertex[i, j], vertex[i + 1, j], vertex[i + 1, j + 1], vertex[i, j + 1]
            if (i + j) % 2 == 0:
                faces += [(a, b, c), (a, c, d)]
            else:
                faces += [(a, b, d), (b, c, d)]
    random.Random(7).shuffle(faces)
    faces = [f if k % 3 else (f[0], f[2], f[1]) for k, f in enumerate(faces)]

    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    doc.layers.add("Surface-Faces")
    for f in faces:
        msp.add_3dface([f[0], f[1], f[2], f[0]], dxfattribs={"layer": "Surface-Faces"})
    doc.saveas(out_dxf)

    with open(out_txt, "w") as out:
        for v in vertex.values():
            out.write("v %.4f %.4f %.4f\n" % v)
        for f in faces:
            out.write("t " + " ".join("%.4f %.4f" % (p[0], p[1]) for p in f) + "\n")


if __name__ == "__main__":
    main()
