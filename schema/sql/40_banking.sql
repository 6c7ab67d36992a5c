-- Bank accounts, receipts and the cash book.
--
-- Storage: dates 'YYYY-MM-DD', a month as its first day, money in integer
-- centavos, yes/no as 0/1. The months that are part of a receipt's identity
-- are checked to be first days, so one month cannot be received twice under
-- two spellings.

-- The union's bank accounts; the union record names one per contribution kind.
-- Text columns are free text, stored as typed.
CREATE TABLE ContasBancarias (
    ContaBancaria_ID  INTEGER NOT NULL,
    Banco_ID          TEXT,                       -- "001", "033", "104", "399"
    Agencia           TEXT,
    DigitoAgencia     TEXT,
    Conta             TEXT,
    DigitoConta       TEXT,
    Carteira          TEXT,
    DescCarteira      TEXT,
    VariacaoCarteira  TEXT,
    Convenio          TEXT,
    Operacao          TEXT,
    TipoCobranca      TEXT,                       -- "SINCO", "SIGCB", "SICAP" on bank 104
    BoletoRegistrado  INTEGER NOT NULL DEFAULT 0,
    TipoRemessa       TEXT,                       -- "240" or "400"
    CaminhoRemessa    TEXT,
    CaminhoRetorno    TEXT,
    ExtensaoRemessa   TEXT,
    CONSTRAINT PK_ContasBancarias PRIMARY KEY (ContaBancaria_ID)
);
CREATE INDEX IX_ContasBancarias_Convenio ON ContasBancarias (Convenio);

-- Remittance files whose boletos are stamped with their number while the file has not yet taken
-- its name: written with the stamp, in its transaction, and removed once the file has its name.
-- Arquivo is the name the file must take, ArquivoTrabalho the hidden work file that holds it,
-- whole, meanwhile (full paths); a file written again from the files generated puts its own
-- there before the earlier one goes. Estacao names the desk where that work file was made (its
-- host name), for the clerks of the others. Resumo is the digest of its bytes (their CRC-32 in
-- hexadecimal, a colon and their count; the rows of the version before the last hold the SHA-256
-- of the bytes, 64 hexadecimal digits, checked as such) and MarcaPasta the identity of the mark of
-- the folder where it was made (a hidden file of that folder): a folder of one path may be another
-- folder (a share not mounted, another desk's own disk) or a copy made before the work file, so
-- its absence is taken for its naming only where the work file's receipt beside it ("<work
-- file>.recibo", removed after the row) holds that digest, or where a file under its name holds
-- those very bytes; a folder whose mark is another one, made before the boletos were stamped, is
-- another folder. The rows of the oldest versions have no
-- mark and no digest: such a row is named on a file under its name that holds its boletos.
--
-- Desks of earlier versions keep working on this database until they are updated, and each would
-- read a row by a rule that a row can mislead at a copy of the folder (each names any work file it
-- finds, whole or not; the version before this one takes the folder's mark for proof; the oldest
-- trusts the machine). So the rows are filed under the account's number negated (ContaBancaria_ID
-- < 0), where those versions, which look an account's rows up by its number, never find them: the
-- desks of this version finish every waiting remittance, whichever desk recorded it, and say each
-- one. Their sweeps, which read every row's work file, still leave its work file alone. A row an
-- earlier version's desk writes under the account's number goes there too, at once (the trigger).
-- IdEstacao is unused here: the oldest of those versions selects and writes there the id of the
-- machine that made the work file. The other triggers keep the kinds of proof apart, as the
-- versions before this one did: a desk that writes the machine's id leaves a row without mark and
-- digest, and one that writes a digest leaves it without the machine's id.
CREATE TABLE RemessasPendentes (
    SeqRemessa        INTEGER NOT NULL,
    ContaBancaria_ID  INTEGER NOT NULL,
    Arquivo           TEXT NOT NULL,
    ArquivoTrabalho   TEXT NOT NULL,
    Estacao           TEXT,
    MarcaPasta        TEXT,
    Resumo            TEXT,
    IdEstacao         TEXT,
    CONSTRAINT PK_RemessasPendentes PRIMARY KEY (SeqRemessa)
);
CREATE TRIGGER RemessasPendentes_IdEstacaoTiraProva
AFTER UPDATE OF IdEstacao ON RemessasPendentes
WHEN NEW.IdEstacao IS NOT NULL
BEGIN
    UPDATE RemessasPendentes SET MarcaPasta = NULL, Resumo = NULL WHERE SeqRemessa = NEW.SeqRemessa;
END;
CREATE TRIGGER RemessasPendentes_ProvaTiraIdEstacao
AFTER UPDATE OF Resumo ON RemessasPendentes
WHEN NEW.Resumo IS NOT NULL AND NEW.IdEstacao IS NOT NULL
BEGIN
    UPDATE RemessasPendentes SET IdEstacao = NULL WHERE SeqRemessa = NEW.SeqRemessa;
END;
CREATE TRIGGER RemessasPendentes_Oculta
AFTER INSERT ON RemessasPendentes
WHEN NEW.ContaBancaria_ID > 0
BEGIN
    UPDATE RemessasPendentes SET ContaBancaria_ID = -NEW.ContaBancaria_ID WHERE SeqRemessa = NEW.SeqRemessa;
END;

-- Receipts of employer contributions: one per employer, month and kind.
-- Guia: 1 sindical, 2 negocial, 3 confederativa, 4 associativa, 5 outras guias,
-- 6 agreement instalment paid through a registered boleto.
CREATE TABLE Recebimentos (
    Recebimento      INTEGER PRIMARY KEY AUTOINCREMENT,
    Patronal_ID      INTEGER,
    Periodo          TEXT                         -- month paid for (first day)
        CHECK (Periodo GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-01'),
    Guia             INTEGER,
    Valor            INTEGER,                     -- centavos
    Tarifa           INTEGER,                     -- centavos
    NroFuncionarios  INTEGER,
    Usuario          TEXT
);
CREATE UNIQUE INDEX UX_Recebimentos ON Recebimentos (Patronal_ID, Periodo, Guia);
CREATE INDEX IX_Recebimentos_Periodo ON Recebimentos (Periodo);
-- A month's receipts totalled by kind (the cash book) without reading the rows themselves.
CREATE INDEX IX_Recebimentos_PeriodoGuia ON Recebimentos (Periodo, Guia, Patronal_ID, Valor);

-- Monthly fees received from user members: one per member and month.
CREATE TABLE RecSocUsuario (
    Socio_ID  INTEGER NOT NULL,
    Tipo_ID   INTEGER NOT NULL,                   -- always 1 (user member)
    Periodo   TEXT NOT NULL                       -- month paid for (first day)
        CHECK (Periodo GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-01'),
    Valor     INTEGER,                            -- centavos
    Tarifa    INTEGER,                            -- centavos
    Usuario   TEXT
);
CREATE UNIQUE INDEX UX_RecSocUsuario ON RecSocUsuario (Tipo_ID, Socio_ID, Periodo);
CREATE INDEX IX_RecSocUsuario_Periodo ON RecSocUsuario (Periodo);

-- The part of an employer's payment that belongs to employees who are not members.
CREATE TABLE NaoSocioContribuicao (
    Contribuicao  TEXT NOT NULL,                  -- "A", "C" or "S"
    Periodo       TEXT NOT NULL                   -- month (first day)
        CHECK (Periodo GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-01'),
    Patronal_ID   INTEGER NOT NULL,
    Valor         INTEGER,                        -- centavos
    Tarifa        INTEGER,                        -- centavos
    CONSTRAINT PK_NaoSocioContribuicao PRIMARY KEY (Contribuicao, Periodo, Patronal_ID),
    CONSTRAINT FK_NaoSocContrib_Patron FOREIGN KEY (Patronal_ID)
        REFERENCES Patronais (Patronal_ID) ON UPDATE CASCADE
);
CREATE INDEX IX_NaoSocioContribuicao_Patronal ON NaoSocioContribuicao (Patronal_ID);

-- Cash-book groups of entry types.
CREATE TABLE Grupos (
    Grupo_ID   INTEGER NOT NULL PRIMARY KEY,
    Descricao  TEXT
);

-- Cash-book entry types; a type may name a group that no longer exists.
CREATE TABLE Tipos (
    Tipo_ID    INTEGER NOT NULL PRIMARY KEY,
    Grupo_ID   INTEGER,
    Descricao  TEXT
);

-- Expense entries of the current cash-book sheet (no key: emptied as a whole).
CREATE TABLE Caixa (
    Tipo_ID  INTEGER,
    Valor    INTEGER                              -- centavos
);
