#!/usr/bin/python3
"""Writes the golden calibration job files of the fixture site ("Fixture North") that the
coordinate-system job-file tests compare byte for byte: the site's ".dc" file and its ".CAL"
report, composed record by record from the record layouts, in US survey feet and gons, on the
test clock (2025-01-01 00:00 UTC) with the file version "9.9 Build 1".

Usage: calibration_job_golden.py <output folder>

Numbers are "%16.<decimals>f" cut to their first 16 characters, null (None) is 16 blanks; texts
are cut to their field width and padded (r right-justified, l left-justified).
"""
import math
import os
import sys

US_FOOT = 3937 / 1200  # feet per metre, applied as value * 3937 / 1200


def n(value, decimals):
    if value is None:
        return " " * 16
    return ("%16.*f" % (decimals, value))[:16]


def r(text, width):
    return text[:width].rjust(width)


def l(text, width):
    return text[:width].ljust(width)


def feet(metres):
    return None if metres is None else metres * 3937 / 1200


def gons(radians):
    return radians * 200 / math.pi


def degrees(radians):
    return None if radians is None else radians * 180 / math.pi


DEGREE = math.pi / 180


def header():
    return [
        "00NM" + l("DQ V10-70", 16) + "    " + r("01-01-2025 00:00", 16) + "2" + "3" + "1111",
        "10NM" + l("Fixture North", 16) + "121" + "1" + "11",
        "78NM" + "1" + "1",
        "13NM" + l("Marvek 9.9 Build 1", 60),
    ]


def coordinate_system():
    # UTM 32 on WGS 1984, calibrated: both adjustments, no ground set-up, no geoid.
    return [
        "65KI" + n(feet(6378137.0), 5) + n(298.2572229328697, 10),
        "D5KI" + n(None, 9) + n(None, 9) + n(None, 5) + n(1.0, 9) + n(feet(0.0), 5) + n(feet(0.0), 5),
        "64KI" + "3" + n(0.0, 9) + n(degrees(9 * DEGREE), 9) + n(None, 5) + n(feet(0.0), 5) +
        n(feet(500000.0), 5) + n(None, 5) + n(0.9996, 9) + n(None, 9) + n(None, 9),
        "49KI" + "3" + n(feet(6378137.0), 5) + n(298.2572229328697, 10) + n(0.0, 9) * 3 + n(0.0, 5) * 3 +
        n(0.0, 9),
        "50KI" + n(feet(5200000.0), 5) + n(feet(500000.0), 5) + n(feet(1.25), 5) + n(feet(-0.75), 5) +
        n(gons(0.0001), 10) + n(1.00001, 9),
        "81KI" + "1" + n(feet(5200000.0), 5) + n(feet(500000.0), 5) + n(feet(0.5), 5) + n(0.00001, 9) +
        n(-0.00002, 9) + r("", 32),
        "C8KI" + "1" + l("Marvek Localizations (1)", 32) + l("Marvek Record", 32) + l("WGS 1984", 32),
        "13NM" + l("GPS type: RTK", 60),
    ]


# name, latitude and longitude (degrees), use horizontally, vertically, included, residuals (m)
POINTS = [
    ("CP1", 46.9512345678, 9.1234567891, True, True, True, (0.003, -0.004, 0.002)),
    ("CP2", 46.95, 9.12, True, False, True, (0.001, 0.002, None)),
    ("LongPointName123", 46.9, 9.1, False, True, True, (None, None, -0.001)),
    ("Left out", 46.8, 9.0, True, True, False, (0.5, 0.5, 0.5)),
    ("CP5", 46.85, 9.05, True, True, True, (None, 0.001, 0.002)),
]
HEIGHT, NORTH, EAST, ELEVATION = 512.25, 5200123.456, 500654.321, 465.5


def points():
    lines = ["57" + r("NM", 2) + n(0.0, 5) + "1"]
    for name, lat, lon, horizontal, vertical, included, (r1, r2, r3) in POINTS:
        if not included:
            continue
        global_name = ("GPS_" + name)[:16]
        use = (4 if vertical else 3) if horizontal else (2 if vertical else 1)
        h = math.sqrt(r1 * r1 + r2 * r2) if r1 is not None and r2 is not None else None
        if use != 4:
            d3 = 0.0
        elif h is not None and r3 is not None:
            d3 = math.sqrt(h * h + r3 * r3)
        else:
            d3 = None
        lines += [
            "66" + r("TP", 2) + r(global_name, 16) + n(degrees(lat * DEGREE), 9) + n(degrees(lon * DEGREE), 9) +
            n(feet(HEIGHT), 9) + l("", 16) + "4" + "1" + n(0.0, 9) + n(0.0, 9),
            "69KI" + r(name, 16) + n(feet(NORTH), 5) + n(feet(EAST), 5) + n(feet(ELEVATION), 5) + l("", 16) +
            "1" + "1",
            "B1CB" + r(global_name, 16) + r(name, 16) + str(use) + n(feet(h), 5) + n(feet(r3), 5) + n(feet(d3), 5),
        ]
    return lines


def write(path, lines):
    with open(path, "wb") as out:
        out.write("".join(line + "\r\n" for line in lines).encode("cp1252"))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    write(os.path.join(folder, "fixture-north.dc"), header() + coordinate_system())
    write(os.path.join(folder, "fixture-north.CAL"), header() + coordinate_system() + points())


if __name__ == "__main__":
    main()
