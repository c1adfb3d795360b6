#!/usr/bin/python3
"""Where the rover stands for the program's live-screen table on the demo site and what each
screen must show there, worked out from the demo's own data (scripts/demo_site.py) by plane
geometry and the site zone's transverse Mercator.

Usage: mode_live_values.py <folder of demo_site.py>
Prints one line a stand: "STAND <case> <latitude rad> <longitude rad> <height>", then the texts
the screen shows there: "TEXT <case> <text>" (a text with blanks as it is drawn). Then the lines of
the plane design files that the sloping planes keyed in on CP1 give: "FILE <case> <line>".
"""
import math
import sys

sys.path.insert(0, sys.argv[1])
import demo_site  # noqa: E402

APPROACH_DISTANCE = 2.0


def zone_grid(latitude, longitude):
    """The zone's easting and northing of a WGS 1984 latitude and longitude (radians): the
    transverse Mercator of the series in the third flattening, to its fourth power."""
    lat0, lon0, k0, east0, north0 = demo_site.ZONE
    a, inverse_flattening = demo_site.WGS84
    f = 1.0 / inverse_flattening
    n = f / (2.0 - f)
    e = 2.0 * math.sqrt(n) / (1.0 + n)
    big_a = a / (1.0 + n) * (1.0 + n * n / 4.0 + n ** 4 / 64.0)
    alpha = [n / 2 - 2 * n ** 2 / 3 + 5 * n ** 3 / 16 + 41 * n ** 4 / 180,
             13 * n ** 2 / 48 - 3 * n ** 3 / 5 + 557 * n ** 4 / 1440,
             61 * n ** 3 / 240 - 103 * n ** 4 / 140,
             49561 * n ** 4 / 161280]

    def xi_eta(phi, lam):
        t = math.sinh(math.atanh(math.sin(phi)) - e * math.atanh(e * math.sin(phi)))
        xi1 = math.atan2(t, math.cos(lam))
        eta1 = math.atanh(math.sin(lam) / math.sqrt(1 + t * t))
        xi = xi1 + sum(c * math.sin(2 * j * xi1) * math.cosh(2 * j * eta1) for j, c in enumerate(alpha, 1))
        eta = eta1 + sum(c * math.cos(2 * j * xi1) * math.sinh(2 * j * eta1) for j, c in enumerate(alpha, 1))
        return xi, eta

    xi0, _ = xi_eta(math.radians(lat0), 0.0)
    xi, eta = xi_eta(latitude, longitude - math.radians(lon0))
    return east0 + k0 * big_a * eta, north0 + k0 * big_a * (xi - xi0)


def geographic(x, y):
    """The latitude and longitude (radians) of the zone's grid point, by Newton's steps on the
    forward projection."""
    lat0, lon0 = math.radians(demo_site.ZONE[0]), math.radians(demo_site.ZONE[1])
    phi, lam = lat0 + (y - demo_site.ZONE[4]) / 6.37e6, lon0 + (x - demo_site.ZONE[3]) / 4.35e6
    for _ in range(20):
        e0, n0 = zone_grid(phi, lam)
        h = 1e-7
        e1, n1 = zone_grid(phi + h, lam)
        e2, n2 = zone_grid(phi, lam + h)
        j = ((e1 - e0) / h, (e2 - e0) / h, (n1 - n0) / h, (n2 - n0) / h)
        det = j[0] * j[3] - j[1] * j[2]
        dx, dy = x - e0, y - n0
        phi += (j[3] * dx - j[1] * dy) / det
        lam += (j[0] * dy - j[2] * dx) / det
    return phi, lam


def stand(case, x, y, z):
    phi, lam = geographic(x, y)
    print("STAND %s %.15f %.15f %.4f" % (case, phi, lam, z))
    text(case, "N: %.3f m E: %.3f m" % (y, x))


def text(case, value):
    print("TEXT %s %s" % (case, value))


def cut_fill(case, design, z):
    dz = z - design
    text(case, "Design: %.3f %s 1: %.3f" % (design, "Cut" if dz >= 0 else "Fill", abs(dz)))


def stake_point():
    """Point stakeout of S1 off it, far and then within the approach distance: the design
    elevation and the cut or fill, and near it the distance to go at the point with the
    approach zoom's scale bar."""
    _, tx, ty, tz, _ = next(p for p in demo_site.STAKEOUT if p[0] == "S1")
    for case, dx, dy, dz in (("point.far", -6.250, 3.400, 0.412), ("point.near", 0.900, -0.750, -0.187)):
        x, y, z = tx + dx, ty + dy, tz + dz
        stand(case, x, y, z)
        cut_fill(case, tz, z)
        distance = math.hypot(dx, dy)
        if distance < APPROACH_DISTANCE:
            text(case, "%.3f" % distance)
            text(case, "2 m")


def navigate_point():
    """Navigation to S1, picked on the map, from two stands off it: the design elevation and the
    cut or fill, under the target's name."""
    _, tx, ty, tz, _ = next(p for p in demo_site.STAKEOUT if p[0] == "S1")
    for case, dx, dy, dz in (("navigate.far", 7.350, -4.120, 0.318), ("navigate.near", -1.240, 0.860, -0.226)):
        x, y, z = tx + dx, ty + dy, tz + dz
        stand(case, x, y, z)
        text(case, "Point S1")
        cut_fill(case, tz, z)


def navigate_line():
    """Navigation onto the pad's outline (its elevation the pad's) from outside it and from inside
    it, each stand nearest the outline's first side: the foot point's coordinates as the target,
    the design elevation there and the cut or fill."""
    (ax, ay), (bx, by) = demo_site.PAD[0], demo_site.PAD[1]
    for case, x, y, z in (("navline.out", 1047.300, 5056.800, 101.734), ("navline.in", 1041.800, 5061.400, 101.318)):
        stand(case, x, y, z)
        t = ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)
        text(case, "N: %.3f" % (ay + t * (by - ay)))
        text(case, "E: %.3f" % (ax + t * (bx - ax)))
        cut_fill(case, demo_site.PAD_ELEVATION, z)


def station_text(station):
    """A station as the demo shows it: its site sets no station format, the program's default
    is the plain number."""
    return "%.3f" % station


def stake_line():
    """Line stakeout of the pad's outline (its elevation the pad's) at station 20.000 from its
    first corner, the rover far off the stake and then within the approach distance: the
    station, the design elevation and the cut or fill, and near it the distance to go."""
    station = 20.0
    corners = demo_site.PAD + demo_site.PAD[:1]
    tx, ty, tz = demo_site.along([(x, y, demo_site.PAD_ELEVATION) for x, y in corners], station)
    for case, dx, dy, dz in (("line.far", 4.100, -3.200, 0.274), ("line.near", -0.600, 1.100, -0.142)):
        x, y, z = tx + dx, ty + dy, tz + dz
        stand(case, x, y, z)
        text(case, station_text(station))
        cut_fill(case, tz, z)
        distance = math.hypot(dx, dy)
        if distance < APPROACH_DISTANCE:
            text(case, "%.3f" % distance)
            text(case, "2 m")


def on_surface(stands):
    """The cut and fill against the design surface (the finished grade's plane) at stands below
    it or above it, between the surface's grid lines."""
    for case, x, y, dz in stands:
        design = demo_site.elevation(x, y)
        z = round(design + dz, 3)
        stand(case, x, y, z)
        cut_fill(case, round(design, 3), z)


def on_level_plane(elevation, stands):
    """The cut and fill against a level plane keyed in, at stands above it and below it."""
    for case, x, y, z in stands:
        stand(case, x, y, z)
        cut_fill(case, elevation, z)


def packed_degrees(degrees):
    """Degrees as DDD.MMSS, rounded to the second."""
    seconds = round(degrees * 3600.0)
    return seconds // 3600 + (seconds // 60 % 60) / 100.0 + (seconds % 60) / 10000.0


def sloping_plane_file(case, design, azimuth, grade, left, right):
    """The plane design file of a sloping plane whose origin is CP1, its direction an azimuth
    (degrees), its grade and cross slopes rises per run: the header, the origin's northing,
    easting and elevation, the azimuth packed, the slopes as angles in degrees (by the format's
    own 3.141592) and the closing "0", numbers in six decimals."""
    _, x, y, z = next(p for p in demo_site.CONTROL if p[0] == "CP1")
    lines = ["Corvane Surface Design", "V02.00", design, "DUAL SLOPE 1"]
    lines += ["%f" % v for v in (y, x, z, packed_degrees(azimuth))]
    lines += ["%f" % (math.atan(slope) * 180.0 / 3.141592) for slope in (grade, left, right)]
    lines.append("0")
    for line in lines:
        print("FILE %s %s" % (case, line))


def walk_off_point():
    """Two stands west of S1 away from the site's lines, the second 37 m east and 12 m south of the
    first: the rover's position drawn on the stakeout screen's plan moves right and down."""
    _, tx, ty, tz, _ = next(p for p in demo_site.STAKEOUT if p[0] == "S1")
    for case, dx, dy in (("walk.from", -80.0, -15.0), ("walk.to", -43.0, -27.0)):
        stand(case, tx + dx, ty + dy, tz)


def main():
    stake_point()
    walk_off_point()
    navigate_point()
    navigate_line()
    stake_line()
    on_surface((("cutfill.fill", 1043.250, 5027.600, -0.318), ("cutfill.cut", 1081.700, 5052.350, 0.245)))
    on_surface((("measure.fill", 1026.300, 5083.450, -0.207), ("measure.cut", 1117.850, 5041.050, 0.688)))
    on_level_plane(101.25, (("plane.cut", 1071.350, 5044.800, 101.662), ("plane.fill", 1022.900, 5091.450, 100.873)))
    on_level_plane(100.75, (("checkplane.cut", 1052.600, 5018.250, 101.137), ("checkplane.fill", 1098.150, 5073.900, 100.481)))
    on_surface((("surface.cut", 1012.400, 5071.900, 0.533), ("surface.fill", 1104.650, 5006.150, -0.091)))
    # Keyed in on the design "Grade": azimuth 45 30' 00", grade 2 % (5 % when saved again),
    # cross slopes -2 % and 3 %.
    sloping_plane_file("slope", "Grade", 45.5, 0.02, -0.02, 0.03)
    sloping_plane_file("slope.again", "Grade", 45.5, 0.05, -0.02, 0.03)


if __name__ == "__main__":
    main()
