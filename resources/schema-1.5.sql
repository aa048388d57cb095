-- Template logbook, schema version 1.5. The program copies the file built from this script;
-- it never creates tables itself.
PRAGMA encoding = 'UTF-8';
BEGIN TRANSACTION;

CREATE TABLE T_SYSTEM (
  F_versiondatabase TEXT,
  F_datecompress REAL
);
INSERT INTO T_SYSTEM (F_versiondatabase, F_datecompress) VALUES ('1.5', NULL);

CREATE TABLE T_ARMES (
  F_idx INTEGER PRIMARY KEY,
  F_marque TEXT,
  F_modele TEXT,
  F_type TEXT,
  F_calibre TEXT,
  F_dateachat REAL,
  F_longueurcanon INTEGER DEFAULT 0,
  F_pasrayures INTEGER DEFAULT 0,
  F_sensrayures INTEGER DEFAULT 1,
  F_optique INTEGER DEFAULT 0,
  F_optiquedefaut INTEGER DEFAULT -1,
  F_mds INTEGER DEFAULT 0,
  F_maxtirdecuivrant INTEGER DEFAULT 0,
  F_maxtirdecarbonant INTEGER DEFAULT 0,
  F_maxtirmoderateur INTEGER DEFAULT 0,
  F_maxtirentretien INTEGER DEFAULT 0,
  F_rang TEXT,
  F_Color INTEGER DEFAULT 0,
  F_notes TEXT,
  F_image TEXT
);

CREATE TABLE T_SESSIONS (
  F_idx INTEGER PRIMARY KEY,
  F_date REAL,
  F_idarme INTEGER,
  F_idmunition INTEGER DEFAULT -1,
  F_idstand INTEGER DEFAULT -1,
  F_idepreuve INTEGER DEFAULT -1,
  F_tirs INTEGER DEFAULT 0,
  F_mds INTEGER DEFAULT 0,
  F_idoptique INTEGER DEFAULT -1,
  F_decuivrant INTEGER DEFAULT 0,
  F_decarbonnant INTEGER DEFAULT 0,
  F_cleanemds INTEGER DEFAULT 0,
  F_entretien INTEGER DEFAULT 0,
  F_meteo TEXT,
  F_temperature REAL DEFAULT 0,
  F_vent REAL DEFAULT 0,
  F_pressionatm INTEGER DEFAULT 0,
  F_humidite INTEGER DEFAULT 0,
  F_score REAL DEFAULT 0,
  F_notes TEXT,
  F_image TEXT,
  F_vitesse_moyenne REAL,
  F_vitesse_sd REAL,
  F_vitesse_es REAL,
  F_energie_moyenne REAL
);
-- The session views filter by weapon and period, the counters by weapon and date.
CREATE INDEX IX_SESSIONS_ARME_DATE ON T_SESSIONS (F_idarme, F_date);

-- A deleted weapon takes its sessions with it.
CREATE TRIGGER TR_ARMES_DELETE AFTER DELETE ON T_ARMES
BEGIN
  DELETE FROM T_SESSIONS WHERE F_idarme = OLD.F_idx;
END;

CREATE TABLE T_OPTIQUES (
  F_idx INTEGER PRIMARY KEY,
  F_marque TEXT,
  F_modele TEXT,
  F_hauteur REAL DEFAULT 0,
  F_zoom TEXT,
  F_dateachat REAL,
  F_reticule TEXT,
  F_planfocal TEXT,
  F_illumination INTEGER DEFAULT 0,
  F_typereglage TEXT,
  F_valeurreglage100 TEXT,
  F_notes TEXT,
  F_image TEXT
);

CREATE TABLE T_MUNITIONS (
  F_idx INTEGER PRIMARY KEY,
  F_fabriquant TEXT,
  F_reference TEXT,
  F_calibre TEXT,
  F_poidsballe REAL DEFAULT 0,
  F_velocite REAL DEFAULT 0,
  F_balistique REAL DEFAULT 0,
  F_fcttrainee TEXT,
  F_energie INTEGER DEFAULT 0,
  F_balle TEXT,
  F_typeballe TEXT,
  F_diametreballe REAL DEFAULT 0,
  F_longueurballe REAL DEFAULT 0,
  F_amorce TEXT,
  F_poudre TEXT,
  F_poidspoudre REAL DEFAULT 0,
  F_longueurtotale REAL DEFAULT 0,
  F_longueuretui REAL DEFAULT 0,
  F_diametreetui REAL DEFAULT 0,
  F_diametrecollet REAL DEFAULT 0,
  F_prixunitaire REAL DEFAULT 0,
  F_notes TEXT,
  F_image TEXT
);

CREATE TABLE T_EPREUVES (
  F_idx INTEGER PRIMARY KEY,
  F_epreuve TEXT,
  F_categorie TEXT,
  F_distance INTEGER DEFAULT 0,
  F_calibre TEXT,
  F_positiontir TEXT,
  F_url TEXT,
  F_descriptif TEXT,
  F_image TEXT
);

CREATE TABLE T_STANDS (
  F_idx INTEGER PRIMARY KEY,
  F_name TEXT,
  F_adresse TEXT,
  F_departement INTEGER DEFAULT 0,
  F_ville TEXT,
  F_pays TEXT,
  F_telephone TEXT,
  F_mail TEXT,
  F_url TEXT,
  F_notes TEXT,
  F_image TEXT,
  F_favori INTEGER DEFAULT 0
);

CREATE TABLE T_NOTES (
  F_idx INTEGER PRIMARY KEY,
  F_name TEXT,
  F_note TEXT,
  F_epingle INTEGER DEFAULT 0,
  F_date REAL,
  F_categorie TEXT,
  F_image TEXT
);

CREATE TABLE T_CATEPREUVES (
  F_idx INTEGER PRIMARY KEY,
  F_name TEXT
);
INSERT INTO T_CATEPREUVES (F_name) VALUES
  ('TOUTES'),
  ('ARBALÈTE'),
  ('ARMES ANCIENNES'),
  ('ARMES RÉGLEMENTAIRES'),
  ('BENCH REST'),
  ('CARABINE 10 M'),
  ('CARABINE 50 M'),
  ('CARABINE 300 M'),
  ('F-CLASS'),
  ('PISTOLET 10 M'),
  ('PISTOLET 25 M'),
  ('PISTOLET 50 M'),
  ('SILHOUETTES MÉTALLIQUES'),
  ('TIR AUX PLATEAUX'),
  ('TIR DYNAMIQUE SPORTIF'),
  ('TIR LONGUE DISTANCE'),
  ('TIR DE LOISIR');

CREATE TABLE T_CATNOTES (
  F_idx INTEGER PRIMARY KEY,
  F_name TEXT
);
INSERT INTO T_CATNOTES (F_name) VALUES
  ('TOUTES'),
  ('ARMES'),
  ('COMPÉTITIONS'),
  ('DIVERS'),
  ('ENTRAÎNEMENT'),
  ('ENTRETIEN'),
  ('MUNITIONS'),
  ('OPTIQUES'),
  ('RECHARGEMENT'),
  ('RÈGLEMENTATION'),
  ('STANDS DE TIR');

COMMIT;
