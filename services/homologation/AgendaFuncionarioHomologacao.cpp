/*
 * The booking dialog for one homologation appointment, run modally by abreMarcacao. The book hands
 * it a Marcacao whose dataset already holds a pending insert or edit, and setMarcacao shows the
 * day, the time and any current values. Saving checks the employee name and, for a squeeze-in, the
 * typed time, writes the fields into that pending row and posts it. On success it copies the texts
 * back into the book's grid row through the escreveLinha callback. A post refused because the row
 * changed or the time is taken cancels the row, sets conflito and rejects; reject and the
 * destructor give up anything still pending.
 */
#include "services/homologation/AgendaFuncionarioHomologacao.h"

#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/HoraEdit.h"
#include "platform/dbui/StringGrid.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "registries/employers/PesqPatronal.h"
#include "registries/members/PesqSocios.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TformAgendaFuncionarioHomologacao::TformAgendaFuncionarioHomologacao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("formAgendaFuncionarioHomologacao"));
    setWindowTitle(QStringLiteral("Agendamento para Homologação"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Every line edit gets its length limit and the dialog as event filter, so F2 reaches
    // eventFilter; only the employer and employee fields act on it.
    auto edit = [this](const char* name, int limite) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(limite);
        e->installEventFilter(this);
        return e;
    };
    txtEmpresa = edit("txtEmpresa", 150);
    txtFuncionario = edit("txtFuncionario", 150);
    txtQuemAgendou = edit("txtQuemAgendou", 100);
    // Day and weekday are display only, filled by mostraHorario from the book's values.
    txtDia = edit("txtDia", 10);
    txtDia->setReadOnly(true);
    txtDia->setFocusPolicy(Qt::NoFocus);
    txtDiaSemana = edit("txtDiaSemana", 30);
    txtDiaSemana->setReadOnly(true);
    txtDiaSemana->setFocusPolicy(Qt::NoFocus);
    dtHora = new dbui::HoraEdit(this);
    dtHora->setObjectName(QStringLiteral("dtHora"));
    dtHora->setToolTip(QStringLiteral("Seta para cima / baixo - Modifica Minutos"));
    txtObservacoes = edit("txtObservacoes", 255);
    ckSocio = new QCheckBox(QStringLiteral("Sócio?"), this);
    ckSocio->setObjectName(QStringLiteral("ckSocio"));
    // The column holds 150 characters: a longer address is not taken at all, never cut.
    txtEmail = edit("txtEmail", 150);

    btnGrava = new QPushButton(QStringLiteral("&Gravar"), this);
    btnGrava->setObjectName(QStringLiteral("btnGrava"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in any field
    // would press one; here only Enter in "Quem agendou" saves, through its returnPressed.
    btnGrava->setAutoDefault(false);
    btnCancela = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancela->setObjectName(QStringLiteral("btnCancela"));
    btnCancela->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    barra->addWidget(btnGrava);
    barra->addWidget(btnCancela);
    barra->addStretch();
    layout->addLayout(barra);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Empresa ( F2 - Pesquisa )"), txtEmpresa);
    form->addRow(QStringLiteral("Funcionário ( F2 - Pesquisa )"), txtFuncionario);
    form->addRow(QStringLiteral("Quem agendou"), txtQuemAgendou);
    form->addRow(QStringLiteral("Dia"), txtDia);
    form->addRow(QStringLiteral("Dia da Semana"), txtDiaSemana);
    form->addRow(QStringLiteral("Hora"), dtHora);
    form->addRow(QStringLiteral("Observações"), txtObservacoes);
    form->addRow(QString(), ckSocio);
    form->addRow(QStringLiteral("E-mail"), txtEmail);
    layout->addLayout(form);
    resize(520, 300);

    // The two display fields are left out of the tab chain; dtHora stays in it but takes focus
    // only when setHoraEditavel(true) gives it StrongFocus.
    setTabOrder(txtEmpresa, txtFuncionario);
    setTabOrder(txtFuncionario, txtQuemAgendou);
    setTabOrder(txtQuemAgendou, dtHora);
    setTabOrder(dtHora, txtObservacoes);
    setTabOrder(txtObservacoes, ckSocio);
    setTabOrder(ckSocio, txtEmail);

    connect(btnGrava, &QPushButton::clicked, this, [this] { ui::guard([this] { btnGravaClick(); }, this); });
    connect(btnCancela, &QPushButton::clicked, this, [this] { btnCancelaClick(); });
    connect(txtQuemAgendou, &QLineEdit::returnPressed, this, [this] { ui::guard([this] { btnGravaClick(); }, this); });
    // The time starts fixed; setMarcacao makes it editable for a squeeze-in.
    setHoraEditavel(false);
}

TformAgendaFuncionarioHomologacao::~TformAgendaFuncionarioHomologacao()
{
    // However the dialog went, nothing stays pending on the book's day.
    if (m_marcacao.agenda && m_marcacao.agenda->isEditing())
        m_marcacao.agenda->cancel();
}

void TformAgendaFuncionarioHomologacao::setMarcacao(const homologacao::Marcacao& marcacao)
{
    // m_dia must be set before mostraHorario, which formats it into txtDia.
    m_marcacao = marcacao;
    m_dia = marcacao.dia;
    mostraHorario(marcacao.diaSemana, marcacao.hora);
    setHoraEditavel(marcacao.encaixe);
    // 0 for a squeeze-in, which has no grid row to write back to after saving.
    LinGrid = marcacao.linha;
    // Only an edit brings the stored appointment; an insert leaves the fields empty.
    if (marcacao.atual)
        mostraMarcacao(*marcacao.atual);
}

void TformAgendaFuncionarioHomologacao::mostraHorario(const QString& diaSemana, const QTime& hora)
{
    txtDia->setText(m_dia.toString(QStringLiteral("dd/MM/yyyy")));
    txtDiaSemana->setText(diaSemana);
    // A squeeze-in passes an invalid QTime, which leaves the editor empty for the clerk to type.
    dtHora->setHora(hora.isValid() ? QVariant(hora) : QVariant());
}

void TformAgendaFuncionarioHomologacao::mostraMarcacao(const homologacao::Agendamento& a)
{
    txtEmpresa->setText(a.empresa);
    txtFuncionario->setText(a.funcionario);
    ckSocio->setChecked(a.socio);
    txtObservacoes->setText(a.observacao);
    txtQuemAgendou->setText(a.agendadoPor);
    txtEmail->setText(a.email);
}

void TformAgendaFuncionarioHomologacao::setHoraEditavel(bool editavel)
{
    m_horaEditavel = editavel;
    dtHora->setReadOnly(!editavel);
    dtHora->setFocusPolicy(editavel ? Qt::StrongFocus : Qt::NoFocus);
}

bool TformAgendaFuncionarioHomologacao::eventFilter(QObject* watched, QEvent* event)
{
    // F2 is consumed only in the two searchable fields; every other key and field goes on to
    // QDialog.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        if (watched == txtEmpresa) {
            ui::guard([this] { pesquisaEmpresa(); }, this);
            return true;
        }
        if (watched == txtFuncionario) {
            ui::guard([this] { pesquisaFuncionario(); }, this);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TformAgendaFuncionarioHomologacao::pesquisaEmpresa()
{
    // The chosen name is cut to the field's 150 characters, so the limit setMaxLength set also
    // holds for searched text.
    if (const std::optional<QString> nome = PesquisaRazaoSocialPatronal(this))
        txtEmpresa->setText(nome->left(txtEmpresa->maxLength()));
}

void TformAgendaFuncionarioHomologacao::pesquisaFuncionario()
{
    // Nothing chosen means nothing changes.
    const std::optional<QString> socio = members::escolheSocio(this, 0);
    if (!socio)
        return;
    // The chosen id is read as a number; no matching member gives an invalid value and a null name
    // gives a null one, and both leave the field as it was.
    const QVariant nome =
        db::scalar(QStringLiteral("SELECT Nome FROM Socios WHERE Tipo_ID = 0 AND Socio_ID = ?"), {socio->toLongLong()});
    if (nome.isValid() && !nome.isNull())
        txtFuncionario->setText(nome.toString().left(txtFuncionario->maxLength()));
}

void TformAgendaFuncionarioHomologacao::btnGravaClick()
{
    if (!m_marcacao.agenda)
        return;
    db::Dataset* q = m_marcacao.agenda;
    // The book cancels its pending row elsewhere too, so the dataset may no longer be in insert or
    // edit state here.
    if (!q->isEditing()) {
        // Nothing pending (the appointment went meanwhile): nothing to save.
        reject();
        return;
    }
    if (txtFuncionario->text().trimmed().isEmpty()) {
        ui::message(textoFuncionarioVazio(), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
        txtFuncionario->setFocus();
        return;
    }
    // The time is checked only for a squeeze-in; a row's time comes fixed from the grid.
    if (m_horaEditavel) {
        if (!dtHora->check())
            return;
        if (dtHora->isEmpty()) {
            ui::message(textoHoraVazia(), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
            dtHora->setFocus();
            return;
        }
        // The typed time is compared as hh:mm text, as the grid's Hora cells hold it, e.g. 9:30
        // becomes "09:30"; a true answer means a grid row already has that time.
        if (m_marcacao.horaNaGrade && m_marcacao.horaNaGrade(dtHora->hora().toTime().toString(QStringLiteral("hh:mm")))) {
            ui::message(textoHoraUsada(), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
            dtHora->setFocus();
            return;
        }
    }
    // DataHora is written only on insert, so an edited appointment keeps its stored moment.
    if (q->state() == db::Dataset::Insert)
        q->setValue(QStringLiteral("DataHora"), homologacao::dataHoraDb(m_dia, dtHora->hora().toTime()));
    // Blank optional fields are stored as NULL; the employee name, checked non-blank above, is
    // stored as typed.
    auto texto = [](QLineEdit* e) { return e->text().trimmed().isEmpty() ? QVariant() : QVariant(e->text()); };
    q->setValue(QStringLiteral("Empresa"), texto(txtEmpresa));
    q->setValue(QStringLiteral("Funcionario"), txtFuncionario->text());
    q->setValue(QStringLiteral("Socio"), ckSocio->isChecked() ? 1 : 0);
    q->setValue(QStringLiteral("Observacao"), texto(txtObservacoes));
    q->setValue(QStringLiteral("AgendadoPor"), texto(txtQuemAgendou));
    q->setValue(QStringLiteral("Email"), texto(txtEmail));
    // Other failures leave the dialog open with the row still pending, so the clerk can correct
    // and save again.
    if (!q->post()) {
        const db::WriteFailure f = q->lastFailure();
        const bool outraMesa = f.kind == db::WriteFailure::RowChanged || f.kind == db::WriteFailure::Unique;
        // A squeeze-in refused for its time stays open: the clerk types another time.
        if (outraMesa && !(f.kind == db::WriteFailure::Unique && m_horaEditavel)) {
            m_conflito = true;
            q->cancel();
            reject();
        }
        return;
    }
    // The six texts go in the order escreveLinha maps to Empresa, Funcionário, Sócio, Observação,
    // Quem agendou and E-mail.
    if (LinGrid > 0 && m_marcacao.escreveLinha) {
        m_marcacao.escreveLinha(LinGrid,
                                {txtEmpresa->text(), txtFuncionario->text(),
                                 ckSocio->isChecked() ? QStringLiteral("SIM") : QStringLiteral("NÃO"), txtObservacoes->text(),
                                 txtQuemAgendou->text(), txtEmail->text()});
    }
    accept();
}

void TformAgendaFuncionarioHomologacao::btnCancelaClick()
{
    reject();
}

// QDialog's Esc and close button also end here, so the pending row is given up however the dialog
// is left without saving.
void TformAgendaFuncionarioHomologacao::reject()
{
    if (m_marcacao.agenda && m_marcacao.agenda->isEditing())
        m_marcacao.agenda->cancel();
    QDialog::reject();
}

// forms::create builds the dialog and forms::instance fetches it, so the Marcacao is applied
// before it is shown.
homologacao::ResultadoMarcacao homologacao::abreMarcacao(const Marcacao& marcacao)
{
    forms::create<TformAgendaFuncionarioHomologacao>(forms::dialogParent());
    TformAgendaFuncionarioHomologacao* dlg = forms::instance<TformAgendaFuncionarioHomologacao>();
    dlg->setMarcacao(marcacao);
    // Shown centred over its parent; it frees itself when closed, and is freed here when it
    // was only hidden.
    const QPointer<TformAgendaFuncionarioHomologacao> vivo(dlg);
    ResultadoMarcacao resultado;
    resultado.gravada = ui::execDialog(dlg) == QDialog::Accepted;
    // conflito is read while the dialog still exists; the QPointer turns null if WA_DeleteOnClose
    // already freed it.
    resultado.conflito = vivo && vivo->conflito();
    if (vivo)
        delete vivo.data();
    return resultado;
}
