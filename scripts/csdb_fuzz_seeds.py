#!/usr/bin/python3
"""Writes the seeds of the fuzz target csdb_file (fuzz/corpus/csdb_file/) from the system database
the build makes (bin/template.cst), in the component's current file format, so that every seed
passes the loader's first checks and the fuzzer starts from files the loader reads whole:

    csdb_fuzz_seeds.py --template build/ci/bin/template.cst --schema outside/csdb/Schema.sql \
                       --out fuzz/corpus/csdb_file

- two-records.csd: the datum "Adindan" and its ellipsoid;
- one-of-each-kind.csd: the first record of every class word the template holds, with every
  record it refers to;
- site-points.csd: the group "Adindan" with its zones, datum and ellipsoid, a zone-based site on
  one of them with two calibration points, and a constant separation as an attached record.

Each seed keeps the template's upgrade level and provenance rows.
"""

import argparse
import os
import sqlite3


def referred(template, ids):
    """The ids and every id they refer to, transitively."""
    todo, seen = list(ids), set()
    while todo:
        i = todo.pop()
        if i in seen:
            continue
        seen.add(i)
        todo += [t for (t,) in template.execute("SELECT target_id FROM record_references WHERE record_id = ?", (i,))]
    return seen


def write_seed(path, schema, template, ids, extra=None):
    if os.path.exists(path):
        os.remove(path)
    seed = sqlite3.connect(path)
    seed.executescript("PRAGMA page_size = 1024;\n" + schema)
    seed.execute("INSERT INTO database_info VALUES (?)", template.execute("SELECT upgrade_level FROM database_info").fetchone())
    seed.executemany("INSERT INTO provenance VALUES (?, ?)", template.execute("SELECT key, value FROM provenance ORDER BY rowid"))
    marks = ",".join("?" * len(ids))
    order = sorted(ids)
    seed.executemany("INSERT INTO records VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     template.execute(f"SELECT * FROM records WHERE id IN ({marks}) ORDER BY id", order))
    seed.executemany("INSERT INTO record_values VALUES (?, ?, ?, ?)",
                     template.execute(f"SELECT * FROM record_values WHERE record_id IN ({marks})", order))
    seed.executemany("INSERT INTO record_references VALUES (?, ?, ?)",
                     template.execute(f"SELECT * FROM record_references WHERE record_id IN ({marks})", order))
    if extra:
        extra(seed)
    seed.commit()
    seed.execute("VACUUM")
    seed.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--template", required=True)
    parser.add_argument("--schema", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    schema = open(args.schema, encoding="utf-8").read()
    template = sqlite3.connect(args.template)
    one = lambda sql, *p: template.execute(sql, p).fetchone()[0]

    datum = one("SELECT id FROM records WHERE class_word = 'SevenParameterDatumRecord' AND name = 'Adindan'")
    write_seed(os.path.join(args.out, "two-records.csd"), schema, template, referred(template, [datum]))

    firsts = [i for (i,) in template.execute("SELECT min(id) FROM records GROUP BY class_word")]
    write_seed(os.path.join(args.out, "one-of-each-kind.csd"), schema, template, referred(template, firsts))

    group = one("SELECT id FROM records WHERE class_word = 'ZoneGroupRecord' AND name = 'Adindan'")
    zones = [i for (i,) in template.execute(
        "SELECT record_id FROM record_references WHERE role = 'ZoneGroup' AND target_id = ?", (group,))]
    ids = referred(template, zones)
    top = one("SELECT max(id) FROM records")

    def site(seed):
        separation, site_id = top + 1, top + 2
        seed.execute("INSERT INTO records VALUES (?, 'ConstantSeparationGeoidRecord', '1.25000000000000000e+01', "
                     "'1.25000000000000000e+01', '', 0, 0, -1, 1)", (separation,))
        seed.execute("INSERT INTO record_values VALUES (?, 'Separation', 5, 12.5)", (separation,))
        seed.execute("INSERT INTO records VALUES (?, 'ZoneBasedSiteRecord', 'Quarry', 'Quarry', '', 0, 0, -1, 0)", (site_id,))
        seed.execute("INSERT INTO record_values VALUES (?, 'Horizontal Scale', 5, 1.0000125)", (site_id,))
        for role, target in (("Zone", zones[0]), ("Datum", datum), ("Geoid", separation)):
            seed.execute("INSERT INTO record_references VALUES (?, ?, ?)", (site_id, role, target))
        seed.executemany("INSERT INTO calibration_points VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                         [(site_id, 1, "CP1", "GPS1", 1000.5, 2000.25, 30.125, 0.21, 0.55, 55.5, 1, 7),
                          (site_id, 2, "CP2", "", 1250.0, 2100.0, 31.0, 0.2101, 0.5502, 56.0, 0, 0)])

    write_seed(os.path.join(args.out, "site-points.csd"), schema, template, ids, site)


if __name__ == "__main__":
    main()
