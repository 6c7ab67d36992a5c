/*
 * Test helpers that insert member, dependant, employer and employment-period rows with bound
 * parameters, and read single member columns back. Each name is stored twice: raw, and passed
 * through the SQL function fold into its Busca column. ensureFoldedColumns adds the NomeBusca
 * columns when they are missing. It must run before member or dependant writes to a database that
 * lacks them.
 */
#pragma once
// Rows of members, dependants, employers and employment periods for the member tests.
#include "platform/db/Database.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

namespace members_testing {

inline bool hasColumn(const QString& table, const QString& column)
{
    QSqlQuery q = db::exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (q.next())
        if (q.value(1).toString().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The folded name columns the pickers search (present in every database the program opens).
inline void ensureFoldedColumns()
{
    for (const char* table : {"Socios", "Dependentes"}) {
        const QString t = QString::fromLatin1(table);
        // Adding only when absent makes repeat calls harmless, and the index, such as
        // Socios_NomeBusca, is created only alongside a new column, so it never collides with
        // itself.
        if (!hasColumn(t, QStringLiteral("NomeBusca"))) {
            db::exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN NomeBusca TEXT").arg(t));
            db::exec(QStringLiteral("CREATE INDEX %1_NomeBusca ON %1 (NomeBusca)").arg(t));
        }
    }
}

inline void member(int tipo, qint64 socio, const QString& nome, bool ativo = true, const QString& cpf = QString(),
                   const QDate& nascimento = QDate())
{
    // With no Municipios rows, MIN yields NULL for Naturalidade_ID. An empty cpf is stored as
    // NULL, not as an empty string.
    db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, NomeBusca, Ativo, CPF, DataNascimento, DataCadastro, "
                            "EstadoCivil_ID, Naturalidade_ID) VALUES (?, ?, ?, fold(?), ?, ?, ?, '2020-01-02', 1, "
                            "(SELECT MIN(Municipio_ID) FROM Municipios))"),
             {tipo, socio, nome, nome, ativo ? 1 : 0, cpf.isEmpty() ? QVariant() : QVariant(cpf), dates::toDb(nascimento)});
}

inline void dependant(int tipo, qint64 socio, qint64 dep, const QString& nome, int parentesco = 11,
                      const QDate& nascimento = QDate(), bool deficiente = false)
{
    db::exec(QStringLiteral("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, NomeBusca, Parentesco_ID, "
                            "DataNascimento, Deficiente) VALUES (?, ?, ?, ?, fold(?), ?, ?, ?)"),
             {tipo, socio, dep, nome, nome, parentesco, dates::toDb(nascimento), deficiente ? 1 : 0});
}

inline void employer(qint64 id, const QString& razao, bool ativo = true)
{
    // The folded name as the employer editor keeps it.
    db::exec(
        QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, RazaoSocialBusca, Ativo) VALUES (?, ?, fold(?), ?)"),
        {id, razao, razao, ativo ? 1 : 0});
}

inline void period(int tipo, qint64 socio, qint64 patronal, const QString& admissao, const QString& demissao = QString())
{
    // The dates go in exactly as the caller's strings, unconverted. An empty demissao is stored as
    // NULL.
    db::exec(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {tipo, socio, patronal, admissao, demissao.isEmpty() ? QVariant() : QVariant(demissao)});
}

inline QVariant memberValue(int tipo, qint64 socio, const QString& column)
{
    // The column is formatted into the statement text because placeholders bind only values, never
    // identifiers.
    return db::scalar(QStringLiteral("SELECT %1 FROM Socios WHERE Tipo_ID = ? AND Socio_ID = ?").arg(column), {tipo, socio});
}

} // namespace members_testing
