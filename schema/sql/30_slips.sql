-- Contribution slips: registered boletos, pre-printed forms, due months,
-- negotiated agreements and debt agreements with their instalments.
--
-- Storage: dates 'YYYY-MM-DD', date-times 'YYYY-MM-DD HH:MM:SS', a month as
-- its first day, money in integer centavos, yes/no as 0/1.

-- Registered boletos, one row per number issued by an account.
-- Guia: 1 user-member fee, 2 negocial, 3 confederativa, 4 associativa,
-- 5 outras guias, 6 agreement instalment.
-- ContaBancaria_ID has no declared relation: deleting an account keeps its boletos.
CREATE TABLE Boletos (
    ContaBancaria_ID  INTEGER NOT NULL,
    NossoNumero       TEXT NOT NULL,              -- digits, zero-padded (8, or 7 on bank 033)
    Guia              INTEGER,
    Periodo           TEXT,                       -- competence month (first day)
    Patronal_ID       INTEGER,
    Socio_ID          INTEGER,
    Tipo_ID           INTEGER,
    Emissao           TEXT,
    Vencimento        TEXT,
    Observacoes       TEXT,
    Valor             INTEGER,                    -- centavos; 1 = amount filled in by the payer
    DataArqRemessa    TEXT,
    SeqRemessa        INTEGER,
    DataCancelamento  TEXT,                       -- NULL while the boleto is open
    CONSTRAINT PK_Boletos PRIMARY KEY (ContaBancaria_ID, NossoNumero),
    CONSTRAINT FK_Boletos_Patronais FOREIGN KEY (Patronal_ID)
        REFERENCES Patronais (Patronal_ID) ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE INDEX IX_Boletos_GuiaPeriodo ON Boletos (Guia, Periodo);
CREATE INDEX IX_Boletos_Patronal ON Boletos (Patronal_ID);
CREATE INDEX IX_Boletos_Socio ON Boletos (Tipo_ID, Socio_ID);
CREATE INDEX IX_Boletos_Remessa ON Boletos (ContaBancaria_ID, SeqRemessa);
-- The next number of an account is its largest number plus one, found through this index.
CREATE INDEX IX_Boletos_Numero ON Boletos (ContaBancaria_ID, CAST(NossoNumero AS INTEGER));
-- Boletos waiting to be sent to the bank, by account and number.
CREATE INDEX IX_Boletos_AEnviar ON Boletos (ContaBancaria_ID, DataArqRemessa, DataCancelamento, CAST(NossoNumero AS INTEGER))
    WHERE DataArqRemessa IS NULL AND DataCancelamento IS NULL;
-- Remittance files: the next number, and the files generated (newest first).
CREATE INDEX IX_Boletos_Seq ON Boletos (SeqRemessa, ContaBancaria_ID, DataArqRemessa);
-- Boletos of a competence month.
CREATE INDEX IX_Boletos_Periodo ON Boletos (Periodo);

-- Numbers of pre-printed boleto forms used; printing a number again
-- overwrites its row.
CREATE TABLE BoletosPreImpressos (
    Guia         INTEGER NOT NULL,                -- number series
    NossoNumero  INTEGER NOT NULL,
    PatronalID   INTEGER,
    Periodo      TEXT,                            -- competence month (first day)
    Vencimento   TEXT,
    CONSTRAINT PK_BoletosPreImpressos PRIMARY KEY (Guia, NossoNumero)
);

-- Months in which the negotiated contribution is due (codes numbered by the database).
CREATE TABLE Periodos (
    PeriodoRecebimento_ID  INTEGER PRIMARY KEY AUTOINCREMENT,
    Periodo                TEXT
);

-- Categories owing the negotiated contribution in a month; a category once per month.
CREATE TABLE CategoriasPeriodo (
    PeriodoRecebimento_ID  INTEGER,
    Categoria_ID           INTEGER,
    CONSTRAINT FK_CategPer_Periodos FOREIGN KEY (PeriodoRecebimento_ID)
        REFERENCES Periodos (PeriodoRecebimento_ID) ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE UNIQUE INDEX UX_CategoriasPeriodo ON CategoriasPeriodo (PeriodoRecebimento_ID, Categoria_ID);
CREATE INDEX IX_CategoriasPeriodo_Categoria ON CategoriasPeriodo (Categoria_ID);

-- Months in which the other slips ("Outras Guias") are due.
CREATE TABLE PeriodosOrcamentaria (
    PeriodoOrcamentaria_ID  INTEGER NOT NULL,
    Periodo                 TEXT,
    CONSTRAINT PK_PeriodosOrcamentaria PRIMARY KEY (PeriodoOrcamentaria_ID)
);

-- Categories owing the other slips in a month; a category once per month.
CREATE TABLE CategPeriodoOrcament (
    PeriodoOrcamentaria_ID  INTEGER NOT NULL,
    Categoria_ID            INTEGER,
    CONSTRAINT FK_CategPerOrc_Categ FOREIGN KEY (Categoria_ID)
        REFERENCES Categorias (Categoria_ID) ON UPDATE CASCADE,
    CONSTRAINT FK_CatPerOrc_PerOrc FOREIGN KEY (PeriodoOrcamentaria_ID)
        REFERENCES PeriodosOrcamentaria (PeriodoOrcamentaria_ID) ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE UNIQUE INDEX UX_CategPeriodoOrcament ON CategPeriodoOrcament (PeriodoOrcamentaria_ID, Categoria_ID);
CREATE INDEX IX_CategPeriodoOrcament_Categoria ON CategPeriodoOrcament (Categoria_ID);

-- Months covered by an employer's negotiated agreement (any day of the month).
CREATE TABLE Acordos (
    Patronal_ID  INTEGER NOT NULL,
    Periodo      TEXT NOT NULL,
    CONSTRAINT PK_Acordos PRIMARY KEY (Patronal_ID, Periodo)
);
CREATE INDEX IX_Acordos_Periodo ON Acordos (Periodo);

-- Yearly window of the negotiated agreements.
CREATE TABLE ParamNegocial (
    Ano         INTEGER NOT NULL PRIMARY KEY,
    PeriodoIni  TEXT,
    PeriodoFim  TEXT
);

-- Debt agreements of employers.
CREATE TABLE GuiasAcordo (
    GuiaAcordo_ID  INTEGER NOT NULL,
    Patronal_ID    INTEGER,                       -- no declared relation
    Data           TEXT,
    Cancelado      INTEGER NOT NULL DEFAULT 0,
    CONSTRAINT PK_GuiasAcordo PRIMARY KEY (GuiaAcordo_ID)
);
CREATE INDEX IX_GuiasAcordo_Patronal ON GuiasAcordo (Patronal_ID);

-- Instalments of a debt agreement; they go with their agreement.
CREATE TABLE ParcGuiasAcordo (
    GuiaAcordo_ID     INTEGER NOT NULL,
    Parcela           INTEGER NOT NULL,
    Vencimento        TEXT,
    Valor             INTEGER,                    -- centavos
    DataImpressao     TEXT,
    DataRecebimento   TEXT,
    ValorRecebido     INTEGER,                    -- centavos
    Tarifa            INTEGER,                    -- centavos
    ContaBancaria_ID  INTEGER,                    -- registered boleto of the instalment
    NossoNumero       TEXT,
    CONSTRAINT PK_ParcGuiasAcordo PRIMARY KEY (GuiaAcordo_ID, Parcela),
    CONSTRAINT FK_ParcGuias_GuiasAcordo FOREIGN KEY (GuiaAcordo_ID)
        REFERENCES GuiasAcordo (GuiaAcordo_ID) ON UPDATE CASCADE ON DELETE CASCADE
);
CREATE INDEX IX_ParcGuiasAcordo_Boleto ON ParcGuiasAcordo (ContaBancaria_ID, NossoNumero);
CREATE INDEX IX_ParcGuiasAcordo_Vencimento ON ParcGuiasAcordo (Vencimento);
