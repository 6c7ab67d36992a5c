/*
 * Maps the program's table names to the Portuguese wording its messages use, such as Escritorios
 * to escritórios. installTableWording hands that mapping to the database layer through
 * db::setTableWording. Schema.cpp calls it during static initialisation.
 */
#include "schema/TableWording.h"

#include "platform/db/Sql.h"

#include <QHash>

namespace schema {

QString tableWording(const QString& table)
{
    // Built once, on the first call. Lookup is case-sensitive, so "socios" finds no entry and
    // comes back unchanged.
    static const QHash<QString, QString> words = {
        {QStringLiteral("Socios"), QStringLiteral("sócios")},
        {QStringLiteral("Dependentes"), QStringLiteral("dependentes")},
        {QStringLiteral("PatronalSocio"), QStringLiteral("períodos de trabalho")},
        {QStringLiteral("SocioContribuicao"), QStringLiteral("contribuições de sócios")},
        {QStringLiteral("NaoSocioContribuicao"), QStringLiteral("contribuições de não sócios")},
        {QStringLiteral("Patronais"), QStringLiteral("empresas")},
        {QStringLiteral("Escritorios"), QStringLiteral("escritórios")},
        {QStringLiteral("Associacoes"), QStringLiteral("associações")},
        {QStringLiteral("Boletos"), QStringLiteral("boletos")},
        {QStringLiteral("Recebimentos"), QStringLiteral("recebimentos")},
        {QStringLiteral("RecSocUsuario"), QStringLiteral("recebimentos de sócios")},
        {QStringLiteral("GuiasAcordo"), QStringLiteral("acordos")},
        {QStringLiteral("ParcGuiasAcordo"), QStringLiteral("parcelas de acordos")},
        {QStringLiteral("PeriodosPatronalInativo"), QStringLiteral("períodos de inatividade")},
        {QStringLiteral("Agenda"), QStringLiteral("agendamentos")},
        {QStringLiteral("AgendaBloqueio"), QStringLiteral("bloqueios de agenda")},
        {QStringLiteral("Convites"), QStringLiteral("convites")},
        {QStringLiteral("Municipios"), QStringLiteral("municípios")},
        {QStringLiteral("ContasBancarias"), QStringLiteral("contas bancárias")},
        {QStringLiteral("HorariosDentista"), QStringLiteral("horários de dentistas")},
        {QStringLiteral("Desligamentos"), QStringLiteral("desligamentos")},
    };
    // A table with no entry falls back to its own name: tableWording("Controle") returns
    // "Controle".
    return words.value(table, table);
}

void installTableWording()
{
    // Only the function's address is handed over, so every refusal message built afterwards goes
    // through this table.
    db::setTableWording(&tableWording);
}

} // namespace schema
