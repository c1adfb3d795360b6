#!/usr/bin/python3
"""Writes the drawings of a fixture site folder with ezdxf.

Usage: site_drawings.py <site folder>
Creates (folders included):
  Plan.dxf                      site drawing: two lines apart
  Designs/Overview.dxf          site drawing from the designs folder: one circle
  Designs/Road/Road.dxf         design drawing: point blocks and linework
  Designs/Road/Ground.surface.dxf   surface drawing: two 3-D faces
  Designs/Road/Keep.avoid.dxf   a drawing the design readers skip
Road.dxf holds inserts of the block "POINT" (attributes POINT_NUMBER and DESCRIPTION), in
this order: P1 (100, 200, 10) "KERB" on layer "0"; "~P1" on "Staked-Points" (an exported
staked point); "~P2" on layer "Survey"; P3 (0, 0, 0) without description; an insert without a
name; and the name "ABCDEFGHIJKLMNOPQRS" (19 characters) with a 20-character description.
"""
import os
import sys

import ezdxf


def point_block(doc):
    block = doc.blocks.new("POINT")
    block.add_point((0, 0))
    block.add_attdef("POINT_NUMBER", (0, 0))
    block.add_attdef("DESCRIPTION", (0, -1))


def add_point(msp, name, description, position, layer="0"):
    ref = msp.add_blockref("POINT", position, dxfattribs={"layer": layer})
    values = {}
    if name is not None:
        values["POINT_NUMBER"] = name
    if description is not None:
        values["DESCRIPTION"] = description
    ref.add_auto_attribs(values)


def main(folder):
    road = os.path.join(folder, "Designs", "Road")
    os.makedirs(road, exist_ok=True)

    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_line((0, 0), (10, 0))
    msp.add_line((20, 20), (30, 30))
    doc.saveas(os.path.join(folder, "Plan.dxf"))

    doc = ezdxf.new("R2000")
    doc.modelspace().add_circle((5, 5), 2)
    doc.saveas(os.path.join(folder, "Designs", "Overview.dxf"))

    doc = ezdxf.new("R2000")
    doc.layers.add("Staked-Points")
    doc.layers.add("Survey")
    point_block(doc)
    msp = doc.modelspace()
    add_point(msp, "P1", "KERB", (100, 200, 10))
    add_point(msp, "~P1", "KERB", (100.01, 200.01, 10), layer="Staked-Points")
    add_point(msp, "~P2", "", (50, 60, 7), layer="Survey")
    add_point(msp, "P3", None, (1, 2, 0))
    add_point(msp, None, "NO NAME", (5, 5, 5))
    add_point(msp, "ABCDEFGHIJKLMNOPQRS", "D" * 20, (3, 4, 5))
    msp.add_line((0, 0), (100, 200))
    doc.saveas(os.path.join(road, "Road.dxf"))

    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_3dface([(0, 0, 1), (10, 0, 2), (10, 10, 3), (10, 10, 3)])
    msp.add_3dface([(0, 0, 1), (10, 10, 3), (0, 10, 2), (0, 10, 2)])
    doc.saveas(os.path.join(road, "Ground.surface.dxf"))

    doc = ezdxf.new("R2000")
    doc.modelspace().add_line((0, 0), (1, 1))
    doc.saveas(os.path.join(road, "Keep.avoid.dxf"))


if __name__ == "__main__":
    main(sys.argv[1])
