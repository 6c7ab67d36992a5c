-- Member services: dental appointment book, homologation book, party
-- invitations and fishing-colony slips.
--
-- Storage: dates 'YYYY-MM-DD'; date-times 'YYYY-MM-DD HH:MM:SS'; times of day
-- 'HH:MM'; money in integer centavos; yes/no as 0/1. Key columns that hold a
-- time are checked for that exact form, so equal moments are equal keys.

-- Dentists of the clinic. Sexo: 0 feminino, 1 masculino.
CREATE TABLE Dentistas (
    DentistaID  INTEGER NOT NULL PRIMARY KEY,
    Nome        TEXT,
    Sexo        INTEGER
);

-- Shifts; Emergencia: the shift keeps an emergency list.
CREATE TABLE Turnos (
    TurnoID     INTEGER NOT NULL PRIMARY KEY,
    Descricao   TEXT,
    Emergencia  INTEGER NOT NULL DEFAULT 0
);

-- Slot hours of a shift; a shift holds a time once.
CREATE TABLE HorariosTurno (
    TurnoID  INTEGER NOT NULL,
    Hora     TEXT NOT NULL CHECK (Hora GLOB '[0-2][0-9]:[0-5][0-9]'),
    CONSTRAINT PK_HorariosTurno PRIMARY KEY (TurnoID, Hora),
    CONSTRAINT TurnoHorariosTurno FOREIGN KEY (TurnoID)
        REFERENCES Turnos (TurnoID) ON UPDATE CASCADE ON DELETE CASCADE
);

-- Weekly assignments of dentists to shifts. DiaSemana: 1 Sunday to 7 Saturday;
-- DataFim NULL = open-ended. An assignment is identified by dentist, weekday,
-- shift and first day.
CREATE TABLE HorariosDentista (
    DentistaID  INTEGER NOT NULL,
    DiaSemana   INTEGER NOT NULL,
    TurnoID     INTEGER NOT NULL,
    DataIni     TEXT,
    DataFim     TEXT,
    CONSTRAINT DentistaHorariosDentista FOREIGN KEY (DentistaID)
        REFERENCES Dentistas (DentistaID) ON UPDATE CASCADE ON DELETE CASCADE,
    CONSTRAINT TurnoHorariosDentista FOREIGN KEY (TurnoID)
        REFERENCES Turnos (TurnoID) ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE UNIQUE INDEX UX_HorariosDentista ON HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni);
CREATE INDEX IX_HorariosDentista_Turno ON HorariosDentista (TurnoID);
CREATE INDEX IX_HorariosDentista_Dia ON HorariosDentista (DiaSemana);

-- Dental appointments: one per dentist and moment. The patient is a member
-- (Tipo_ID, Socio_ID) or, with Dependente_ID, one of its dependants.
-- Status: 0 attended, 1 missed, NULL not recorded.
CREATE TABLE Agenda (
    DataHora       TEXT NOT NULL
        CHECK (DataHora GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    DentistaID     INTEGER NOT NULL,
    TurnoID        INTEGER,
    Tipo_ID        INTEGER,
    Socio_ID       INTEGER,
    Dependente_ID  INTEGER,
    Telefone       TEXT,
    Telefone2      TEXT,
    Telefone3      TEXT,
    Email          TEXT,
    Observacoes    TEXT,
    Emergencia     INTEGER NOT NULL DEFAULT 0,
    Encaixe        INTEGER NOT NULL DEFAULT 0,
    Avisado        INTEGER NOT NULL DEFAULT 0,
    Status         INTEGER,
    ID_SMS         TEXT,
    CONSTRAINT PrimaryKey PRIMARY KEY (DataHora, DentistaID),
    CONSTRAINT DentistaAgenda FOREIGN KEY (DentistaID)
        REFERENCES Dentistas (DentistaID) ON UPDATE CASCADE ON DELETE CASCADE,
    CONSTRAINT AgendaTurnos FOREIGN KEY (TurnoID)
        REFERENCES Turnos (TurnoID) ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE INDEX IX_Agenda_Dentista ON Agenda (DentistaID, DataHora);
CREATE INDEX IX_Agenda_Turno ON Agenda (TurnoID, DataHora);
CREATE INDEX IX_Agenda_Socio ON Agenda (Tipo_ID, Socio_ID);

-- Audit trail of the dental book (no key: rows are only added, purged by
-- date and moved with the appointments).
CREATE TABLE AuditoriaAgenda (
    Data         TEXT,
    Hora         TEXT,                            -- 'HH:MM'
    Dentista_ID  INTEGER,
    Turno_ID     INTEGER,
    Usuario      TEXT,
    DataHora     TEXT,
    Descricao    TEXT
);
CREATE INDEX IX_AuditoriaAgenda_Data ON AuditoriaAgenda (Data);
CREATE INDEX IX_AuditoriaAgenda_Dia ON AuditoriaAgenda (Data, Dentista_ID, Turno_ID, Hora, DataHora);

-- Periods in which a patient should not be booked (a warning only).
CREATE TABLE AgendaBloqueio (
    AgendaBloqueio_ID  INTEGER NOT NULL,
    Tipo_ID            INTEGER,
    Socio_ID           INTEGER,
    Dependente_ID      INTEGER,
    DataBloqueio       TEXT,
    BloqueadoAte       TEXT,
    Motivo             TEXT,
    CONSTRAINT PK_AgendaBloqueio PRIMARY KEY (AgendaBloqueio_ID)
);
CREATE INDEX IX_AgendaBloqueio_Socio ON AgendaBloqueio (Tipo_ID, Socio_ID);

-- Homologation appointments: one per moment.
CREATE TABLE AgendaHomologacao (
    DataHora     TEXT NOT NULL
        CHECK (DataHora GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'),
    Empresa      TEXT,
    Funcionario  TEXT,
    Socio        INTEGER NOT NULL DEFAULT 0,
    Observacao   TEXT,
    AgendadoPor  TEXT,
    Encaixe      INTEGER NOT NULL DEFAULT 0,
    Email        TEXT,
    CONSTRAINT PrimaryKey PRIMARY KEY (DataHora)
);

-- Homologation timetables; the one in force on a day has the latest DataIni
-- not after it.
CREATE TABLE HorariosHomologacao (
    HorarioHomologacao_ID  INTEGER NOT NULL,
    DataIni                TEXT,
    CONSTRAINT PK_HorariosHomologacao PRIMARY KEY (HorarioHomologacao_ID)
);
CREATE INDEX IX_HorariosHomologacao_DataIni ON HorariosHomologacao (DataIni);

-- Bookable times of a timetable (the editor removes them with their timetable).
CREATE TABLE HorasHomologacao (
    HorarioHomologacao_ID  INTEGER NOT NULL,
    Hora                   TEXT NOT NULL CHECK (Hora GLOB '[0-2][0-9]:[0-5][0-9]'),
    CONSTRAINT PK_HorasHomologacao PRIMARY KEY (HorarioHomologacao_ID, Hora)
);

-- Party invitations handed to a member. Retirado_ID: 0 the member, otherwise
-- the dependant who took them.
CREATE TABLE Convites (
    Tipo_ID      INTEGER NOT NULL,
    Socio_ID     INTEGER NOT NULL,
    Quantidade   INTEGER,
    Retirado_ID  INTEGER DEFAULT 0,
    data         TEXT,
    CONSTRAINT PK_Convites PRIMARY KEY (Tipo_ID, Socio_ID)
);

-- Fishing-colony referral slips.
CREATE TABLE GuiasColonia (
    GuiaColonia_ID  INTEGER NOT NULL,
    Data            TEXT,
    Socio           TEXT,
    Empresa         TEXT,
    Matricula       TEXT,
    DataEntrada     TEXT,                         -- free text
    DataSaida       TEXT,                         -- free text
    Apartamento     TEXT,
    Valor           INTEGER,                      -- centavos
    Usuario         TEXT,
    Pago            INTEGER NOT NULL DEFAULT 0,
    CONSTRAINT PK_GuiasColonia PRIMARY KEY (GuiaColonia_ID)
);

-- Companions of a colony slip; they go with their slip.
CREATE TABLE VisitantesColonia (
    GuiaColonia_ID  INTEGER NOT NULL,
    Sequencia       INTEGER NOT NULL,
    Nome            TEXT,
    CONSTRAINT PK_VisitantesColonia PRIMARY KEY (GuiaColonia_ID, Sequencia),
    CONSTRAINT FK_VisitColonia_GuiaColonia FOREIGN KEY (GuiaColonia_ID)
        REFERENCES GuiasColonia (GuiaColonia_ID) ON UPDATE CASCADE ON DELETE CASCADE
);
-- The slip search lists slips by date.
CREATE INDEX GuiasColonia_Data ON GuiasColonia (Data, GuiaColonia_ID);
