#!/usr/bin/python3
"""Prints what every model-space INSERT of a drawing places, as ezdxf places it.

Usage: dxf_insert_contents.py drawing.dxf

For the k-th INSERT of the model space (counting from 0) the entities of virtual_entities()
(one insert: a MINSERT's rows and columns are not repeated; ATTDEF yields nothing), the j-th
of them numbered from 0, one line each in world coordinates with 12 decimals:
  insert k NAME
  poly k j n x0 y0 bulge0 x1 y1 bulge1 ...   (LWPOLYLINE and 2-D POLYLINE vertices)
  line k j x0 y0 x1 y1
  circle k j cx cy r
  arc k j cx cy r start_degrees end_degrees
  mtext k j x y char_height rotation_degrees
  text k j x y height rotation_degrees
  other k j TYPE
and then the insert's attributes (insert.attribs) as they stand in the file:
  attrib k TAG x y height rotation_degrees TEXT
"""
import sys

import ezdxf
from ezdxf.math import Vec3


def f(v):
    return f"{v:.12f}"


def main(path):
    doc = ezdxf.readfile(path)
    k = 0
    for insert in doc.modelspace():
        if insert.dxftype() != "INSERT":
            continue
        print(f"insert {k} {insert.dxf.name}")
        for j, e in enumerate(insert.virtual_entities()):
            kind = e.dxftype()
            if kind == "LWPOLYLINE":
                ocs = e.ocs()
                pts = [(Vec3(ocs.to_wcs((x, y, e.dxf.elevation))), b) for x, y, _, _, b in e.get_points("xyseb")]
                print(f"poly {k} {j} {len(pts)} " + " ".join(f"{f(p.x)} {f(p.y)} {f(b)}" for p, b in pts))
            elif kind == "POLYLINE" and e.is_2d_polyline:
                ocs = e.ocs()
                pts = [(Vec3(ocs.to_wcs(v.dxf.location)), v.dxf.get("bulge", 0.0)) for v in e.vertices]
                print(f"poly {k} {j} {len(pts)} " + " ".join(f"{f(p.x)} {f(p.y)} {f(b)}" for p, b in pts))
            elif kind == "LINE":
                s, t = e.dxf.start, e.dxf.end
                print(f"line {k} {j} {f(s.x)} {f(s.y)} {f(t.x)} {f(t.y)}")
            elif kind == "CIRCLE":
                c = Vec3(e.ocs().to_wcs(e.dxf.center))
                print(f"circle {k} {j} {f(c.x)} {f(c.y)} {f(e.dxf.radius)}")
            elif kind == "ARC":
                c = Vec3(e.ocs().to_wcs(e.dxf.center))
                print(f"arc {k} {j} {f(c.x)} {f(c.y)} {f(e.dxf.radius)} {f(e.dxf.start_angle)} {f(e.dxf.end_angle)}")
            elif kind == "MTEXT":
                p = e.dxf.insert
                print(f"mtext {k} {j} {f(p.x)} {f(p.y)} {f(e.dxf.char_height)} {f(e.get_rotation())}")
            elif kind == "TEXT":
                p = e.dxf.insert
                print(f"text {k} {j} {f(p.x)} {f(p.y)} {f(e.dxf.height)} {f(e.dxf.rotation)}")
            else:
                print(f"other {k} {j} {kind}")
        for a in insert.attribs:
            p = a.dxf.insert
            print(f"attrib {k} {a.dxf.tag} {f(p.x)} {f(p.y)} {f(a.dxf.height)} {f(a.dxf.get('rotation', 0.0))} "
                  f"{a.dxf.text}")
        k += 1


if __name__ == "__main__":
    main(sys.argv[1])
