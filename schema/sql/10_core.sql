-- Application core: control record, the union record, users and their menu rights.

-- Control record: a single row with the schema version and the date of the next update check.
CREATE TABLE Controle (
    Versao     TEXT,
    DataSite   TEXT DEFAULT '2007-01-01',
    Nome       TEXT,
    ClienteID  INTEGER,
    CNPJ       TEXT
);

-- The union record: a single row with the union's identity and every business setting.
-- Money in centavos. The Conta..._ID columns hold keys of ContasBancarias; no relation is
-- declared, so deleting an account leaves the pointer behind.
CREATE TABLE Sindicato (
    SindicatoID                    INTEGER PRIMARY KEY AUTOINCREMENT,
    -- identity, address and header
    Nome                           TEXT,
    NomeAbrv                       TEXT,
    CNPJ                           TEXT,
    Endereco                       TEXT,
    Numero                         TEXT,
    Complemento                    TEXT,
    Bairro                         TEXT,
    CEP                            TEXT,
    Municipio_ID                   INTEGER,
    Fones                          TEXT,
    Contato                        TEXT,
    email                          TEXT,
    Site                           TEXT,
    BaseTerritorial                TEXT,
    SedePropria                    INTEGER NOT NULL DEFAULT 0,
    Logotipo                       BLOB,
    -- member card
    Presidente                     TEXT,
    AssinaturaPresidente           BLOB,
    NomeVorsoCart                  TEXT,
    LogoFederacao                  BLOB,
    LogoCentral                    BLOB,
    Logo3                          BLOB,
    EnderecoCarteirinha            INTEGER NOT NULL DEFAULT 0,
    TipoDocumentoCarteirinha       INTEGER DEFAULT 1,
    -- slips and boletos: associativa
    ContaAssociativa_ID            INTEGER,
    LocalPgtoAssociativa           TEXT,
    InstrucoesAssociativa          TEXT,
    MostrarVrBoletoAssociativa     INTEGER NOT NULL DEFAULT 0,
    ControlaAssociativa            INTEGER NOT NULL DEFAULT 1,
    ValorAssociativa               INTEGER,
    ValorAdicionalAssociativa      INTEGER,
    ImprimirValorAssociativaBoleto INTEGER NOT NULL DEFAULT 0,
    AssociativaAberta              INTEGER NOT NULL DEFAULT 0,
    AssociativaDataAdmissao        INTEGER NOT NULL DEFAULT 0,
    RecebeAssociativaMesCadSocio   INTEGER NOT NULL DEFAULT 0,
    -- confederativa
    ContaConfederativa_ID          INTEGER,
    LocalPgtoConfederativa         TEXT,
    InstrucoesConfederativa        TEXT,
    MostrarVrBoletoConfederativa   INTEGER NOT NULL DEFAULT 0,
    ControlaConfederativa          INTEGER NOT NULL DEFAULT 1,
    PercConfederativa              TEXT,
    -- negocial / assistencial
    ContaNegocial_ID               INTEGER,
    LocalPgtoNegocial              TEXT,
    InstrucoesNegocial             TEXT,
    MostrarVrBoletoNegocial        INTEGER NOT NULL DEFAULT 0,
    ControlaNegocial               INTEGER NOT NULL DEFAULT 1,
    CodBarrasNegocial              INTEGER NOT NULL DEFAULT 1,
    NegocialAberta                 INTEGER NOT NULL DEFAULT 0,
    -- sindical
    LocalPgtoSindical              TEXT DEFAULT 'CASAS LOTÉRICAS, AGÊNCIAS CAIXA E REDE BANCÁRIA',
    InstrucoesSindical             TEXT,
    ControlaSindical               INTEGER NOT NULL DEFAULT 1,
    Codigo                         TEXT,
    AgenciaSindical                TEXT,
    FormatarSindical               INTEGER NOT NULL DEFAULT 0,
    SindicalAberta                 INTEGER NOT NULL DEFAULT 0,
    -- user-member monthly fee
    ContaSocUsuario_ID             INTEGER,
    LocalPgtoMenSoc                TEXT,
    InstrucoesMensSoc              TEXT,
    ValorMensalidade               INTEGER,
    -- outras guias
    ContaOutrasGuias_ID            INTEGER,
    LocalPgtoOrcamentaria          TEXT,
    InstrucoesOrcamentaria         TEXT,
    MostrarVrBoletoOrcamentaria    INTEGER NOT NULL DEFAULT 0,
    ControlaOrcamentaria           INTEGER NOT NULL DEFAULT 1,
    -- agreements
    ContaAcordos_ID                INTEGER,
    LocalPgtoAcordo                TEXT,
    InstrucoesAcordo               TEXT,
    MostrarVrBoletoAcordo          INTEGER NOT NULL DEFAULT 0,
    -- slip output
    Boletos                        INTEGER NOT NULL DEFAULT 0,
    PreImpresso                    INTEGER NOT NULL DEFAULT 0,
    NomeArquivo                    TEXT DEFAULT '1',
    NomeContribArq                 INTEGER NOT NULL DEFAULT 0,
    -- union rules
    IdadeExclusao                  INTEGER,
    IdadeExclusaoF                 INTEGER,
    DiasAlertaBoleto               INTEGER DEFAULT 180,
    ImprimeCartaCadSoc             INTEGER NOT NULL DEFAULT 0,
    RotacionaImagem                INTEGER NOT NULL DEFAULT 0,
    LogotipoCartas                 INTEGER NOT NULL DEFAULT 0,
    PapelTimbradoGuiaColonia       INTEGER NOT NULL DEFAULT 0,
    PapelTimbradoCartaSocio        INTEGER NOT NULL DEFAULT 0,
    AvisoPatronalRepetido          INTEGER NOT NULL DEFAULT 0,
    AvisoSocioRepetido             INTEGER NOT NULL DEFAULT 0,
    CTPSObrigatorio                INTEGER NOT NULL DEFAULT 0,
    MostrarTotaisRecebimento       INTEGER NOT NULL DEFAULT 0,
    BuscaCEP                       INTEGER NOT NULL DEFAULT 0,
    EncaixesHomologacao            INTEGER NOT NULL DEFAULT 0,
    -- dental rules
    SocioUsuarioDentista           INTEGER NOT NULL DEFAULT 0,
    SocioUsuarioAgendaEmergencia   INTEGER NOT NULL DEFAULT 0,
    EncaixesDentista               INTEGER NOT NULL DEFAULT 0,
    TelefoneSocioAgenda            INTEGER NOT NULL DEFAULT 0,
    CelularObrigatorioDentista     INTEGER NOT NULL DEFAULT 0,
    MaxEmergenciaDentista          INTEGER,
    CobrarPlanoOdontologico        INTEGER NOT NULL DEFAULT 0,
    VrPlOdontSocio                 INTEGER,
    VrPlOdontDependente            INTEGER,
    -- SMS and e-mail sending (the passwords are stored encrypted)
    TipoEnvioSMS                   INTEGER DEFAULT 0,
    Usuario_SMS                    TEXT,
    Senha_SMS                      TEXT,
    PortaModem3G                   TEXT,
    VelocidadeModem3G              TEXT,
    SMSPadraoDentista              TEXT,
    TipoEnvio_Email                INTEGER DEFAULT 0,
    Usuario_Email                  TEXT,
    Senha_Email                    TEXT,
    Porta_Email                    TEXT,
    Host_Email                     TEXT,
    Email_Envio                    TEXT
);

-- System users. Usuario is compared exactly (case-sensitive); Senha holds a salted hash.
CREATE TABLE Usuarios (
    Usuario_ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    Usuario            TEXT,
    Senha              TEXT,
    Nivel              INTEGER,
    AuditoriaDentista  INTEGER NOT NULL DEFAULT 0,
    AgendaHomologacao  INTEGER NOT NULL DEFAULT 0
);

-- Main-menu items a user may not fully use, by the item's component name (letter for letter).
CREATE TABLE Acessos (
    Usuario_ID  INTEGER NOT NULL,
    Menu        TEXT NOT NULL,
    Visivel     INTEGER NOT NULL DEFAULT 0,
    Ativo       INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (Usuario_ID, Menu)
);
