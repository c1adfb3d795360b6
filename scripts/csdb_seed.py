#!/usr/bin/python3
"""Builds the seed system database of the coordinate-system database component from PROJ's
proj.db (Debian proj-data), in the component's own file format (outside/csdb/Schema.sql).

    csdb_seed.py --proj-db /usr/share/proj/proj.db --schema outside/csdb/Schema.sql \
                 --numbers outside/csdb/seed/system_numbers.txt --out template.cst [--wgs84 wgs84.csd]

What goes in:
- Ellipsoids of the datums kept, and every datum of an EPSG geographic 2D system that has a
  Helmert transformation to WGS 84 (EPSG:4326) by one of the methods
  9603 geocentric translations: a seven-parameter record with rotations 0 and scale 1;
  9607 coordinate frame rotation: the values as given (the geodetic library's seven parameters
       are the coordinate-frame convention);
  9606 position vector: the three rotations with their signs flipped.
  Values are converted through unit_of_measure (arc-seconds, mas, microradians, radians, ppm,
  ppb, mm ...). The records hold X_wgs84 = T + s (I + W) X_datum with rotations in radians and s a
  factor: stated from the datum to WGS 84, "Direction" 0 (1 would say from WGS 84 to the datum).
  A transformation stated from WGS 84 to the datum is taken only when it is a 9603 one (inverted
  exactly: the translations negated); a seven-parameter one is left out.
  The pick among several candidates of one datum: not deprecated, the best (smallest) stated
  accuracy, then the transformation whose area of use is largest, then the lowest code.
- WGS 84 itself as the two system records "WGS 1984" (datum) and "World Geodetic System 1984"
  (ellipsoid, b = 6356752.3142), system numbers 1 and the table's "ellipsoid:WGS 1984" (a system
  number names one record whatever its family).
- Projected systems of supported methods, in zone groups named after their geographic system
  (the part of the name before " / "): transverse Mercator (9807), Lambert 1SP and 2SP (9801,
  9802), Albers (9822), Cassini (9806), Mercator 1SP with origin latitude 0 (9804), polar
  stereographic A (9810), oblique stereographic (9809: the double stereographic kind; EPSG:28992
  is the RD kind), Hotine A and B (9812, 9815) when the rectified grid angle equals the azimuth
  (EPSG:23700 is the Hungarian EOV kind), Krovak (9819), New Zealand map grid (9811). Lengths are
  kept in metres.
- Left out and counted in the report: other methods, Hotine with skew != azimuth, Molodensky-
  Badekas and other transformation methods, datums without a transformation, deprecated objects.

Each datum keeps the code and method of its EPSG transformation ("EPSG Transformation", "EPSG
Method"), each zone its CRS code ("EPSG Code") and the metres of its axes' unit ("EPSG Axis
Unit"), as values of their records.

System numbers: a zone's is its CRS code when below 32768; every other record (ellipsoids,
datums, zone groups, zones of larger codes) takes the number the committed table gives its key
("ellipsoid:7030", "datum:6314", "group:DHDN", "zone:32632"); keys not yet in the table are
appended with the next free number (zones of large codes count down from -2), so numbers never
change. The EPSG version and attribution go into the file's provenance table.
"""

import argparse
import math
import os
import sqlite3
import sys

EPSG_ATTRIBUTION = ("Coordinate systems from the EPSG Geodetic Parameter Dataset (IOGP), "
                    "https://epsg.org, as distributed in PROJ's proj.db")

WGS84_NUMBER = 1


def load_numbers(path):
    numbers = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                line = line.strip()
                if not line or line.startswith("#"):
                    continue
                key, value = line.rsplit(" ", 1)
                numbers[key] = int(value)
    return numbers


class Numbers:
    def __init__(self, path):
        self.path = path
        self.table = load_numbers(path)
        self.added = []

    def get(self, key, zone=False):
        if key in self.table:
            return self.table[key]
        used = set(self.table.values())
        if zone:
            n = -2
            while n in used:
                n -= 1
        else:
            n = 2
            while n in used:
                n += 1
        self.table[key] = n
        self.added.append((key, n))
        return n

    def save(self):
        if not self.added:
            return
        new = not os.path.exists(self.path)
        with open(self.path, "a", encoding="utf-8") as f:
            if new:
                f.write("# System numbers of the seed's records by key; append only, never renumber.\n")
            for key, n in self.added:
                f.write(f"{key} {n}\n")


class Seed:
    def __init__(self, proj, numbers):
        self.proj = proj
        self.numbers = numbers
        self.records = []  # (id, word, name, export name, number, values, references)
        self.counts = {}
        self.units = {row[0]: row[1] for row in proj.execute(
            "SELECT code, conv_factor FROM unit_of_measure WHERE auth_name = 'EPSG'")}
        self.ellipsoids = {}
        self.datums = {}
        self.groups = {}

    def count(self, what):
        self.counts[what] = self.counts.get(what, 0) + 1

    def add(self, word, name, number, values=None, references=None):
        rid = len(self.records) + 1
        self.records.append((rid, word, name, name, number, values or {}, references or {}))
        return rid

    def factor(self, uom):
        f = self.units.get(int(uom)) if uom is not None else None
        return f

    def angle(self, value, uom):
        uom = int(uom)
        if uom == 9110:  # sexagesimal DMS: DDD.MMSSsss
            sign = -1 if value < 0 else 1
            v = abs(value)
            d = math.floor(v)
            m = math.floor((v - d) * 100 + 1e-9)
            s = ((v - d) * 100 - m) * 100
            return sign * math.radians(d + m / 60 + s / 3600)
        f = self.factor(uom)
        if f is None:
            raise ValueError(f"unit {uom}")
        return value * f

    # ---- WGS 84 ------------------------------------------------------------------------------
    def wgs84(self):
        e = self.add("EllipsoidRecord", "World Geodetic System 1984", self.numbers.get("ellipsoid:WGS 1984"),
                     {"Semi-Major Axis": 6378137.0, "Ellipsoid Form": ("i4", 2), "Second Parameter": 6356752.3142})
        d = self.add("WGS84DatumRecord", "WGS 1984", WGS84_NUMBER, {}, {"Ellipsoid": e})
        self.datums["6326"] = d
        return d

    # ---- ellipsoids and datums ---------------------------------------------------------------
    def ellipsoid(self, code):
        if code in self.ellipsoids:
            return self.ellipsoids[code]
        row = self.proj.execute(
            "SELECT name, semi_major_axis, uom_code, inv_flattening, semi_minor_axis FROM ellipsoid "
            "WHERE auth_name = 'EPSG' AND code = ?", (code,)).fetchone()
        name, a, uom, invf, b = row
        f = self.factor(uom)
        a *= f
        values = {"Semi-Major Axis": a}
        if invf is not None:
            values["Ellipsoid Form"] = ("i4", 1)
            values["Second Parameter"] = float(invf)
        else:
            values["Ellipsoid Form"] = ("i4", 2)
            values["Second Parameter"] = b * f
        rid = self.add("EllipsoidRecord", name, self.numbers.get(f"ellipsoid:{code}"), values)
        self.ellipsoids[code] = rid
        return rid

    def transformation(self, crs_code):
        """The chosen Helmert transformation of a geographic system to WGS 84: seven values."""
        rows = self.proj.execute(
            "SELECT h.code, h.method_code, h.source_crs_code, h.accuracy, h.tx, h.ty, h.tz, "
            "h.translation_uom_code, h.rx, h.ry, h.rz, h.rotation_uom_code, h.scale_difference, "
            "h.scale_difference_uom_code, "
            "(SELECT MAX((e.north_lat - e.south_lat) * (e.east_lon - e.west_lon)) FROM usage u JOIN extent e "
            " ON e.auth_name = u.extent_auth_name AND e.code = u.extent_code "
            " WHERE u.object_table_name = 'helmert_transformation' AND u.object_auth_name = h.auth_name "
            " AND u.object_code = h.code) AS area "
            "FROM helmert_transformation_table h WHERE h.auth_name = 'EPSG' AND h.deprecated = 0 AND "
            "((h.source_crs_auth_name = 'EPSG' AND h.source_crs_code = ? AND h.target_crs_auth_name = 'EPSG' "
            "  AND h.target_crs_code = '4326') OR "
            " (h.source_crs_auth_name = 'EPSG' AND h.source_crs_code = '4326' AND h.target_crs_auth_name = 'EPSG' "
            "  AND h.target_crs_code = ?))", (crs_code, crs_code)).fetchall()
        candidates = []
        for r in rows:
            code, method, source, accuracy, tx, ty, tz, tu, rx, ry, rz, ru, ds, su, area = r
            method = int(method)
            if method not in (9603, 9606, 9607):
                self.count(f"transformation method {method} left out")
                continue
            inverse = str(source) == "4326"
            if inverse and method != 9603:
                self.count("seven-parameter transformation from WGS 84 left out")
                continue
            tf = self.factor(tu) or 1.0
            t = [tx * tf, ty * tf, tz * tf]
            if method == 9603:
                rot, scale = [0.0, 0.0, 0.0], 1.0
            else:
                rot = [self.angle(v, ru) for v in (rx, ry, rz)]
                scale = 1.0 + ds * self.factor(su)
                if method == 9606:
                    rot = [-v for v in rot]
            if inverse:
                t = [-v for v in t]
            key = (accuracy if accuracy is not None else 1e9, -(area or 0), int(code))
            candidates.append((key, int(code), method, t, rot, scale))
        if not candidates:
            return None
        candidates.sort()
        return candidates[0][1:]

    def datum(self, crs_code):
        """The datum record of a geographic 2D system, or None when it has no transformation."""
        row = self.proj.execute(
            "SELECT g.datum_code, d.name, d.ellipsoid_code, d.deprecated FROM geodetic_crs g JOIN geodetic_datum d "
            "ON d.auth_name = g.datum_auth_name AND d.code = g.datum_code WHERE g.auth_name = 'EPSG' AND g.code = ?",
            (crs_code,)).fetchone()
        if not row:
            return None
        datum_code, name, ellipsoid_code, deprecated = row
        datum_code = str(datum_code)
        if datum_code in self.datums:
            return self.datums[datum_code]
        if deprecated:
            self.count("deprecated datum left out")
            self.datums[datum_code] = None
            return None
        chosen = self.transformation(crs_code)
        if not chosen:
            self.count("datum without a transformation to WGS 84 left out")
            self.datums[datum_code] = None
            return None
        code, method, t, rot, scale = chosen
        e = self.ellipsoid(str(ellipsoid_code))
        values = {"Direction": ("i4", 0), "Translation X": t[0], "Translation Y": t[1], "Translation Z": t[2],
                  "Rotation X": rot[0], "Rotation Y": rot[1], "Rotation Z": rot[2], "Scale": scale,
                  "EPSG Transformation": ("i4", code), "EPSG Method": ("i4", method)}
        rid = self.add("SevenParameterDatumRecord", name, self.numbers.get(f"datum:{datum_code}"), values,
                       {"Ellipsoid": e})
        self.count(f"datum by method {method}")
        self.datums[datum_code] = rid
        return rid

    # ---- zones -------------------------------------------------------------------------------
    def group(self, name):
        if name not in self.groups:
            self.groups[name] = self.add("ZoneGroupRecord", name, self.numbers.get(f"group:{name}"))
        return self.groups[name]

    def zones(self):
        rows = self.proj.execute(
            "SELECT p.code, p.name, p.geodetic_crs_code, c.* FROM projected_crs p JOIN conversion_table c "
            "ON c.auth_name = p.conversion_auth_name AND c.code = p.conversion_code "
            "JOIN geodetic_crs g ON g.auth_name = p.geodetic_crs_auth_name AND g.code = p.geodetic_crs_code "
            "WHERE p.auth_name = 'EPSG' AND p.deprecated = 0 AND g.type = 'geographic 2D' ORDER BY p.code").fetchall()
        columns = [d[0] for d in self.proj.execute("SELECT * FROM conversion_table LIMIT 0").description]
        for row in rows:
            code, name, geo = int(row[0]), row[1], str(row[2])
            conv = dict(zip(columns, row[3:]))
            params = {}
            for k in range(1, 8):
                pc = conv[f"param{k}_code"]
                if pc is None:
                    continue
                params[int(pc)] = (conv[f"param{k}_value"], conv[f"param{k}_uom_code"])
            try:
                made = self.zone_values(code, int(conv["method_code"]), params)
            except (ValueError, TypeError, KeyError):
                made = None
                self.count("zone with a unit or parameter not understood left out")
                continue
            if made is None:
                continue
            word, values = made
            datum = self.datum(geo)
            if datum is None:
                self.count("zone on a datum left out")
                continue
            group = self.group(name.split(" / ")[0])
            number = code if code < 32768 else self.numbers.get(f"zone:{code}", zone=True)
            values["EPSG Code"] = ("i4", code)
            unit = self.proj.execute(
                "SELECT a.uom_code FROM axis a JOIN projected_crs p ON p.coordinate_system_auth_name = a.coordinate_system_auth_name "
                "AND p.coordinate_system_code = a.coordinate_system_code WHERE p.auth_name = 'EPSG' AND p.code = ? "
                "ORDER BY a.coordinate_system_order LIMIT 1", (code,)).fetchone()
            if unit and unit[0] is not None:
                values["EPSG Axis Unit"] = self.factor(unit[0])
            self.add(word, name, number, values, {"ZoneGroup": group, "Datum": datum})
            self.count(f"zone {word}")

    def length(self, p):
        value, uom = p
        return value * self.factor(uom)

    def zone_values(self, code, method, p):
        ang = lambda k: self.angle(*p[k])
        if code == 28992:
            return "RDStereographicZoneRecord", {}
        if code == 23700:
            return "HungarianEOVZoneRecord", {}
        five = lambda lat, lon, k, e, n: {"Central Latitude": ang(lat), "Central Longitude": ang(lon),
                                           "Scale Factor": p[k][0] * self.factor(p[k][1]),
                                           "False Easting": self.length(p[e]), "False Northing": self.length(p[n])}
        if method == 9807:
            return "TransverseMercatorZoneRecord", five(8801, 8802, 8805, 8806, 8807)
        if method == 9806:
            v = {"Central Latitude": ang(8801), "Central Longitude": ang(8802), "Scale Factor": 1.0,
                 "False Easting": self.length(p[8806]), "False Northing": self.length(p[8807])}
            return "CassiniZoneRecord", v
        if method == 9801:
            return "LambertConformalConicOneParallelZoneRecord", five(8801, 8802, 8805, 8806, 8807)
        if method in (9802, 9822):
            sp = sorted([ang(8823), ang(8824)])
            v = {"Central Latitude": ang(8821), "Central Longitude": ang(8822), "False Easting": self.length(p[8826]),
                 "False Northing": self.length(p[8827]), "Northern Parallel": sp[1], "Southern Parallel": sp[0]}
            return ("LambertConformalConicTwoParallelZoneRecord" if method == 9802
                    else "AlbersEqualAreaConicZoneRecord"), v
        if method == 9804:
            if ang(8801) != 0:
                self.count("Mercator with an origin latitude left out")
                return None
            return "MercatorZoneRecord", five(8801, 8802, 8805, 8806, 8807)
        if method == 9810:
            return "StereographicZoneRecord", five(8801, 8802, 8805, 8806, 8807)
        if method == 9809:
            return "DoubleStereographicZoneRecord", five(8801, 8802, 8805, 8806, 8807)
        if method in (9812, 9815):
            if abs(ang(8813) - ang(8814)) > 1e-12:
                self.count("Hotine with skew other than the azimuth left out")
                return None
            e, n = (8806, 8807) if method == 9812 else (8816, 8817)
            v = {"Central Latitude": ang(8811), "Central Longitude": ang(8812), "Azimuth": ang(8813),
                 "Scale Factor": p[8815][0] * self.factor(p[8815][1]), "False Easting": self.length(p[e]),
                 "False Northing": self.length(p[n]), "Azimuth Type": ("i4", 0),
                 "Origin Type": ("i4", 0 if method == 9812 else 1), "Rectified": ("bool", True)}
            return "ObliqueMercatorAzimuthZoneRecord", v
        if method == 9819:
            return "KrovakZoneRecord", {}
        if method == 9811:
            return "NewZealandMapGridZoneRecord", {}
        self.count(f"projection method {method} left out")
        return None


def write(path, schema, records, level, provenance):
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.executescript(schema)
    db.execute("INSERT INTO database_info (upgrade_level) VALUES (?)", (level,))
    for key, value in provenance.items():
        db.execute("INSERT INTO provenance (key, value) VALUES (?, ?)", (key, value))
    for rid, word, name, export, number, values, references in records:
        db.execute("INSERT INTO records (id, class_word, name, export_name, description, hidden, system, "
                   "system_number, attached) VALUES (?, ?, ?, ?, '', 0, 1, ?, 0)", (rid, word, name, export, number))
        for key, value in values.items():
            if isinstance(value, tuple) and value[0] == "i4":
                db.execute("INSERT INTO record_values VALUES (?, ?, 3, ?)", (rid, key, value[1]))
            elif isinstance(value, tuple) and value[0] == "bool":
                db.execute("INSERT INTO record_values VALUES (?, ?, 11, ?)", (rid, key, -1 if value[1] else 0))
            elif isinstance(value, str):
                db.execute("INSERT INTO record_values VALUES (?, ?, 8, ?)", (rid, key, value))
            else:
                db.execute("INSERT INTO record_values VALUES (?, ?, 5, ?)", (rid, key, float(value)))
        for role, target in references.items():
            db.execute("INSERT INTO record_references VALUES (?, ?, ?)", (rid, role, target))
    db.commit()
    db.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--proj-db", default="/usr/share/proj/proj.db")
    parser.add_argument("--schema", required=True)
    parser.add_argument("--numbers", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--wgs84")
    parser.add_argument("--report")
    args = parser.parse_args()
    if not os.path.exists(args.proj_db):
        sys.exit(f"{args.proj_db}: not found (Debian proj-data)")
    proj = sqlite3.connect(f"file:{args.proj_db}?mode=ro", uri=True)
    meta = dict(proj.execute("SELECT key, value FROM metadata"))
    epsg = meta.get("EPSG.VERSION", "")
    numbers = Numbers(args.numbers)
    seed = Seed(proj, numbers)
    seed.wgs84()
    seed.zones()
    numbers.save()
    schema = open(args.schema, encoding="utf-8").read()
    # The upgrade level follows the dataset: v10.076 is 10076.
    digits = "".join(ch for ch in epsg if ch.isdigit())
    level = int(digits) if digits and int(digits) < 32768 else 0
    provenance = {"EPSG version": epsg, "EPSG date": meta.get("EPSG.DATE", ""), "Attribution": EPSG_ATTRIBUTION,
                  "PROJ data version": meta.get("PROJ_DATA.VERSION", "")}
    write(args.out, schema, seed.records, level, provenance)
    if args.wgs84:
        write(args.wgs84, schema, seed.records[:2], level, provenance)
    report = "".join(f"{what}: {n}\n" for what, n in sorted(seed.counts.items()))
    if args.report:
        with open(args.report, "w", encoding="utf-8") as f:
            f.write(report)
    print(f"{len(seed.records)} records, EPSG {epsg}")


if __name__ == "__main__":
    main()
