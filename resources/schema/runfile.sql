-- Fixed tables of a run file. Data tables, their backup and control tables are made by the data sets.
CREATE TABLE RunParameters (
  "namespace"     TEXT NOT NULL,
  "element"       TEXT NOT NULL,
  "elemtype"      INTEGER,
  "valtype"       INTEGER,
  "intvalue"      INTEGER,
  "floatvalue"    REAL,
  "longtextvalue" TEXT,
  UNIQUE ("namespace", "element")
);

CREATE TABLE FunctionSet (
  "Id"         INTEGER PRIMARY KEY AUTOINCREMENT,
  "type"       INTEGER,
  "index"      INTEGER,
  "name"       TEXT,
  "arity"      INTEGER,
  "selected"   TEXT,
  "editable"   TEXT,
  "shortdef"   TEXT,
  "symbol"     TEXT,
  "weight"     INTEGER,
  "itemtype"   INTEGER,
  "paramlst"   TEXT,
  "definition" TEXT
);

CREATE TABLE Models (
  "Id"              INTEGER PRIMARY KEY AUTOINCREMENT,
  "index"           INTEGER,
  "selected"        TEXT,
  "tested"          TEXT,
  "generation"      INTEGER,
  "trainfitness"    REAL,
  "trainrsquare"    REAL,
  "trainmaxfitness" REAL,
  "testfitness"     REAL,
  "testrsquare"     REAL,
  "testmaxfitness"  REAL,
  "rndconstpergene" INTEGER,
  "items"           TEXT
);

CREATE TABLE ModelRndConsts (
  "ModelId"   INTEGER,
  "index"     INTEGER,
  "gene"      INTEGER,
  "character" TEXT,
  "value"     REAL
);

CREATE TABLE DataSets (
  "type"  INTEGER PRIMARY KEY,
  "query" TEXT
);

CREATE TABLE DataSetLabels (
  "SetId"  INTEGER,
  "column" INTEGER,
  "label"  TEXT
);

CREATE TABLE TemplateInfo (
  "description" TEXT
);

-- One row per data-set type: training, testing, time-series testing.
INSERT INTO DataSets ("type", "query") VALUES (1, '');
INSERT INTO DataSets ("type", "query") VALUES (2, '');
INSERT INTO DataSets ("type", "query") VALUES (5, '');
