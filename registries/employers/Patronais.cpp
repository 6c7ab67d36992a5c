/*
 * Runs the employer rules straight against the database: a count for duplicate registration
 * numbers, one existence query per dependent table to tell why an employer cannot be deleted, and
 * the read and write of its inactivity periods. preparaExclusao reuses dependencias and
 * mensagemNaoExclui. gravaPeriodo does its checks and its write inside one transaction.
 */
#include "registries/employers/Patronais.h"

#include "platform/db/Database.h"

namespace patronais {

namespace {

struct Dependente {
    const char* sql;
    const char* nome;
};

// Rows of other tables that belong to an employer, and how the message names them.
const Dependente kDependentes[] = {
    {"SELECT 1 FROM Boletos WHERE Patronal_ID = ? LIMIT 1", "boletos"},
    {"SELECT 1 FROM BoletosPreImpressos WHERE PatronalID = ? LIMIT 1", "boletos pré-impressos"},
    {"SELECT 1 FROM Recebimentos WHERE Patronal_ID = ? LIMIT 1", "recebimentos"},
    {"SELECT 1 FROM Acordos WHERE Patronal_ID = ? LIMIT 1", "acordos"},
    {"SELECT 1 FROM GuiasAcordo WHERE Patronal_ID = ? LIMIT 1", "guias de acordo"},
    {"SELECT 1 FROM PatronalSocio WHERE Patronal_ID = ? LIMIT 1", "sócios com período de trabalho nele"},
    {"SELECT 1 FROM SocioContribuicao WHERE Patronal_ID = ? LIMIT 1", "contribuições de sócios"},
    {"SELECT 1 FROM NaoSocioContribuicao WHERE Patronal_ID = ? LIMIT 1", "contribuições de não sócios"},
};

// Joins with commas and a final "e": boletos, acordos, recebimentos gives "boletos, acordos e
// recebimentos". A single item is returned alone, and none gives an empty string.
QString juntaComE(const QStringList& itens)
{
    if (itens.size() <= 1)
        return itens.join(QString());
    return itens.mid(0, itens.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + itens.last();
}

} // namespace

bool VerificaCNPJRepetido(const QString& numero)
{
    // Null numbers never count as duplicates; any stored match makes the count positive and the
    // result true.
    return db::scalar(QStringLiteral("SELECT COUNT(Patronal_ID) FROM Patronais "
                                     "WHERE \"CNPJ/CEI\" IS NOT NULL AND \"CNPJ/CEI\" = ?"),
                      {numero})
               .toLongLong()
        > 0;
}

QStringList dependencias(qint64 patronal)
{
    QStringList out;
    // Names come out in the order of kDependentes, whichever tables match.
    for (const Dependente& d : kDependentes)
        if (db::scalar(QString::fromLatin1(d.sql), {patronal}).isValid())
            out << QString::fromUtf8(d.nome);
    return out;
}

QString mensagemNaoExclui(const QStringList& dependencias)
{
    return QStringLiteral("Este patronal não pode ser excluído, pois possui %1.\n"
                          "Se ele encerrou as atividades, marque a situação como \"Inativa\".")
        .arg(juntaComE(dependencias));
}

void preparaExclusao(qint64 patronal)
{
    const QStringList deps = dependencias(patronal);
    // Throws before touching the periods, so nothing is deleted when something still depends on
    // the employer.
    if (!deps.isEmpty())
        throw db::Error(mensagemNaoExclui(deps));
    db::exec(QStringLiteral("DELETE FROM PeriodosPatronalInativo WHERE Patronal_ID = ?"), {patronal});
}

QList<Periodo> periodos(qint64 patronal)
{
    QList<Periodo> out;
    QSqlQuery q = db::exec(QStringLiteral("SELECT DataInicio, DataFim FROM PeriodosPatronalInativo "
                                          "WHERE Patronal_ID = ? ORDER BY DataInicio"),
                           {patronal});
    while (q.next())
        out.append({dates::fromDb(q.value(0)), dates::fromDb(q.value(1))});
    return out;
}

void gravaPeriodo(qint64 patronal, const QDate& inicio, const QDate& fim, const std::optional<QDate>& alterando)
{
    // Both months are stored as their first day, the 17th of a month becoming the 1st; an empty
    // end is stored as null.
    const QString de = dates::toIso(dates::monthStart(inicio));
    const QVariant ate = fim.isValid() ? QVariant(dates::toIso(dates::monthStart(fim))) : QVariant();
    db::Transaction t;
    auto existe = [&](const QString& mes) {
        return db::scalar(QStringLiteral("SELECT 1 FROM PeriodosPatronalInativo WHERE Patronal_ID = ? AND DataInicio = ?"),
                          {patronal, mes})
            .isValid();
    };
    // Changing a period still on record: moving its start onto a month another period already uses
    // throws; otherwise start and end are rewritten as typed.
    if (alterando && existe(dates::toIso(dates::monthStart(*alterando)))) {
        const QString antigo = dates::toIso(dates::monthStart(*alterando));
        if (antigo != de && existe(de))
            throw db::Error(QStringLiteral("Já existe um período de inatividade iniciado em %1.")
                                .arg(inicio.toString(QStringLiteral("MM/yyyy"))));
        db::exec(QStringLiteral("UPDATE PeriodosPatronalInativo SET DataInicio = ?, DataFim = ? "
                                "WHERE Patronal_ID = ? AND DataInicio = ?"),
                 {de, ate, patronal, antigo});
    } else if (existe(de)) {
        // Same start month with no period being changed: only a given end is written, so an empty
        // end leaves the stored one.
        if (fim.isValid())
            db::exec(QStringLiteral("UPDATE PeriodosPatronalInativo SET DataFim = ? WHERE Patronal_ID = ? AND DataInicio = ?"),
                     {ate, patronal, de});
    } else {
        db::exec(QStringLiteral("INSERT INTO PeriodosPatronalInativo (Patronal_ID, DataInicio, DataFim) VALUES (?, ?, ?)"),
                 {patronal, de, ate});
    }
    t.commit();
}

void excluiPeriodo(qint64 patronal, const QDate& inicio)
{
    // Matches the stored start exactly, so inicio must be the first day of the month, as periodos
    // returns it.
    db::exec(QStringLiteral("DELETE FROM PeriodosPatronalInativo WHERE Patronal_ID = ? AND DataInicio = ?"),
             {patronal, dates::toIso(inicio)});
}

void removePeriodosSemPatronal(qint64 patronal)
{
    // Deletes only while no employer row has this code, so the periods of a saved employer stay.
    db::exec(QStringLiteral("DELETE FROM PeriodosPatronalInativo WHERE Patronal_ID = ? "
                            "AND NOT EXISTS (SELECT 1 FROM Patronais WHERE Patronal_ID = ?)"),
             {patronal, patronal});
}

} // namespace patronais
