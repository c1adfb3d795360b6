#!/usr/bin/python3
"""Writes the surface drawings that the terrain-model conversion tests read, with ezdxf.

Usage: engine_surface_drawings.py <folder>
Coordinates are in the project's units. Every elevation lies on the plane
z = 100 + 0.1 x + 0.05 y, except where a drawing says otherwise.
  faces-two-layers.dxf   3DFACEs: a 4 x 4 grid of cells of 10 on layer "TIN" (32 triangles), and
                         two more faces on layer "Other" at elevation 500
  data-layer.dxf         "Surface-Data": a 5 x 5 grid of POINT blocks (spacing 20); "Notes": a point
                         at (40, 40, 500), not surface data
  volume-repeat.dxf      the grid of data-layer.dxf; "Surface-VolBndry": a closed triangle of grid
                         points; "Surface-Data": a polyline repeating it
  only-polylines.dxf     two polylines on "Surface-Data", no points
  no-boundary.dxf        the grid as point entities on layer "0", no "Surface-Data" layer, no boundary
  planar.dxf             200 random points in (0, 100) on "Surface-Data" (seed 7) and the outer
                         boundary (10, 10) (90, 10) (90, 90) (10, 90) on "Surface-Boundary"
  ridge.dxf              points (0, 0, 0) (100, 0, 0) (100, 100, 0) (0, 100, 0) (50, 45, 0)
                         (50, 55, 0) and a break line (10, 50, 10) (90, 50, 10) on "Surface-Data"
"""
import os
import random
import sys

import ezdxf


def plane(x, y):
    return 100 + 0.1 * x + 0.05 * y


def new_drawing(layers=("Surface-Data",)):
    doc = ezdxf.new("R2000")
    for layer in layers:
        doc.layers.add(layer)
    block = doc.blocks.new("POINT")
    block.add_point((0, 0))
    block.add_attdef("POINT_NUMBER", (0, 0))
    block.add_attdef("DESCRIPTION", (0, -1))
    return doc


def point_block(msp, name, position, layer="Surface-Data"):
    ref = msp.add_blockref("POINT", position, dxfattribs={"layer": layer})
    ref.add_auto_attribs({"POINT_NUMBER": name, "DESCRIPTION": "GRID"})


def grid(msp, layer="Surface-Data", blocks=True):
    for i in range(5):
        for j in range(5):
            x, y = 20 * i, 20 * j
            if blocks:
                point_block(msp, "G%d%d" % (i, j), (x, y, plane(x, y)), layer)
            else:
                msp.add_point((x, y, plane(x, y)), dxfattribs={"layer": layer})


def faces_two_layers(path):
    doc = new_drawing(("TIN", "Other"))
    msp = doc.modelspace()
    for i in range(4):
        for j in range(4):
            a, b = (10 * i, 10 * j), (10 * i + 10, 10 * j)
            c, d = (10 * i + 10, 10 * j + 10), (10 * i, 10 * j + 10)
            corners = [(p[0], p[1], plane(*p)) for p in (a, b, c, d)]
            msp.add_3dface([corners[0], corners[1], corners[2]], dxfattribs={"layer": "TIN"})
            msp.add_3dface([corners[0], corners[2], corners[3]], dxfattribs={"layer": "TIN"})
    msp.add_3dface([(0, 0, 500), (40, 0, 500), (40, 40, 500)], dxfattribs={"layer": "Other"})
    msp.add_3dface([(0, 0, 500), (40, 40, 500), (0, 40, 500)], dxfattribs={"layer": "Other"})
    doc.saveas(path)


def data_layer(path):
    doc = new_drawing(("Surface-Data", "Notes"))
    msp = doc.modelspace()
    grid(msp)
    msp.add_point((40, 40, 500), dxfattribs={"layer": "Notes"})
    doc.saveas(path)


def volume_repeat(path):
    doc = new_drawing(("Surface-Data", "Surface-VolBndry"))
    msp = doc.modelspace()
    grid(msp)
    triangle = [(20, 20, plane(20, 20)), (60, 20, plane(60, 20)), (40, 60, plane(40, 60))]
    msp.add_polyline3d(triangle, close=True, dxfattribs={"layer": "Surface-VolBndry"})
    msp.add_polyline3d(triangle, dxfattribs={"layer": "Surface-Data"})
    doc.saveas(path)


def only_polylines(path):
    doc = new_drawing()
    msp = doc.modelspace()
    msp.add_polyline3d([(0, 0, 1), (10, 0, 2), (10, 10, 3)], dxfattribs={"layer": "Surface-Data"})
    msp.add_polyline3d([(20, 0, 1), (30, 0, 2)], dxfattribs={"layer": "Surface-Data"})
    doc.saveas(path)


def no_boundary(path):
    doc = ezdxf.new("R2000")
    grid(doc.modelspace(), layer="0", blocks=False)
    doc.saveas(path)


def planar(path):
    doc = new_drawing(("Surface-Data", "Surface-Boundary"))
    msp = doc.modelspace()
    rng = random.Random(7)
    for k in range(200):
        x, y = rng.uniform(0, 100), rng.uniform(0, 100)
        point_block(msp, "R%d" % k, (x, y, plane(x, y)))
    ring = [(10, 10), (90, 10), (90, 90), (10, 90)]
    msp.add_polyline3d([(x, y, plane(x, y)) for x, y in ring], close=True,
                       dxfattribs={"layer": "Surface-Boundary"})
    doc.saveas(path)


def ridge(path):
    doc = new_drawing()
    msp = doc.modelspace()
    for k, p in enumerate([(0, 0, 0), (100, 0, 0), (100, 100, 0), (0, 100, 0), (50, 45, 0), (50, 55, 0)]):
        point_block(msp, "E%d" % k, p)
    msp.add_polyline3d([(10, 50, 10), (90, 50, 10)], dxfattribs={"layer": "Surface-Data"})
    doc.saveas(path)


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, make in [("faces-two-layers", faces_two_layers), ("data-layer", data_layer),
                       ("volume-repeat", volume_repeat), ("only-polylines", only_polylines),
                       ("no-boundary", no_boundary), ("planar", planar), ("ridge", ridge)]:
        make(os.path.join(folder, name + ".dxf"))


if __name__ == "__main__":
    main(sys.argv[1])
