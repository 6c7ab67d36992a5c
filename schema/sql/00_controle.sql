-- Control record: schema version and date of the next update check.
CREATE TABLE Controle (
    Versao     TEXT,
    DataSite   TEXT DEFAULT '2007-01-01',
    Nome       TEXT COLLATE PTBR,
    ClienteID  INTEGER,
    CNPJ       TEXT
);
CREATE TABLE Sindicato (
    Sindicato_ID INTEGER PRIMARY KEY
);
