#!/usr/bin/env python3
"""What the field day's stakeout screens show with the rover off its targets, worked out from the
demo site's design and the rover's stands (scripts/demo_site.py), apart from the program.

    field_day_live.py

One line a stand and a text the screen shows there: "NAME<TAB>TEXT". For the point S1 and the
survey line's station 10.000 (its point on the line at the line's graded elevation): the
rover's position on the position bar, the design elevation and the cut (rover above) or fill
(below) to the millimetre, and within the approach distance of 2 m the distance to go drawn at
the target in the approach zoom (its scale bar 2 m). For the rod on TS1 ("station:TS1"), on the
total station's measuring screen: the instrument's position of it and its fill or cut to the
finished grade.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import demo_site  # noqa: E402

APPROACH_DISTANCE = 2.0


def texts(name, rover, target):
    _, x, y, z = rover
    _, tx, ty, tz = target
    dz = z - tz
    out = [(name, "N: %.3f m E: %.3f m" % (y, x)),
           (name, "Design: %.3f %s 1: %.3f" % (tz, "Cut" if dz >= 0 else "Fill", abs(dz)))]
    distance = math.hypot(x - tx, y - ty)
    if distance < APPROACH_DISTANCE:
        out.append((name, "%.3f" % distance))
        out.append((name, "2 m"))
    return out


def main():
    stands = {s[0]: s for s in demo_site.field_day_stands()}
    rows = []
    for target, offs in (("S1", demo_site.FIELD_DAY_OFF_STAKE), ("E1", demo_site.FIELD_DAY_OFF_LINE)):
        for name, *_ in offs:
            rows += texts(name, stands[name], stands[target])
    name, x, y, z, _ = demo_site.FIELD_DAY_TS_POINT
    rows += texts("station:" + name, (name, x, y, z), (None, x, y, round(demo_site.elevation(x, y), 3)))[:2]
    for name, text in rows:
        print("%s\t%s" % (name, text))


if __name__ == "__main__":
    main()
