-- Registries: reference and lookup tables, offices, employers, associations, members,
-- dependants, employment periods and dismissals.
-- Only the relations listed here are declared; elsewhere a code column is a plain number
-- (Setor_ID 0 means "none chosen", for instance).

-- States (reference data; UF_ID is the IBGE state code).
CREATE TABLE UFs (
    UF_ID  INTEGER PRIMARY KEY,
    Sigla  TEXT NOT NULL,
    Nome   TEXT
);
CREATE UNIQUE INDEX UFs_Sigla ON UFs (Sigla);

-- Municipalities (reference data; Municipio_ID is the seven-digit IBGE code).
CREATE TABLE Municipios (
    Municipio_ID  INTEGER PRIMARY KEY,
    Nome          TEXT NOT NULL,
    UF_ID         INTEGER NOT NULL REFERENCES UFs (UF_ID) ON UPDATE CASCADE
);
CREATE INDEX Municipios_Nome ON Municipios (Nome, UF_ID);
CREATE INDEX Municipios_UF ON Municipios (UF_ID);

-- Marital status (reference data).
CREATE TABLE EstadoCivil (
    EstadoCivil_ID  INTEGER PRIMARY KEY,
    Descricao       TEXT
);

-- Kinships (reference data). 4 daughters and 11 sons carry the union's age limits;
-- CobrarMensalidade: dependants of this kinship are charged the additional associative value.
CREATE TABLE Parentescos (
    Parentesco_ID      INTEGER PRIMARY KEY AUTOINCREMENT,
    Descricao          TEXT,
    CobrarMensalidade  INTEGER NOT NULL DEFAULT 0
);

-- Kinds of registration number: 1 CNPJ, 2 CEI, 3 CPF (reference data).
CREATE TABLE TipoInscricao (
    TipoInscricaoID  INTEGER PRIMARY KEY,
    Descricao        TEXT
);

-- Activity codes of the union tax guide, three characters ("000" means none).
CREATE TABLE CNAE (
    CNAEID     TEXT PRIMARY KEY,
    Descricao  TEXT
);

-- Extra columns of the employer lists of the slip forms, in Posicao order (1, 2, 3 ...).
CREATE TABLE CfgContrib (
    Posicao    INTEGER PRIMARY KEY,
    Campo      TEXT NOT NULL,
    Descricao  TEXT,
    Tamanho    INTEGER
);

-- Employer categories.
CREATE TABLE Categorias (
    Categoria_ID    INTEGER PRIMARY KEY,
    Descricao       TEXT,
    NomeGuia        TEXT,
    InstrucoesGuia  TEXT
);

-- Sectors (the database assigns the code).
CREATE TABLE Setores (
    Setor_ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    Descricao    TEXT,
    Responsavel  TEXT,
    Telefone     TEXT
);

-- Employer activities.
CREATE TABLE Atividades (
    AtividadeID  INTEGER PRIMARY KEY,
    Descricao    TEXT
);

-- Members' positions at work.
CREATE TABLE Cargos (
    Cargo_ID   INTEGER PRIMARY KEY,
    Descricao  TEXT
);

-- Schooling.
CREATE TABLE Escolaridade (
    Escolaridade_ID  INTEGER PRIMARY KEY,
    Descricao        TEXT
);

-- Mobile operators.
CREATE TABLE OperadoraCelular (
    OperadoraCelular_ID  INTEGER PRIMARY KEY,
    Descricao            TEXT
);

-- Accountants' offices. The registration number is stored with its punctuation.
CREATE TABLE Escritorios (
    Escritorio_ID       INTEGER PRIMARY KEY,
    Nome                TEXT,
    NomeBusca           TEXT,
    Endereco            TEXT,
    Numero              TEXT,
    Complemento         TEXT,
    Bairro              TEXT,
    CEP                 TEXT,
    Municipio_ID        INTEGER,
    TipoInscricao_ID    INTEGER,
    "CPF/CNPJ/CEI"      TEXT,
    "IE/RG"             TEXT,
    Contato             TEXT,
    Setor_ID            INTEGER,
    Telefone            TEXT,
    FAX                 TEXT,
    email               TEXT
);
CREATE INDEX Escritorios_NomeBusca ON Escritorios (NomeBusca);

-- Employers. "CNPJ/CEI" holds the number of the kind in TipoInscricao_ID, with its punctuation.
CREATE TABLE Patronais (
    Patronal_ID       INTEGER PRIMARY KEY,
    RazaoSocial       TEXT,
    RazaoSocialBusca  TEXT,
    Fantasia          TEXT,
    Endereco          TEXT,
    Numero            TEXT,
    Complemento       TEXT,
    Bairro            TEXT,
    CEP               TEXT,
    Municipio_ID      INTEGER,
    TipoInscricao_ID  INTEGER,
    "CNPJ/CEI"        TEXT,
    InscEstadual      TEXT,
    InicioAtividade   TEXT,
    Telefone          TEXT,
    FAX               TEXT,
    CNAEID            TEXT,
    AtividadeID       INTEGER,
    Escritorio_ID     INTEGER,
    Setor_ID          INTEGER,
    Categoria_ID      INTEGER,
    email             TEXT,
    Contato           TEXT,
    Ativo             INTEGER NOT NULL DEFAULT 0,
    DataBaixa         TEXT,
    BaixaSolicitada   TEXT,
    Confederativa     INTEGER NOT NULL DEFAULT 0,
    Sindical          INTEGER NOT NULL DEFAULT 0,
    Negocial          INTEGER NOT NULL DEFAULT 0,
    Associativa       INTEGER NOT NULL DEFAULT 0,
    Orcamentaria      INTEGER NOT NULL DEFAULT 0,
    NaoPodeVotar      INTEGER NOT NULL DEFAULT 0,
    Observacoes       TEXT
);
CREATE INDEX Patronais_RazaoSocial ON Patronais (RazaoSocial);
CREATE INDEX Patronais_RazaoSocialBusca ON Patronais (RazaoSocialBusca);
CREATE INDEX Patronais_CNPJ ON Patronais ("CNPJ/CEI");
CREATE INDEX Patronais_Escritorio ON Patronais (Escritorio_ID);

-- Months in which an employer was inactive (first days of the first and last month;
-- DataFim empty while the period is open).
CREATE TABLE PeriodosPatronalInativo (
    Patronal_ID  INTEGER NOT NULL,
    DataInicio   TEXT NOT NULL,
    DataFim      TEXT,
    PRIMARY KEY (Patronal_ID, DataInicio)
);

-- Associations.
CREATE TABLE Associacoes (
    Associacao_ID  INTEGER PRIMARY KEY,
    Nome           TEXT,
    NomeBusca      TEXT,
    Endereco       TEXT,
    Numero         INTEGER,
    Complemento    TEXT,
    Bairro         TEXT,
    Municipio_ID   INTEGER,
    CEP            TEXT,
    Presidente     TEXT,
    Telefone       TEXT,
    Celular        TEXT,
    Fax            TEXT,
    email          TEXT,
    site           TEXT
);
CREATE INDEX Associacoes_NomeBusca ON Associacoes (NomeBusca);

-- Members (Tipo_ID 0), user members (1) and union staff (2); numbers are counted per type.
CREATE TABLE Socios (
    Tipo_ID                  INTEGER NOT NULL,
    Socio_ID                 INTEGER NOT NULL,
    Nome                     TEXT,
    NomeBusca                TEXT,
    DataNascimento           TEXT,
    EstadoCivil_ID           INTEGER,
    Pai                      TEXT,
    Mae                      TEXT,
    DataCadastro             TEXT,
    Cargo_ID                 INTEGER,
    Afastado                 INTEGER NOT NULL DEFAULT 0,
    Ativo                    INTEGER NOT NULL DEFAULT 0,
    Endereco                 TEXT,
    Numero                   TEXT,
    Complemento              TEXT,
    Bairro                   TEXT,
    CEP                      TEXT,
    Municipio_ID             INTEGER REFERENCES Municipios (Municipio_ID) ON UPDATE CASCADE,
    Setor_ID                 INTEGER,
    TelefoneCelular          TEXT,
    Telefone                 TEXT,
    Escolaridade_ID          INTEGER REFERENCES Escolaridade (Escolaridade_ID) ON UPDATE CASCADE,
    OperadoraCelular_ID      INTEGER REFERENCES OperadoraCelular (OperadoraCelular_ID) ON UPDATE CASCADE,
    EnderecoComercial        TEXT,
    NumeroComercial          TEXT,
    ComplementoComercial     TEXT,
    BairroComercial          TEXT,
    CEPComercial             TEXT,
    MunicipioComercial_ID    INTEGER REFERENCES Municipios (Municipio_ID) ON UPDATE CASCADE,
    TelefoneComercial        TEXT,
    Email                    TEXT,
    CPF                      TEXT,
    RG                       TEXT,
    CTPS                     TEXT,
    Titulo                   TEXT,
    Zona                     TEXT,
    Secao                    TEXT,
    Naturalidade_ID          INTEGER REFERENCES Municipios (Municipio_ID) ON UPDATE CASCADE,
    Nacionalidade_ID         INTEGER DEFAULT 1,
    Reservista               TEXT,
    Cancelado                INTEGER NOT NULL DEFAULT 0,
    DataCancelamento         TEXT,
    Sexo                     TEXT,
    Foto                     BLOB,
    ViaCarteirinha           INTEGER,
    DataEnvioArq             TEXT,
    PossuiPlanoOdontologico  INTEGER NOT NULL DEFAULT 0,
    PodeAgendarDentista      INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (Tipo_ID, Socio_ID)
);
CREATE INDEX Socios_Nome ON Socios (Nome);
CREATE INDEX Socios_NomeBusca ON Socios (NomeBusca);
-- The pickers walk a type's members in the order shown (name, registration or birth date),
-- the member's number breaking ties, without sorting.
CREATE INDEX Socios_TipoNomeBusca ON Socios (Tipo_ID, NomeBusca, Socio_ID);
CREATE INDEX Socios_TipoCadastro ON Socios (Tipo_ID, DataCadastro, NomeBusca, Socio_ID);
CREATE INDEX Socios_TipoNascimento ON Socios (Tipo_ID, DataNascimento, NomeBusca, Socio_ID);
CREATE INDEX Socios_CPF ON Socios (CPF);

-- Dependants of a member; a change of the member's key carries them along.
CREATE TABLE Dependentes (
    Tipo_ID                  INTEGER NOT NULL,
    Socio_ID                 INTEGER NOT NULL,
    Dependente_ID            INTEGER NOT NULL,
    Nome                     TEXT,
    NomeBusca                TEXT,
    DataNascimento           TEXT,
    Parentesco_ID            INTEGER,
    MsgCarteirinha           TEXT,
    Deficiente               INTEGER NOT NULL DEFAULT 0,
    Foto                     BLOB,
    ViaCarteirinha           INTEGER,
    PossuiPlanoOdontologico  INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (Tipo_ID, Socio_ID, Dependente_ID),
    FOREIGN KEY (Tipo_ID, Socio_ID) REFERENCES Socios (Tipo_ID, Socio_ID) ON UPDATE CASCADE
);
-- The sons and daughters over the union's age limits, found without reading every dependant.
CREATE INDEX Dependentes_ParentescoNascimento ON Dependentes (Parentesco_ID, DataNascimento);
CREATE INDEX Dependentes_NomeBusca ON Dependentes (NomeBusca);
-- The dependant picker: a type's dependants in the order of their names.
CREATE INDEX Dependentes_TipoNomeBusca ON Dependentes (Tipo_ID, NomeBusca, Socio_ID, Dependente_ID);

-- Employment periods of a member, one per member and employer; DataDemissao empty while
-- the member still works there.
CREATE TABLE PatronalSocio (
    Tipo_ID       INTEGER NOT NULL,
    Socio_ID      INTEGER NOT NULL,
    Patronal_ID   INTEGER NOT NULL,
    DataAdmissao  TEXT,
    DataDemissao  TEXT,
    Observacao    TEXT,
    PRIMARY KEY (Tipo_ID, Socio_ID, Patronal_ID),
    FOREIGN KEY (Tipo_ID, Socio_ID) REFERENCES Socios (Tipo_ID, Socio_ID) ON UPDATE CASCADE
);
-- An employer's members, found without reading the periods.
CREATE INDEX PatronalSocio_Patronal ON PatronalSocio (Patronal_ID, Tipo_ID, Socio_ID);
-- The current employment of a member (latest admission) in one seek, without reading the table.
CREATE INDEX PatronalSocio_Admissao ON PatronalSocio (Tipo_ID, Socio_ID, DataAdmissao, Patronal_ID);

-- A member's scanned membership proposal (a PDF file, stored whole).
CREATE TABLE SociosProposta (
    Tipo_ID   INTEGER NOT NULL,
    Socio_ID  INTEGER NOT NULL,
    Proposta  BLOB,
    PRIMARY KEY (Tipo_ID, Socio_ID),
    FOREIGN KEY (Tipo_ID, Socio_ID) REFERENCES Socios (Tipo_ID, Socio_ID)
        ON UPDATE CASCADE ON DELETE CASCADE
);

-- A member's part of an employer's payment: Contribuicao "A" associativa, "C" confederativa,
-- "S" sindical; Periodo is the first day of the month; amounts in centavos.
CREATE TABLE SocioContribuicao (
    Tipo_ID       INTEGER NOT NULL,
    Socio_ID      INTEGER NOT NULL,
    Contribuicao  TEXT NOT NULL,
    Periodo       TEXT NOT NULL,
    Patronal_ID   INTEGER REFERENCES Patronais (Patronal_ID) ON UPDATE CASCADE,
    Valor         INTEGER,
    Tarifa        INTEGER,
    PRIMARY KEY (Tipo_ID, Socio_ID, Contribuicao, Periodo),
    FOREIGN KEY (Tipo_ID, Socio_ID) REFERENCES Socios (Tipo_ID, Socio_ID) ON UPDATE CASCADE
);
CREATE INDEX SocioContribuicao_Patronal ON SocioContribuicao (Patronal_ID, Periodo);

-- Dismissals register.
CREATE TABLE Desligamentos (
    Desligamento_ID   INTEGER PRIMARY KEY,
    Funcionario       TEXT,
    Empresa           TEXT,
    Escritorio        TEXT,
    Contato           TEXT,
    Telefone          TEXT,
    DataDesligamento  TEXT
);
