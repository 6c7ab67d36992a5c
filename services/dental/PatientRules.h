#pragma once
// Who may be booked at the dental clinic, and what the book marks about a patient: the rules
// the day grid, the booking dialogs and the satellites share. Each rule is a plain function
// or a piece of SQL with bound values, so the forms only show what these give.
#include "registries/members/MemberRules.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace dental {

// The dialog a patient is chosen in.
enum class Dialog { Booking, Emergency };

// The union record's switches that widen the list of bookable user members.
struct BookingSettings {
    bool usuarioDentista = false;         // SocioUsuarioDentista: every user member not cancelled
    bool usuarioAgendaEmergencia = false; // SocioUsuarioAgendaEmergencia: user members as emergencies
    static BookingSettings fromUnion();
};

// The condition (on the members' alias `s`) of the people who may be booked in `dialog`:
// members with an employment not ended (any employment when `mostrarDemitido`), staff not
// cancelled, and user members not cancelled as the settings allow. Employments are matched
// on both key columns.
members::SqlPart bookableCondition(Dialog dialog, const BookingSettings& settings, bool mostrarDemitido,
                                   const QString& s = QStringLiteral("S"));

// The dependants a member's patient list offers: every one but those over the union's age
// limits on `hoje` (the condition on the dependants' alias `d`).
members::SqlPart offeredDependantsCondition(const members::AgeLimits& limites, const QDate& hoje,
                                            const QString& d = QStringLiteral("D"));

// The warning of a block covering `dia` for the patient: a member's own blocks (no dependant)
// or the dependant's own blocks. Empty when none covers the day; otherwise a line break and
// "Paciente bloqueado até dd/MM/yyyy pelo motivo "...": the earliest block that covers it.
QString blockWarning(int tipo, qint64 socio, const QVariant& dependente, const QDate& dia);

// What the day grid marks on a patient's rows. Each is empty (std::nullopt) where the rule
// does not apply to the patient's type.
struct PatientFlags {
    std::optional<bool> demitido;      // dismissed (type 0) or cancelled (type 1) on the day
    std::optional<bool> contaAtrasada; // a user member with a month or more in arrears
};
// `dia` is the book's day; arrears count up to the month of `hoje`.
PatientFlags patientFlags(int tipo, qint64 socio, const QDate& dia, const QDate& hoje);

// Months a user member owes on `hoje`: the months from the month he registered to the month
// of `hoje`, less the months received (below 0 when he paid ahead; 0 without a register date).
int monthsInArrears(qint64 socio, const QDate& hoje);

} // namespace dental
