-- The database file of the coordinate-system database component (SQLite).
-- A file is ours when its application id is 0x4D435344 ("MCSD") and its user version is the
-- format level below; anything else is refused as foreign.
PRAGMA application_id = 1296257860;
PRAGMA user_version = 2;

CREATE TABLE database_info (
  upgrade_level INTEGER NOT NULL
);

-- Records in database order. An attached record is not in the database's collections: a record
-- that records of the database refer to without the database holding it (a constant geoid
-- separation, a copy a site was given).
CREATE TABLE records (
  id INTEGER PRIMARY KEY,
  class_word TEXT NOT NULL,
  name TEXT NOT NULL,
  export_name TEXT NOT NULL,
  description TEXT NOT NULL,
  hidden INTEGER NOT NULL,
  system INTEGER NOT NULL,
  system_number INTEGER NOT NULL,
  attached INTEGER NOT NULL DEFAULT 0
);

-- The values of each record's kind: type is the VARIANT type (2, 3, 5, 8, 11), value its value.
CREATE TABLE record_values (
  record_id INTEGER NOT NULL REFERENCES records(id),
  name TEXT NOT NULL,
  type INTEGER NOT NULL,
  value,
  PRIMARY KEY (record_id, name)
);

-- A record's references to other records of the file, by role.
CREATE TABLE record_references (
  record_id INTEGER NOT NULL REFERENCES records(id),
  role TEXT NOT NULL,
  target_id INTEGER NOT NULL REFERENCES records(id),
  PRIMARY KEY (record_id, role)
);

-- A site's calibration points in order: the two point names, triples A and B, flag and code.
CREATE TABLE calibration_points (
  record_id INTEGER NOT NULL REFERENCES records(id),
  position INTEGER NOT NULL,
  first_name TEXT NOT NULL,
  second_name TEXT NOT NULL,
  a1 REAL NOT NULL, a2 REAL NOT NULL, a3 REAL NOT NULL,
  b1 REAL NOT NULL, b2 REAL NOT NULL, b3 REAL NOT NULL,
  flag INTEGER NOT NULL,
  code INTEGER NOT NULL,
  PRIMARY KEY (record_id, position)
);

-- Where the records came from (the seed's dataset version and attribution); not read back.
CREATE TABLE provenance (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
