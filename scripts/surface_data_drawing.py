#!/usr/bin/python3
"""Writes a survey-data surface drawing (the "internal.dxf" of a new work order) with ezdxf.

Usage: surface_data_drawing.py <file>
Coordinates are in the project's units (the test's project is in feet). Layers:
  Surface-Data      inserts of the block "POINT" (attributes POINT_NUMBER, DESCRIPTION): "P1"
                    "KERB" at (10, 20, 100), one without a number at (30, 20, 0); a point
                    entity at (40, 25, -999); a 3-D break line (0, 0, 50) (50, 10, 60)
                    (100, 0, 70); a polyline repeating the volume boundary (not a break line)
  Surface-VolBndry  a closed three-vertex volume boundary (20, 20) (40, 20) (30, 40), elevation 80
  Surface-Boundary  a closed four-vertex outer boundary (0, 0) (200, 0) (200, 100) (0, 100),
                    elevation 0; a second polyline there is not the boundary
  Notes             a point block "N1" at (5, 5, 5), not surface data (the drawing has
                    Surface-Data)
"""
import sys

import ezdxf


def main(path):
    doc = ezdxf.new("R2000")
    for layer in ("Surface-Data", "Surface-VolBndry", "Surface-Boundary", "Notes"):
        doc.layers.add(layer)
    block = doc.blocks.new("POINT")
    block.add_point((0, 0))
    block.add_attdef("POINT_NUMBER", (0, 0))
    block.add_attdef("DESCRIPTION", (0, -1))
    msp = doc.modelspace()

    def point_block(name, description, position, layer):
        ref = msp.add_blockref("POINT", position, dxfattribs={"layer": layer})
        values = {}
        if name is not None:
            values["POINT_NUMBER"] = name
        if description is not None:
            values["DESCRIPTION"] = description
        ref.add_auto_attribs(values)

    data = {"layer": "Surface-Data"}
    point_block("P1", "KERB", (10, 20, 100), "Surface-Data")
    point_block(None, None, (30, 20, 0), "Surface-Data")
    msp.add_point((40, 25, -999), dxfattribs=data)
    msp.add_polyline3d([(0, 0, 50), (50, 10, 60), (100, 0, 70)], dxfattribs=data)
    volume = [(20, 20), (40, 20), (30, 40)]
    msp.add_lwpolyline(volume, dxfattribs=data)
    msp.add_lwpolyline(volume, close=True, dxfattribs={"layer": "Surface-VolBndry", "elevation": 80})
    msp.add_lwpolyline([(0, 0), (200, 0), (200, 100), (0, 100)], close=True,
                       dxfattribs={"layer": "Surface-Boundary"})
    msp.add_lwpolyline([(500, 500), (600, 600)], dxfattribs={"layer": "Surface-Boundary"})
    point_block("N1", "NOTE", (5, 5, 5), "Notes")
    doc.saveas(path)


if __name__ == "__main__":
    main(sys.argv[1])
