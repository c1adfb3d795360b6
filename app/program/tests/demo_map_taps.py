#!/usr/bin/python3
"""The taps of the program's map test on the demo site and what they must give, worked out from
the demo's own data (scripts/demo_site.py) by plane geometry.

Usage: demo_map_taps.py <folder of demo_site.py>
Prints one line a value: a key, then numbers or a text.
"""
import math
import sys

sys.path.insert(0, sys.argv[1])
import demo_site  # noqa: E402


def point(name):
    return next(p for p in demo_site.CONTROL if p[0] == name)[1:]


def dms(azimuth):
    """An azimuth in degrees as whole degrees, minutes and rounded seconds."""
    seconds = round(azimuth * 3600.0)
    return "%d\u00b0%02d'%02d\"" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


def out(key, *values):
    print(key, *[("%.10f" % v) if isinstance(v, float) else v for v in values])


# A view centre away from the tapped lines and arcs (S3, on the road), so that a drawing shown at
# another scale than the view's would lie pixels away from where the taps go.
s3 = next(p for p in demo_site.STAKEOUT if p[0] == "S3")
out("view.aside", s3[1], s3[2])

# Distance: CP4, then CP2; a line keyed in through CP1 and CP2.
cp1, cp2, cp4 = point("CP1"), point("CP2"), point("CP4")
out("tap.cp1", cp1[0], cp1[1])
out("tap.cp4", cp4[0], cp4[1])
out("tap.cp2", cp2[0], cp2[1])
out("cp4.height", "%.3f" % cp4[2])
dx, dy = cp2[0] - cp4[0], cp2[1] - cp4[1]
out("distance", "%.3f" % math.hypot(dx, dy))
out("height.difference", "%.3f" % (cp2[2] - cp4[2]))
out("direction", dms(math.degrees(math.atan2(dx, dy)) % 360.0))

# Field work's point selection: the stake-out point S2 with its height.
s2 = next(p for p in demo_site.STAKEOUT if p[0] == "S2")
out("tap.s2", s2[1], s2[2])
out("s2.height", s2[3])

# Angle: at CP1 from CP4 to CP3.
cp3 = point("CP3")
out("tap.cp3", cp3[0], cp3[1])
u = (cp4[0] - cp1[0], cp4[1] - cp1[1])
v = (cp3[0] - cp1[0], cp3[1] - cp1[1])
out("angle", math.atan2(abs(u[0] * v[1] - u[1] * v[0]), u[0] * v[0] + u[1] * v[1]))

# Subdivide: the pad's first side, tapped at its middle, at a spacing of 10 m: its ends, then the
# points every 10 m from its start.
(ax, ay), (bx, by) = demo_site.PAD[0], demo_site.PAD[1]
out("tap.pad.side", (ax + bx) / 2, (ay + by) / 2)
spacing = 10.0
length = math.hypot(bx - ax, by - ay)
points = [(ax, ay), (bx, by)]
step = 1
while step * spacing < length - 1e-9:
    t = step * spacing / length
    points.append((ax + t * (bx - ax), ay + t * (by - ay)))
    step += 1
out("subdivide.spacing", spacing)
out("subdivide.points", *[c for p in points for c in p])

# Offset points: the pad's outline (a tap on its side takes the closed outline) at an interval of
# 7 m and no offset: a point every 7 m along it from its first corner, then its corners.
interval = 7.0
corners = demo_site.PAD + [demo_site.PAD[0]]
points, start = [], 0.0
station = interval
for (x0, y0), (x1, y1) in zip(corners, corners[1:]):
    side = math.hypot(x1 - x0, y1 - y0)
    while station < start + side - 1e-9:
        t = (station - start) / side
        points.append((x0 + t * (x1 - x0), y0 + t * (y1 - y0)))
        station += interval
    start += side
points += demo_site.PAD
out("offset.interval", "7")
out("offset.interval.shown", "%.3f" % interval)
out("offset.points", *[c for p in points for c in p])

# Arc centres: the kerb's curve tapped at its middle.
(cx, cy), radius, start, end = demo_site.KERB_ARC
middle = math.radians((start + end) / 2)
out("tap.arc", cx + radius * math.cos(middle), cy + radius * math.sin(middle))
out("arc.centre", cx, cy)
out("arc.radius", "%.2f" % radius)

# Intersection: the pad's first side and its second, each tapped at its middle, as infinite lines.
(px, py) = demo_site.PAD[2]
out("tap.pad.next", (bx + px) / 2, (by + py) / 2)
d1 = (bx - ax, by - ay)
d2 = (px - bx, py - by)
denominator = d1[0] * d2[1] - d1[1] * d2[0]
s = ((bx - ax) * d2[1] - (by - ay) * d2[0]) / denominator
out("intersection", ax + s * d1[0], ay + s * d1[1])

# Template positions on the road project (the drawing's centre line, templates "Normal" at 0 and
# "Bend" at 60): a tap 2 m left of the centre line at 25 m along its first leg shows that station,
# between the two templates. The section there: the road's last node 4.5 m out each side, 0.11 m
# below the centre line's profile (straight between its points); the cut rising 1 in 2 on the right
# (a tie's first segment, red), the fill falling 1 in 3 on the left (its second, blue), each seen
# half-way along its shape.
centre = demo_site.ROAD_CENTRE
(ax, ay, az), (bx, by, bz) = centre[0], centre[1]
leg = math.hypot(bx - ax, by - ay)
ux, uy = (bx - ax) / leg, (by - ay) / leg
station = 25.0
out("road.tap", ax + station * ux - 2.0 * uy, ay + station * uy + 2.0 * ux)
out("road.station", station)
out("road.label", "Normal <--> Bend")
xs, ys = [p[0] for p in centre], [p[1] for p in centre]
out("road.extents", min(xs), min(ys), max(xs), max(ys))
elevation = az + (bz - az) * station / leg
shapes = {name: points for name, _, points in demo_site.ROAD_SHAPES}
edge_out, edge_up = shapes["Road"][-1][0], shapes["Road"][-1][1]
cut_out, cut_up = shapes["Cut"][0][0], shapes["Cut"][0][1]
fill_out, fill_up = shapes["Fill"][0][0], shapes["Fill"][0][1]
out("road.section.centre", 0.0, elevation)
out("road.section.edges", -edge_out, elevation + edge_up, edge_out, elevation + edge_up)
out("road.section.cut", edge_out + cut_out / 2, elevation + edge_up + cut_up / 2)
out("road.section.fill", -edge_out - fill_out / 2, elevation + edge_up + fill_up / 2)
