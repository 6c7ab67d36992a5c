/*
 * Creates, or brings up to date, the tables core code expects in a test SQLite database.
 * ensureTable makes a table when it is absent and then adds each listed column the table lacks, so
 * it can run again on an older or already complete database. ensureCoreTables applies it to a
 * fixed list of tables and then makes sure Sindicato has at least one row.
 */
#include "support/CoreTables.h"

#include "platform/db/Database.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>

namespace testing_support {

namespace {
// Each column is a full definition whose first word is its name; names are compared without case.
void ensureTable(const QSqlDatabase& database, const QString& table, const QStringList& columns)
{
    // IF NOT EXISTS leaves an existing table and its columns as they are; missing columns are
    // added below.
    db::exec(database, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(table, columns.join(QStringLiteral(", "))));
    QSet<QString> present;
    QSqlQuery q = db::exec(database, QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (q.next())
        present.insert(q.value(1).toString().toLower());
    for (const QString& column : columns) {
        // Example: "Nivel INTEGER" gives the name Nivel.
        const QString name = column.section(u' ', 0, 0);
        if (!present.contains(name.toLower()))
            db::exec(database, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, column));
    }
}
} // namespace

void ensureCoreTables(const QSqlDatabase& database)
{
    ensureTable(database, QStringLiteral("Usuarios"),
                {QStringLiteral("Usuario_ID INTEGER PRIMARY KEY AUTOINCREMENT"), QStringLiteral("Usuario TEXT"),
                 QStringLiteral("Senha TEXT"), QStringLiteral("Nivel INTEGER"),
                 QStringLiteral("AuditoriaDentista INTEGER NOT NULL DEFAULT 0"),
                 QStringLiteral("AgendaHomologacao INTEGER NOT NULL DEFAULT 0")});
    ensureTable(database, QStringLiteral("Acessos"),
                {QStringLiteral("Usuario_ID INTEGER"), QStringLiteral("Menu TEXT"),
                 QStringLiteral("Visivel INTEGER NOT NULL DEFAULT 0"), QStringLiteral("Ativo INTEGER NOT NULL DEFAULT 0")});
    ensureTable(database, QStringLiteral("Socios"),
                {QStringLiteral("Tipo_ID INTEGER"), QStringLiteral("Socio_ID INTEGER"), QStringLiteral("Nome TEXT COLLATE PTBR"),
                 QStringLiteral("Ativo INTEGER NOT NULL DEFAULT 0"), QStringLiteral("Cancelado INTEGER NOT NULL DEFAULT 0")});
    ensureTable(database, QStringLiteral("AuditoriaAgenda"),
                {QStringLiteral("Data TEXT"), QStringLiteral("Hora TEXT"), QStringLiteral("Dentista_ID INTEGER"),
                 QStringLiteral("Turno_ID INTEGER"), QStringLiteral("Usuario TEXT"), QStringLiteral("DataHora TEXT"),
                 QStringLiteral("Descricao TEXT")});
    ensureTable(database, QStringLiteral("UFs"), {QStringLiteral("UF_ID INTEGER PRIMARY KEY"), QStringLiteral("Sigla TEXT")});
    ensureTable(database, QStringLiteral("Municipios"),
                {QStringLiteral("Municipio_ID INTEGER PRIMARY KEY"), QStringLiteral("Nome TEXT COLLATE PTBR"),
                 QStringLiteral("UF_ID INTEGER")});
    ensureTable(database, QStringLiteral("ContasBancarias"),
                {QStringLiteral("ContaBancaria_ID INTEGER PRIMARY KEY"), QStringLiteral("Banco_ID TEXT"),
                 QStringLiteral("Agencia TEXT"), QStringLiteral("DigitoAgencia TEXT"), QStringLiteral("Conta TEXT"),
                 QStringLiteral("DigitoConta TEXT"), QStringLiteral("Convenio TEXT"), QStringLiteral("TipoCobranca TEXT"),
                 QStringLiteral("Carteira TEXT")});
    ensureTable(database, QStringLiteral("Sindicato"),
                {QStringLiteral("Endereco TEXT"), QStringLiteral("Numero TEXT"), QStringLiteral("Bairro TEXT"),
                 QStringLiteral("CEP TEXT"), QStringLiteral("Complemento TEXT"), QStringLiteral("Fones TEXT"),
                 QStringLiteral("CNPJ TEXT"), QStringLiteral("Municipio_ID INTEGER"), QStringLiteral("ContaNegocial_ID INTEGER"),
                 QStringLiteral("ContaConfederativa_ID INTEGER"), QStringLiteral("ContaAssociativa_ID INTEGER"),
                 QStringLiteral("ContaOutrasGuias_ID INTEGER"), QStringLiteral("ContaSocUsuario_ID INTEGER"),
                 QStringLiteral("Codigo TEXT"), QStringLiteral("AgenciaSindical TEXT")});
    ensureTable(database, QStringLiteral("Categorias"),
                {QStringLiteral("Categoria_ID INTEGER PRIMARY KEY"), QStringLiteral("Descricao TEXT COLLATE PTBR")});
    // Only an empty Sindicato gets a row of defaults, so the UPDATEs tests run on it have a row to
    // change.
    if (!db::scalar(database, QStringLiteral("SELECT 1 FROM Sindicato")).isValid())
        db::exec(database, QStringLiteral("INSERT INTO Sindicato DEFAULT VALUES"));
}

} // namespace testing_support
