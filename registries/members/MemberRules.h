#pragma once
// Rules about members that many forms share: the save level of member records, the card
// code, the current employer of a member, the member's situation after a change of its
// employment, and the over-age rule of dependants.
#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

namespace members {

// Saving, deleting or transferring members, dependants and employment periods needs this level.
constexpr int kNivelGravacao = 8;

// Kinds of person kept in Socios (Tipo_ID).
enum Tipo : int { Socio = 0, Usuario = 1, Funcionario = 2 };
// The member picker's filter for the people the dental book may book (no row has it).
constexpr int kTipoAgendaDentista = 9;

// Kinships that carry the union's age limits.
constexpr int kParentescoFilho = 11;
constexpr int kParentescoFilha = 4;

// "0" + member number in five digits + "00" (member) or the dependant number in two digits:
// the code printed on cards and used as the dental book's patient number.
QString cardCode(int tipo, qint64 socio, qint64 dependente = 0);
// The type digit followed by the member number in five digits ("100045" for user member 45).
QString memberId(int tipo, qint64 socio);

// Eleven CPF digits in the stored form "999.999.999-99".
QString formataCPF(const QString& digitos);

// A condition (or a join clause) of SQL text with "?" marks and the values they take.
struct SqlPart {
    QString sql;
    QVariantList params;
};

// The join that puts beside each member `m` (an alias of Socios) its current employment row,
// aliased `e`: the member's PatronalSocio row with the latest admission (one row; on a tie of
// dates, the higher employer code), matched on both key columns. A member without employment
// gets NULLs.
QString currentEmploymentJoin(const QString& m = QStringLiteral("S"), const QString& e = QStringLiteral("PS"));
// The same rule joining the current employer itself (Patronais, aliased `p`) without the
// employment row; `extra` is appended to the join's condition (" AND p.Ativo = 1").
QString currentEmployerJoin(const QString& m = QStringLiteral("S"), const QString& p = QStringLiteral("P"),
                            const QString& extra = QString());

// "EXISTS (...)" of an employment row of the member `m` (an alias of Socios), matched on both
// key columns; with `soAbertos` only one without a dismissal date.
QString employmentExists(const QString& m, bool soAbertos);

struct Employment {
    qint64 patronal = 0;
    QDate admissao;
    QDate demissao; // invalid while the member still works there
    QString razaoSocial; // the employer's name (empty when the employer is gone)
    bool open() const { return !demissao.isValid(); }
};
// The member's current employment, none when it has no employment row.
std::optional<Employment> currentEmployment(int tipo, qint64 socio);

// Sets the member's Ativo from its current employment: an open period makes it active, a
// closed one inactive; without periods Ativo stays as it is. Only Ativo is written.
void updateActiveFromEmployment(int tipo, qint64 socio);

// A member (type 0) becomes a user member under the next free user-member number, all in one
// transaction: the member's row with its dependants, proposal and contributions (carried by the
// key's cascade), its dental appointments and blocks and its invitations go to the new key; its
// employment periods are removed; its boletos keep the old key. Returns the new number; throws
// db::Error (nothing changed) when a statement fails.
qint64 transfereParaUsuario(qint64 socio);

// The union's age limits of dependants (years; 0 = no limit).
struct AgeLimits {
    int filhos = 0; // kinship 11 (IdadeExclusao)
    int filhas = 0; // kinship 4 (IdadeExclusaoF)
    // The limits of the union record.
    static AgeLimits fromUnion();
};

// Completed years between a birth date and a day.
int completedYears(const QDate& nascimento, const QDate& dia);
// The last birth date that is over a limit of `anos` years on `hoje` (the same day `anos`
// years back, or the month's last day when that day does not exist).
QDate ageCutOff(const QDate& hoje, int anos);

// A dependant is over age on `hoje` when it is not disabled and, being a son (daughter), was
// born on or before the sons' (daughters') cut-off. A limit of 0 removes its half of the rule.
bool isOverAge(int parentesco, const QDate& nascimento, bool deficiente, const AgeLimits& limites, const QDate& hoje);
// The same as an SQL condition on the dependants' alias `d` ("0" when no limit is set); it is
// never NULL, so "NOT (condition)" keeps a dependant without a birth date.
SqlPart overAgeCondition(const AgeLimits& limites, const QDate& hoje, const QString& d = QStringLiteral("D"));

} // namespace members
