/*
 * Upgrades the database schema step by step. Each Step names a version and carries SQL statements,
 * an optional action that runs code against the connection, and statements to run after that
 * action. allSteps() lists them in ascending version order; run() reads Controle.Versao once,
 * turns it into a number with versionNumber(), and runs in list order every step whose limit is
 * above it, stopping after the step named as the last one wanted. runStep() gives each step its
 * own transaction, excuses statements that create what a partial upgrade already made, and writes
 * the step's version into Controle unless the action asked to keep it; a failed step is shown and
 * the later steps wait for the next start.
 */
#include "core/database/AtualizaEstrutura.h"

#include "core/helpers/FuncoesTexto.h"

#include "core/config/Settings.h"
#include "core/database/AguardeAgenda.h"
#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"
#include "schema/Schema.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

namespace upgrade {

namespace {

// Column types of the storage conventions.
const QString kYesNo = QStringLiteral("INTEGER NOT NULL DEFAULT 0");
const QString kYes = QStringLiteral("INTEGER NOT NULL DEFAULT 1");
const QString kText = QStringLiteral("TEXT");

// What a step's own code decides about its version.
enum class Outcome { WriteVersion, KeepVersion };

using Action = std::function<Outcome(const QSqlDatabase&)>;

struct Step {
    Step(QString v, qint64 t = 0, QStringList s = {}, Action a = {}, QStringList af = {})
        : version(std::move(v)), threshold(t), statements(std::move(s)), action(std::move(a)), after(std::move(af))
    {
    }

    // The text written into Controle.Versao when the step commits with WriteVersion, and the name
    // upgradeTo() matches as text.
    QString version;
    qint64 threshold = 0;   // 0: the digits of the version
    QStringList statements; // run in order inside the step's transaction
    Action action;          // runs after the statements
    QStringList after;      // run after the action

    qint64 limit() const { return threshold ? threshold : versionNumber(version); }
};

// "ALTER TABLE t ADD COLUMN ..." for each column definition.
QStringList add(const QString& table, const QStringList& columns)
{
    QStringList out;
    // Each definition becomes its own statement, so runStep can excuse one whose column exists and
    // still run the others of the step.
    for (const QString& c : columns)
        out << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, c);
    return out;
}

// One column of the same type for each contribution-kind suffix ("Banco" + "Associativa" ...).
QStringList perSuffix(const QString& prefix, const QStringList& suffixes, const QString& type)
{
    QStringList out;
    // Example: perSuffix("Op", fiveKinds, "TEXT") gives OpAssociativa TEXT, OpConfederativa TEXT,
    // OpNegocial TEXT, OpMensSoc TEXT and OpOrcamentaria TEXT, in the order of the suffixes.
    for (const QString& s : suffixes)
        out << prefix + s + u' ' + type;
    return out;
}

// Appends one statement to a list taken by value, so a step can chain add(...) + "UPDATE ..." in
// the order the statements must run.
QStringList operator+(QStringList a, const QString& b)
{
    a << b;
    return a;
}

bool isSpecialInstallation(const QSqlDatabase& database)
{
    // An unset setting makes every database ordinary whatever Controle holds; otherwise Controle's
    // CNPJ must equal it exactly as text.
    const QString special = settings::installationCnpj();
    if (special.isEmpty())
        return false;
    return db::scalar(database, QStringLiteral("SELECT CNPJ FROM Controle")).toString() == special;
}

// A database created before the activity codes were shipped has an empty CNAE table, and no
// employer can be saved without a code. One that has codes of its own keeps them.
Outcome codigosCNAE(const QSqlDatabase& database)
{
    // Only a table with no row at all is loaded from the CSV in the program's resources; a single
    // row already there keeps the whole load from running. The version is written either way.
    if (db::scalar(database, QStringLiteral("SELECT COUNT(*) FROM CNAE")).toLongLong() == 0)
        schema::loadCsv(database, QStringLiteral("CNAE"), QStringLiteral(":/schema/data/16_CNAE.csv"));
    return Outcome::WriteVersion;
}

Outcome cartaoDependentes(const QSqlDatabase& database)
{
    if (!isSpecialInstallation(database))
        return Outcome::KeepVersion;
    db::exec(database, QStringLiteral("UPDATE Dependentes SET MsgCarteirinha = ? WHERE Parentesco_ID IN (4, 11)"),
             {QStringLiteral("Filho(a) Validade Até 21 anos")});
    return Outcome::WriteVersion;
}

Outcome usuariosViramFuncionarios(const QSqlDatabase& database)
{
    // Unlike cartaoDependentes, this writes its version on every installation; only on the one
    // isSpecialInstallation accepts are the rows of Tipo_ID 1 in Socios and Agenda moved to
    // Tipo_ID 2, both in the step's transaction.
    if (isSpecialInstallation(database)) {
        db::exec(database, QStringLiteral("UPDATE Socios SET Tipo_ID = 2 WHERE Tipo_ID = 1"));
        db::exec(database, QStringLiteral("UPDATE Agenda SET Tipo_ID = 2 WHERE Tipo_ID = 1"));
    }
    return Outcome::WriteVersion;
}

Outcome dddAgenda(const QSqlDatabase& database)
{
    // An empty dental book needs no area code, so no dialog is shown and the version is written at
    // once.
    if (db::scalar(database, QStringLiteral("SELECT COUNT(*) AS QtdRegistros FROM Agenda")).toLongLong() == 0)
        return Outcome::WriteVersion;
    // The dialog writes through the same connection the step's transaction was opened on, while
    // that transaction is still open.
    TformAguardeAgenda dialog(database);
    const int result = ui::execDialog(&dialog);
    // Both a database error inside the dialog and a close without acceptance become a db::Error,
    // so runStep treats the step as failed and shows the message.
    if (!dialog.errorText().isEmpty())
        throw db::Error(dialog.errorText());
    if (result != QDialog::Accepted)
        throw db::Error(QStringLiteral("A atualização dos telefones da agenda não foi concluída."));
    return Outcome::WriteVersion;
}

// Empty texts are stored as '' (not NULL), so that equal empty bank data compares equal.
QString notNull(const QString& text)
{
    // SQL's = is never true against NULL, so a NULL agency or account would keep the lookup in
    // MigraContaBancaria from finding the row another kind with the same blank data already wrote.
    return text.isNull() ? QStringLiteral("") : text;
}

QString textOf(const QSqlQuery& row, const QString& column)
{
    // A missing column or a NULL value reads as an invalid QVariant, whose toString() is a null
    // QString, which notNull turns into "".
    return notNull(row.value(column).toString());
}

// Splits "1234-5" into "1234" and "5"; without "-" the digit is empty.
std::pair<QString, QString> splitDigit(const QString& text)
{
    // Only the first character after the first dash is kept as the digit: "1234-56" gives "1234"
    // and "5", "-5" gives "" and "5", and "1234" gives "1234" with an empty digit.
    const qsizetype dash = text.indexOf(u'-');
    if (dash < 0)
        return {text, QStringLiteral("")};
    return {notNull(text.left(dash)), notNull(text.mid(dash + 1, 1))};
}

// Moves the union's bank account of one contribution kind from columns of Sindicato into a
// row of ContasBancarias (shared by kinds with the same bank data) and points the union's
// account column of that kind at it.
void MigraContaBancaria(const QSqlDatabase& database, const QString& sufixo)
{
    // rowid is read under its own alias so the same union row can be updated by it afterwards;
    // only the first row is migrated, and a Sindicato with no row leaves the kind without an
    // account.
    QSqlQuery row = db::exec(database, QStringLiteral("SELECT rowid AS LinhaSindicato, * FROM Sindicato"));
    if (!row.next())
        return;
    QString tipoCobranca, contaColuna;
    // Three kinds name their billing-type and account columns differently from their suffix:
    // MensSoc uses SocioUsuario and SocUsuario, Orcamentaria uses OutrasGuias, Acordo uses
    // Acordos. The others are built from the suffix, such as TipoCobrancaNegocial and
    // ContaNegocial_ID.
    if (sufixo == QLatin1String("MensSoc")) {
        tipoCobranca = QStringLiteral("TipoCobrancaSocioUsuario");
        contaColuna = QStringLiteral("ContaSocUsuario_ID");
    } else if (sufixo == QLatin1String("Orcamentaria")) {
        tipoCobranca = QStringLiteral("TipoCobrancaOutrasGuias");
        contaColuna = QStringLiteral("ContaOutrasGuias_ID");
    } else if (sufixo == QLatin1String("Acordo")) {
        tipoCobranca = QStringLiteral("TipoCobrancaAcordos");
        contaColuna = QStringLiteral("ContaAcordos_ID");
    } else {
        tipoCobranca = QStringLiteral("TipoCobranca") + sufixo;
        contaColuna = QStringLiteral("Conta") + sufixo + QStringLiteral("_ID");
    }
    // The bank number becomes three-digit text, as ContasBancarias.Banco_ID is TEXT: 1 gives
    // "001", and a NULL or non-numeric bank reads as 0 and gives "000".
    const QString banco = QStringLiteral("%1").arg(row.value(QStringLiteral("Banco") + sufixo).toInt(), 3, 10, QChar(u'0'));
    const auto [agencia, digitoAgencia] = splitDigit(textOf(row, QStringLiteral("Agencia") + sufixo));
    const auto [conta, digitoConta] = splitDigit(textOf(row, QStringLiteral("Conta") + sufixo));
    const QString convenio = textOf(row, QStringLiteral("CodConvenio") + sufixo);
    const QString carteira = textOf(row, QStringLiteral("TipoCarteira") + sufixo);
    const QString descCarteira = textOf(row, QStringLiteral("DescCarteira") + sufixo);
    const QString operacao = textOf(row, QStringLiteral("Op") + sufixo);
    const QString cobranca = textOf(row, tipoCobranca);
    const QVariant linha = row.value(QStringLiteral("LinhaSindicato"));
    // Ends the read of Sindicato before the statements below, so no query of this connection is
    // still reading the table the UPDATE at the end writes.
    row.finish();

    // Kinds with the same bank, agency, account, agreement and wallet share one row: a later kind
    // finds the row an earlier one inserted. DescCarteira, Operacao and TipoCobranca take no part
    // in the match, so a shared row keeps those of the first kind that inserted it, in kBankKinds
    // order.
    QVariant id = db::scalar(database,
                             QStringLiteral("SELECT ContaBancaria_ID FROM ContasBancarias WHERE Banco_ID = ? "
                                            "AND Agencia = ? AND DigitoAgencia = ? AND Conta = ? AND DigitoConta = ? "
                                            "AND Convenio = ? AND Carteira = ?"),
                             {banco, agencia, digitoAgencia, conta, digitoConta, convenio, carteira});
    if (!id.isValid()) {
        // New ids continue after the largest one in the table; an empty table starts at 1.
        id = db::scalar(database, QStringLiteral("SELECT IFNULL(MAX(ContaBancaria_ID), 0) + 1 FROM ContasBancarias"));
        db::exec(database,
                 QStringLiteral("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Agencia, DigitoAgencia, Conta, "
                                "DigitoConta, Convenio, Carteira, DescCarteira, Operacao, TipoCobranca) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {id, banco, agencia, digitoAgencia, conta, digitoConta, convenio, carteira, descCarteira, operacao, cobranca});
    }
    db::exec(database, QStringLiteral("UPDATE Sindicato SET %1 = ? WHERE rowid = ?").arg(contaColuna), {id, linha});
}

// The order decides which kind's wallet description, operation and billing type a shared
// ContasBancarias row keeps, and it also drives the columns dropOldBankColumns removes.
const QStringList kBankKinds = {QStringLiteral("Associativa"), QStringLiteral("Confederativa"), QStringLiteral("Negocial"),
                                QStringLiteral("MensSoc"),     QStringLiteral("Orcamentaria"),  QStringLiteral("Acordo")};

Outcome contasBancarias(const QSqlDatabase& database)
{
    for (const QString& kind : kBankKinds)
        MigraContaBancaria(database, kind);
    return Outcome::WriteVersion;
}

QStringList dropOldBankColumns()
{
    // Seven prefixes for each of the six kinds give 42 columns, and the six billing-type columns
    // bring the total to 48, each dropped by its own statement.
    QStringList columns;
    for (const char* prefix : {"Banco", "Agencia", "Conta", "CodConvenio", "TipoCarteira", "DescCarteira", "Op"})
        for (const QString& kind : kBankKinds)
            columns << QString::fromLatin1(prefix) + kind;
    columns << QStringLiteral("TipoCobrancaAssociativa") << QStringLiteral("TipoCobrancaConfederativa")
            << QStringLiteral("TipoCobrancaNegocial") << QStringLiteral("TipoCobrancaSocioUsuario")
            << QStringLiteral("TipoCobrancaOutrasGuias") << QStringLiteral("TipoCobrancaAcordos");
    QStringList out;
    for (const QString& c : columns)
        out << QStringLiteral("ALTER TABLE Sindicato DROP COLUMN ") + c;
    return out;
}

// Phones of eight digits after the area code get the blank of the ninth digit of the mask
// "(99) 99999-9999".
QStringList ninthDigitBlank()
{
    const QList<std::pair<const char*, const char*>> columns = {
        {"Escritorios", "Telefone"}, {"Escritorios", "FAX"},  {"Patronais", "Telefone"},       {"Patronais", "FAX"},
        {"Setores", "Telefone"},     {"Socios", "Telefone"},  {"Socios", "TelefoneComercial"}, {"Socios", "TelefoneCelular"},
        {"Agenda", "Telefone"},      {"Agenda", "Telefone2"}, {"Agenda", "Telefone3"}};
    QStringList out;
    // A 14-character phone such as "(12) 3456-7890" becomes "(12)  3456-7890": its first five
    // characters, a blank, then the nine that follow. Phones of any other length, NULL included,
    // are left as they are.
    for (const auto& [table, column] : columns)
        out << QStringLiteral("UPDATE %1 SET %2 = substr(%2, 1, 5) || ' ' || substr(%2, 6, 9) WHERE length(%2) = 14")
                   .arg(QLatin1String(table), QLatin1String(column));
    // Mobiles of the area codes 11 to 19 get the digit 9 in the sixth place.
    for (const auto& [table, column] :
         QList<std::pair<const char*, const char*>>{{"Socios", "TelefoneCelular"}, {"Agenda", "Telefone"}})
        out << QStringLiteral("UPDATE %1 SET %2 = substr(%2, 1, 5) || '9' || substr(%2, 7, 9) WHERE length(%2) = 15 "
                              "AND substr(%2, 2, 2) <> '' "
                              "AND substr(%2, 2, 2) IN ('11', '12', '13', '14', '15', '16', '17', '18', '19')")
                   .arg(QLatin1String(table), QLatin1String(column));
    return out;
}

// Replaces a table by a new definition, keeping its rows: the new table is created under a
// temporary name, filled, and takes the old one's place. Only for tables no other table refers
// to (dropping a referenced table would fire its relations' actions).
QStringList rebuild(const QString& table, const QString& createAsNew, const QString& columns, const QString& selectList,
                    const QStringList& indexes)
{
    // The new definition's %1 receives the table name with "_new". The INSERT names its target
    // columns and takes selectList in the same order, so selectList may compute a column, as
    // step7512 does for DataHora. Dropping the old table drops its indexes too, which is why the
    // index statements come last and can reuse the old names.
    QStringList out;
    out << createAsNew.arg(table + QStringLiteral("_new"));
    out << QStringLiteral("INSERT INTO %1_new (%2) SELECT %3 FROM %1").arg(table, columns, selectList);
    out << QStringLiteral("DROP TABLE %1").arg(table);
    out << QStringLiteral("ALTER TABLE %1_new RENAME TO %1").arg(table);
    out << indexes;
    return out;
}

// Tables whose last form is reached by a rebuild.
const QString kAgendaFinal = QStringLiteral(R"(CREATE TABLE %1 (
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
))");

// The dental book keyed by date and time, before its relations to dentists and shifts
// cascade (step 7.6.0.3).
QString agendaKeyedByMoment()
{
    QString sql = kAgendaFinal;
    sql.replace(QStringLiteral("REFERENCES Dentistas (DentistaID) ON UPDATE CASCADE ON DELETE CASCADE"),
                QStringLiteral("REFERENCES Dentistas (DentistaID)"));
    sql.replace(QStringLiteral("REFERENCES Turnos (TurnoID) ON UPDATE CASCADE ON DELETE CASCADE"),
                QStringLiteral("REFERENCES Turnos (TurnoID)"));
    return sql;
}

// Every Agenda column except DataHora, in one order used both as the INSERT target and as the
// SELECT list, so each rebuild puts DataHora in front of both.
const QString kAgendaColumns =
    QStringLiteral("DentistaID, TurnoID, Tipo_ID, Socio_ID, Dependente_ID, Telefone, Telefone2, Telefone3, Email, Observacoes, "
                   "Emergencia, Encaixe, Avisado, Status, ID_SMS");
const QStringList kAgendaIndexes = {QStringLiteral("CREATE INDEX IX_Agenda_Dentista ON Agenda (DentistaID, DataHora)"),
                                    QStringLiteral("CREATE INDEX IX_Agenda_Turno ON Agenda (TurnoID)"),
                                    QStringLiteral("CREATE INDEX IX_Agenda_Socio ON Agenda (Tipo_ID, Socio_ID)")};

// Date plus time of day as one moment "YYYY-MM-DD HH:MM:SS" (times are stored "HH:MM").
QString momentOf(const QString& date, const QString& time)
{
    // Builds an SQL expression, not a value: with Data and Hora it gives Data || ' ' || CASE WHEN
    // length(Hora) = 5 THEN Hora || ':00' ELSE Hora END. A time "08:30" becomes "08:30:00"; one of
    // any other length is copied as it is and must already fit the GLOB check of DataHora, or the
    // INSERT fails and the step with it.
    return QStringLiteral("%1 || ' ' || CASE WHEN length(%2) = 5 THEN %2 || ':00' ELSE %2 END").arg(date, time);
}

QStringList step7512()
{
    // Each row is copied into the table keyed by (DataHora, DentistaID), DataHora computed from
    // the old Data and Hora; those two columns are not carried over.
    return rebuild(QStringLiteral("Agenda"), agendaKeyedByMoment(), QStringLiteral("DataHora, ") + kAgendaColumns,
                   momentOf(QStringLiteral("Data"), QStringLiteral("Hora")) + QStringLiteral(", ") + kAgendaColumns,
                   kAgendaIndexes);
}

QStringList step7513()
{
    // AgendaHomologacao gets the same moment column, now its whole primary key in place of (Data,
    // Hora); this rebuild creates no indexes.
    const QString create = QStringLiteral(R"(CREATE TABLE %1 (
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
))");
    const QString columns = QStringLiteral("Empresa, Funcionario, Socio, Observacao, AgendadoPor, Encaixe, Email");
    return rebuild(QStringLiteral("AgendaHomologacao"), create, QStringLiteral("DataHora, ") + columns,
                   momentOf(QStringLiteral("Data"), QStringLiteral("Hora")) + QStringLiteral(", ") + columns, {});
}

// The relations of the dental book to dentists and shifts cascade.
QStringList step7603()
{
    QStringList out;
    // The three tables are rebuilt in this order within one step; runStep defers the foreign keys,
    // so references to and from the rebuilt tables are checked only at the commit.
    out << rebuild(QStringLiteral("HorariosTurno"), QStringLiteral(R"(CREATE TABLE %1 (
    TurnoID  INTEGER NOT NULL,
    Hora     TEXT NOT NULL CHECK (Hora GLOB '[0-2][0-9]:[0-5][0-9]'),
    CONSTRAINT PK_HorariosTurno PRIMARY KEY (TurnoID, Hora),
    CONSTRAINT TurnoHorariosTurno FOREIGN KEY (TurnoID)
        REFERENCES Turnos (TurnoID) ON UPDATE CASCADE ON DELETE CASCADE
))"),
                   QStringLiteral("TurnoID, Hora"), QStringLiteral("TurnoID, Hora"), {});
    out << rebuild(
        QStringLiteral("HorariosDentista"), QStringLiteral(R"(CREATE TABLE %1 (
    DentistaID  INTEGER NOT NULL,
    DiaSemana   INTEGER NOT NULL,
    TurnoID     INTEGER NOT NULL,
    DataIni     TEXT,
    DataFim     TEXT,
    CONSTRAINT DentistaHorariosDentista FOREIGN KEY (DentistaID)
        REFERENCES Dentistas (DentistaID) ON UPDATE CASCADE ON DELETE CASCADE,
    CONSTRAINT TurnoHorariosDentista FOREIGN KEY (TurnoID)
        REFERENCES Turnos (TurnoID) ON UPDATE CASCADE ON DELETE CASCADE
))"),
        QStringLiteral("DentistaID, DiaSemana, TurnoID, DataIni, DataFim"),
        QStringLiteral("DentistaID, DiaSemana, TurnoID, DataIni, DataFim"),
        {QStringLiteral("CREATE UNIQUE INDEX UX_HorariosDentista ON HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni)"),
         QStringLiteral("CREATE INDEX IX_HorariosDentista_Turno ON HorariosDentista (TurnoID)"),
         QStringLiteral("CREATE INDEX IX_HorariosDentista_Dia ON HorariosDentista (DiaSemana)")});
    out << rebuild(QStringLiteral("Agenda"), kAgendaFinal, QStringLiteral("DataHora, ") + kAgendaColumns,
                   QStringLiteral("DataHora, ") + kAgendaColumns, kAgendaIndexes);
    return out;
}

// The search columns the program keeps: each holds the folded form of its name column.
struct SearchColumn {
    const char* table;
    const char* source;
    const char* column;
};
// Each entry gives table, name column and search column; the search column's index is named
// table_column, such as Socios_NomeBusca.
constexpr SearchColumn kSearchColumns[] = {
    {"Socios", "Nome", "NomeBusca"},      {"Dependentes", "Nome", "NomeBusca"}, {"Patronais", "RazaoSocial", "RazaoSocialBusca"},
    {"Escritorios", "Nome", "NomeBusca"}, {"Associacoes", "Nome", "NomeBusca"},
};

// Databases of earlier releases declared names and descriptions with the program's own
// collation, which no other SQLite tool knows. The declarations lose it (the stored rows do
// not change, only the schema text), the indexes are built again in plain byte order, and
// the folded search columns are added, filled and indexed.
Outcome plainCollationsAndSearchColumns(const QSqlDatabase& database)
{
    // Matches the clause with or without quotes around PTBR and in any case, together with the
    // blanks before it, so "Nome TEXT COLLATE PTBR" becomes "Nome TEXT".
    static const QRegularExpression collate(QStringLiteral("\\s+COLLATE\\s+\"?PTBR\"?"),
                                            QRegularExpression::CaseInsensitiveOption);
    QList<QPair<QString, QString>> changed; // rowid, new text
    {
        // The changed texts are gathered first and the query ends with its block, so no read of
        // sqlite_schema is open while the table is written.
        QSqlQuery q = db::exec(database, QStringLiteral("SELECT rowid, sql FROM sqlite_schema WHERE sql IS NOT NULL"));
        while (q.next()) {
            QString sql = q.value(1).toString();
            if (!sql.contains(collate))
                continue;
            sql.replace(collate, QString());
            changed.append({q.value(0).toString(), sql});
        }
    }
    if (!changed.isEmpty()) {
        // The schema cookie is read before the edit and set one higher after it, so SQLite reads
        // the edited schema again instead of keeping the one it had parsed.
        const int version = db::scalar(database, QStringLiteral("PRAGMA schema_version")).toInt();
        // writable_schema lets the UPDATE reach sqlite_schema; any failure turns it off again
        // before the error goes on to runStep, so the connection is not left with it on.
        db::exec(database, QStringLiteral("PRAGMA writable_schema = ON"));
        try {
            for (const auto& [rowid, sql] : changed)
                db::exec(database, QStringLiteral("UPDATE sqlite_schema SET sql = ? WHERE rowid = ?"), {sql, rowid.toLongLong()});
            db::exec(database, QStringLiteral("PRAGMA schema_version = %1").arg(version + 1));
        } catch (...) {
            QSqlQuery off(database);
            off.exec(QStringLiteral("PRAGMA writable_schema = OFF"));
            throw;
        }
        db::exec(database, QStringLiteral("PRAGMA writable_schema = OFF"));
        // The indexes were built in the removed collation's order; REINDEX rebuilds them in the
        // order the edited declarations now give.
        db::exec(database, QStringLiteral("REINDEX"));
    }
    for (const SearchColumn& c : kSearchColumns) {
        const QString table = QString::fromLatin1(c.table), source = QString::fromLatin1(c.source),
                      column = QString::fromLatin1(c.column);
        // A database upgraded in part may have the column already; the name is compared without
        // case, as SQLite compares column names.
        bool exists = false;
        QSqlQuery info = db::exec(database, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
        while (info.next())
            exists = exists || info.value(0).toString().compare(column, Qt::CaseInsensitive) == 0;
        if (!exists)
            db::exec(database, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT").arg(table, column));
        // The fill runs whether or not the column was just added, so after the step every row
        // holds the folded form of its source. It needs the connection to know the SQL function
        // fold, or the UPDATE fails and the step with it.
        db::exec(database, QStringLiteral("UPDATE %1 SET %2 = fold(%3)").arg(table, column, source));
        // IF NOT EXISTS lets the step run over a database that already has the index.
        db::exec(database, QStringLiteral("CREATE INDEX IF NOT EXISTS %1_%2 ON %1 (%2)").arg(table, column));
    }
    db::exec(database, QStringLiteral("CREATE INDEX IF NOT EXISTS Socios_TipoNomeBusca ON Socios (Tipo_ID, NomeBusca)"));
    return Outcome::WriteVersion;
}

// A waiting remittance's record is shared by desks of several versions while an office updates
// them one at a time. The oldest of them (schema 8.0.1.6) tells a work file made at its own desk by
// the machine's id, and keeps neither the folder's mark nor the work file's digest; the later ones
// the other way round. Whoever records a new work file must leave nothing of the other's kind
// behind, or the other desk would read it as proof about a work file it does not describe. A desk
// that writes the machine's id (the oldest version, whose update never touches the mark or the
// digest) makes the record one of an earlier version for the later ones: no mark, no digest.
const QString kRemessaDeOutraVersao = QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS RemessasPendentes_IdEstacaoTiraProva
AFTER UPDATE OF IdEstacao ON RemessasPendentes
WHEN NEW.IdEstacao IS NOT NULL
BEGIN
    UPDATE RemessasPendentes SET MarcaPasta = NULL, Resumo = NULL WHERE SeqRemessa = NEW.SeqRemessa;
END)");
// A desk that writes a digest (a later version, which never writes the machine's id) makes the
// record one that no desk of the oldest version takes for its own.
const QString kRemessaDestaVersao = QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS RemessasPendentes_ProvaTiraIdEstacao
AFTER UPDATE OF Resumo ON RemessasPendentes
WHEN NEW.Resumo IS NOT NULL AND NEW.IdEstacao IS NOT NULL
BEGIN
    UPDATE RemessasPendentes SET IdEstacao = NULL WHERE SeqRemessa = NEW.SeqRemessa;
END)");

// Where step 8.0.1.7 keeps the machine's ids of the rows the oldest version wrote while it drops
// their column, for step 8.0.1.8 to give them back (with the work file each was recorded with: a
// row written again meanwhile by a desk of the version before this one gets none).
const QString kIdsDeEstacao = QStringLiteral("CREATE TABLE IF NOT EXISTS RemessasPendentesIdEstacao (SeqRemessa INTEGER "
                                             "PRIMARY KEY, ArquivoTrabalho TEXT NOT NULL, IdEstacao TEXT NOT NULL)");

// A row an earlier version's desk writes under the account's number goes at once under the number
// negated, where no earlier version reads it (see the table's comment).
const QString kOculta = QStringLiteral(R"(CREATE TRIGGER IF NOT EXISTS RemessasPendentes_Oculta
AFTER INSERT ON RemessasPendentes
WHEN NEW.ContaBancaria_ID > 0
BEGIN
    UPDATE RemessasPendentes SET ContaBancaria_ID = -NEW.ContaBancaria_ID WHERE SeqRemessa = NEW.SeqRemessa;
END)");

// Built on first call and kept for the life of the process. The list must stay in ascending order
// of limit(): run() reads the stored version once and skips every step at or below it, so a step
// placed out of order would be skipped or would run before steps it needs.
const QList<Step>& allSteps()
{
    static const QList<Step> list = [] {
        const QStringList fourKinds = {QStringLiteral("Associativa"), QStringLiteral("Confederativa"), QStringLiteral("Negocial"),
                                       QStringLiteral("MensSoc")};
        // fiveKinds extends fourKinds through the operator+ above.
        const QStringList fiveKinds = fourKinds + QStringLiteral("Orcamentaria");
        QList<Step> s;
        s << Step{QStringLiteral("4.5.0.0"), 0,
                  add(QStringLiteral("Controle"), {QStringLiteral("DataSite TEXT DEFAULT '2007-01-01'")})
                      + QStringLiteral("UPDATE Controle SET DataSite = '2007-01-01'")};
        s << Step{QStringLiteral("4.8.0.0"), 0,
                  QStringList{QStringLiteral(R"(CREATE TABLE AuditoriaAgenda (
    Data         TEXT,
    Hora         TEXT,
    Dentista_ID  INTEGER,
    Turno_ID     INTEGER,
    Usuario      TEXT,
    DataHora     TEXT,
    Descricao    TEXT
))"),
                              QStringLiteral("CREATE INDEX IX_AuditoriaAgenda_Data ON AuditoriaAgenda (Data)")}
                      + add(QStringLiteral("Usuarios"), {QStringLiteral("AuditoriaDentista ") + kYesNo})};
        s << Step{QStringLiteral("4.8.0.7"), 4806, add(QStringLiteral("Sindicato"), {QStringLiteral("Logo3 BLOB")})};
        s << Step{QStringLiteral("5.0.0.1"), 0,
                  add(QStringLiteral("Socios"), {QStringLiteral("ViaCarteirinha INTEGER")})
                      + add(QStringLiteral("Dependentes"), {QStringLiteral("ViaCarteirinha INTEGER")})};
        s << Step{QStringLiteral("5.6.0.0"), 0,
                  add(QStringLiteral("Sindicato"), perSuffix(QStringLiteral("CodConvenio"), fourKinds, QStringLiteral("TEXT")))};
        s << Step{QStringLiteral("6.0.0.0"), 0, add(QStringLiteral("Sindicato"), {QStringLiteral("LogotipoCartas ") + kYesNo})};
        s << Step{QStringLiteral("6.1.0.0"), 0,
                  add(QStringLiteral("Sindicato"), {QStringLiteral("NomeArquivo TEXT DEFAULT '1'")})
                      + QStringLiteral("UPDATE Sindicato SET NomeArquivo = '1'")};
        s << Step{QStringLiteral("6.5.0.0"), 0,
                  add(QStringLiteral("Sindicato"), {QStringLiteral("ControlaSindical ") + kYes})
                      + QStringLiteral("UPDATE Sindicato SET ControlaSindical = 0")};
        s << Step{QStringLiteral("6.8.0.0"), 0, add(QStringLiteral("PatronalSocio"), {QStringLiteral("Observacao ") + kText})};
        // Text columns carry no length: widening a column changes nothing.
        s << Step{QStringLiteral("6.8.2.0")};
        s << Step{QStringLiteral("6.8.3.0"), 0, {}, cartaoDependentes};
        s << Step{QStringLiteral("6.8.4.0")};
        // The INSERT runs after the column is added, so the three new kinships get
        // CobrarMensalidade 1 while the kinships already there keep the default 0.
        s << Step{QStringLiteral("6.8.5.0"), 0,
                  add(QStringLiteral("Parentescos"), {QStringLiteral("CobrarMensalidade ") + kYesNo})
                      + QStringLiteral("INSERT INTO Parentescos (Descricao, CobrarMensalidade) VALUES ('Pai', 1), "
                                       "('Mãe', 1), ('Namorado(a)', 1)")
                      + add(QStringLiteral("Sindicato"),
                            {QStringLiteral("ValorAdicionalAssociativa INTEGER"),
                             QStringLiteral("ImprimirValorAssociativaBoleto ") + kYesNo})};
        s << Step{QStringLiteral("6.9.0.0"), 0,
                  add(QStringLiteral("Socios"),
                      {QStringLiteral("EnderecoComercial ") + kText, QStringLiteral("NumeroComercial ") + kText,
                       QStringLiteral("ComplementoComercial ") + kText, QStringLiteral("BairroComercial ") + kText,
                       QStringLiteral("CEPComercial TEXT"),
                       QStringLiteral("MunicipioComercial_ID INTEGER REFERENCES Municipios (Municipio_ID) ON UPDATE CASCADE")})};
        s << Step{QStringLiteral("6.9.1.0"), 0,
                  add(QStringLiteral("Sindicato"), {QStringLiteral("NomeContribArq ") + kYesNo})
                      + add(QStringLiteral("Socios"), {QStringLiteral("TelefoneComercial TEXT")})};
        s << Step{QStringLiteral("6.9.2.0"), 0, add(QStringLiteral("Socios"), {QStringLiteral("TelefoneCelular TEXT")})};
        s << Step{QStringLiteral("6.9.3.0")};
        // The Orcamentaria bank columns added here are among those contasBancarias reads and
        // dropOldBankColumns removes in 7.5.9.6.
        s << Step{
            QStringLiteral("6.9.4.0"), 0,
            QStringList{
                QStringLiteral(R"(CREATE TABLE PeriodosOrcamentaria (
    PeriodoOrcamentaria_ID  INTEGER NOT NULL,
    Periodo                 TEXT,
    CONSTRAINT PK_PeriodosOrcamentaria PRIMARY KEY (PeriodoOrcamentaria_ID)
))"),
                QStringLiteral(R"(CREATE TABLE CategPeriodoOrcament (
    PeriodoOrcamentaria_ID  INTEGER NOT NULL,
    Categoria_ID            INTEGER,
    CONSTRAINT FK_CategPerOrc_Categ FOREIGN KEY (Categoria_ID)
        REFERENCES Categorias (Categoria_ID) ON UPDATE CASCADE,
    CONSTRAINT FK_CatPerOrc_PerOrc FOREIGN KEY (PeriodoOrcamentaria_ID)
        REFERENCES PeriodosOrcamentaria (PeriodoOrcamentaria_ID) ON UPDATE CASCADE ON DELETE CASCADE
))"),
                QStringLiteral(
                    "CREATE UNIQUE INDEX UX_CategPeriodoOrcament ON CategPeriodoOrcament (PeriodoOrcamentaria_ID, Categoria_ID)"),
                QStringLiteral("CREATE INDEX IX_CategPeriodoOrcament_Categoria ON CategPeriodoOrcament (Categoria_ID)")}
                + add(QStringLiteral("Sindicato"),
                      {QStringLiteral("BancoOrcamentaria INTEGER"), QStringLiteral("AgenciaOrcamentaria TEXT"),
                       QStringLiteral("ContaOrcamentaria TEXT"), QStringLiteral("TipoCarteiraOrcamentaria INTEGER"),
                       QStringLiteral("CodConvenioOrcamentaria TEXT"), QStringLiteral("DescCarteiraOrcamentaria TEXT"),
                       QStringLiteral("LocalPgtoOrcamentaria ") + kText, QStringLiteral("InstrucoesOrcamentaria ") + kText})
                + add(QStringLiteral("Patronais"), {QStringLiteral("Orcamentaria ") + kYesNo})};
        s << Step{
            QStringLiteral("6.9.5.0"), 0,
            add(QStringLiteral("Categorias"), {QStringLiteral("NomeGuia ") + kText, QStringLiteral("InstrucoesGuia ") + kText})
                + add(QStringLiteral("Sindicato"), {QStringLiteral("email TEXT")})};
        s << Step{QStringLiteral("6.9.5.1"), 0,
                  add(QStringLiteral("Sindicato"), {QStringLiteral("CodBarrasNegocial ") + kYes})
                      + QStringLiteral("UPDATE Sindicato SET CodBarrasNegocial = 1")};
        s << Step{QStringLiteral("6.9.5.2"), 0, {QStringLiteral("UPDATE Patronais SET Orcamentaria = 1")}};
        // Users already there all get level 9; the column has no default, so rows inserted later
        // hold NULL unless their insert sets it.
        s << Step{QStringLiteral("6.9.6.0"), 0,
                  add(QStringLiteral("Usuarios"), {QStringLiteral("Nivel INTEGER")})
                      + QStringLiteral("UPDATE Usuarios SET Nivel = 9")};
        s << Step{QStringLiteral("7.0.2.0"), 0,
                  add(QStringLiteral("Sindicato"),
                      perSuffix(QStringLiteral("Controla"),
                                {QStringLiteral("Confederativa"), QStringLiteral("Negocial"), QStringLiteral("Associativa"),
                                 QStringLiteral("Orcamentaria")},
                                kYes))};
        s << Step{QStringLiteral("7.0.3.0"),
                  0,
                  {QStringLiteral("UPDATE Sindicato SET ControlaConfederativa = 1, ControlaNegocial = 1, "
                                  "ControlaAssociativa = 1, ControlaOrcamentaria = 1, ControlaSindical = 1")}};
        s << Step{QStringLiteral("7.0.4.0"), 0,
                  add(QStringLiteral("Sindicato"),
                      {QStringLiteral("SindicalAberta ") + kYesNo, QStringLiteral("AssociativaAberta ") + kYesNo})};
        s << Step{QStringLiteral("7.0.5.0"), 0, {QStringLiteral(R"(CREATE TABLE AgendaHomologacao (
    Data         TEXT NOT NULL,
    Hora         TEXT NOT NULL,
    Empresa      TEXT,
    Funcionario  TEXT,
    Socio        INTEGER NOT NULL DEFAULT 0,
    Observacao   TEXT,
    AgendadoPor  TEXT,
    CONSTRAINT PK_AgendaHomologacao PRIMARY KEY (Data, Hora)
))")}};
        s << Step{QStringLiteral("7.0.6.0"), 0, add(QStringLiteral("Setores"), {QStringLiteral("Responsavel ") + kText})};
        {
            // The Op columns are added first, then one UPDATE per kind fills them: a row gets
            // '003' only when its bank column is 104 and its agreement is NULL or empty, and ''
            // otherwise.
            Step op{QStringLiteral("7.0.7.0"), 0,
                    add(QStringLiteral("Sindicato"), perSuffix(QStringLiteral("Op"), fiveKinds, QStringLiteral("TEXT")))};
            for (const QString& k : fiveKinds)
                op.statements << QStringLiteral("UPDATE Sindicato SET Op%1 = CASE WHEN Banco%1 = 104 AND (CodConvenio%1 IS NULL "
                                                "OR length(CodConvenio%1) = 0) THEN '003' ELSE '' END")
                                     .arg(k);
            s << op;
        }
        s << Step{QStringLiteral("7.0.8.0"), 0,
                  QStringList{QStringLiteral(R"(CREATE TABLE GuiasAcordo (
    GuiaAcordo_ID  INTEGER NOT NULL,
    Patronal_ID    INTEGER,
    Data           TEXT,
    CONSTRAINT PK_GuiasAcordo PRIMARY KEY (GuiaAcordo_ID)
))"),
                              QStringLiteral("CREATE INDEX IX_GuiasAcordo_Patronal ON GuiasAcordo (Patronal_ID)"),
                              QStringLiteral(R"(CREATE TABLE ParcGuiasAcordo (
    GuiaAcordo_ID     INTEGER NOT NULL,
    Parcela           INTEGER NOT NULL,
    Vencimento        TEXT,
    Valor             INTEGER,
    DataImpressao     TEXT,
    DataRecebimento   TEXT,
    ValorRecebido     INTEGER,
    Tarifa            INTEGER,
    CONSTRAINT PK_ParcGuiasAcordo PRIMARY KEY (GuiaAcordo_ID, Parcela),
    CONSTRAINT FK_ParcGuias_GuiasAcordo FOREIGN KEY (GuiaAcordo_ID)
        REFERENCES GuiasAcordo (GuiaAcordo_ID) ON UPDATE CASCADE ON DELETE CASCADE
))")}
                      + add(QStringLiteral("Sindicato"),
                            {QStringLiteral("BancoAcordo INTEGER"), QStringLiteral("AgenciaAcordo TEXT"),
                             QStringLiteral("ContaAcordo TEXT"), QStringLiteral("TipoCarteiraAcordo INTEGER"),
                             QStringLiteral("CodConvenioAcordo TEXT"), QStringLiteral("DescCarteiraAcordo TEXT"),
                             QStringLiteral("LocalPgtoAcordo ") + kText, QStringLiteral("InstrucoesAcordo ") + kText,
                             QStringLiteral("OpAcordo TEXT")})};
        s << Step{QStringLiteral("7.0.8.1"),
                  0,
                  {QStringLiteral(R"(CREATE TABLE GuiasColonia (
    GuiaColonia_ID  INTEGER NOT NULL,
    Data            TEXT,
    Socio           TEXT,
    Empresa         TEXT,
    Matricula       TEXT,
    DataEntrada     TEXT,
    DataSaida       TEXT,
    Apartamento     TEXT,
    Valor           INTEGER,
    Usuario         TEXT,
    Pago            INTEGER NOT NULL DEFAULT 0,
    CONSTRAINT PK_GuiasColonia PRIMARY KEY (GuiaColonia_ID)
))"),
                   QStringLiteral(R"(CREATE TABLE VisitantesColonia (
    GuiaColonia_ID  INTEGER NOT NULL,
    Sequencia       INTEGER NOT NULL,
    Nome            TEXT,
    CONSTRAINT PK_VisitantesColonia PRIMARY KEY (GuiaColonia_ID, Sequencia),
    CONSTRAINT FK_VisitColonia_GuiaColonia FOREIGN KEY (GuiaColonia_ID)
        REFERENCES GuiasColonia (GuiaColonia_ID) ON UPDATE CASCADE ON DELETE CASCADE
))")}};
        s << Step{QStringLiteral("7.0.8.2"), 0, add(QStringLiteral("Setores"), {QStringLiteral("Telefone TEXT")})};
        s << Step{QStringLiteral("7.0.8.3"), 0,
                  add(QStringLiteral("Usuarios"), {QStringLiteral("AgendaHomologacao ") + kYesNo})
                      + add(QStringLiteral("Patronais"), {QStringLiteral("Observacoes ") + kText})
                      + QStringLiteral("CREATE TABLE ParamNegocial (\n    Ano         INTEGER NOT NULL PRIMARY KEY,\n"
                                       "    PeriodoIni  TEXT,\n    PeriodoFim  TEXT\n)")};
        s << Step{QStringLiteral("7.1.0.0")};
        s << Step{QStringLiteral("7.1.0.1"), 0,
                  add(QStringLiteral("Sindicato"),
                      {QStringLiteral("LocalPgtoSindical TEXT DEFAULT 'CASAS LOTÉRICAS, AGÊNCIAS CAIXA E REDE BANCÁRIA'"),
                       QStringLiteral("FormatarSindical ") + kYesNo})};
        s << Step{QStringLiteral("7.1.0.2"),
                  0,
                  {QStringLiteral("UPDATE Sindicato SET LocalPgtoSindical = 'CASAS LOTÉRICAS, AGÊNCIAS CAIXA E REDE BANCÁRIA'")}};
        s << Step{QStringLiteral("7.1.0.3"), 0,
                  add(QStringLiteral("Recebimentos"), {QStringLiteral("Usuario TEXT")})
                      + add(QStringLiteral("RecSocUsuario"), {QStringLiteral("Usuario TEXT")})};
        s << Step{QStringLiteral("7.2.0.1"), 0,
                  add(QStringLiteral("Convites"), {QStringLiteral("Retirado_ID INTEGER DEFAULT 0")})
                      + QStringLiteral("UPDATE Convites SET Retirado_ID = 0")
                      + add(QStringLiteral("Sindicato"), {QStringLiteral("CTPSObrigatorio ") + kYesNo})};
        s << Step{QStringLiteral("7.2.0.2"), 0,
                  add(QStringLiteral("Sindicato"), {QStringLiteral("SocioUsuarioDentista ") + kYesNo})
                      + add(QStringLiteral("GuiasAcordo"), {QStringLiteral("Cancelado ") + kYesNo})};
        s << Step{QStringLiteral("7.2.0.3"), 0,
                  add(QStringLiteral("Sindicato"), {QStringLiteral("TelefoneSocioAgenda ") + kYesNo})};
        s << Step{QStringLiteral("7.2.0.4"), 0,
                  add(QStringLiteral("Sindicato"), {QStringLiteral("MostrarTotaisRecebimento ") + kYesNo})};
        s << Step{QStringLiteral("7.3.0.0"),
                  0,
                  {QStringLiteral(R"(CREATE TABLE SociosAssociativa (
    Socio_ID     INTEGER NOT NULL,
    Tipo_ID      INTEGER NOT NULL,
    Periodo      TEXT NOT NULL,
    Patronal_ID  INTEGER,
    CONSTRAINT PK_SocAssociativa PRIMARY KEY (Socio_ID, Tipo_ID, Periodo),
    CONSTRAINT FK_SocAssociativa_Socios FOREIGN KEY (Tipo_ID, Socio_ID)
        REFERENCES Socios (Tipo_ID, Socio_ID) ON UPDATE CASCADE,
    CONSTRAINT FK_SocAssociativa_Patron FOREIGN KEY (Patronal_ID)
        REFERENCES Patronais (Patronal_ID) ON UPDATE CASCADE
))"),
                   QStringLiteral(R"(CREATE TABLE HistAssociativa (
    Periodo      TEXT NOT NULL,
    Patronal_ID  INTEGER NOT NULL,
    Valor        INTEGER,
    CONSTRAINT PK_HistAssociativa PRIMARY KEY (Periodo, Patronal_ID),
    CONSTRAINT FK_HistAssociativa_Patron FOREIGN KEY (Patronal_ID)
        REFERENCES Patronais (Patronal_ID) ON UPDATE CASCADE
))")}};
        s << Step{QStringLiteral("7.3.1.0"), 0,
                  add(QStringLiteral("SociosAssociativa"), {QStringLiteral("Valor INTEGER")})
                      + QStringLiteral("DROP TABLE HistAssociativa")};
        s << Step{QStringLiteral("7.3.3.0"), 0, add(QStringLiteral("Sindicato"), {QStringLiteral("BuscaCEP ") + kYesNo})};
        s << Step{QStringLiteral("7.3.4.0"), 0, {QStringLiteral(R"(CREATE TABLE PeriodosPatronalInativo (
    Patronal_ID  INTEGER NOT NULL,
    DataInicio   TEXT NOT NULL,
    DataFim      TEXT,
    PRIMARY KEY (Patronal_ID, DataInicio)
))")}};
        s << Step{QStringLiteral("7.3.5.0"), 0,
                  add(QStringLiteral("Sindicato"), {QStringLiteral("SocioUsuarioAgendaEmergencia ") + kYesNo})};
        s << Step{QStringLiteral("7.4.0.0")};
        s << Step{
            QStringLiteral("7.4.0.1"), 0,
            add(QStringLiteral("Sindicato"),
                {QStringLiteral("RecebeAssociativaMesCadSocio ") + kYesNo, QStringLiteral("AssociativaDataAdmissao ") + kYesNo})};
        s << Step{
            QStringLiteral("7.4.0.5"), 0,
            add(QStringLiteral("Sindicato"),
                {QStringLiteral("EncaixesHomologacao ") + kYesNo, QStringLiteral("EncaixesDentista ") + kYesNo})
                + add(QStringLiteral("AgendaHomologacao"), {QStringLiteral("Encaixe ") + kYesNo, QStringLiteral("Email TEXT")})
                + add(QStringLiteral("Agenda"),
                      {QStringLiteral("Encaixe ") + kYesNo, QStringLiteral("Avisado ") + kYesNo, QStringLiteral("Email TEXT"),
                       QStringLiteral("Telefone2 TEXT"), QStringLiteral("Telefone3 TEXT")})};
        s << Step{QStringLiteral("7.4.0.8"), 0,
                  add(QStringLiteral("Sindicato"), {QStringLiteral("CelularObrigatorioDentista ") + kYesNo})
                      + add(QStringLiteral("Agenda"), {QStringLiteral("Observacoes ") + kText})};
        // The only step whose action asks the clerk: dddAgenda shows its dialog while the step's
        // transaction is open.
        s << Step{QStringLiteral("7.4.0.9"), 0, {}, dddAgenda};
        // Senha_SMS is one of the columns TdmPrincipal::colunasSecretas names as holding a sealed
        // secret.
        s << Step{QStringLiteral("7.4.1.0"), 0,
                  add(QStringLiteral("Sindicato"),
                      {QStringLiteral("Usuario_SMS TEXT"), QStringLiteral("Senha_SMS TEXT"),
                       QStringLiteral("SMSPadraoDentista ") + kText})
                      + add(QStringLiteral("Agenda"), {QStringLiteral("ID_SMS TEXT")})};
        s << Step{QStringLiteral("7.4.1.5")};
        s << Step{QStringLiteral("7.4.1.6"), 0, ninthDigitBlank()};
        s << Step{
            QStringLiteral("7.4.1.7"), 0,
            QStringList{QStringLiteral("CREATE TABLE Escolaridade (\n    Escolaridade_ID  INTEGER PRIMARY KEY,\n"
                                       "    Descricao        TEXT\n)"),
                        QStringLiteral("CREATE TABLE OperadoraCelular (\n    OperadoraCelular_ID  INTEGER PRIMARY KEY,\n"
                                       "    Descricao            TEXT\n)")}
                + add(QStringLiteral("Socios"),
                      {QStringLiteral("Escolaridade_ID INTEGER REFERENCES Escolaridade (Escolaridade_ID) ON UPDATE CASCADE"),
                       QStringLiteral(
                           "OperadoraCelular_ID INTEGER REFERENCES OperadoraCelular (OperadoraCelular_ID) ON UPDATE CASCADE"),
                       QStringLiteral("Sexo TEXT")})};
        s << Step{QStringLiteral("7.4.1.8")};
        s << Step{QStringLiteral("7.5.1.2"), 0, step7512()};
        s << Step{QStringLiteral("7.5.1.3"), 0, step7513()};
        s << Step{QStringLiteral("7.5.1.8"), 0,
                  add(QStringLiteral("Patronais"), {QStringLiteral("NaoPodeVotar ") + kYesNo})
                      + add(QStringLiteral("Sindicato"),
                            {QStringLiteral("PapelTimbradoCartaSocio ") + kYesNo,
                             QStringLiteral("PapelTimbradoGuiaColonia ") + kYesNo, QStringLiteral("Site TEXT"),
                             QStringLiteral("BaseTerritorial ") + kText, QStringLiteral("SedePropria ") + kYesNo})};
        s << Step{QStringLiteral("7.5.1.9"), 0,
                  add(QStringLiteral("Sindicato"),
                      perSuffix(QStringLiteral("TipoCobranca"),
                                {QStringLiteral("Confederativa"), QStringLiteral("Associativa"), QStringLiteral("Negocial"),
                                 QStringLiteral("SocioUsuario"), QStringLiteral("OutrasGuias"), QStringLiteral("Acordos")},
                                QStringLiteral("TEXT")))};
        s << Step{QStringLiteral("7.5.2.1"),
                  0,
                  {QStringLiteral(R"(CREATE TABLE HorariosHomologacao (
    HorarioHomologacao_ID  INTEGER NOT NULL,
    DataIni                TEXT,
    CONSTRAINT PK_HorariosHomologacao PRIMARY KEY (HorarioHomologacao_ID)
))"),
                   QStringLiteral("CREATE INDEX IX_HorariosHomologacao_DataIni ON HorariosHomologacao (DataIni)"),
                   QStringLiteral(R"(CREATE TABLE HorasHomologacao (
    HorarioHomologacao_ID  INTEGER NOT NULL,
    Hora                   TEXT NOT NULL CHECK (Hora GLOB '[0-2][0-9]:[0-5][0-9]'),
    CONSTRAINT PK_HorasHomologacao PRIMARY KEY (HorarioHomologacao_ID, Hora)
))")}};
        // The Associativa rows move into SocioContribuicao under the contribution code 'A' before
        // SociosAssociativa is dropped; the INSERT names its columns, so their order in the two
        // tables need not match.
        s << Step{
            QStringLiteral("7.5.2.2"), 0,
            QStringList{
                QStringLiteral(R"(CREATE TABLE SocioContribuicao (
    Tipo_ID       INTEGER NOT NULL,
    Socio_ID      INTEGER NOT NULL,
    Contribuicao  TEXT NOT NULL,
    Periodo       TEXT NOT NULL,
    Patronal_ID   INTEGER REFERENCES Patronais (Patronal_ID) ON UPDATE CASCADE,
    Valor         INTEGER,
    PRIMARY KEY (Tipo_ID, Socio_ID, Contribuicao, Periodo),
    FOREIGN KEY (Tipo_ID, Socio_ID) REFERENCES Socios (Tipo_ID, Socio_ID) ON UPDATE CASCADE
))"),
                QStringLiteral("CREATE INDEX SocioContribuicao_Patronal ON SocioContribuicao (Patronal_ID, Periodo)"),
                QStringLiteral("INSERT INTO SocioContribuicao (Socio_ID, Tipo_ID, Contribuicao, Periodo, Patronal_ID, Valor) "
                               "SELECT Socio_ID, Tipo_ID, 'A', Periodo, Patronal_ID, Valor FROM SociosAssociativa"),
                QStringLiteral("DROP TABLE SociosAssociativa")}
                + add(QStringLiteral("Sindicato"),
                      {QStringLiteral("AvisoPatronalRepetido ") + kYesNo, QStringLiteral("AvisoSocioRepetido ") + kYesNo})};
        s << Step{QStringLiteral("7.5.2.3"), 0,
                  add(QStringLiteral("Sindicato"),
                      {QStringLiteral("TipoEnvioSMS INTEGER DEFAULT 0"), QStringLiteral("PortaModem3G TEXT"),
                       QStringLiteral("VelocidadeModem3G TEXT")})
                      + QStringLiteral("UPDATE Sindicato SET TipoEnvioSMS = 0")};
        s << Step{QStringLiteral("7.5.2.4"), 0,
                  add(QStringLiteral("SocioContribuicao"), {QStringLiteral("Tarifa INTEGER")})
                      + QStringLiteral(R"(CREATE TABLE NaoSocioContribuicao (
    Contribuicao  TEXT NOT NULL,
    Periodo       TEXT NOT NULL,
    Patronal_ID   INTEGER NOT NULL,
    Valor         INTEGER,
    Tarifa        INTEGER,
    CONSTRAINT PK_NaoSocioContribuicao PRIMARY KEY (Contribuicao, Periodo, Patronal_ID),
    CONSTRAINT FK_NaoSocContrib_Patron FOREIGN KEY (Patronal_ID)
        REFERENCES Patronais (Patronal_ID) ON UPDATE CASCADE
))") + QStringLiteral("CREATE INDEX IX_NaoSocioContribuicao_Patronal ON NaoSocioContribuicao (Patronal_ID)")};
        s << Step{QStringLiteral("7.5.8.1"), 0, add(QStringLiteral("Socios"), {QStringLiteral("PodeAgendarDentista ") + kYesNo})};
        s << Step{QStringLiteral("7.5.8.2"), 0, {}, usuariosViramFuncionarios};
        s << Step{QStringLiteral("7.5.9.1"),
                  0,
                  {QStringLiteral(R"(CREATE TABLE AgendaBloqueio (
    AgendaBloqueio_ID  INTEGER NOT NULL,
    Tipo_ID            INTEGER,
    Socio_ID           INTEGER,
    Dependente_ID      INTEGER,
    DataBloqueio       TEXT,
    BloqueadoAte       TEXT,
    Motivo             TEXT,
    CONSTRAINT PK_AgendaBloqueio PRIMARY KEY (AgendaBloqueio_ID)
))"),
                   QStringLiteral("CREATE INDEX IX_AgendaBloqueio_Socio ON AgendaBloqueio (Tipo_ID, Socio_ID)")}};
        // Senha_Email is the other column TdmPrincipal::colunasSecretas names.
        s << Step{QStringLiteral("7.5.9.5"), 0,
                  add(QStringLiteral("Sindicato"),
                      {QStringLiteral("TipoEnvio_Email INTEGER DEFAULT 0"), QStringLiteral("Usuario_Email TEXT"),
                       QStringLiteral("Senha_Email TEXT"), QStringLiteral("Porta_Email TEXT"), QStringLiteral("Host_Email TEXT"),
                       QStringLiteral("Email_Envio TEXT")})
                      + QStringLiteral("UPDATE Sindicato SET TipoEnvio_Email = 0")};
        // The one step that uses all three parts: its statements create ContasBancarias and the
        // account id columns, contasBancarias moves each kind's bank data into them, and only then
        // do the after statements drop the old columns and create Boletos. Moving the drops among
        // the statements would leave the action reading columns already gone.
        s << Step{QStringLiteral("7.5.9.6"), 0,
                  QStringList{QStringLiteral(R"(CREATE TABLE ContasBancarias (
    ContaBancaria_ID  INTEGER NOT NULL,
    Banco_ID          TEXT,
    Agencia           TEXT,
    DigitoAgencia     TEXT,
    Conta             TEXT,
    DigitoConta       TEXT,
    Carteira          TEXT,
    DescCarteira      TEXT,
    VariacaoCarteira  TEXT,
    Convenio          TEXT,
    Operacao          TEXT,
    TipoCobranca      TEXT,
    CONSTRAINT PK_ContasBancarias PRIMARY KEY (ContaBancaria_ID)
))"),
                              QStringLiteral("CREATE INDEX IX_ContasBancarias_Convenio ON ContasBancarias (Convenio)")}
                      + add(QStringLiteral("Sindicato"),
                            {QStringLiteral("ContaConfederativa_ID INTEGER"), QStringLiteral("ContaAssociativa_ID INTEGER"),
                             QStringLiteral("ContaNegocial_ID INTEGER"), QStringLiteral("ContaSocUsuario_ID INTEGER"),
                             QStringLiteral("ContaOutrasGuias_ID INTEGER"), QStringLiteral("ContaAcordos_ID INTEGER")}),
                  contasBancarias,
                  dropOldBankColumns() + QStringLiteral(R"(CREATE TABLE Boletos (
    ContaBancaria_ID  INTEGER NOT NULL,
    NossoNumero       TEXT NOT NULL,
    Guia              INTEGER,
    Periodo           TEXT,
    Patronal_ID       INTEGER,
    Socio_ID          INTEGER,
    Tipo_ID           INTEGER,
    Emissao           TEXT,
    Vencimento        TEXT,
    Observacoes       TEXT,
    Valor             INTEGER,
    DataArqRemessa    TEXT,
    SeqRemessa        INTEGER,
    CONSTRAINT PK_Boletos PRIMARY KEY (ContaBancaria_ID, NossoNumero),
    CONSTRAINT FK_Boletos_Patronais FOREIGN KEY (Patronal_ID)
        REFERENCES Patronais (Patronal_ID) ON UPDATE CASCADE ON DELETE CASCADE
))") + QStringLiteral("CREATE INDEX IX_Boletos_GuiaPeriodo ON Boletos (Guia, Periodo)")
                      + QStringLiteral("CREATE INDEX IX_Boletos_Patronal ON Boletos (Patronal_ID)")
                      + QStringLiteral("CREATE INDEX IX_Boletos_Socio ON Boletos (Tipo_ID, Socio_ID)")
                      + QStringLiteral("CREATE INDEX IX_Boletos_Remessa ON Boletos (ContaBancaria_ID, SeqRemessa)")};
        s << Step{QStringLiteral("7.5.9.7"), 0,
                  add(QStringLiteral("ContasBancarias"), {QStringLiteral("BoletoRegistrado ") + kYesNo})
                      + add(QStringLiteral("Sindicato"),
                            {QStringLiteral("CobrarPlanoOdontologico ") + kYesNo, QStringLiteral("VrPlOdontSocio INTEGER"),
                             QStringLiteral("VrPlOdontDependente INTEGER")})
                      + add(QStringLiteral("Socios"), {QStringLiteral("PossuiPlanoOdontologico ") + kYesNo})
                      + add(QStringLiteral("Dependentes"), {QStringLiteral("PossuiPlanoOdontologico ") + kYesNo})};
        s << Step{QStringLiteral("7.5.9.8"), 0, add(QStringLiteral("ContasBancarias"), {QStringLiteral("TipoRemessa TEXT")})};
        s << Step{QStringLiteral("7.5.9.9"), 0,
                  add(QStringLiteral("Boletos"), {QStringLiteral("DataCancelamento TEXT")})
                      + add(QStringLiteral("ContasBancarias"),
                            {QStringLiteral("CaminhoRemessa TEXT"), QStringLiteral("CaminhoRetorno TEXT")})
                      + add(QStringLiteral("Sindicato"),
                            perSuffix(QStringLiteral("MostrarVrBoleto"),
                                      {QStringLiteral("Associativa"), QStringLiteral("Confederativa"), QStringLiteral("Negocial"),
                                       QStringLiteral("Orcamentaria"), QStringLiteral("Acordo")},
                                      kYesNo))};
        s << Step{
            QStringLiteral("7.6.0.0"), 0,
            add(QStringLiteral("ParcGuiasAcordo"),
                {QStringLiteral("ContaBancaria_ID INTEGER"), QStringLiteral("NossoNumero TEXT")})
                + QStringLiteral("CREATE INDEX IX_ParcGuiasAcordo_Boleto ON ParcGuiasAcordo (ContaBancaria_ID, NossoNumero)")
                + add(QStringLiteral("ContasBancarias"), {QStringLiteral("ExtensaoRemessa TEXT")})};
        s << Step{QStringLiteral("7.6.0.1"), 0, add(QStringLiteral("Sindicato"), {QStringLiteral("NegocialAberta ") + kYesNo})};
        s << Step{QStringLiteral("7.6.0.2"), 0,
                  add(QStringLiteral("Sindicato"), {QStringLiteral("DiasAlertaBoleto INTEGER DEFAULT 180")})
                      + QStringLiteral("UPDATE Sindicato SET DiasAlertaBoleto = 180")};
        s << Step{QStringLiteral("7.6.0.3"), 0, step7603()};
        s << Step{QStringLiteral("7.6.0.4"), 0,
                  add(QStringLiteral("Sindicato"), {QStringLiteral("TipoDocumentoCarteirinha INTEGER DEFAULT 1")})
                      + QStringLiteral("UPDATE Sindicato SET TipoDocumentoCarteirinha = 1")};
        s << Step{QStringLiteral("7.6.0.5"), 0, {QStringLiteral(R"(CREATE TABLE SociosProposta (
    Tipo_ID   INTEGER NOT NULL,
    Socio_ID  INTEGER NOT NULL,
    Proposta  BLOB,
    PRIMARY KEY (Tipo_ID, Socio_ID),
    FOREIGN KEY (Tipo_ID, Socio_ID) REFERENCES Socios (Tipo_ID, Socio_ID)
        ON UPDATE CASCADE ON DELETE CASCADE
))")}};
        s << Step{QStringLiteral("7.6.0.6"), 0, {QStringLiteral(R"(CREATE TABLE Desligamentos (
    Desligamento_ID   INTEGER PRIMARY KEY,
    Funcionario       TEXT,
    Empresa           TEXT,
    Escritorio        TEXT,
    Contato           TEXT,
    Telefone          TEXT
))")}};
        s << Step{QStringLiteral("7.6.0.7"), 0, add(QStringLiteral("Desligamentos"), {QStringLiteral("DataDesligamento TEXT")})};
        s << Step{QStringLiteral("8.0.0.0")};
        // Plain collations and the search columns; the slip forms' employer lists show the
        // CfgContrib columns, so a database that has none gets them; boleto numbers by account.
        s << Step{QStringLiteral("8.0.0.1"),
                  0,
                  {QStringLiteral("INSERT INTO CfgContrib (Posicao, Campo, Descricao, Tamanho) "
                                  "SELECT * FROM (VALUES (1, 'RazaoSocial', 'Nome', 350), (2, 'CNPJ/CEI', 'CNPJ', 130), "
                                  "(3, 'Municipio', 'Município', 150), (4, 'Escritorio', 'Escritório', 250), "
                                  "(5, 'Categoria', 'Grupo', 150)) WHERE NOT EXISTS (SELECT 1 FROM CfgContrib)")},
                  plainCollationsAndSearchColumns,
                  {QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Boletos_Numero ON Boletos "
                                  "(ContaBancaria_ID, CAST(NossoNumero AS INTEGER))"),
                   QStringLiteral("CREATE INDEX IF NOT EXISTS PatronalSocio_Admissao ON PatronalSocio "
                                  "(Tipo_ID, Socio_ID, DataAdmissao, Patronal_ID)"),
                   QStringLiteral("CREATE INDEX IF NOT EXISTS Dependentes_ParentescoNascimento ON Dependentes "
                                  "(Parentesco_ID, DataNascimento)")}};
        // Periods are months: rows saved with the day typed move to the first day of their month.
        s << Step{QStringLiteral("8.0.0.2"),
                  0,
                  {QStringLiteral("UPDATE Periodos SET Periodo = date(Periodo, 'start of month') "
                                  "WHERE date(Periodo, 'start of month') IS NOT NULL "
                                  "AND Periodo IS NOT date(Periodo, 'start of month')"),
                   QStringLiteral("UPDATE PeriodosOrcamentaria SET Periodo = date(Periodo, 'start of month') "
                                  "WHERE date(Periodo, 'start of month') IS NOT NULL "
                                  "AND Periodo IS NOT date(Periodo, 'start of month')")}};
        // Its action runs with no statements around it, so the step's work is the CSV load, if
        // any, and the version write.
        s << Step{QStringLiteral("8.0.0.3"), 0, {}, codigosCNAE};
        // Indexes that serve the pickers' orders and filters without sorting: the name index
        // of a type carries the member's number; registration and birth dates; dependants by name;
        // an employer's members.
        s << Step{QStringLiteral("8.0.0.4"),
                  0,
                  {QStringLiteral("DROP INDEX IF EXISTS Socios_TipoNomeBusca"),
                   QStringLiteral("CREATE INDEX Socios_TipoNomeBusca ON Socios (Tipo_ID, NomeBusca, Socio_ID)"),
                   QStringLiteral("CREATE INDEX Socios_TipoCadastro ON Socios (Tipo_ID, DataCadastro, NomeBusca, Socio_ID)"),
                   QStringLiteral("CREATE INDEX Socios_TipoNascimento ON Socios (Tipo_ID, DataNascimento, NomeBusca, Socio_ID)"),
                   QStringLiteral("CREATE INDEX Dependentes_TipoNomeBusca ON Dependentes "
                                  "(Tipo_ID, NomeBusca, Socio_ID, Dependente_ID)"),
                   QStringLiteral("DROP INDEX IF EXISTS PatronalSocio_Patronal"),
                   QStringLiteral("CREATE INDEX PatronalSocio_Patronal ON PatronalSocio (Patronal_ID, Tipo_ID, Socio_ID)")}};
        // Remittance files: the boletos waiting to be sent, the file numbers, a month's boletos.
        s << Step{QStringLiteral("8.0.0.6"),
                  0,
                  {QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Boletos_AEnviar ON Boletos "
                                  "(ContaBancaria_ID, DataArqRemessa, DataCancelamento, CAST(NossoNumero AS INTEGER)) "
                                  "WHERE DataArqRemessa IS NULL AND DataCancelamento IS NULL"),
                   QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Boletos_Seq ON Boletos "
                                  "(SeqRemessa, ContaBancaria_ID, DataArqRemessa)"),
                   QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Boletos_Periodo ON Boletos (Periodo)")}};
        // A shift's appointments from a day on (a shift or slot hour still booked is not
        // removed without saying so).
        s << Step{QStringLiteral("8.0.0.8"),
                  0,
                  {QStringLiteral("DROP INDEX IF EXISTS IX_Agenda_Turno"),
                   QStringLiteral("CREATE INDEX IX_Agenda_Turno ON Agenda (TurnoID, DataHora)")}};
        // The dental book's audit lines of a day, dentist and shift, in the order they are shown.
        s << Step{QStringLiteral("8.0.0.9"),
                  0,
                  {QStringLiteral("CREATE INDEX IF NOT EXISTS IX_AuditoriaAgenda_Dia ON AuditoriaAgenda "
                                  "(Data, Dentista_ID, Turno_ID, Hora, DataHora)")}};
        // Receivables and the cash book: a kind's receipts of a range of months (their amounts from the index alone), and the agreement instalments due in it.
        // The month leads, so that an employer's receipts keep being found through the unique key.
        s << Step{QStringLiteral("8.0.1.2"),
                  0,
                  {QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Recebimentos_PeriodoGuia ON Recebimentos "
                                  "(Periodo, Guia, Patronal_ID, Valor)"),
                   QStringLiteral("CREATE INDEX IF NOT EXISTS IX_ParcGuiasAcordo_Vencimento ON ParcGuiasAcordo "
                                  "(Vencimento)")}};
        // The cash book: a month's receipts totalled by kind from the index alone.
        s << Step{QStringLiteral("8.0.1.3"),
                  0,
                  {QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Recebimentos_PeriodoGuia ON Recebimentos "
                                  "(Periodo, Guia, Patronal_ID, Valor)")}};
        // Colony slips: the search lists them by date.
        s << Step{QStringLiteral("8.0.1.4"),
                  0,
                  {QStringLiteral("CREATE INDEX IF NOT EXISTS GuiasColonia_Data ON GuiasColonia (Data, GuiaColonia_ID)")}};
        // Remittance files recorded with their stamp until they have their name.
        s << Step{QStringLiteral("8.0.1.5"), 0, {QStringLiteral(R"(CREATE TABLE RemessasPendentes (
    SeqRemessa        INTEGER NOT NULL,
    ContaBancaria_ID  INTEGER NOT NULL,
    Arquivo           TEXT NOT NULL,
    ArquivoTrabalho   TEXT NOT NULL,
    CONSTRAINT PK_RemessasPendentes PRIMARY KEY (SeqRemessa)
))")}};
        // A waiting remittance's work file with the desk that made it.
        s << Step{QStringLiteral("8.0.1.6"), 0,
                  add(QStringLiteral("RemessasPendentes"), {QStringLiteral("Estacao TEXT"), QStringLiteral("IdEstacao TEXT")})};
        // ... and what proves that a folder is the one where it was made: the folder's mark and the
        // work file's digest. The machine's id proved nothing of it, and goes; where the next step
        // runs in the same upgrade, the ids of the rows still as the oldest version wrote them are
        // carried across to it (see kIdsDeEstacao), since its desks, until they are updated, tell
        // their own work files by them.
        // (A database whose later steps ran already, its version set back, has the triggers of
        // 8.0.1.8 on the column: they go with it, and that step makes them again.)
        s << Step{QStringLiteral("8.0.1.7"), 0,
                  add(QStringLiteral("RemessasPendentes"), {QStringLiteral("MarcaPasta TEXT"), QStringLiteral("Resumo TEXT")})
                      + kIdsDeEstacao
                      + QStringLiteral("INSERT OR REPLACE INTO RemessasPendentesIdEstacao (SeqRemessa, ArquivoTrabalho, "
                                       "IdEstacao) SELECT SeqRemessa, ArquivoTrabalho, IdEstacao FROM RemessasPendentes "
                                       "WHERE IdEstacao IS NOT NULL")
                      + QStringLiteral("DROP TRIGGER IF EXISTS RemessasPendentes_IdEstacaoTiraProva")
                      + QStringLiteral("DROP TRIGGER IF EXISTS RemessasPendentes_ProvaTiraIdEstacao")
                      + QStringLiteral("ALTER TABLE RemessasPendentes DROP COLUMN IdEstacao")};
        // The desks of the oldest version, until they are updated, still select and write the
        // machine's id: it comes back, unused here, with the ids the step before carried across
        // for the rows no desk has written again since. What either version writes leaves the
        // other nothing it would take for proof of a folder (see the triggers).
        s << Step{QStringLiteral("8.0.1.8"), 0,
                  QStringList{kIdsDeEstacao} + add(QStringLiteral("RemessasPendentes"), {QStringLiteral("IdEstacao TEXT")})
                      + QStringLiteral("UPDATE RemessasPendentes SET IdEstacao = (SELECT I.IdEstacao FROM "
                                       "RemessasPendentesIdEstacao I WHERE I.SeqRemessa = RemessasPendentes.SeqRemessa AND "
                                       "I.ArquivoTrabalho = RemessasPendentes.ArquivoTrabalho) WHERE EXISTS (SELECT 1 FROM "
                                       "RemessasPendentesIdEstacao I WHERE I.SeqRemessa = RemessasPendentes.SeqRemessa AND "
                                       "I.ArquivoTrabalho = RemessasPendentes.ArquivoTrabalho) AND MarcaPasta IS NULL AND "
                                       "Resumo IS NULL")
                      + QStringLiteral("DROP TABLE RemessasPendentesIdEstacao") + kRemessaDeOutraVersao + kRemessaDestaVersao};
        // Waiting remittances go where desks of earlier versions, whose rules a record can mislead,
        // never read them (see the table's comment), and so do those such desks record from now on.
        s << Step{QStringLiteral("8.0.1.9"),
                  0,
                  {QStringLiteral("UPDATE RemessasPendentes SET ContaBancaria_ID = -ContaBancaria_ID WHERE ContaBancaria_ID > 0"),
                   kOculta}};
        // The last step pushed here is lastVersion(); a new step goes at the end with a version
        // whose digits give a number above 8019, or run() and pendingSteps() would never reach it.
        return s;
    }();
    return list;
}

QString storedVersion(const QSqlDatabase& database)
{
    // Text with no digits, an empty Versao included, counts as version 0 in versionNumber, and
    // every step then runs.
    return db::scalar(database, QStringLiteral("SELECT Versao FROM Controle")).toString();
}

// True when `sql` is a single statement that adds a column, table, index, view or trigger the
// database already has under that name. Such a statement has nothing left to do.
bool createsWhatExists(const QSqlDatabase& database, const QString& sql)
{
    // Matches one ALTER TABLE ... ADD [COLUMN] statement and captures the table and the column;
    // [^;]* with the optional final ';' keeps a script of several statements from matching.
    static const QRegularExpression addColumn(
        QStringLiteral(R"(^\s*ALTER\s+TABLE\s+(\w+)\s+ADD\s+(?:COLUMN\s+)?(\w+)[^;]*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    // Captures the object type and the name after CREATE [UNIQUE]; a CREATE TRIGGER with a body
    // holds semicolons, so it does not match and its error is never excused.
    static const QRegularExpression create(
        QStringLiteral(R"(^\s*CREATE\s+(?:UNIQUE\s+)?(TABLE|INDEX|VIEW|TRIGGER)\s+(\w+)[^;]*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    try {
        if (const auto m = addColumn.match(sql); m.hasMatch()) {
            // The count compares names without case, so a column already present as logo3 excuses
            // an ADD of Logo3.
            return db::scalar(database, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                              {m.captured(1), m.captured(2)})
                       .toInt()
                > 0;
        }
        if (const auto m = create.match(sql); m.hasMatch()) {
            // sqlite_master stores the type in lower case, hence toLower(); the name too is
            // compared without case.
            return db::scalar(database,
                              QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = ? COLLATE NOCASE "
                                             "AND name = ? COLLATE NOCASE"),
                              {m.captured(1).toLower(), m.captured(2)})
                       .toInt()
                > 0;
        }
    } catch (const db::Error&) {
    }
    // Statements of other kinds, and an error from the checks themselves, count as not existing,
    // so runStep rethrows the original error.
    return false;
}

// Runs one step in its own transaction. False when it failed: nothing of it remains and its
// error was shown.
bool runStep(const QSqlDatabase& database, const Step& step)
{
    try {
        db::Transaction tx(database, db::Transaction::Immediate);
        // Relations are checked when the step commits, so a table can be rebuilt in between.
        db::exec(database, QStringLiteral("PRAGMA defer_foreign_keys = ON"));
        // Each entry runs through execScript; one that fails is excused only when it is a single
        // statement creating what already exists, and the step then goes on with the next entry.
        for (const QString& sql : step.statements) {
            try {
                db::execScript(database, sql);
            } catch (const db::Error&) {
                // A database the old program upgraded in part has some of the step's objects.
                if (!createsWhatExists(database, sql))
                    throw;
            }
        }
        // A step without an action counts as WriteVersion. The action runs after every statement,
        // and the after list after the action, all inside the same transaction.
        const Outcome outcome = step.action ? step.action(database) : Outcome::WriteVersion;
        for (const QString& sql : step.after)
            db::execScript(database, sql);
        // With KeepVersion the version is left alone, yet the work of the step is still committed.
        if (outcome == Outcome::WriteVersion)
            db::exec(database, QStringLiteral("UPDATE Controle SET Versao = ?"), {step.version});
        tx.commit();
        return true;
    } catch (const db::Error& e) {
        // The database's own words, for the support; the clerk reads the Portuguese.
        qWarning("Atualização %s: %s", qPrintable(step.version), qPrintable(e.databaseText()));
        // A damaged file is not mended by trying again: its message says how the office goes on.
        ui::error(
            QStringLiteral("Erro ao atualizar a estrutura do banco de dados para a versão %1:\n%2").arg(step.version, e.message())
            + (e.isDamaged()
                   ? QString()
                   : QStringLiteral("\nA atualização será tentada novamente na próxima vez que o sistema for aberto.")));
        // Only db::Error is caught here; other exceptions go on to the caller of run().
        return false;
    }
}

bool run(const QSqlDatabase& database, const QString& lastVersion)
{
    qint64 current = 0;
    try {
        current = versionNumber(storedVersion(database));
    } catch (const db::Error& e) {
        // A version that cannot be read stops the upgrade before any step, with false as for a
        // failed step.
        ui::error(QStringLiteral("Erro ao ler a versão do banco de dados:\n%1").arg(e.message()));
        return false;
    }
    for (const Step& step : allSteps()) {
        // The first failed step ends the run; the steps already committed stay, and the next start
        // resumes from the version they wrote.
        if (current < step.limit() && !runStep(database, step))
            return false;
        if (step.version == lastVersion)
            break;
    }
    return true;
}

} // namespace

qint64 versionNumber(const QString& versao)
{
    QString digits = ExtraiDigitos(versao);
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    if (digits.isEmpty())
        return 0;
    // More than 18 significant digits could overflow qint64, so such text counts as the largest
    // value, above every step's limit.
    if (digits.size() > 18)
        return std::numeric_limits<qint64>::max();
    return digits.toLongLong();
}

QList<StepInfo> steps()
{
    QList<StepInfo> out;
    for (const Step& s : allSteps())
        out.append({s.version, s.limit()});
    return out;
}

QStringList pendingSteps(const QString& versao)
{
    const qint64 current = versionNumber(versao);
    QStringList out;
    for (const Step& s : allSteps())
        if (current < s.limit())
            out << s.version;
    return out;
}

QString lastVersion()
{
    // The version of the last entry of allSteps(), here 8.0.1.9.
    return allSteps().constLast().version;
}

bool beyondLastStep(const QString& versao)
{
    return versionNumber(versao) > versionNumber(lastVersion());
}

bool upgradeTo(const QSqlDatabase& database, const QString& lastVersion)
{
    // Runs the pending steps up to and including the one named lastVersion; the name is matched as
    // text, so it must be written as in allSteps(), and a name that matches no step runs them all.
    return run(database, lastVersion);
}

} // namespace upgrade

bool AtualizaEstruturaBanco(const QSqlDatabase& database)
{
    // QString() equals no step's version, so the loop never breaks early and every pending step
    // runs.
    return upgrade::run(database, QString());
}
