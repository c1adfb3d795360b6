#!/usr/bin/python3
"""Drawing files for the DXF reader tests, and their summaries as the reader should see them.

  dxf_summary.py make <folder>   writes sample.<version>.<fmt>.dxf for R12, R2000 and R2018,
                                 ASCII and binary
  dxf_summary.py sum <file>      prints the model space summary, one "key value" a line
  dxf_summary.py recover <file>  the same for a damaged file, read with ezdxf's recover mode

The summary applies the reader's conversions: consecutive LINEs that meet are joined into one
polyline; LINE, SOLID, LWPOLYLINE, POLYLINE and LEADER count as polylines; circles count as arcs;
3DFACEs count only when their fourth corner repeats another; paper space is left out; TEXT and
MTEXT that are empty (MTEXT after its codes are removed) are left out.
"""
import sys

import ezdxf
from ezdxf import recover


def make(folder):
    for version in ("R12", "R2000", "R2018"):
        doc = ezdxf.new(version)
        doc.layers.add("ROAD", color=3)
        doc.layers.add("KERB", color=1)
        blk = doc.blocks.new("MARK", base_point=(1, 1, 0))
        blk.add_line((1, 1), (2, 2), dxfattribs={"layer": "ROAD"})
        blk.add_circle((1, 1), 0.5)
        msp = doc.modelspace()
        for i in range(3):
            msp.add_line((i, 0, 0), (i + 1, 0, 0), dxfattribs={"layer": "ROAD"})
        msp.add_line((10, 10), (11, 12), dxfattribs={"layer": "KERB"})
        msp.add_circle((5, 5), 2)
        msp.add_arc((5, 5), 3, 0, 90)
        msp.add_point((7, 8, 9), dxfattribs={"layer": "KERB"})
        msp.add_point((-7, 8.5, 1))
        msp.add_text("Hello", dxfattribs={"insert": (1, 2), "height": 0.5})
        msp.add_solid([(0, 0), (1, 0), (0, 1), (0, 0)])
        msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 0), (1, 1, 0)])
        msp.add_3dface([(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0)])
        msp.add_polyline2d([(0, 0), (3, 0), (3, 3)], close=True)
        msp.add_polyline3d([(0, 0, 1), (3, 0, 2), (3, 3, 4)])
        msp.add_blockref("MARK", (20, 20), dxfattribs={"rotation": 30, "xscale": 2, "yscale": 2})
        if version != "R12":
            msp.add_lwpolyline([(0, 0, 0, 0, 0.5), (4, 0), (4, 4)], format="xyseb")
            msp.add_mtext("Two\\Plines", dxfattribs={"insert": (3, 3), "char_height": 1})
            msp.add_ellipse((0, 0), (4, 0), 0.5)
        doc.layout("Layout1").add_line((0, 0), (100, 100))
        for fmt in ("asc", "bin"):
            doc.saveas(f"{folder}/sample.{version}.{fmt}.dxf", fmt=fmt)


def summary(path, damaged=False):
    doc = recover.readfile(path)[0] if damaged else ezdxf.readfile(path)
    counts = {"polyline": 0, "arc": 0, "point": 0, "face": 0, "text": 0, "mtext": 0,
              "insert": 0, "ellipse": 0, "vertices": 0}
    last_end = None
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "LINE":
            start, end = tuple(e.dxf.start), tuple(e.dxf.end)
            if last_end is not None and last_end[1] == start:
                counts["vertices"] += 1
                last_end[1] = end
            else:
                counts["polyline"] += 1
                counts["vertices"] += 2
                last_end = [None, end]
            continue
        if kind in ("SOLID", "TRACE") and kind == "SOLID":
            c = [tuple(e.dxf.get(f"vtx{i}")) for i in range(4)]
            counts["polyline"] += 1
            counts["vertices"] += 3 if c[3] == c[0] else 4
        elif kind == "LWPOLYLINE":
            counts["polyline"] += 1
            counts["vertices"] += len(e)
        elif kind == "POLYLINE":
            counts["polyline"] += 1
            counts["vertices"] += len([v for v in e.vertices if not v.dxf.flags & 16])
        elif kind in ("CIRCLE", "ARC"):
            counts["arc"] += 1
        elif kind == "POINT":
            counts["point"] += 1
        elif kind == "3DFACE":
            c = [tuple(e.dxf.get(f"vtx{i}")) for i in range(4)]
            if c[3] in (c[2], c[1], c[0]):
                counts["face"] += 1
        elif kind == "TEXT":
            if e.dxf.text not in ("", " "):
                counts["text"] += 1
        elif kind == "MTEXT":
            if e.plain_text().strip():
                counts["mtext"] += 1
        elif kind == "INSERT":
            if e.dxf.name in doc.blocks:
                counts["insert"] += 1
        elif kind == "ELLIPSE":
            counts["ellipse"] += 1
    counts["layers"] = len(doc.layers)
    for key in sorted(counts):
        print(key, counts[key])


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        summary(sys.argv[2], sys.argv[1] == "recover")
