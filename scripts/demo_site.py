#!/usr/bin/python3
"""Writes the demo site of the field program into a data root, unless it is there already, and
the scripts of the simulated instruments that go with it.

Usage: demo_site.py <data root>
       demo_site.py --simulators <folder>
       demo_site.py --instrument-ports <data root> <receiver port> <total-station port>
       demo_site.py --field-day <data root> [<mail server port> [<mailbox port> <account file>]]
       demo_site.py --field-day-cloud <data root>
       demo_site.py --office <data root> [<mail server port> [<mailbox port> <account file>]]
Every run forgets the site and work order open at the last exit ("LastOpenSite" and "LastOpenWO"
of AllSites.ini), so that each demo starts alike. Creates (folders included):
  Codes.txt                           the code list of the data root: point and line codes
                                      (unless there is one)
  Demo/Site.ini                       the site's settings (units of the data root, point names
                                      shown on the map)
  Demo/Control.csv                    four control points: name, northing, easting, elevation (the
                                      order of a site's points files by default; written every run)
  Demo/Demo-xyz.log                   the simulated total station's position log: the prism on
                                      S1 (written every run)
  Demo/Demo.dc                        the site's coordinate system: a transverse Mercator zone on
                                      WGS 1984 about the site, not calibrated yet (the control
                                      points are for that)
  Demo/Designs/Plan/Plan.dxf          the design drawing (ezdxf): a road's edges and centre
                                      line, a pad outline, a kerb's curve and the control points
                                      as point blocks
  Demo/Designs/Plan/Stakeout.csv      points to stake: name, northing, easting, elevation, code
  Demo/Designs/Plan/Road.pro          the road of the drawing as a road project of the design
                                      engine: its centre line as the alignment, a profile through
                                      the centre line's elevations, two templates at 0 and 60 m
                                      (lanes, shoulders, a cut slope right and a fill slope left),
                                      cross-section lines at the alignment's key points, marked
                                      as the program's own (key-in road edits it)
  Demo/Designs/Grade/Grade.surface.dxf  a surface design (ezdxf): the finished grade as 3DFACE
                                      triangles over the site
  Demo/Work Orders/Day 1/WorkOrder.ini  a work order on the design "Plan"
With --simulators it writes the simulated instruments' scripts into the folder:
  rover.txt    roverlink-sim: a packet receiver on the site's coordinate system (its grid a few
               centimetres and a small turn off the zone's, the geoid below the ellipsoid), the
               rover touring the control points
  station.txt  stationlink-sim: a robotic total station set up over CP1, passive prisms on poles
               over the other control points and over the stake-out points
  field-day-rover.txt  roverlink-sim for the field day: the same receiver, standing on the field
               day's points in turn, going on to the next on its cue (FIELD_DAY)
  field-day-station.txt  stationlink-sim for the field day: the same total station, switched on
               only after the GNSS work, on its cue (FIELD_DAY_STATION_CUE), the rod on the
               backsight carried to the point it measures on the point's cue (FIELD_DAY_TS_POINT)
  field-day-station-points.csv  where that point stands: name, northing, easting, elevation, code
               (the field day's test reads it as the truth of the total station's shot)
  field-day-ts-stake.csv  where the rod stands when the total station's stake of S1 is stored,
               set down beside S1 on its cue (FIELD_DAY_TS_STAKE_CUE): name, northing, easting,
               elevation, the elevation of its prism's centre
  field-day-road-stake.csv  the road stake's design position (northing, easting, elevation), its
               station and the station the rover stands at
With --instrument-ports it points the demo site's receiver and the total station at the serial
ports "COM<n>" given (scripts/demo-start maps them to the simulators) and starts on the receiver.
With --field-day it sets what the field day needs of the installation (field_day_settings), with a
port the e-mail account of the mail server there; --office that account alone (the plain demo's),
--field-day-cloud the account of the office's cloud service.
"""
import os
import sys


CONTROL = [
    ("CP1", 1000.000, 5000.000, 100.000),
    ("CP2", 1120.000, 5000.000, 101.250),
    ("CP3", 1120.000, 5090.000, 102.100),
    ("CP4", 1000.000, 5090.000, 100.800),
]


# The site's coordinate system: a transverse Mercator zone on WGS 1984 about the site (origin
# latitude and central meridian in degrees, scale, false easting and northing).
ZONE = (46.95, 7.45, 1.0, 1000.0, 5000.0)
WGS84 = (6378137.0, 298.257223563)
# Where the simulated rover's truth lies against the zone: the site grid is the zone's grid
# shifted, turned (degrees) and scaled; elevations are ellipsoidal heights less the geoid's
# separation and a height shift. The calibration on the control points finds these.
GRID = (0.35, -0.2, 0.0005, 1.00002)
GEOID = (49.5, 0.15)

# Points to stake: name, easting, northing, elevation, code.
STAKEOUT = [
    ("S1", 1035.000, 5065.000, 101.500, "PAD"),
    ("S2", 1055.000, 5065.000, 101.500, "PAD"),
    ("S3", 1060.000, 5030.000, 100.900, "CL"),
]

# The code list: point codes, then line codes.
CODES = ["CONTROL", "TOPO", "PAD", "CL", "EP", "DITCH", "FENCE", "KERB"]

# The total station: set up over CP1 with the instrument this high; prisms on poles this high.
STATION = "CP1"
INSTRUMENT_HEIGHT = 1.550
POLE_HEIGHT = 1.800
# The prism on the poles: the newer robotic instrument's passive prism, the target type the
# program chooses for it (the simulated instrument measures it as such a prism is measured, its
# constant and its model of the optical centre).
PRISM_TYPE = 6
# What the program corrects a shot by, which the simulated instrument's flat frame leaves out:
# the curvature and refraction coefficient of the vertical distance (per metre of slope distance
# squared, times the sine of the zenith angle squared).
CURVATURE_VERTICAL = 6.73258e-8


def write_text(path, text):
    with open(path, "w", newline="") as f:
        f.write(text)


def elevation(x, y):
    """The finished grade: a plane through the control points' mean falling to the south-west."""
    return 100.0 + 0.0104 * (x - 1000) + 0.0144 * (y - 5000)


def surface(path):
    """The design surface as 3DFACE triangles (fourth corner = third) on a 10 m grid over the site."""
    import ezdxf  # slow to load, and only the drawings need it

    doc = ezdxf.new("R2000")
    doc.layers.add("Surface", color=8)
    msp = doc.modelspace()
    xs = range(990, 1131, 10)
    ys = range(4990, 5101, 10)
    for x0, x1 in zip(xs, xs[1:]):
        for y0, y1 in zip(ys, ys[1:]):
            a, b, c, d = ((x, y, elevation(x, y)) for x, y in ((x0, y0), (x1, y0), (x1, y1), (x0, y1)))
            for face in ((a, b, c), (a, c, d)):
                msp.add_3dface([face[0], face[1], face[2], face[2]], dxfattribs={"layer": "Surface"})
    doc.saveas(path)


def n(value, decimals):
    """A number of a job-file record: "%16.<decimals>f" cut to 16 characters; None is blank."""
    return " " * 16 if value is None else ("%16.*f" % (decimals, value))[:16]


def coordinate_system(path):
    """The site's job file in metres and degrees: the zone, its ellipsoid and WGS 1984 as datum."""
    lat, lon, scale, east, north = ZONE
    a, inverse_flattening = WGS84
    lines = [
        "00NM" + "Marvek Demo".ljust(16) + "    " + "01-01-2025 00:00".rjust(16) + "1" + "1" + "1111",
        "10NM" + "Demo".ljust(16) + "121" + "1" + "11",
        "78NM" + "1" + "1",
        "65KI" + n(a, 5) + n(inverse_flattening, 10),
        "64KI" + "3" + n(lat, 9) + n(lon, 9) + n(None, 5) + n(north, 5) + n(east, 5) + n(None, 5) +
        n(scale, 9) + n(None, 9) + n(None, 9),
        "49KI" + "3" + n(a, 5) + n(inverse_flattening, 10) + n(0.0, 9) * 3 + n(0.0, 5) * 3 + n(0.0, 9),
        "C8KI" + "1" + "Demo".ljust(32) + "Demo".ljust(32) + "WGS 1984".ljust(32),
    ]
    with open(path, "wb") as out:
        out.write("".join(line + "\r\n" for line in lines).encode("cp1252"))


def point(name):
    return next(p for p in CONTROL if p[0] == name)


def rover_script(path):
    """The simulated receiver: its site frame, then a tour of the control points (autonomous,
    then float, then fixed at the first), 30 s on each, 20 s walking between them."""
    lat, lon, scale, east, north = ZONE
    lines = [
        "# The demo site's rover (scripts/demo_site.py): roverlink-sim's script.",
        "receiver packet",
        "projection tm %.9f %.9f %.9f %.4f %.4f" % (lat, lon, scale, east, north),
        "grid %.4f %.4f %.7f %.8f" % GRID,
        "geoid %.4f %.4f" % GEOID,
        "satellites 12",
        "at 0 %.3f %.3f %.3f autonomous" % point("CP1")[1:],
        "at 5000 %.3f %.3f %.3f float" % point("CP1")[1:],
        "at 10000 %.3f %.3f %.3f fixed" % point("CP1")[1:],
    ]
    t = 10000 + 30000
    lines.append("at %d %.3f %.3f %.3f fixed" % ((t,) + point("CP1")[1:]))
    for name, x, y, z in CONTROL[1:] + CONTROL[:1]:
        t += 20000
        lines.append("at %d %.3f %.3f %.3f fixed" % (t, x, y, z))
        t += 30000
        lines.append("at %d %.3f %.3f %.3f fixed" % (t, x, y, z))
    write_text(path, "".join(line + "\n" for line in lines))


# The field day's rover (scripts/demo-start --field-day): the points it stands on in turn, and
# what the operator measures there. It waits on each until the field day's script tells it to go
# on (a "signal" step, whose word scripts/demo-start passes to the simulator), and then stands on
# the next FIELD_DAY_WALK ms later: at once, so that the script waits only for the receiver's next
# report.
FIELD_DAY_WALK = 0
# The field day's total station is switched off until this cue, after the GNSS work (the script's
# "signal station:on"; scripts/demo-start passes the word after "station:" to the station).
FIELD_DAY_STATION_CUE = "on"
# The field day's point measured by the total station: the rod on the backsight (CP2) is carried
# there on its cue (its name), a walk of FIELD_DAY_ROD_WALK ms (slower than the instrument turns, so
# that it keeps the lock on the rod).
FIELD_DAY_TS_POINT = ("TS1", 1070.000, 5050.000, 101.200, "TOPO")
FIELD_DAY_ROD_WALK = 500
FIELD_DAY_TURN_SPEED = 2.0
FIELD_DAY_BACKSIGHT = "CP2"
# The field day's robotic stakeout of S1: once the instrument is locked on the prism on S1, the rod
# is carried off on its cue, FIELD_DAY_TS_STAKE_AWAY times as far as it is then set down beside S1
# (east, north in metres) in FIELD_DAY_TS_STAKE_BACK ms: it leaves the beam faster than the
# instrument turns, which loses it, and stands out of the beam where it was lost; the measure with
# search finds it there and the stake is stored.
FIELD_DAY_TS_STAKE = "S1"
FIELD_DAY_TS_STAKE_CUE = "S1-off"
FIELD_DAY_TS_STAKE_OFF = (0.300, -0.200)
FIELD_DAY_TS_STAKE_AWAY = 8
FIELD_DAY_TS_STAKE_BACK = 1000
FIELD_DAY = [
    ("T1", 1020.000, 5040.000, 100.800, "TOPO"),
    ("T2", 1075.000, 5012.500, 101.300, "TOPO"),
    ("T3", 1100.000, 5085.000, 102.400, "TOPO"),
]


# The field day's point to stake out, one of the design's (STAKEOUT).
FIELD_DAY_STAKE = "S1"
# The field day's line: an edge of pavement measured point by point with its line code.
FIELD_DAY_LINE = [
    ("L1", 1030.000, 5020.000, 100.350, "EP"),
    ("L2", 1060.000, 5026.000, 100.770, "EP"),
]


# The field day's line stakeout: the station staked on the survey line "EP" (one staking
# interval of 10 m from its start), where the rover stands on the line at the line's elevation.
FIELD_DAY_LINE_STATION = 10.0
# The field day's road stakeout: the station of the road's centre line staked (the second of the
# 10 m interval), where the rover stands off it: ahead along the centre line and above the
# profile's elevation there (the stake is stored so, outside the tolerance, in cut).
FIELD_DAY_ROAD_STATION = 20.0
FIELD_DAY_ROAD_AHEAD, FIELD_DAY_ROAD_ABOVE = 0.600, 0.220
# The field day's volume: the corners of a patch of ground measured as the surface's inner
# boundary, clear of the day's other points and lines, partly above the design "Grade" and partly
# below it (by the heights given here), so that the volume against it has both cut and fill.
FIELD_DAY_VOLUME = [
    ("B1", 1085.000, 5005.000, 0.400),
    ("B2", 1112.000, 5008.000, 0.250),
    ("B3", 1098.000, 5030.000, -0.300),
]


def along(points, station):
    """The point at a station (from 0 at the first) of a chain through (x, y, z) points, its
    elevation graded between theirs."""
    for (ax, ay, az), (bx, by, bz) in zip(points, points[1:]):
        length = ((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5
        if station <= length:
            t = station / length
            return (ax + t * (bx - ax), ay + t * (by - ay), az + t * (bz - az))
        station -= length
    raise ValueError("beyond the chain's end")


# Where the rover stands off the point staked out and off the line's station before it stands on
# them, so that the stakeout screens show their live values first: (name, dx, dy, dz) from the
# target, one far off and one within the approach distance of 2 m.
FIELD_DAY_OFF_STAKE = [("S1-far", -3.500, 2.200, 0.330), ("S1-near", 0.800, -0.900, -0.230)]
FIELD_DAY_OFF_LINE = [("E1-far", 2.600, -4.100, 0.420), ("E1-near", -0.700, 0.600, -0.150)]
# Where the rover stands for the second position check on CP4 after the calibration: 0.060 m east
# and 0.080 m north of it, 0.100 m off in plan, 0.020 m above it.
FIELD_DAY_OFF_CHECK = [("CP4-off", 0.060, 0.080, 0.020)]


def off(target, stands):
    """The stands `stands` (name, dx, dy, dz) around the target (name, x, y, z)."""
    _, x, y, z = target
    return [(name, round(x + dx, 3), round(y + dy, 3), round(z + dz, 3)) for name, dx, dy, dz in stands]


def field_day_stands():
    """Where the field day's rover stands in turn: the control points for the calibration, off
    the last of them for a position check, the field day's points to measure, the points of its line, off the point to stake out and then on
    it, then off the station staked on the survey line and on it (E1), the station staked on the
    road (R1), then the volume's boundary."""
    stake = next((name, x, y, z) for name, x, y, z, _ in STAKEOUT if name == FIELD_DAY_STAKE)
    line = ("E1",) + along([(x, y, z) for _, x, y, z, _ in FIELD_DAY_LINE], FIELD_DAY_LINE_STATION)
    road = road_stand()
    return ([(name, x, y, z) for name, x, y, z in CONTROL] + off(CONTROL[-1], FIELD_DAY_OFF_CHECK) +
            [(name, x, y, z) for name, x, y, z, _ in FIELD_DAY] +
            [(name, x, y, z) for name, x, y, z, _ in FIELD_DAY_LINE] + off(stake, FIELD_DAY_OFF_STAKE) + [stake] +
            off(line, FIELD_DAY_OFF_LINE) + [line, ("R1",) + road] +
            [(name, x, y, round(elevation(x, y) + dz, 3)) for name, x, y, dz in FIELD_DAY_VOLUME])


def road_stand():
    """Where the rover stands for the road's stake: on the centre line FIELD_DAY_ROAD_AHEAD past
    the station staked, FIELD_DAY_ROAD_ABOVE above the profile's elevation at the station."""
    x, y, _ = along(ROAD_CENTRE, FIELD_DAY_ROAD_STATION + FIELD_DAY_ROAD_AHEAD)
    return (x, y, along(ROAD_CENTRE, FIELD_DAY_ROAD_STATION)[2] + FIELD_DAY_ROAD_ABOVE)


def field_day_rover_script(path):
    """The field day's receiver: on the site frame of the demo's rover, fixed, standing on the
    first of field_day_stands, and on each later one after its cue (the point's name)."""
    lat, lon, scale, east, north = ZONE
    lines = [
        "# The field day's rover (scripts/demo_site.py): roverlink-sim's script.",
        "receiver packet",
        "projection tm %.9f %.9f %.9f %.4f %.4f" % (lat, lon, scale, east, north),
        "grid %.4f %.4f %.7f %.8f" % GRID,
        "geoid %.4f %.4f" % GEOID,
        "satellites 12",
    ]
    for i, (name, x, y, z) in enumerate(field_day_stands()):
        if i > 0:
            lines.append("cue %s" % name)
        lines.append("at %d %.3f %.3f %.3f fixed" % (0 if i == 0 else FIELD_DAY_WALK, x, y, z))
    write_text(path, "".join(line + "\n" for line in lines))


def prism_seen(dx, dy, dz):
    """Where the instrument's flat frame holds a prism standing at (dx, dy, dz) from it, so that
    the program's correction for the earth brings the shot back there: lower by the curvature
    and refraction (the prism itself the simulated instrument measures as its type is)."""
    s = (dx * dx + dy * dy + dz * dz) ** 0.5
    sin_zenith = (dx * dx + dy * dy) ** 0.5 / s
    return dx, dy, dz - CURVATURE_VERTICAL * s * s * sin_zenith * sin_zenith


def station_scene(path, cue=None):
    """The simulated total station over the station point, north on its zero, its targets on
    the other control points and the stake-out points (x east, y north, z up from the
    instrument's centre); with `cue`, switched off until that cue."""
    _, sx, sy, sz = point(STATION)
    lines = [
        "# The demo site's total station over %s (scripts/demo_site.py): stationlink-sim's scene." % STATION,
        "profile 3 robotic",
        "serial DEMO0001",
        "firmware 418-06.02",
        "noise 0 0 0",
    ]
    if cue:
        # The field day's instrument turns at 2 rad/s, as the faster robotic instruments do.
        lines.append("speed %.1f" % FIELD_DAY_TURN_SPEED)
        lines.append("off until %s" % cue)

    def seen(x, y, z):
        return prism_seen(x - sx, y - sy, z + POLE_HEIGHT - sz - INSTRUMENT_HEIGHT)

    targets = [p for p in CONTROL if p[0] != STATION] + [(name, x, y, z) for name, x, y, z, _ in STAKEOUT]
    for number, (name, x, y, z) in enumerate(targets, 1):
        lines.append("# %s" % name)
        lines.append("prism %d passive %.5f %.5f %.5f %d" % ((number,) + seen(x, y, z) + (PRISM_TYPE,)))
        if cue and name == FIELD_DAY_BACKSIGHT:
            # The field day's rod: from the backsight to the point the total station measures.
            name_ts, px, py, pz, _ = FIELD_DAY_TS_POINT
            lines.append("waypoint 0 %.5f %.5f %.5f" % seen(x, y, z))
            lines.append("cue %s" % name_ts)
            lines.append("waypoint %d %.5f %.5f %.5f" % ((FIELD_DAY_ROD_WALK,) + seen(px, py, pz)))
        if cue and name == FIELD_DAY_TS_STAKE:
            # The rod on S1 carried off and set down beside it: the instrument loses it.
            dx, dy = FIELD_DAY_TS_STAKE_OFF
            lines.append("waypoint 0 %.5f %.5f %.5f" % seen(x, y, z))
            lines.append("cue %s" % FIELD_DAY_TS_STAKE_CUE)
            lines.append("waypoint 0 %.5f %.5f %.5f" %
                         seen(x + FIELD_DAY_TS_STAKE_AWAY * dx, y + FIELD_DAY_TS_STAKE_AWAY * dy, z))
            lines.append("waypoint %d %.5f %.5f %.5f" % ((FIELD_DAY_TS_STAKE_BACK,) + seen(*field_day_ts_stake())))
    write_text(path, "".join(line + "\n" for line in lines))


def field_day_ts_stake():
    """Where the rod stands when the robotic stakeout of S1 stores its stake (x, y, z)."""
    _, x, y, z, _ = next(p for p in STAKEOUT if p[0] == FIELD_DAY_TS_STAKE)
    dx, dy = FIELD_DAY_TS_STAKE_OFF
    return (round(x + dx, 3), round(y + dy, 3), z)


def simulators(folder):
    os.makedirs(folder, exist_ok=True)
    rover_script(os.path.join(folder, "rover.txt"))
    station_scene(os.path.join(folder, "station.txt"))
    field_day_rover_script(os.path.join(folder, "field-day-rover.txt"))
    station_scene(os.path.join(folder, "field-day-station.txt"), FIELD_DAY_STATION_CUE)
    name, x, y, z, code = FIELD_DAY_TS_POINT
    write_text(os.path.join(folder, "field-day-station-points.csv"), "%s,%.3f,%.3f,%.3f,%s\n" % (name, y, x, z, code))
    x, y, z = field_day_ts_stake()
    write_text(os.path.join(folder, "field-day-ts-stake.csv"),
               "%s,%.3f,%.3f,%.3f,%.3f\n" % (FIELD_DAY_TS_STAKE, y, x, z, z + POLE_HEIGHT))
    x, y, z = along(ROAD_CENTRE, FIELD_DAY_ROAD_STATION)
    write_text(os.path.join(folder, "field-day-road-stake.csv"),
               "%.3f,%.3f,%.3f,%.3f,%.3f\n" % (y, x, z, FIELD_DAY_ROAD_STATION, FIELD_DAY_ROAD_STATION + FIELD_DAY_ROAD_AHEAD))
    return 0


# The building pad's corners (east, north) and its elevation.
PAD = [(1030.0, 5060.0), (1060.0, 5060.0), (1060.0, 5080.0), (1030.0, 5080.0)]
PAD_ELEVATION = 101.5
# A kerb's curve: a quarter circle (centre east and north, radius, start and end angles in degrees
# counter-clockwise from east).
KERB_ARC = ((1100.0, 5010.0), 8.0, 90.0, 180.0)

# The road's centre line: east, north, elevation.
ROAD_CENTRE = [(1010.0, 5020.0, 100.2), (1060.0, 5030.0, 100.9), (1110.0, 5060.0, 101.8)]


def drawing(path):
    import ezdxf  # slow to load, and only the drawings need it

    doc = ezdxf.new("R2000")
    for name, color in (("Road", 1), ("Pad", 3), ("Control", 5)):
        doc.layers.add(name, color=color)
    block = doc.blocks.new("POINT")
    block.add_point((0, 0))
    block.add_attdef("POINT_NUMBER", (0, 0))
    block.add_attdef("DESCRIPTION", (0, -1))
    msp = doc.modelspace()
    # A road across the site: two edges 7 m apart and the centre line, with a bend.
    centre = ROAD_CENTRE
    for offset in (-3.5, 0.0, 3.5):
        msp.add_polyline3d([(x, y + offset, z) for x, y, z in centre], dxfattribs={"layer": "Road"})
    # A building pad.
    msp.add_lwpolyline(PAD, close=True, dxfattribs={"layer": "Pad", "elevation": PAD_ELEVATION})
    # A kerb's curve.
    (cx, cy), radius, start, end = KERB_ARC
    msp.add_arc((cx, cy), radius, start, end, dxfattribs={"layer": "Pad"})
    for name, x, y, z in CONTROL:
        ref = msp.add_blockref("POINT", (x, y, z), dxfattribs={"layer": "Control"})
        ref.add_auto_attribs({"POINT_NUMBER": name, "DESCRIPTION": "CONTROL"})
    doc.saveas(path)


# The road project: its alignment the drawing's centre line, its template lanes of 3.5 m at -2 %,
# shoulders of 1.0 m at -4 %, a cut rising 1 in 2 on the right and a fill falling 1 in 3 on the
# left (shape points: out from the hinge, up).
ROAD_SHAPES = [
    ("Road", 0, [(3.5, -0.07, "EOP"), (4.5, -0.11, "SH")]),
    ("Cut", 1, [(2.0, 1.0, "CUT")]),
    ("Fill", 2, [(3.0, -1.0, "FILL")]),
]
# The template's slots: side (0 left, 1 right), slot (0 the road, 1 and 2 ties), shape.
ROAD_SLOTS = [(0, 0, 0), (1, 0, 0), (1, 1, 1), (0, 2, 2)]


def chain(points, indent):
    """A chain of lines through (x, y) points from station 0, in the engine's project format."""
    out, station = [], 0.0
    for i in range(1, len(points)):
        (ax, ay, *_), (bx, by, *rest) = points[i - 1], points[i]
        length = ((bx - ax) ** 2 + (by - ay) ** 2) ** 0.5
        label = ' label="%s"' % rest[0] if rest else ""
        out.append('%s<Line staStart="%r" length="%r" key="%d"%s>\n%s <Start>%r %r</Start>\n'
                   '%s <End>%r %r</End>\n%s</Line>\n'
                   % (indent, station, length, i + 1, label, indent, ay, ax, indent, by, bx, indent))
        station += length
    return station, "".join(out)


def road_project(path):
    centre = [(x, y) for x, y, _ in ROAD_CENTRE]
    end, lines = chain(centre, "     ")
    stations = [0.0]
    for i in range(1, len(centre)):
        stations.append(stations[-1] + ((centre[i][0] - centre[i - 1][0]) ** 2 +
                                        (centre[i][1] - centre[i - 1][1]) ** 2) ** 0.5)
    pvis = "".join("    <PVI>%r %r</PVI>\n" % (s, z) for s, (_, _, z) in zip(stations, ROAD_CENTRE))
    # The road's cross-section lines at the alignment's key points, as the program makes them.
    section_lines = "".join('   <CrossSectionLine length="%r" />\n' % s for s in stations)
    shapes = []
    for number, (name, kind, points) in enumerate(ROAD_SHAPES):
        length, geometry = chain([(0.0, 0.0)] + points, "     ")
        shapes.append('   <Shape number="%d" headerValue="0" header="0 0 %d -1 -1 -1 %d 1 0" value="1" name="%s">\n'
                      '    <CoordGeom source="chain" staStart="0" staEnd="%r" startKey="1">\n%s    </CoordGeom>\n'
                      '   </Shape>\n' % (number, kind, 1 if kind else 0, name, length, geometry))
    slots = "".join('     <Slot side="%d" slot="%d" group="0" shape="%d" values="0 0 -1 -1 -1 0 0 0 0 0 0 0 0 4" '
                    't1="0" t2="0" transitions="0 0 0 0 0 0 0 0 0 0 0 0 0 0 0" />\n' % slot for slot in ROAD_SLOTS)
    body = ('<?xml version="1.0"?>\n'
            '<EngineProject version="1" records="2" pointNumbers="0" nextAlignment="2">\n'
            ' <Units units="1" second="0" third="0" linear="0.3048" secondFactor="1" thirdFactor="1" />\n'
            ' <LinkSettings doubles="0.001 0 0" integers="0 0 0 0 0 0 0 0 0 0 0">\n'
            + ' <Text value="" />\n' * 4 +
            ' </LinkSettings>\n'
            ' <CogoSettings first="0" values="0 0 0 0 0 0 0" />\n'
            ' <ProjectVariables>\n  <Variable name="MarvekRoad" type="3" value="Plan" />\n </ProjectVariables>\n'
            ' <Layers>\n  <Layer index="0" name="0" attributes="0 0 0 0 0 0 0" />\n </Layers>\n'
            ' <Records />\n'
            ' <Alignments>\n'
            '  <Alignment handle="0" staStart="0" id="1" layer="0" code="0" flags="0" name="CENTRE" headerStart="0" '
            'headerSecond="0" kind="0">\n'
            '   <CoordGeom source="chain" staStart="0" staEnd="%r" startKey="1">\n%s   </CoordGeom>\n'
            '  </Alignment>\n'
            ' </Alignments>\n'
            ' <Profiles>\n  <Profile>\n'
            '   <ProfAlign handle="1" id="2" layer="0" code="0" flags="0" name="CENTREV" headerStart="0" '
            'headerSecond="0" kind="1">\n%s   </ProfAlign>\n'
            '  </Profile>\n </Profiles>\n'
            ' <Roads>\n  <Road name="Site road" description="" alignment="0">\n'
            '   <Roadway name="Site road" alignment="0" vertical="1" nextTemplate="3">\n'
            '    <Template length="0" name="Normal" number="1">\n%s    </Template>\n'
            '    <Template length="60" name="Bend" number="2">\n%s    </Template>\n'
            '   </Roadway>\n%s  </Road>\n </Roads>\n'
            ' <CrossSectionSettings first="0" left="50" right="50" values="0 0 0" />\n'
            ' <ShapeGroups>\n  <ShapeGroup type="5" name="MarvekSimpleRoad" shapes="%d">\n%s  </ShapeGroup>\n'
            ' </ShapeGroups>\n'
            '</EngineProject>\n') % (end, lines.replace("     <", "    <"), pvis, slots, slots, section_lines, len(ROAD_SHAPES),
                                 "".join(shapes))
    # The header: the tag and the engine's sizing words (points, other objects, polyline nodes).
    header = b"MARVEK ENGINE PROJECT 1".ljust(64, b"\0")
    for word in (0, 0, 64, 0, 100000):
        header += word.to_bytes(4, "little")
    with open(path, "wb") as f:
        f.write(header + body.encode("utf-8"))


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


def set_ini_key(path, section, key, value, keep=False):
    """Sets key=value in the section of an INI file (the section added when missing); with
    `keep`, a value there already stays."""
    lines = []
    if os.path.isfile(path):
        with open(path, newline="") as f:
            lines = f.read().splitlines()
    header = "[%s]" % section
    if header not in lines:
        lines.append(header)
    start = lines.index(header) + 1
    end = next((i for i in range(start, len(lines)) if lines[i].startswith("[")), len(lines))
    found = next((i for i in range(start, end) if lines[i].startswith(key + "=")), None)
    if found is not None and keep:
        return
    if found is not None:
        lines[found] = "%s=%s" % (key, value)
    else:
        lines.insert(end, "%s=%s" % (key, value))
    write_text(path, "".join(line + "\r\n" for line in lines))


def show_point_names(site):
    """Puts PointLineNames=1 into the [Display] section of the site's settings (kept otherwise)."""
    set_ini_key(os.path.join(site, "Site.ini"), "Display", "PointLineNames", 1, keep=True)


def instrument_ports(root, receiver, total_station):
    """Points the demo site's receiver (Site.ini [Receiver] ReceiverPort) and the total station
    (AllSites.ini [General] LastUsedComPort) at the serial ports "COM<n>" of the simulators, and
    starts each demo on the receiver (LastUsedDeviceType 0: a run that ended on a total station
    would otherwise begin on it)."""
    set_ini_key(os.path.join(root, "Demo", "Site.ini"), "Receiver", "ReceiverPort", receiver)
    set_ini_key(os.path.join(root, "AllSites.ini"), "General", "LastUsedComPort", total_station)
    set_ini_key(os.path.join(root, "AllSites.ini"), "General", "LastUsedDeviceType", 0)
    return 0


# The field day's mail: from the operator to the office, through a mail server on loopback that
# needs no log-in (the test's own) at the port given.
FIELD_DAY_MAIL_FROM = "demo@example.org"
FIELD_DAY_MAIL_TO = "office@example.org"


def field_day_settings(root, mail_port=None, pop3_port=None, account_file=None):
    """The field day's installation settings: the measured data also saved as a DXF drawing
    when the work order is finished (AllSites.ini [Output] DxfMeasurements), and the office's
    e-mail account (office_settings)."""
    ini = os.path.join(root, "AllSites.ini")
    set_ini_key(ini, "Output", "DxfMeasurements", 1)
    return office_settings(root, mail_port, pop3_port, account_file)


def office_settings(root, mail_port=None, pop3_port=None, account_file=None):
    """With `mail_port`, the e-mail account of a user-defined provider on 127.0.0.1 at that
    port, in clear and without a log-in ([Email]), and that server as the internet's check
    ([General] InternetCheckAddress): the office's mail server of the demo and the field day.
    With `pop3_port` and `account_file` (the user and the password, a line each), the office's
    mailbox on 127.0.0.1 at that port, its log-in and password kept as the program keeps them."""
    ini = os.path.join(root, "AllSites.ini")
    if pop3_port and account_file:
        with open(account_file) as f:
            user, password = f.read().split("\n")[:2]
        for key, value in (("POPServerPort", pop3_port), ("EmailUserName", user),
                           ("EmailPassword", scrambled_password(password)), ("EmailSavePassword", 1)):
            set_ini_key(ini, "Email", key, value)
    if mail_port:
        # The mail server stands for the internet too: the program checks that it is reachable.
        set_ini_key(ini, "General", "InternetCheckAddress", "http://127.0.0.1:%d/" % mail_port)
        for key, value in (("POPServerAddress", "127.0.0.1"), ("SMTPServerAddress", "127.0.0.1"),
                           ("SMTPServerPort", mail_port), ("EmailSMTPRequiresAuth", 0),
                           ("EmailSMTPUsesPOPAuth", 0), ("EmailRequireTLS", 0),
                           ("EmailAddress", FIELD_DAY_MAIL_FROM), ("EmailToAddress", FIELD_DAY_MAIL_TO)):
            set_ini_key(ini, "Email", key, value)
    return 0


# The field day's cloud account: the user of the test's cloud service (file_service.py); the
# controller is named in the cloud settings during the day.
FIELD_DAY_CLOUD_ACCOUNT = (("VLTOrganization", "Site Works"), ("VLTUserName", "alice"), ("VLTSavePassword", 1))
FIELD_DAY_CLOUD_PASSWORD = "pa ss&#=word"


def scrambled_password(password):
    """A password as the settings file keeps it: each character's byte rotated left by two, in hex."""
    return "".join("%02X" % (((ord(c) << 2) | (ord(c) >> 6)) & 0xFF) for c in password)


def field_day_cloud(root):
    """The cloud account of the field day's synchronisation (AllSites.ini [VLT])."""
    ini = os.path.join(root, "AllSites.ini")
    for key, value in FIELD_DAY_CLOUD_ACCOUNT + (("VLTPassword", scrambled_password(FIELD_DAY_CLOUD_PASSWORD)),):
        set_ini_key(ini, "VLT", key, value)
    return 0


def write_position_log(site):
    """The simulated total station's position log (a "*xyz.log" of the site, played back by key L
    on the map): x (east), y (north) and z, the prism standing on the stake-out point S1."""
    _, x, y, z, _ = next(p for p in STAKEOUT if p[0] == "S1")
    write_text(os.path.join(site, "Demo-xyz.log"), "%.3f,%.3f,%.3f\r\n" % (x, y, z))


def write_codes(root):
    path = os.path.join(root, "Codes.txt")
    if not os.path.exists(path):
        write_text(path, "".join(code + "\r\n" for code in CODES))


def main(root):
    forget_last_work_order(root)
    write_codes(root)
    site = os.path.join(root, "Demo")
    if os.path.isdir(site):
        write_control(site)
        write_position_log(site)
        show_point_names(site)
        return 0
    design = os.path.join(site, "Designs", "Plan")
    work_order = os.path.join(site, "Work Orders", "Day 1")
    os.makedirs(design)
    os.makedirs(work_order)
    write_text(os.path.join(site, "Site.ini"), "[Units]\r\n[Display]\r\nPointLineNames=1\r\n")
    write_control(site)
    write_position_log(site)
    coordinate_system(os.path.join(site, "Demo.dc"))
    drawing(os.path.join(design, "Plan.dxf"))
    road_project(os.path.join(design, "Road.pro"))
    os.makedirs(os.path.join(site, "Designs", "Grade"))
    surface(os.path.join(site, "Designs", "Grade", "Grade.surface.dxf"))
    write_text(os.path.join(design, "Stakeout.csv"),
               "".join("%s,%.3f,%.3f,%.3f,%s\r\n" % (name, y, x, z, code) for name, x, y, z, code in STAKEOUT))
    write_text(os.path.join(work_order, "WorkOrder.ini"),
               "[DesignData]\r\nTopGradeFolder=Plan\r\nSubGradeFolder=\r\nDesignFoldersSet=1\r\n")
    return 0


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "--simulators":
        sys.exit(simulators(sys.argv[2]))
    if len(sys.argv) in (3, 4, 6) and sys.argv[1] == "--field-day":
        sys.exit(field_day_settings(sys.argv[2], int(sys.argv[3]) if len(sys.argv) >= 4 else None,
                                    int(sys.argv[4]) if len(sys.argv) == 6 else None,
                                    sys.argv[5] if len(sys.argv) == 6 else None))
    if len(sys.argv) in (3, 4, 6) and sys.argv[1] == "--office":
        sys.exit(office_settings(sys.argv[2], int(sys.argv[3]) if len(sys.argv) >= 4 else None,
                                 int(sys.argv[4]) if len(sys.argv) == 6 else None,
                                 sys.argv[5] if len(sys.argv) == 6 else None))
    if len(sys.argv) == 3 and sys.argv[1] == "--field-day-cloud":
        sys.exit(field_day_cloud(sys.argv[2]))
    if len(sys.argv) == 5 and sys.argv[1] == "--instrument-ports":
        sys.exit(instrument_ports(sys.argv[2], int(sys.argv[3]), int(sys.argv[4])))
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))
