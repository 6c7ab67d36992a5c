// The dental satellites' reads go through indexes: the appointments of a period by their
// moment, members and dependants by their keys; no large table is read whole.
#include "platform/db/Database.h"
#include "services/dental/EnviaSMSDentista.h"
#include "services/dental/RelAtendDentista.h"
#include "support/TempDatabase.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString plano(const db::SqlText& consulta)
{
    QSqlQuery q;
    db::SqlText e = consulta;
    e.sql = QStringLiteral("EXPLAIN QUERY PLAN ") + e.sql;
    EXPECT_TRUE(e.exec(q));
    QString out;
    while (q.next())
        out += q.value(3).toString() + u'\n';
    return out;
}

TEST(DentalPlans, PeriodReadsUseIndexes)
{
    testing_support::TempDatabase database;
    const QDate de(2026, 3, 1), ate(2026, 3, 31);
    struct Case {
        const char* name;
        db::SqlText consulta;
    };
    const Case cases[] = {
        {"reminders", dental::ConsultaLembretes(de, ate, true, QVariant())},
        {"reminders of one dentist", dental::ConsultaLembretes(de, ate, false, 3)},
        {"attendance", dental::ConsultaAtendimentos(de, ate)},
        {"labels by name", dental::ConsultaEtiqAtendimentos(de, ate, false)},
        {"labels by number", dental::ConsultaEtiqAtendimentos(de, ate, true)},
    };
    // A scan of a table, not a search through one of its indexes.
    static const QRegularExpression scan(QStringLiteral("SCAN (Agenda|A|Socios|S|Dependentes|DP)\\b(?! USING)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = plano(c.consulta);
        EXPECT_FALSE(scan.match(p).hasMatch()) << p.toStdString();
        // The appointments are found by the period, not walked by another index.
        for (const QString& linha : p.split(u'\n'))
            if (linha.startsWith(QStringLiteral("SEARCH A ")))
                EXPECT_TRUE(linha.contains(QStringLiteral("DataHora>?"))) << linha.toStdString();
    }
}

} // namespace
