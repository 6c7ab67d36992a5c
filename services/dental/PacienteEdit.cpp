/*
 * Builds the SQL behind the patient field of the booking dialogs and runs the field itself.
 * patientPage, patientByKey and offeredPatientByKey share the column list kColunas, and the two
 * that filter share the rule podeAgendar, so the typed list, the F2 search and a stored key are
 * judged alike. The edit keeps the settings from setConsulta. Every edit of the text drops the
 * previous choice and gives the completer's model a new page function. Picking a row or a key
 * fills m_chave and both telephones before pacienteEscolhido is emitted.
 */
#include "services/dental/PacienteEdit.h"

#include "platform/db/Database.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "registries/members/MemberSearch.h"
#include "registries/members/PesqSocios.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QSqlQuery>

namespace dental {

namespace {
// ID joins the type digit to the number padded to five digits: type 1 with number 42 gives
// "100042", and numbers longer than five digits come out longer. The column positions are 0 ID, 3
// Nome, 4 Telefone and 5 TelefoneCelular, and setChave reads them by these positions.
const QString kColunas = QStringLiteral("printf('%d%05d', S.Tipo_ID, S.Socio_ID) AS ID, S.Tipo_ID, S.Socio_ID, S.Nome,"
                                        " S.Telefone, S.TelefoneCelular");

// Who the dialog may book: its list and the answer of the member search follow this one rule.
members::SqlPart podeAgendar(const PatientQuery& q)
{
    return bookableCondition(q.dialog, q.settings, q.mostrarDemitido, QStringLiteral("S"));
}
} // namespace

members::SqlPart patientPage(const PatientQuery& q, int limit, int offset)
{
    const members::SqlPart pode = podeAgendar(q);
    members::SqlPart out;
    // The rule is compared as a whole ("= 1") so that the names' index leads and gives the order:
    // taken apart, its types would each be read by key and then sorted, the whole union at once.
    out.sql = QStringLiteral("SELECT %1 FROM Socios S WHERE (%2) = 1").arg(kColunas, pode.sql);
    out.params = pode.params;
    if (!q.nome.isEmpty()) {
        // The folded name's index reads only the names that begin with what was typed.
        const members::PrefixRange r = members::prefixRange(q.nome);
        out.sql += QStringLiteral(" AND S.NomeBusca >= ? AND S.NomeBusca < ?");
        // The two bounds follow the rule's own parameters, which matches the order of the
        // placeholders in the text.
        out.params << r.low << r.high;
    }
    out.sql += QStringLiteral(" ORDER BY S.NomeBusca, S.rowid LIMIT ? OFFSET ?");
    // Limit and offset come last because their placeholders end the statement, and a negative
    // offset is raised to 0.
    out.params << limit << std::max(0, offset);
    return out;
}

members::SqlPart patientByKey(const QString& id)
{
    // A key is one type digit followed by at least five digits of number, after surrounding spaces
    // are trimmed: "100042" gives type 1 and number 42.
    static const QRegularExpression chave(QStringLiteral("^([0-9])([0-9]{5,})$"));
    const QRegularExpressionMatch m = chave.match(id.trimmed());
    members::SqlPart out;
    out.sql = QStringLiteral("SELECT %1 FROM Socios S WHERE S.Tipo_ID = ? AND S.Socio_ID = ?").arg(kColunas);
    if (m.hasMatch())
        out.params << m.captured(1).toInt() << m.captured(2).toLongLong();
    else
        out.params << -1 << -1;
    return out;
}

members::SqlPart offeredPatientByKey(const PatientQuery& q, const QString& id)
{
    members::SqlPart out = patientByKey(id);
    const members::SqlPart pode = podeAgendar(q);
    // The rule's placeholders come after the key's two, so its parameters are appended after them.
    out.sql += QStringLiteral(" AND (%1) = 1").arg(pode.sql);
    out.params += pode.params;
    return out;
}

PacienteEdit::PacienteEdit(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("lcbSocio"));
    m_lista = new members::PickerModel({{QStringLiteral("Nome"), QStringLiteral("Nome")}}, this);
    m_completer = new QCompleter(m_lista, this);
    // The SQL already filters by the typed prefix, so the completer shows the model's rows without
    // filtering them again.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCompletionColumn(0);
    m_completer->setMaxVisibleItems(12);
    m_completer->setWidget(this);
    connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& i) { escolhe(i.row()); });
    // textEdited fires only on edits by the user and not on setText, so setChave and escolhe never
    // start a new search.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { ui::guard([this, t] { digitado(t); }, this); });
}

void PacienteEdit::setConsulta(Dialog dialog, const BookingSettings& settings, bool mostrarDemitido)
{
    m_consulta.dialog = dialog;
    m_consulta.settings = settings;
    m_consulta.mostrarDemitido = mostrarDemitido;
}

void PacienteEdit::digitado(const QString& texto)
{
    // Typing is a new search; the former choice no longer stands.
    m_chave.clear();
    m_celular.clear();
    m_telefone.clear();
    if (texto.trimmed().isEmpty()) {
        m_lista->clear();
        m_completer->popup()->hide();
        Q_EMIT pacienteEscolhido(QString());
        return;
    }
    // The page function captures a copy by value, so a later setConsulta leaves a search that is
    // already set unchanged.
    PatientQuery q = m_consulta;
    q.nome = texto.trimmed();
    m_lista->setQuery([q](int limit, int offset) { return patientPage(q, limit, offset); });
    m_completer->complete();
}

void PacienteEdit::escolhe(int linha)
{
    // A row outside the loaded model is ignored, and the choice stays cleared from the edit that
    // opened the list.
    if (linha < 0 || linha >= m_lista->rowCount())
        return;
    // Values are read by the column names that kColunas gives.
    m_chave = m_lista->value(linha, QStringLiteral("ID")).toString();
    m_celular = m_lista->value(linha, QStringLiteral("TelefoneCelular")).toString();
    m_telefone = m_lista->value(linha, QStringLiteral("Telefone")).toString();
    setText(m_lista->value(linha, QStringLiteral("Nome")).toString());
    Q_EMIT pacienteEscolhido(m_chave);
}

bool PacienteEdit::setChave(const QString& id)
{
    // The old choice is dropped first, so an empty or unknown key leaves no key and no telephones.
    m_chave.clear();
    m_celular.clear();
    m_telefone.clear();
    if (id.isEmpty()) {
        clear();
        return true;
    }
    const members::SqlPart p = patientByKey(id);
    QSqlQuery q = db::exec(p.sql, p.params);
    if (!q.next()) {
        clear();
        return false;
    }
    m_chave = q.value(0).toString();
    m_telefone = q.value(4).toString();
    m_celular = q.value(5).toString();
    setText(q.value(3).toString());
    return true;
}

bool PacienteEdit::oferece(const QString& id) const
{
    const members::SqlPart p = offeredPatientByKey(m_consulta, id);
    // The answer is true when at least one row matches.
    return db::exec(p.sql, p.params).next();
}

void PacienteEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
        ui::guard(
            [this] {
                // The member search offers more people than the dialog may book (its "Somente
                // ativos" can be cleared, it knows no emergency rule): its answer passes the
                // dialog's own rule or nobody is chosen.
                const std::optional<QString> id = members::escolheSocio(this, members::kTipoAgendaDentista);
                if (!id || id->isEmpty())
                    return;
                // The short-circuit skips loading a patient the dialog may not book; setChave then
                // fills the key and the telephones.
                if (oferece(*id) && setChave(*id)) {
                    Q_EMIT pacienteEscolhido(m_chave);
                    return;
                }
                // Otherwise the field is emptied, listeners are told there is no patient, a
                // warning is shown and focus returns to the field.
                setChave(QString());
                Q_EMIT pacienteEscolhido(QString());
                ui::message(PacienteEdit::naoSelecionado(), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
                setFocus();
            },
            this);
        return;
    }
    // Delete clears the choice only when the whole text is selected, and an empty field also
    // matches, which emits an empty key again. In any other case Delete erases characters as
    // usual.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && selectedText() == text()) {
        setChave(QString());
        Q_EMIT pacienteEscolhido(QString());
        return;
    }
    // All other keys go to the line edit, where typing emits textEdited and starts a search.
    QLineEdit::keyPressEvent(event);
}

} // namespace dental
