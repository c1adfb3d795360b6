#!/usr/bin/python3
"""Writes the demo site of the field program into a data root, unless it is there already.

Usage: demo_site.py <data root>
Every run forgets the site and work order open at the last exit ("LastOpenSite" and "LastOpenWO"
of AllSites.ini), so that each demo starts alike. Creates (folders included):
  Demo/Site.ini                       the site's settings (units of the data root, point names
                                      shown on the map)
  Demo/Control.csv                    four control points: name, northing, easting, elevation (the
                                      order of a site's points files by default; written every run)
  Demo/Designs/Plan/Plan.dxf          the design drawing (ezdxf): a road's edges and centre
                                      line, a pad outline and the control points as point blocks
  Demo/Work Orders/Day 1/WorkOrder.ini  a work order on the design "Plan"
"""
import os
import sys

import ezdxf

CONTROL = [
    ("CP1", 1000.000, 5000.000, 100.000),
    ("CP2", 1120.000, 5000.000, 101.250),
    ("CP3", 1120.000, 5090.000, 102.100),
    ("CP4", 1000.000, 5090.000, 100.800),
]


def write_text(path, text):
    with open(path, "w", newline="") as f:
        f.write(text)


def drawing(path):
    doc = ezdxf.new("R2000")
    for name, color in (("Road", 1), ("Pad", 3), ("Control", 5)):
        doc.layers.add(name, color=color)
    block = doc.blocks.new("POINT")
    block.add_point((0, 0))
    block.add_attdef("POINT_NUMBER", (0, 0))
    block.add_attdef("DESCRIPTION", (0, -1))
    msp = doc.modelspace()
    # A road across the site: two edges 7 m apart and the centre line, with a bend.
    centre = [(1010, 5020, 100.2), (1060, 5030, 100.9), (1110, 5060, 101.8)]
    for offset in (-3.5, 0.0, 3.5):
        msp.add_polyline3d([(x, y + offset, z) for x, y, z in centre], dxfattribs={"layer": "Road"})
    # A building pad.
    msp.add_lwpolyline([(1030, 5060), (1060, 5060), (1060, 5080), (1030, 5080)], close=True,
                       dxfattribs={"layer": "Pad", "elevation": 101.5})
    for name, x, y, z in CONTROL:
        ref = msp.add_blockref("POINT", (x, y, z), dxfattribs={"layer": "Control"})
        ref.add_auto_attribs({"POINT_NUMBER": name, "DESCRIPTION": "CONTROL"})
    doc.saveas(path)


def forget_last_work_order(root):
    path = os.path.join(root, "AllSites.ini")
    if not os.path.isfile(path):
        return
    with open(path, newline="") as f:
        lines = f.read().splitlines(keepends=True)
    kept = [line for line in lines if not line.startswith(("LastOpenSite=", "LastOpenWO="))]
    if kept != lines:
        write_text(path, "".join(kept))


def write_control(site):
    write_text(os.path.join(site, "Control.csv"),
               "".join("%s,%.3f,%.3f,%.3f\r\n" % (name, y, x, z) for name, x, y, z in CONTROL))


def show_point_names(site):
    """Puts PointLineNames=1 into the [Display] section of the site's settings (kept otherwise)."""
    path = os.path.join(site, "Site.ini")
    with open(path, newline="") as f:
        lines = f.read().splitlines()
    if any(line.startswith("PointLineNames=") for line in lines):
        return
    if "[Display]" in lines:
        lines.insert(lines.index("[Display]") + 1, "PointLineNames=1")
    else:
        lines += ["[Display]", "PointLineNames=1"]
    write_text(path, "".join(line + "\r\n" for line in lines))


def main(root):
    forget_last_work_order(root)
    site = os.path.join(root, "Demo")
    if os.path.isdir(site):
        write_control(site)
        show_point_names(site)
        return 0
    design = os.path.join(site, "Designs", "Plan")
    work_order = os.path.join(site, "Work Orders", "Day 1")
    os.makedirs(design)
    os.makedirs(work_order)
    write_text(os.path.join(site, "Site.ini"), "[Units]\r\n[Display]\r\nPointLineNames=1\r\n")
    write_control(site)
    drawing(os.path.join(design, "Plan.dxf"))
    write_text(os.path.join(work_order, "WorkOrder.ini"),
               "[DesignData]\r\nTopGradeFolder=Plan\r\nSubGradeFolder=\r\nDesignFoldersSet=1\r\n")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
