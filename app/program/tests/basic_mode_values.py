#!/usr/bin/python3
"""What the basic operator's screens show while the field day's rover walks over the demo site's
control points, worked out from the demo's own data (scripts/demo_site.py): the site is not
calibrated, so a position shows in the zone's grid, which the rover's script puts at the site
grid's similarity (GRID), and its height is the ellipsoidal one (the site grid's elevation with
the geoid's separation and the height shift, GEOID).

Usage: basic_mode_values.py <folder of demo_site.py>
Prints the point to navigate to, keyed in ("TARGET <north> <east> <elevation>"), and the level
plane to check ("PLANE <elevation>"), then "TEXT <case> <text>" lines: what the measure screen
shows at each stand ("measure.CP1", ...), the navigation screen ("navigate.CP2", ...) and the
check of the plane ("plane.CP3", ...); and what the total station's panel reads with the station set
up on CP1 and its rod on CP2 ("panel.CP2": the horizontal angle whole, the zenith angle to the
tens of seconds and the slope distance to the decimetre, as the rod's and instrument's heights
and the scene's curvature leave them).
"""
import math
import sys

sys.path.insert(0, sys.argv[1])
import demo_site  # noqa: E402

# The point navigated to, near CP3, and the level plane, both between the heights of the stands.
north, east, design = 5090.0, 1120.0, 150.2
plane = 150.5


def shown(name):
    """The zone grid's northing and easting and the ellipsoidal height of the rover on a
    control point."""
    _, x, y, z = demo_site.point(name)
    shift_east, shift_north, rotation, scale = demo_site.GRID
    c, s = math.cos(math.radians(rotation)) * scale, math.sin(math.radians(rotation)) * scale
    return shift_north + s * x + c * y, shift_east + c * x - s * y, z + sum(demo_site.GEOID)


def text(case, value):
    print("TEXT %s %s" % (case, value))


def cut_fill(case, target, height):
    dz = height - target
    text(case, "Design: %.3f" % target)
    text(case, "%s 1: %.3f" % ("Cut" if dz >= 0 else "Fill", abs(dz)))


print("TARGET %.3f %.3f %.3f" % (north, east, design))
print("PLANE %.3f" % plane)
# The screens in the order the operator reaches them, and the stands the rover walks to under
# each. The position bar shows the rover's position on each screen; on CP4 it is not read, as
# its northing lies 0.03 mm from a step of the rounding.
for screen, name in (("measure", "CP1"), ("measure", "CP2"), ("navigate", "CP2"), ("navigate", "CP3"),
                     ("plane", "CP3"), ("plane", "CP4")):
    case = "%s.%s" % (screen, name)
    n, e, h = shown(name)
    if name != "CP4":
        text(case, "N: %.3f m" % n)
        text(case, "E: %.3f m" % e)
        text(case, "Z: %.3f m" % h)
    if screen == "navigate":
        text(case, "N: %.3f" % north)
        text(case, "E: %.3f" % east)
        cut_fill(case, design, h)
    elif screen == "plane":
        cut_fill(case, plane, h)


def dms(degrees_value):
    """Degrees, minutes and seconds as the program shows an angle: 90°00'00"."""
    seconds = round(degrees_value * 3600)
    return "%d\u00b0%02d'%02d\"" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


_, sx, sy, sz = demo_site.point(demo_site.STATION)
_, rx, ry, rz = demo_site.point("CP2")
up = rz + demo_site.POLE_HEIGHT - sz - demo_site.INSTRUMENT_HEIGHT
dx, dy, dz = demo_site.prism_seen(rx - sx, ry - sy, up)
text("panel.CP2", "HA " + dms(math.degrees(math.atan2(dx, dy)) % 360))
text("panel.CP2", "VA " + dms(math.degrees(math.atan2(math.hypot(dx, dy), dz)))[:-2])
text("panel.CP2", "SD %.1f" % math.sqrt((rx - sx) ** 2 + (ry - sy) ** 2 + up ** 2))
