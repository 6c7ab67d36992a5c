// Tables of the slips, banking and member-services areas of a new database:
// columns, keys that refuse duplicates, and the cascades the forms rely on.
#include "platform/db/Database.h"
#include "support/TempDatabase.h"

#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

using testing_support::TempDatabase;

namespace {

struct ColumnInfo {
    QString name;
    QString type;
    bool notNull = false;
    QString defaultValue;
};

QList<ColumnInfo> columnsOf(const QString& table)
{
    QList<ColumnInfo> out;
    QSqlQuery q = db::exec(QStringLiteral("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?)"), {table});
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt() != 0, q.value(3).toString()});
    return out;
}

// Reads the first value of a query as an int. It is also used for plain SELECTs of one column, not
// only COUNT(*). A null value reads as 0 through QVariant::toInt.
int count(const QString& sql, const QVariantList& params = {})
{
    return db::scalar(sql, params).toInt();
}

// Members, employers and categories live in the registries' tables. Where a test
// database lacks one, a table holding just its key stands in, so the relations of
// these tables can be exercised on their own.
void ensureParentTables()
{
    // Each entry pairs a table name with the statement that creates it. Socios is keyed on
    // (Tipo_ID, Socio_ID), so (0, 42) and (1, 42) are two different members.
    const char* const parents[][2] = {
        {"Socios",
         "CREATE TABLE Socios (Tipo_ID INTEGER NOT NULL, Socio_ID INTEGER NOT NULL, "
         "PRIMARY KEY (Tipo_ID, Socio_ID))"},
        {"Patronais", "CREATE TABLE Patronais (Patronal_ID INTEGER NOT NULL PRIMARY KEY)"},
        {"Categorias", "CREATE TABLE Categorias (Categoria_ID INTEGER NOT NULL PRIMARY KEY)"},
    };
    // Looks for each table in sqlite_master and creates it only when the count is 0, so a table
    // the schema already defines is kept with all its columns and relations.
    for (const auto& parent : parents) {
        if (count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                  {QString::fromLatin1(parent[0])})
            == 0)
            db::exec(QString::fromLatin1(parent[1]));
    }
}

// A change to a parent row and a count query that tells what became of its children.
struct ChangeCase {
    // A statement that inserts, updates or deletes parent rows, run through db::exec.
    const char* change;
    // A query returning one number, read through count; zero rows or NULL read as 0.
    const char* check;
    int expected;
};

// Runs the cases in array order on the same database, so each check sees every earlier change, and
// the expected counts hold only in that order. A statement that throws ends the whole test, and
// the later cases do not run.
template <std::size_t N> void applyInTurn(const ChangeCase (&cases)[N])
{
    for (const ChangeCase& c : cases) {
        // Failures are labelled with the change statement, so a wrong count points to the case
        // that produced it.
        SCOPED_TRACE(c.change);
        db::exec(QString::fromUtf8(c.change));
        EXPECT_EQ(count(QString::fromUtf8(c.check)), c.expected);
    }
}

// gtest builds a new fixture for each test, so each test gets its own TempDatabase. Member t is
// constructed before SetUp runs, so ensureParentTables works on that test's database.
class SchemaOps : public ::testing::Test {
protected:
    void SetUp() override { ensureParentTables(); }
    TempDatabase t;
};

// Expected columns, in order, as "Name TYPE". Money columns are INTEGER centavos,
// dates and times TEXT, yes/no INTEGER.
struct TableColumns {
    const char* table;
    const char* columns;
};

// Each string must match exactly, including column order, the case of names and of types, and the
// ", " separator. Adding, renaming or moving a column means changing its entry here.
const TableColumns kTables[] = {
    {"Boletos",
     "ContaBancaria_ID INTEGER, NossoNumero TEXT, Guia INTEGER, Periodo TEXT, Patronal_ID INTEGER, "
     "Socio_ID INTEGER, Tipo_ID INTEGER, Emissao TEXT, Vencimento TEXT, Observacoes TEXT, Valor INTEGER, "
     "DataArqRemessa TEXT, SeqRemessa INTEGER, DataCancelamento TEXT"},
    {"BoletosPreImpressos", "Guia INTEGER, NossoNumero INTEGER, PatronalID INTEGER, Periodo TEXT, Vencimento TEXT"},
    {"Periodos", "PeriodoRecebimento_ID INTEGER, Periodo TEXT"},
    {"CategoriasPeriodo", "PeriodoRecebimento_ID INTEGER, Categoria_ID INTEGER"},
    {"PeriodosOrcamentaria", "PeriodoOrcamentaria_ID INTEGER, Periodo TEXT"},
    {"CategPeriodoOrcament", "PeriodoOrcamentaria_ID INTEGER, Categoria_ID INTEGER"},
    {"Acordos", "Patronal_ID INTEGER, Periodo TEXT"},
    {"ParamNegocial", "Ano INTEGER, PeriodoIni TEXT, PeriodoFim TEXT"},
    {"GuiasAcordo", "GuiaAcordo_ID INTEGER, Patronal_ID INTEGER, Data TEXT, Cancelado INTEGER"},
    {"ParcGuiasAcordo",
     "GuiaAcordo_ID INTEGER, Parcela INTEGER, Vencimento TEXT, Valor INTEGER, DataImpressao TEXT, "
     "DataRecebimento TEXT, ValorRecebido INTEGER, Tarifa INTEGER, ContaBancaria_ID INTEGER, NossoNumero TEXT"},
    {"ContasBancarias",
     "ContaBancaria_ID INTEGER, Banco_ID TEXT, Agencia TEXT, DigitoAgencia TEXT, Conta TEXT, DigitoConta TEXT, "
     "Carteira TEXT, DescCarteira TEXT, VariacaoCarteira TEXT, Convenio TEXT, Operacao TEXT, TipoCobranca TEXT, "
     "BoletoRegistrado INTEGER, TipoRemessa TEXT, CaminhoRemessa TEXT, CaminhoRetorno TEXT, ExtensaoRemessa TEXT"},
    {"Recebimentos",
     "Recebimento INTEGER, Patronal_ID INTEGER, Periodo TEXT, Guia INTEGER, Valor INTEGER, Tarifa INTEGER, "
     "NroFuncionarios INTEGER, Usuario TEXT"},
    {"RecSocUsuario", "Socio_ID INTEGER, Tipo_ID INTEGER, Periodo TEXT, Valor INTEGER, Tarifa INTEGER, Usuario TEXT"},
    {"NaoSocioContribuicao", "Contribuicao TEXT, Periodo TEXT, Patronal_ID INTEGER, Valor INTEGER, Tarifa INTEGER"},
    {"Grupos", "Grupo_ID INTEGER, Descricao TEXT"},
    {"Tipos", "Tipo_ID INTEGER, Grupo_ID INTEGER, Descricao TEXT"},
    {"Caixa", "Tipo_ID INTEGER, Valor INTEGER"},
    {"Dentistas", "DentistaID INTEGER, Nome TEXT, Sexo INTEGER"},
    {"Turnos", "TurnoID INTEGER, Descricao TEXT, Emergencia INTEGER"},
    {"HorariosTurno", "TurnoID INTEGER, Hora TEXT"},
    {"HorariosDentista", "DentistaID INTEGER, DiaSemana INTEGER, TurnoID INTEGER, DataIni TEXT, DataFim TEXT"},
    {"Agenda",
     "DataHora TEXT, DentistaID INTEGER, TurnoID INTEGER, Tipo_ID INTEGER, Socio_ID INTEGER, Dependente_ID INTEGER, "
     "Telefone TEXT, Telefone2 TEXT, Telefone3 TEXT, Email TEXT, Observacoes TEXT, Emergencia INTEGER, "
     "Encaixe INTEGER, Avisado INTEGER, Status INTEGER, ID_SMS TEXT"},
    {"AuditoriaAgenda",
     "Data TEXT, Hora TEXT, Dentista_ID INTEGER, Turno_ID INTEGER, Usuario TEXT, DataHora TEXT, Descricao TEXT"},
    {"AgendaBloqueio",
     "AgendaBloqueio_ID INTEGER, Tipo_ID INTEGER, Socio_ID INTEGER, Dependente_ID INTEGER, DataBloqueio TEXT, "
     "BloqueadoAte TEXT, Motivo TEXT"},
    {"AgendaHomologacao",
     "DataHora TEXT, Empresa TEXT, Funcionario TEXT, Socio INTEGER, Observacao TEXT, AgendadoPor TEXT, "
     "Encaixe INTEGER, Email TEXT"},
    {"HorariosHomologacao", "HorarioHomologacao_ID INTEGER, DataIni TEXT"},
    {"HorasHomologacao", "HorarioHomologacao_ID INTEGER, Hora TEXT"},
    {"Convites", "Tipo_ID INTEGER, Socio_ID INTEGER, Quantidade INTEGER, Retirado_ID INTEGER, data TEXT"},
    {"GuiasColonia",
     "GuiaColonia_ID INTEGER, Data TEXT, Socio TEXT, Empresa TEXT, Matricula TEXT, DataEntrada TEXT, "
     "DataSaida TEXT, Apartamento TEXT, Valor INTEGER, Usuario TEXT, Pago INTEGER"},
    {"VisitantesColonia", "GuiaColonia_ID INTEGER, Sequencia INTEGER, Nome TEXT"},
};

} // namespace

TEST_F(SchemaOps, EveryTableHasItsColumnsAndTypes)
{
    for (const TableColumns& expected : kTables) {
        SCOPED_TRACE(expected.table);
        QStringList actual;
        // Builds one "Name TYPE" item per column; joined with ", ", these give the same form as
        // kTables.
        for (const ColumnInfo& c : columnsOf(QString::fromLatin1(expected.table)))
            actual << c.name + u' ' + c.type;
        // The comparison is done on std::string, so gtest prints both full lists when they differ.
        EXPECT_EQ(actual.join(QStringLiteral(", ")).toStdString(), std::string(expected.columns));
    }
}

TEST_F(SchemaOps, YesNoColumnsAreRequiredAndStartFalse)
{
    // Each pair is a table and one of its yes/no columns.
    const char* const flags[][2] = {
        {"GuiasAcordo", "Cancelado"},   {"ContasBancarias", "BoletoRegistrado"},
        {"Turnos", "Emergencia"},       {"Agenda", "Emergencia"},
        {"Agenda", "Encaixe"},          {"Agenda", "Avisado"},
        {"AgendaHomologacao", "Socio"}, {"AgendaHomologacao", "Encaixe"},
        {"GuiasColonia", "Pago"},
    };
    for (const auto& flag : flags) {
        SCOPED_TRACE(std::string(flag[0]) + "." + flag[1]);
        // Without this flag, a renamed or removed column would pass silently, because the inner
        // loop would never reach the two checks.
        bool found = false;
        for (const ColumnInfo& c : columnsOf(QString::fromLatin1(flag[0]))) {
            if (c.name != QLatin1String(flag[1]))
                continue;
            found = true;
            EXPECT_TRUE(c.notNull);
            // dflt_value is the text of the default expression, so DEFAULT 0 gives "0", while
            // DEFAULT '0' gives "'0'" and DEFAULT FALSE gives "FALSE", and both of those fail.
            EXPECT_EQ(c.defaultValue.toStdString(), "0");
        }
        EXPECT_TRUE(found);
    }
}

TEST_F(SchemaOps, DescriptiveTextsSortTheBrazilianWay)
{
    // Names and descriptions sort in Portuguese where the program's queries name its
    // collation: "Álvaro" before "Bruno", "édson" before "Fábio".
    db::exec(QStringLiteral("INSERT INTO Dentistas (DentistaID, Nome) VALUES (1, 'Bruno'), (2, 'Álvaro'), "
                            "(3, 'Fábio'), (4, 'édson')"));
    // SQLite fails the query with "no such collation sequence" unless a collation named PTBR is
    // registered on the connection.
    QSqlQuery q = db::exec(QStringLiteral("SELECT DentistaID FROM Dentistas ORDER BY Nome COLLATE PTBR"));
    QStringList order;
    while (q.next())
        order << q.value(0).toString();
    // Sorted by name, the rows come out as Álvaro 2, Bruno 1, édson 4, Fábio 3. Plain byte order
    // would put both accented names after Fábio, giving "1,3,2,4".
    EXPECT_EQ(order.join(u','), QStringLiteral("2,1,4,3"));
}

// Keys and unique indexes: the first row goes in, the same key again is refused as a
// uniqueness violation, and a row differing in one key column goes in.
TEST_F(SchemaOps, KeysRefuseDuplicates)
{
    // The first statement must succeed, the duplicate must be refused for uniqueness, and the
    // other statement, which differs in one key column, must succeed.
    struct Case {
        const char* name;
        const char* first;
        const char* duplicate;
        const char* other;
    };
    // Each duplicate repeats the key but may change other columns, so the refusal comes from the
    // key and not from an identical row. For example, the Boletos duplicate keeps account 1 and
    // number '00000001' and changes only Guia from 3 to 2, and the other row reuses the number
    // under account 2.
    const Case cases[] = {
        {"Recebimentos per employer, month and kind",
         "INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES (7, '2026-03-01', 3, 1000)",
         "INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES (7, '2026-03-01', 3, 2000)",
         "INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES (7, '2026-03-01', 4, 1000)"},
        {"RecSocUsuario per member and month",
         "INSERT INTO RecSocUsuario (Tipo_ID, Socio_ID, Periodo, Valor) VALUES (1, 12, '2026-03-01', 3000)",
         "INSERT INTO RecSocUsuario (Tipo_ID, Socio_ID, Periodo, Valor) VALUES (1, 12, '2026-03-01', 0)",
         "INSERT INTO RecSocUsuario (Tipo_ID, Socio_ID, Periodo, Valor) VALUES (1, 12, '2026-04-01', 3000)"},
        {"Boletos per account and number", "INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia) VALUES (1, '00000001', 3)",
         "INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia) VALUES (1, '00000001', 2)",
         "INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia) VALUES (2, '00000001', 3)"},
        {"HorariosDentista per dentist, weekday, shift and first day",
         "INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni) VALUES (1, 2, 1, '2026-01-05')",
         "INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni, DataFim) "
         "VALUES (1, 2, 1, '2026-01-05', '2026-06-30')",
         "INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni) VALUES (1, 3, 1, '2026-01-05')"},
        {"HorariosTurno per shift and time", "INSERT INTO HorariosTurno (TurnoID, Hora) VALUES (1, '08:00')",
         "INSERT INTO HorariosTurno (TurnoID, Hora) VALUES (1, '08:00')",
         "INSERT INTO HorariosTurno (TurnoID, Hora) VALUES (2, '08:00')"},
        {"Agenda per moment and dentist",
         "INSERT INTO Agenda (DataHora, DentistaID, TurnoID) VALUES ('2026-03-02 08:00:00', 1, 1)",
         "INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Encaixe) VALUES ('2026-03-02 08:00:00', 1, 1, 1)",
         "INSERT INTO Agenda (DataHora, DentistaID, TurnoID) VALUES ('2026-03-02 08:00:00', 2, 1)"},
        {"AgendaHomologacao per moment",
         "INSERT INTO AgendaHomologacao (DataHora, Funcionario) VALUES ('2026-03-02 09:30:00', 'Ana')",
         "INSERT INTO AgendaHomologacao (DataHora, Funcionario) VALUES ('2026-03-02 09:30:00', 'Rui')",
         "INSERT INTO AgendaHomologacao (DataHora, Funcionario) VALUES ('2026-03-03 09:30:00', 'Rui')"},
        {"HorasHomologacao per timetable and time",
         "INSERT INTO HorasHomologacao (HorarioHomologacao_ID, Hora) VALUES (1, '09:30')",
         "INSERT INTO HorasHomologacao (HorarioHomologacao_ID, Hora) VALUES (1, '09:30')",
         "INSERT INTO HorasHomologacao (HorarioHomologacao_ID, Hora) VALUES (1, '10:00')"},
        {"CategPeriodoOrcament per month and category",
         "INSERT INTO CategPeriodoOrcament (PeriodoOrcamentaria_ID, Categoria_ID) VALUES (1, 5)",
         "INSERT INTO CategPeriodoOrcament (PeriodoOrcamentaria_ID, Categoria_ID) VALUES (1, 5)",
         "INSERT INTO CategPeriodoOrcament (PeriodoOrcamentaria_ID, Categoria_ID) VALUES (1, 6)"},
        {"CategoriasPeriodo per month and category",
         "INSERT INTO CategoriasPeriodo (PeriodoRecebimento_ID, Categoria_ID) VALUES (1, 5)",
         "INSERT INTO CategoriasPeriodo (PeriodoRecebimento_ID, Categoria_ID) VALUES (1, 5)",
         "INSERT INTO CategoriasPeriodo (PeriodoRecebimento_ID, Categoria_ID) VALUES (2, 5)"},
        {"BoletosPreImpressos per series and number",
         "INSERT INTO BoletosPreImpressos (Guia, NossoNumero, PatronalID) VALUES (2, 500, 1)",
         "INSERT INTO BoletosPreImpressos (Guia, NossoNumero, PatronalID) VALUES (2, 500, 9)",
         "INSERT INTO BoletosPreImpressos (Guia, NossoNumero, PatronalID) VALUES (3, 500, 1)"},
        {"Acordos per employer and month", "INSERT INTO Acordos (Patronal_ID, Periodo) VALUES (7, '2026-05-10')",
         "INSERT INTO Acordos (Patronal_ID, Periodo) VALUES (7, '2026-05-10')",
         "INSERT INTO Acordos (Patronal_ID, Periodo) VALUES (8, '2026-05-10')"},
        {"Convites per member", "INSERT INTO Convites (Tipo_ID, Socio_ID, Quantidade) VALUES (0, 42, 2)",
         "INSERT INTO Convites (Tipo_ID, Socio_ID, Quantidade) VALUES (0, 42, 3)",
         "INSERT INTO Convites (Tipo_ID, Socio_ID, Quantidade) VALUES (1, 42, 3)"},
        {"ParcGuiasAcordo per agreement and instalment",
         "INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, Valor) VALUES (1, 1, 10000)",
         "INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, Valor) VALUES (1, 1, 5000)",
         "INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, Valor) VALUES (1, 2, 10000)"},
        {"VisitantesColonia per slip and sequence",
         "INSERT INTO VisitantesColonia (GuiaColonia_ID, Sequencia, Nome) VALUES (1, 1, 'Ana')",
         "INSERT INTO VisitantesColonia (GuiaColonia_ID, Sequencia, Nome) VALUES (1, 1, 'Rui')",
         "INSERT INTO VisitantesColonia (GuiaColonia_ID, Sequencia, Nome) VALUES (1, 2, 'Rui')"},
        {"NaoSocioContribuicao per kind, month and employer",
         "INSERT INTO NaoSocioContribuicao (Contribuicao, Periodo, Patronal_ID, Valor) VALUES ('A', '2026-03-01', 7, 100)",
         "INSERT INTO NaoSocioContribuicao (Contribuicao, Periodo, Patronal_ID, Valor) VALUES ('A', '2026-03-01', 7, 200)",
         "INSERT INTO NaoSocioContribuicao (Contribuicao, Periodo, Patronal_ID, Valor) VALUES ('C', '2026-03-01', 7, 100)"},
    };
    // Inserts the parent rows the cases name. Socios holds (1, 12) for RecSocUsuario and (0, 42)
    // and (1, 42) for Convites. Periodos holds ids 1 and 2 for CategoriasPeriodo, and there are
    // two dentists, two shifts and two categories for the rows whose other key column differs.
    db::execScript(db::connection(), QStringLiteral(R"(
        INSERT INTO Socios (Tipo_ID, Socio_ID) VALUES (1, 12), (0, 42), (1, 42);
        INSERT INTO Patronais (Patronal_ID) VALUES (7), (8);
        INSERT INTO Categorias (Categoria_ID) VALUES (5), (6);
        INSERT INTO Dentistas (DentistaID, Nome) VALUES (1, 'Dra. Ana'), (2, 'Dr. Rui');
        INSERT INTO Turnos (TurnoID, Descricao) VALUES (1, 'Manhã'), (2, 'Tarde');
        INSERT INTO GuiasAcordo (GuiaAcordo_ID, Patronal_ID) VALUES (1, 7);
        INSERT INTO GuiasColonia (GuiaColonia_ID, Socio) VALUES (1, 'Ana');
        INSERT INTO PeriodosOrcamentaria (PeriodoOrcamentaria_ID, Periodo) VALUES (1, '2026-03-01');
        INSERT INTO Periodos (PeriodoRecebimento_ID, Periodo) VALUES (1, '2026-03-01'), (2, '2026-04-01');
    )"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ASSERT ends the whole test body, so a refused first row stops every later case as well.
        ASSERT_NO_THROW(db::exec(QString::fromUtf8(c.first)));
        try {
            // The cases share one database but touch different tables, so an earlier case's rows
            // cannot make this duplicate collide.
            db::exec(QString::fromUtf8(c.duplicate));
            ADD_FAILURE() << "duplicate accepted";
        } catch (const db::Error& e) {
            // Any other db::Error, such as a CHECK or foreign key failure, fails here and prints
            // the message. An exception of another type is not caught here, so gtest records it as
            // a failure.
            EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
        }
        EXPECT_NO_THROW(db::exec(QString::fromUtf8(c.other)));
    }
}

TEST_F(SchemaOps, KeyMonthsAndTimesMustBeWrittenInTheStoredForm)
{
    // A month, moment or time written another way would make a second key for the same one.
    db::exec(QStringLiteral("INSERT INTO Dentistas (DentistaID, Nome) VALUES (1, 'Dra. Ana')"));
    db::exec(QStringLiteral("INSERT INTO Turnos (TurnoID, Descricao) VALUES (1, 'Manhã')"));
    db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID) VALUES (1, 12)"));
    db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID) VALUES (7)"));
    // Each statement writes a key month, moment or time in a form other than the stored one.
    // Moments are stored as '2026-03-02 08:00:00' and times as '08:00'. Months are stored as the
    // first day, so '2026-03-15', '2026-03-02' and '2026-3-01' are refused, and so are '2026-03-02
    // 08:00' without seconds, the 'T' separator, day-first dates, '8:00' and '08:00:00'.
    const char* const refused[] = {
        "INSERT INTO Agenda (DataHora, DentistaID, TurnoID) VALUES ('2026-03-02 08:00', 1, 1)",
        "INSERT INTO Agenda (DataHora, DentistaID, TurnoID) VALUES ('02/03/2026 08:00:00', 1, 1)",
        "INSERT INTO AgendaHomologacao (DataHora) VALUES ('2026-03-02T09:30:00')",
        "INSERT INTO HorariosTurno (TurnoID, Hora) VALUES (1, '8:00')",
        "INSERT INTO HorariosTurno (TurnoID, Hora) VALUES (1, '08:00:00')",
        "INSERT INTO HorasHomologacao (HorarioHomologacao_ID, Hora) VALUES (1, '9:30')",
        "INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia) VALUES (NULL, '2026-03-15', 3)",
        "INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia) VALUES (NULL, '01/03/2026', 3)",
        "INSERT INTO RecSocUsuario (Socio_ID, Tipo_ID, Periodo) VALUES (12, 1, '2026-03-02')",
        "INSERT INTO NaoSocioContribuicao (Contribuicao, Periodo, Patronal_ID) VALUES ('A', '2026-3-01', 7)",
    };
    for (const char* sql : refused) {
        SCOPED_TRACE(sql);
        try {
            db::exec(QString::fromUtf8(sql));
            ADD_FAILURE() << "accepted";
        } catch (const db::Error& e) {
            // The database's own words name the check; the clerk reads them in Portuguese.
            EXPECT_TRUE(e.databaseText().contains(QLatin1String("CHECK constraint failed"))) << e.databaseText().toStdString();
            // message() is compared word for word, so changing the Portuguese text db::Error gives
            // for a CHECK failure breaks this line. databaseText() keeps SQLite's own wording.
            EXPECT_EQ(e.message(), QStringLiteral("Erro no banco de dados: um valor informado não é permitido."));
        }
    }
    // These three inserts use the stored form of the same values refused above and must succeed,
    // which shows that the refusals come from the format alone.
    EXPECT_NO_THROW(
        db::exec(QStringLiteral("INSERT INTO Agenda (DataHora, DentistaID, TurnoID) VALUES ('2026-03-02 08:00:00', 1, 1)")));
    EXPECT_NO_THROW(db::exec(QStringLiteral("INSERT INTO HorariosTurno (TurnoID, Hora) VALUES (1, '08:00')")));
    EXPECT_NO_THROW(
        db::exec(QStringLiteral("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia) VALUES (NULL, '2026-03-01', 3)")));
}

TEST_F(SchemaOps, NewRowsTakeTheirDefaults)
{
    db::exec(QStringLiteral("INSERT INTO Dentistas (DentistaID, Nome) VALUES (1, 'Dra. Ana')"));
    db::exec(QStringLiteral("INSERT INTO Turnos (TurnoID, Descricao) VALUES (1, 'Manhã')"));
    db::exec(QStringLiteral("INSERT INTO Agenda (DataHora, DentistaID, TurnoID) VALUES ('2026-03-02 08:00:00', 1, 1)"));
    // The three flags are added in one query: with their defaults of 0 the sum is 0. Status has no
    // default and stays NULL.
    EXPECT_EQ(count(QStringLiteral("SELECT Emergencia + Encaixe + Avisado FROM Agenda")), 0);
    EXPECT_TRUE(db::scalar(QStringLiteral("SELECT Status FROM Agenda")).isNull());

    db::exec(QStringLiteral("INSERT INTO GuiasAcordo (GuiaAcordo_ID, Patronal_ID, Data) VALUES (1, 7, '2026-03-02')"));
    EXPECT_EQ(count(QStringLiteral("SELECT Cancelado FROM GuiasAcordo")), 0);

    db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID) VALUES (0, 42)"));
    db::exec(QStringLiteral("INSERT INTO Convites (Tipo_ID, Socio_ID, Quantidade) VALUES (0, 42, 2)"));
    // Both checks are needed because toInt also returns 0 for a NULL, so only isNull proves that
    // the default is a real 0.
    EXPECT_EQ(db::scalar(QStringLiteral("SELECT Retirado_ID FROM Convites")).toInt(), 0);
    EXPECT_FALSE(db::scalar(QStringLiteral("SELECT Retirado_ID FROM Convites")).isNull());

    // Receipt ids are numbered by the database and never given again.
    db::exec(QStringLiteral("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia) VALUES (NULL, '2026-01-01', 1)"));
    // On an empty table the two receipts get ids 1 and 2. Id 2 is deleted next.
    db::exec(QStringLiteral("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia) VALUES (NULL, '2026-02-01', 1)"));
    db::exec(QStringLiteral("DELETE FROM Recebimentos WHERE Periodo = '2026-02-01'"));
    db::exec(QStringLiteral("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia) VALUES (NULL, '2026-03-01', 1)"));
    // Reuse would give the new March receipt id 2, the highest remaining id plus one. Here it must
    // get 3, so a deleted id is never given again. The check reads the Recebimento value itself
    // through count, not a row count.
    EXPECT_EQ(count(QStringLiteral("SELECT Recebimento FROM Recebimentos WHERE Periodo = '2026-03-01'")), 3);
}

// Children go with their parent when it is deleted and follow its key when it changes.
TEST_F(SchemaOps, ChildRowsFollowTheirParent)
{
    // Periodos rows are inserted without ids, so the database numbers them 1 and 2, the ids the
    // CategoriasPeriodo rows and the later DELETE use. The NULL Categoria_ID values let
    // CategPeriodoOrcament rows exist without a category.
    db::execScript(db::connection(), QStringLiteral(R"(
        INSERT INTO GuiasAcordo (GuiaAcordo_ID, Patronal_ID, Data) VALUES (1, 7, '2026-03-02'), (2, 7, '2026-03-09');
        INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, Valor) VALUES (1, 1, 100), (1, 2, 100), (2, 1, 100);
        INSERT INTO GuiasColonia (GuiaColonia_ID, Socio) VALUES (1, 'Ana'), (2, 'Rui');
        INSERT INTO VisitantesColonia (GuiaColonia_ID, Sequencia, Nome) VALUES (1, 1, 'Eva'), (1, 2, 'Ivo'), (2, 1, 'Lia');
        INSERT INTO PeriodosOrcamentaria (PeriodoOrcamentaria_ID, Periodo) VALUES (1, '2026-03-01'), (2, '2026-04-01');
        INSERT INTO CategPeriodoOrcament (PeriodoOrcamentaria_ID, Categoria_ID) VALUES (1, NULL), (2, NULL);
        INSERT INTO Periodos (Periodo) VALUES ('2026-03-01'), ('2026-04-01');
        INSERT INTO CategoriasPeriodo (PeriodoRecebimento_ID, Categoria_ID) VALUES (1, 5), (1, 6), (2, 5);
        INSERT INTO Dentistas (DentistaID, Nome) VALUES (1, 'Dra. Ana'), (2, 'Dr. Rui');
        INSERT INTO Turnos (TurnoID, Descricao) VALUES (1, 'Manhã'), (2, 'Tarde');
        INSERT INTO HorariosTurno (TurnoID, Hora) VALUES (1, '08:00'), (1, '08:30'), (2, '14:00');
        INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni)
            VALUES (1, 2, 1, '2026-01-05'), (1, 2, 2, '2026-01-05'), (2, 3, 2, '2026-01-05');
        INSERT INTO Agenda (DataHora, DentistaID, TurnoID)
            VALUES ('2026-03-02 08:00:00', 1, 1), ('2026-03-02 14:00:00', 1, 2), ('2026-03-03 14:00:00', 2, 2);
    )"));

    // The counts follow from the rows above. Deleting agreement 1 takes both its instalments and
    // leaves 1. Renumbering agreement 2 to 20 carries its single instalment. Slip 1's two visitors
    // go with it and leave Lia. Dentist 1 becomes 10 in its 2 schedules and 2 appointments, giving
    // 4. Deleting shift 2 leaves 2 hours, 1 schedule and 1 appointment. Deleting dentist 10 then
    // removes what is left, giving 0.
    const ChangeCase cases[] = {
        {"DELETE FROM GuiasAcordo WHERE GuiaAcordo_ID = 1", "SELECT COUNT(*) FROM ParcGuiasAcordo", 1},
        {"UPDATE GuiasAcordo SET GuiaAcordo_ID = 20 WHERE GuiaAcordo_ID = 2",
         "SELECT COUNT(*) FROM ParcGuiasAcordo WHERE GuiaAcordo_ID = 20", 1},
        {"DELETE FROM GuiasColonia WHERE GuiaColonia_ID = 1", "SELECT COUNT(*) FROM VisitantesColonia", 1},
        {"DELETE FROM PeriodosOrcamentaria WHERE PeriodoOrcamentaria_ID = 1", "SELECT COUNT(*) FROM CategPeriodoOrcament", 1},
        {"DELETE FROM Periodos WHERE PeriodoRecebimento_ID = 1", "SELECT COUNT(*) FROM CategoriasPeriodo", 1},
        {"UPDATE Dentistas SET DentistaID = 10 WHERE DentistaID = 1",
         "SELECT (SELECT COUNT(*) FROM HorariosDentista WHERE DentistaID = 10) "
         "+ (SELECT COUNT(*) FROM Agenda WHERE DentistaID = 10)",
         4},
        {"DELETE FROM Turnos WHERE TurnoID = 2",
         "SELECT (SELECT COUNT(*) FROM HorariosTurno) + (SELECT COUNT(*) FROM HorariosDentista) "
         "+ (SELECT COUNT(*) FROM Agenda)",
         2 + 1 + 1},
        {"DELETE FROM Dentistas WHERE DentistaID = 10",
         "SELECT (SELECT COUNT(*) FROM HorariosDentista) + (SELECT COUNT(*) FROM Agenda)", 0},
    };
    // The cases run in order, so case 7 counts rows that case 6 has already renumbered, and case 8
    // deletes dentist 10, which exists only because of case 6.
    applyInTurn(cases);
    // Hours of the shift that stayed are untouched.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HorariosTurno WHERE TurnoID = 1")), 2);
}

// Rows follow their employer's and category's keys; an employer's boletos go with the
// employer. Rows that only name a member (boletos, fee receipts, appointments, blocks,
// invitations) hold no relation to it: the member's forms keep them in step.
TEST_F(SchemaOps, RowsFollowEmployersAndCategories)
{
    // The member-only rows (the boleto for member (1, 12), the fee receipt, appointment, block and
    // invitation for (0, 42)) sit alongside employer rows. Boletos of employers 7 and 8 share
    // account 2 and Guia 3, and differ only in their number.
    db::execScript(db::connection(), QStringLiteral(R"(
        INSERT INTO Socios (Tipo_ID, Socio_ID) VALUES (1, 12), (0, 42);
        INSERT INTO Patronais (Patronal_ID) VALUES (7), (8);
        INSERT INTO Categorias (Categoria_ID) VALUES (5);
        INSERT INTO Dentistas (DentistaID, Nome) VALUES (1, 'Dra. Ana');
        INSERT INTO Turnos (TurnoID, Descricao) VALUES (1, 'Manhã');
        INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia, Periodo, Socio_ID, Tipo_ID)
            VALUES (1, '00000001', 1, '2026-03-01', 12, 1);
        INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia, Periodo, Patronal_ID)
            VALUES (2, '00000001', 3, '2026-03-01', 7), (2, '00000002', 3, '2026-03-01', 8);
        INSERT INTO RecSocUsuario (Socio_ID, Tipo_ID, Periodo, Valor) VALUES (12, 1, '2026-03-01', 3000);
        INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Tipo_ID, Socio_ID)
            VALUES ('2026-03-02 08:00:00', 1, 1, 0, 42);
        INSERT INTO AgendaBloqueio (AgendaBloqueio_ID, Tipo_ID, Socio_ID, Motivo) VALUES (1, 0, 42, 'Faltas');
        INSERT INTO Convites (Tipo_ID, Socio_ID, Quantidade) VALUES (0, 42, 2);
        INSERT INTO NaoSocioContribuicao (Contribuicao, Periodo, Patronal_ID, Valor) VALUES ('A', '2026-03-01', 7, 500);
        INSERT INTO PeriodosOrcamentaria (PeriodoOrcamentaria_ID, Periodo) VALUES (1, '2026-03-01');
        INSERT INTO CategPeriodoOrcament (PeriodoOrcamentaria_ID, Categoria_ID) VALUES (1, 5);
    )"));

    // Employer 7 becoming 70 carries one boleto and one non-member contribution, giving 2.
    // Deleting employer 8 removes its boleto, so only employer 70's Guia 3 boleto is left.
    // Category 5 becoming 50 carries its one budget-month row.
    const ChangeCase cases[] = {
        {"UPDATE Patronais SET Patronal_ID = 70 WHERE Patronal_ID = 7",
         "SELECT (SELECT COUNT(*) FROM Boletos WHERE Patronal_ID = 70) "
         "+ (SELECT COUNT(*) FROM NaoSocioContribuicao WHERE Patronal_ID = 70)",
         2},
        {"DELETE FROM Patronais WHERE Patronal_ID = 8", "SELECT COUNT(*) FROM Boletos WHERE Guia = 3", 1},
        {"UPDATE Categorias SET Categoria_ID = 50 WHERE Categoria_ID = 5",
         "SELECT COUNT(*) FROM CategPeriodoOrcament WHERE Categoria_ID = 50", 1},
    };
    applyInTurn(cases);

    // Deleting a member leaves its fee receipts where they are.
    db::exec(QStringLiteral("DELETE FROM Socios WHERE Tipo_ID = 1 AND Socio_ID = 12"));
    // Only one receipt was inserted, so 1 means it stayed. A cascade would leave 0, and a relation
    // that refused the delete would make the DELETE above throw and end the test.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RecSocUsuario")), 1);
}
