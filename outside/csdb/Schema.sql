-- The database file of the coordinate-system database component (SQLite).
-- A file is ours when its application id is 0x4D435344 ("MCSD") and its user version is the
-- format level below; anything else is refused as foreign.
PRAGMA application_id = 1296257860;
PRAGMA user_version = 1;

CREATE TABLE database_info (
  upgrade_level INTEGER NOT NULL
);

-- Records in database order.
CREATE TABLE records (
  id INTEGER PRIMARY KEY,
  class_word TEXT NOT NULL,
  name TEXT NOT NULL,
  export_name TEXT NOT NULL,
  description TEXT NOT NULL,
  hidden INTEGER NOT NULL,
  system INTEGER NOT NULL,
  system_number INTEGER NOT NULL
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
