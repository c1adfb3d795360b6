#!/usr/bin/python3
"""Prints the lines of sample records of the fixed-width job file, built column by column from
the record layouts, for the writer tests to match byte for byte.

Usage: dc_record_lines.py

Each output line is "<label><TAB><record line>". Numbers are "%16.<decimals>f" cut to their
first 16 characters, null (None) is 16 blanks; texts are cut to their field width and padded
(R right-justified, L left-justified); D is a digit, C one character. Each record's line ends
in the column its layout gives, which the script checks.
"""
import sys


def n(value, decimals):
    if value is None:
        return " " * 16
    return ("%16.*f" % (decimals, value))[:16]


def r(text, width):
    return text[:width].rjust(width)


def l(text, width):
    return text[:width].ljust(width)


def numbers(values, decimals):
    return "".join(n(v, d) for v, d in zip(values, decimals))


PROJECTION_DECIMALS = (9, 9, 5, 5, 5, 5, 9, 9, 9)

# label, last column of the layout, line
SAMPLES = [
    ("header", 46,
     "00NM" + l("DQ V10-70", 16) + "    " + r("06-30-2024 14:05", 16) + "2" + "3" + "1111"),
    ("job", 26, "10NM" + l("Site north-east 12", 16) + "121" + "1" + "11"),
    ("note", 64, "13NM" + l("Marvek 1.0 Build 7", 60)),
    ("orientation", 6, "78NM" + "2" + "4"),
    ("record57", 21, "57" + r("NM", 2) + n(0.0, 5) + "1"),
    ("global-point", 118,
     "66" + r("TP", 2) + r("GPS_CP1", 16) + n(52.123456789, 9) + n(-1.5, 9) + n(101.25, 9) + l("", 16) + "4" + "1" +
     n(0.0, 9) + n(0.0, 9)),
    ("grid-point", 86,
     "69KI" + r("CalibrationPoint0001", 16) + n(5000.12345, 5) + n(1000.5, 5) + n(None, 5) + l("", 16) + "1" + "1"),
    ("point-pair", 85,
     "B1CB" + r("GPS_CP1", 16) + r("CP1", 16) + "4" + n(0.01234, 5) + n(None, 5) + n(0.02, 5)),
    ("projection", 149,
     "64KI" + "3" + numbers((0.0, -3.0, 0.0, 0.0, 500000.0, None, 0.9996, None, None), PROJECTION_DECIMALS)),
    ("projection-long-number", 149,
     "64KI" + ">" + numbers((12345678.123456789, None, None, None, None, None, None, None, None),
                            PROJECTION_DECIMALS)),
    ("projection-options", 217,
     "D0KI" + "?" + numbers((49.0, -2.0, 0.0, -100000.0, 400000.0, 0.0, 0.9996012717, 0.0, None),
                            PROJECTION_DECIMALS) +
     "2" + "1" + "2" + "3" + r("OSTN02 Northing Shifts", 32) + r("x" * 40, 32)),
    ("ellipsoid", 36, "65KI" + n(6378137.0, 5) + n(298.257222101, 10)),
    ("projection-adjustment", 100,
     "D5KI" + numbers((None, None, None, 1.0, 0.0, 0.0), (9, 9, 5, 9, 5, 5))),
    ("datum", 149,
     "49KI" + "2" + numbers((6378137.0, 298.2572229328697, 0.1, -0.2, 0.3, 10.5, -20.25, 30.0, 2.5),
                            (5, 10, 9, 9, 9, 5, 5, 5, 9))),
    ("grid-datum", 66, "74KI" + r("ETRS89 grid", 32) + r(" ", 30)),
    ("horizontal-adjustment", 100,
     "50KI" + numbers((1000.0, 2000.0, 1.5, -2.5, 0.0001234567, 1.00001), (5, 5, 5, 5, 10, 9))),
    ("vertical-adjustment", 117,
     "81KI" + "3" + numbers((5000.0, 1000.0, 12.5, 0.0001, -0.0002), (5, 5, 5, 9, 9)) + r("EGM2008", 32)),
    ("system-names", 101,
     "C8KI" + "3" + l("HDW Localizations(Loc GPS)", 32) + l("HDW_SETUPGROUP_12", 32) + l("Hdw Localize WGS84", 32)),
    ("shift-grid", 36, "D8KI" + l("RD 2004 (Netherlands)", 32)),
]


def main():
    for label, last_column, line in SAMPLES:
        if len(line) != last_column:
            sys.exit("%s: the line ends in column %d, its layout in %d" % (label, len(line), last_column))
        print("%s\t%s" % (label, line))


if __name__ == "__main__":
    main()
