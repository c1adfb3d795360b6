#!/usr/bin/python3
"""Prints what a measured-data drawing holds, read with ezdxf, one line per item:

  layer <name> <colour>
  point <layer> <POINT_NUMBER> <DESCRIPTION> <x> <y> <z>     (inserts of the block "POINT")
  polyline <layer> <vertex count>
  face <layer> <colour> <x1> <y1> <z1> <x2> <y2> <z2> <x3> <y3> <z3>

Usage: read_measure_dxf.py <file>
"""
import sys

import ezdxf


def number(v):
    return "%.6f" % v


def main(path):
    doc = ezdxf.readfile(path)
    for layer in doc.layers:
        if layer.dxf.name != "0":
            print("layer", layer.dxf.name, layer.dxf.color)
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "INSERT" and e.dxf.name == "POINT":
            attribs = {a.dxf.tag: a.dxf.text for a in e.attribs}
            p = e.dxf.insert
            print("point", e.dxf.layer, attribs.get("POINT_NUMBER", ""), attribs.get("DESCRIPTION", "") or "-",
                  number(p.x), number(p.y), number(p.z))
        elif kind == "POLYLINE":
            print("polyline", e.dxf.layer, len(e.vertices))
        elif kind == "3DFACE":
            corners = [e.dxf.vtx0, e.dxf.vtx1, e.dxf.vtx2]
            print("face", e.dxf.layer, e.dxf.color, *[number(c) for v in corners for c in (v.x, v.y, v.z)])


if __name__ == "__main__":
    main(sys.argv[1])
