#pragma once
// The party invitations' rules without a window: how many invitations a member takes (himself
// and every dependant still under the union's age limits), who has not taken them yet, and
// the yearly purge of the table.
#include "registries/members/MemberRules.h"

#include <QDate>
#include <QList>
#include <QString>

namespace invitations {

// The dependants that count for a member's invitations on `hoje`: the member's dependants
// (both key columns) less the sons and daughters over the union's limits who are not disabled.
// Columns: Dependente_ID, Nome, DataNascimento, Parentesco_ID, Parentesco (the kinship's
// description), in the order of Dependente_ID.
members::SqlPart dependentesQueContam(int tipo, qint64 socio, const members::AgeLimits& limites, const QDate& hoje);
// The member plus the dependants that count.
int quantidadeProposta(int tipo, qint64 socio, const members::AgeLimits& limites, const QDate& hoje);

// An active member (type 0) or user member (type 1) without a row in Convites, with the
// invitations he would take under the same age rule.
struct SemConvite {
    QString tipo; // "Sócio" or "Sócio/Usuário"
    qint64 socio = 0;
    QString nome;
    int quantidade = 0;
    bool operator==(const SemConvite&) const = default;
};
// Every such member, by name.
QList<SemConvite> sociosSemConvites(const members::AgeLimits& limites, const QDate& hoje);

// The purge's password check. The password is the configured service password; an empty
// setting switches the purge off.
enum class Senha { Desligada, Errada, Certa };
Senha confereSenhaExclusao(const QString& digitada);
// Members with a row in Convites (what the purge asks about).
int quantidadeConvites();
// Empties Convites in one transaction.
void excluiConvites();

} // namespace invitations
