#pragma once
// The fishing colony's referral slips without a window: storing a slip with its companions,
// reading one back, searching and deleting them, and the slip's page.
#include "platform/report/PageModel.h"
#include "registries/members/MemberRules.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>

#include <optional>

namespace colonia {

struct Guia {
    QDate data;
    QString socio, empresa, matricula, entrada, saida, apartamento;
    std::optional<qint64> valor; // centavos; none when left blank
    bool pago = false;
    QStringList acompanhantes; // in list order
};

// No companion and every text empty: such a slip is printed but not stored.
bool vazia(const Guia& guia);
// "Guia feita por <user> em dd/MM/yyyy hh:mm:ss".
QString usuarioDaGuia(const QString& usuario, const QDateTime& momento);
// Stores the slip under the next number with its companions (1, 2, ... in list order), all in
// one immediate transaction, so two desks storing at once get distinct numbers and a failure
// leaves nothing behind. Returns the number; throws db::Error.
qint64 grava(const Guia& guia, const QString& usuario, const QDateTime& momento,
             const QSqlDatabase& database = QSqlDatabase::database());
// The stored slip; none when there is no such number.
std::optional<Guia> le(qint64 numero);
// Deletes a slip; its companions go with it.
void exclui(qint64 numero);

// The search: slips whose member name starts with `nome` (typed text, "%" and "_" taken
// literally), dated from `de` to `ate` (inclusive; an invalid date leaves that end open), by
// date. Columns GuiaColonia_ID, Data, Socio, Valor, GuiaPaga ("SIM" / "NÃO").
members::SqlPart pesquisa(const QString& nome, const QDate& de, const QDate& ate);

// The slip's page (A4 portrait), with the union's letterhead when `timbrado`.
report::Document documento(const Guia& guia, const QSqlRecord& sindicato, bool timbrado);
// The colony's name on the title line (a setting of the installation).
QString nomeColonia();
// "<town>, 15 de junho de  2026".
QString localEData(const QString& municipio, const QDate& data);

} // namespace colonia
