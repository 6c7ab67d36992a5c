/*
 * Builds the dialog that books or edits a consultation or an emergency for the appointment book,
 * and fills its history grid. prepara must run first: it stores the ContextoAgendamento (day,
 * dentist, shift, any previous appointment and callbacks) that every later step reads. Choosing a
 * patient loads his dependants, may copy his telephones, and refreshes the history, colouring each
 * row by status. Saving runs valida, which checks the fields in a fixed order and yields the time.
 * It then builds a Reserva for gravaAgendamento and reacts to each Resultado. The event filter
 * turns Enter into moving to the next field, or into saving when pressed on the observations.
 */
#include "services/dental/AgendaPaciente.h"

#include "core/data/Session.h"
#include "core/data/UnionRecord.h"
#include "core/forms/LookupCombo.h"
#include "core/helpers/FuncoesTexto.h"
#include "platform/db/Database.h"
#include "platform/dbui/HoraEdit.h"
#include "platform/dbui/StringGrid.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "services/dental/GridRows.h"
#include "services/dental/HistoricoPaciente.h"
#include "services/dental/PacienteEdit.h"
#include "services/dental/PatientRules.h"
#include "services/dental/Reservas.h"
#include "services/dental/SatelliteQueries.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace dental {

namespace {
const QString kAtencao = QStringLiteral("Atenção");

// Read-only and without focus, so tabbing and Enter skip the fields that only describe the day and
// dentist.
QLineEdit* somenteLeitura(QWidget* parent, const char* nome)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// With telefone set, the field takes a mask of eleven digits shown with "_" blanks, and maximo
// caps the length in every case.
QLineEdit* campo(QWidget* parent, const char* nome, int maximo, bool telefone)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    if (telefone)
        e->setInputMask(QStringLiteral("(00) 00000-0000;_"));
    e->setMaxLength(maximo);
    return e;
}

// A telephone field as stored: empty when no digit was typed.
QString telefone(const QLineEdit* e)
{
    // Stored empty when the digit extraction yields "0", otherwise stored as the text shown,
    // separators included.
    return ExtraiDigitosOuZero(e->text()) == QLatin1String("0") ? QString() : e->text();
}

// Reads a flag of the union record by field name; any non-zero integer counts as on.
bool uniaoLigada(const char* campo)
{
    return registroSindicato().value(QString::fromLatin1(campo)).toInt() != 0;
}
} // namespace

// Compares by "HH:mm" text, so seconds are ignored: with "10:00" on the grid, 10:00:30 counts as
// used.
bool horaUsada(const QStringList& horasDaGrade, const QTime& hora)
{
    return horasDaGrade.contains(hora.toString(QStringLiteral("HH:mm")));
}

// Missing only when the union requires a mobile and the field holds no digit, for example a blank
// masked field.
bool celularFaltando(bool obrigatorio, const QString& celular)
{
    return obrigatorio && ExtraiDigitosOuZero(celular) == QLatin1String("0");
}

// emergencia fixes the object name, the title and, through prepara and valida, whether the time is
// always typed.
DialogoAgendamento::DialogoAgendamento(bool emergencia, QWidget* parent) : QDialog(parent), emergencia_(emergencia)
{
    setObjectName(emergencia ? QStringLiteral("formAgendaEmergenciaDentista") : QStringLiteral("formAgendaPacienteDentista"));
    setWindowTitle(emergencia ? QStringLiteral("Agendamento de Emergências")
                              : QStringLiteral("Agendamento de Consulta Dentária"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* coluna = new QVBoxLayout(this);
    auto* barra = new QToolBar(this);
    auto botao = [&](const char* nome, const QString& texto, QStyle::StandardPixmap icone) {
        return ui::barButton(barra, nome, texto, {.icon = style()->standardIcon(icone), .style = Qt::ToolButtonTextUnderIcon});
    };
    btnGrava = botao("btnGrava", QStringLiteral("&Gravar"), QStyle::SP_DialogSaveButton);
    btnCancela = botao("btnCancela", QStringLiteral("&Cancelar"), QStyle::SP_DialogCancelButton);
    coluna->addWidget(barra);

    auto* form = new QFormLayout;
    txtDia = somenteLeitura(this, "txtDia");
    txtDiaSemana = somenteLeitura(this, "txtDiaSemana");
    txtDentista = somenteLeitura(this, "txtDentista");
    dtHora = new dbui::HoraEdit(this);
    dtHora->setObjectName(QStringLiteral("dtHora"));
    lcbSocio = new PacienteEdit(this);
    lcbSocio->setObjectName(QStringLiteral("lcbSocio"));
    lcbDependentes = new LookupCombo(this);
    lcbDependentes->setObjectName(QStringLiteral("lcbDependentes"));
    txtTelefone1 = campo(this, "txtTelefone1", 15, true);
    txtTelefone2 = campo(this, "txtTelefone2", 15, true);
    txtTelefone3 = campo(this, "txtTelefone3", 15, true);
    txtEmail = campo(this, "txtEmail", 150, false);
    txtObservacoes = campo(this, "txtObservacoes", 200, false);
    form->addRow(QStringLiteral("Dia"), txtDia);
    form->addRow(QStringLiteral("Dia da Semana"), txtDiaSemana);
    form->addRow(QStringLiteral("Dentista"), txtDentista);
    form->addRow(QStringLiteral("Hora"), dtHora);
    form->addRow(QStringLiteral("Sócio (F2 - Pesquisa)"), lcbSocio);
    form->addRow(QStringLiteral("Dependente"), lcbDependentes);
    form->addRow(QStringLiteral("Celular SMS"), txtTelefone1);
    form->addRow(QStringLiteral("Telefone Fixo"), txtTelefone2);
    form->addRow(QStringLiteral("Telefone Recado"), txtTelefone3);
    form->addRow(QStringLiteral("E-mail"), txtEmail);
    form->addRow(QStringLiteral("Observações"), txtObservacoes);
    coluna->addLayout(form);

    auto* grupo = new QGroupBox(QStringLiteral("Histórico de Agendamentos"), this);
    auto* g = new QVBoxLayout(grupo);
    RzDBGrid1 = new dbui::StringGrid(grupo);
    RzDBGrid1->setObjectName(QStringLiteral("RzDBGrid1"));
    RzDBGrid1->setMinimumHeight(120);
    setTitles(RzDBGrid1,
              {QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Dentista"), QStringLiteral("Emergência"),
               QStringLiteral("Status")},
              {80, 40, 200, 75, 80});
    g->addWidget(RzDBGrid1);
    coluna->addWidget(grupo);

    // Only the editable fields get the filter, so Enter and Delete handling applies to them alone.
    for (QWidget* w : std::initializer_list<QWidget*>{dtHora, lcbSocio, lcbDependentes, txtTelefone1, txtTelefone2, txtTelefone3,
                                                      txtEmail, txtObservacoes})
        w->installEventFilter(this);

    connect(btnGrava, &QToolButton::clicked, this, ui::guarded([this] { btnGravaClick(); }, this));
    connect(btnCancela, &QToolButton::clicked, this, &QDialog::reject);
    connect(lcbSocio, &PacienteEdit::pacienteEscolhido, this, ui::guarded([this] { socioEscolhido(); }, this));
    connect(lcbDependentes, &QComboBox::activated, this, ui::guarded([this] { lcbDependentesClick(); }, this));
}

// The query mode is set before the previous patient's key, so that key is judged against what this
// dialog offers.
void DialogoAgendamento::prepara(const ContextoAgendamento& contexto)
{
    m_contexto = contexto;
    LinGrid = contexto.linGrid;
    MostrarDemitido = contexto.mostrarDemitido;
    txtDia->setText(dates::toBr(contexto.dia));
    txtDiaSemana->setText(contexto.diaSemana);
    txtDentista->setText(contexto.nomeDentista);
    lcbSocio->setConsulta(emergencia_ ? Dialog::Emergency : Dialog::Booking, BookingSettings::fromUnion(), MostrarDemitido);
    const bool novoEncaixe = !emergencia_ && contexto.encaixe;
    // An edited appointment keeps its own time; a new one starts from the context's time.
    dtHora->setHora(contexto.anterior ? contexto.anterior->hora : contexto.hora);
    // A slot row keeps its time; squeeze-ins and emergencies take the time typed.
    dtHora->setReadOnly(!emergencia_ && !novoEncaixe);
    if (const auto& a = contexto.anterior) {
        lcbSocio->setChave(patientId(a->tipo, a->socio));
        if (lcbSocio->chave().isEmpty()) // a patient no longer offered: still shown by name
            lcbSocio->setText(a->nomeSocio.mid(8));
        carregaDependentes();
        // A null dependant stays an empty key; otherwise the key is set as a 64-bit integer to
        // match the loaded list.
        lcbDependentes->setKey(a->dependente.isNull() ? QVariant() : QVariant(a->dependente.toLongLong()));
        txtTelefone1->setText(a->telefone);
        txtTelefone2->setText(a->telefone2);
        txtTelefone3->setText(a->telefone3);
        txtEmail->setText(a->email);
        txtObservacoes->setText(a->observacoes);
        // Refreshes the history for the patient and dependant just restored.
        lcbDependentesClick();
    }
    // When MostrarDemitido is set, the patient and dependant are shown but cannot be changed.
    if (MostrarDemitido) {
        lcbSocio->setEnabled(false);
        lcbDependentes->setEnabled(false);
    }
}

// Clears the dependant first, so a dependant of the previous patient never survives a change of
// patient.
void DialogoAgendamento::carregaDependentes()
{
    const PatientKey p = parsePatientId(lcbSocio->chave());
    lcbDependentes->clearKey();
    if (!p.valid()) {
        // The query selects no rows, which empties the list while keeping its columns.
        lcbDependentes->load(QStringLiteral("SELECT Dependente_ID, Nome FROM Dependentes WHERE 0"));
        return;
    }
    // Offers dependants as of today's date, not the booking day.
    const db::SqlText q = offeredDependantsQuery(p.tipo, p.socio, sysclock::today());
    lcbDependentes->load(q.sql, q.values);
}

void DialogoAgendamento::socioEscolhido()
{
    carregaDependentes();
    // Copies the patient's mobile and fixed telephone only when the union asks for it, and only
    // the non-empty ones, so a typed number stays when the record lacks one.
    if (uniaoLigada("TelefoneSocioAgenda")) {
        if (!lcbSocio->telefoneCelular().isEmpty())
            txtTelefone1->setText(lcbSocio->telefoneCelular());
        if (!lcbSocio->telefone().isEmpty())
            txtTelefone2->setText(lcbSocio->telefone());
    }
    lcbDependentesClick();
}

void DialogoAgendamento::lcbDependentesClick()
{
    QList<QStringList> linhas;
    QVector<QVariant> status;
    const PatientKey p = parsePatientId(lcbSocio->chave());
    if (p.valid()) {
        // The history covers the chosen patient and dependant, newest first; with no valid patient
        // the grid is left empty.
        const db::SqlText text = historyQuery(m_contexto.dia, p.tipo, p.socio, lcbDependentes->key(), HistoryOrder::NewestFirst);
        QSqlQuery q = db::exec(text.sql, text.values);
        while (q.next()) {
            linhas.append({dates::toBr(dates::fromDb(q.value(0))), q.value(1).toString(), q.value(2).toString(),
                           simNao(q.value(3)), statusTexto(q.value(4))});
            status.append(q.value(4));
        }
    }
    setRows(RzDBGrid1, linhas);
    // Data rows start at grid row 1, so row i of the list colours grid row i + 1, every cell by
    // its status.
    for (int i = 0; i < linhas.size(); ++i)
        for (int c = 0; c < RzDBGrid1->columnCount(); ++c)
            RzDBGrid1->setCellColors(i + 1, c, TfrmHistoricoPaciente::fundo(status[i], false),
                                     TfrmHistoricoPaciente::texto(false));
}

// Checks run in this order: the emergency time, the patient, whether the patient is still offered,
// the slot or typed time, the block warning, then the mobile. The first failure warns, focuses the
// field when one is given, and returns false; hora is valid only on true.
bool DialogoAgendamento::valida(QTime& hora)
{
    auto aviso = [this](const QString& texto, QWidget* foco) {
        ui::message(texto, kAtencao, ui::Icon::Warning, ui::Ok, this);
        if (foco)
            foco->setFocus();
        return false;
    };
    const bool horaDigitada = !dtHora->isReadOnly();
    auto checaHora = [&]() {
        if (dtHora->isEmpty())
            return aviso(QStringLiteral("É necessário digitar o horário."), dtHora);
        // A failed check returns false with no message here.
        if (!dtHora->check())
            return false;
        hora = dtHora->hora().toTime();
        return true;
    };
    if (emergencia_ && !checaHora())
        return false;
    const PatientKey p = parsePatientId(lcbSocio->chave());
    if (!p.valid())
        return aviso(PacienteEdit::naoSelecionado(), lcbSocio);
    // A patient other than the appointment's own must be one the dialog may book (another desk
    // may have cancelled him since he was chosen).
    const bool dele = m_contexto.anterior && m_contexto.anterior->tipo == p.tipo && m_contexto.anterior->socio == p.socio;
    // The appointment's own patient passes even if no longer offered; any other patient must still
    // be offered, or he is cleared together with his dependants.
    if (!dele && !lcbSocio->oferece(lcbSocio->chave())) {
        lcbSocio->setChave(QString());
        carregaDependentes();
        return aviso(PacienteEdit::naoSelecionado(), lcbSocio);
    }
    if (!emergencia_) {
        if (horaDigitada) {
            if (!checaHora())
                return false;
            // Without the callback, no time counts as used.
            const QStringList horas = m_contexto.horasDaGrade ? m_contexto.horasDaGrade() : QStringList();
            if (horaUsada(horas, hora))
                return aviso(QStringLiteral("A Hora inválida, pois já deve ter sido utilizada!"), dtHora);
        } else {
            // A slot row's time comes from the context's "HH:mm" text; if it does not parse, a
            // warning is shown with no field to focus.
            hora = QTime::fromString(m_contexto.hora, QStringLiteral("HH:mm"));
            if (!hora.isValid())
                return aviso(dbui::HoraEdit::invalidMessage(), nullptr);
        }
    }
    const QString bloqueio = blockWarning(p.tipo, p.socio, lcbDependentes->key(), m_contexto.dia);
    // Any answer but Yes, including the default No, cancels the save.
    if (!bloqueio.isEmpty()
        && ui::message(QStringLiteral("Atenção! ") + bloqueio, QStringLiteral("Paciente bloqueado"), ui::Icon::Warning,
                       ui::Yes | ui::No, this, ui::No)
            != ui::Yes)
        return false;
    if (celularFaltando(uniaoLigada("CelularObrigatorioDentista"), txtTelefone1->text()))
        return aviso(QStringLiteral("O campo Celular SMS deve ser preenchido!"), txtTelefone1);
    return true;
}

void DialogoAgendamento::btnGravaClick()
{
    QTime hora;
    if (!valida(hora))
        return;
    // The time and the patient key both come from valida, which has just passed.
    const PatientKey p = parsePatientId(lcbSocio->chave());
    Reserva r;
    r.dia = m_contexto.dia;
    r.hora = hora;
    r.dentista = m_contexto.dentista;
    r.turno = m_contexto.turno;
    r.tipo = p.tipo;
    r.socio = p.socio;
    r.dependente = lcbDependentes->key();
    r.telefone = telefone(txtTelefone1);
    r.telefone2 = telefone(txtTelefone2);
    r.telefone3 = telefone(txtTelefone3);
    r.email = txtEmail->text().trimmed();
    r.observacoes = txtObservacoes->text().trimmed();
    // An edited appointment keeps its emergency and squeeze-in flags; a new one takes them from
    // the dialog and the context.
    r.emergencia = m_contexto.anterior ? m_contexto.anterior->emergencia : emergencia_;
    r.encaixe = m_contexto.anterior ? m_contexto.anterior->encaixe : m_contexto.encaixe;
    // The previous appointment, if any, goes with the new data so the save can detect a change
    // made elsewhere; the user and the current time are recorded with it.
    const Resultado res = gravaAgendamento(r, m_contexto.anterior, m_contexto.dentista, {session().NomeUsuario, sysclock::now()});
    switch (res) {
    case Resultado::Gravado:
        m_gravado = true;
        accept();
        return;
    // The book is rebuilt through the callback when one was given. A typed time can be changed and
    // saved again, so the dialog stays open; a slot row's time cannot, so it closes.
    case Resultado::HorarioOcupado:
        ui::message(emergencia_ ? QStringLiteral("Já existe uma emergência no horário indicado.") : mensagem(res), kAtencao,
                    ui::Icon::Warning, ui::Ok, this);
        if (m_contexto.remontaGrade)
            m_contexto.remontaGrade();
        // A typed time may be changed and saved again; a slot row is gone.
        if (dtHora->isReadOnly())
            reject();
        else
            dtHora->setFocus();
        return;
    // The appointment changed elsewhere: the dialog closes without saving.
    case Resultado::AlteradoPorOutro:
        ui::message(mensagem(res), kAtencao, ui::Icon::Warning, ui::Ok, this);
        reject();
        return;
    // The patient no longer exists: the patient and dependants are cleared and the dialog stays
    // open for another choice.
    case Resultado::PacienteInexistente:
        ui::message(mensagem(res), kAtencao, ui::Icon::Warning, ui::Ok, this);
        lcbSocio->setChave(QString());
        carregaDependentes();
        lcbSocio->setFocus();
        return;
    }
}

bool DialogoAgendamento::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        // Enter is consumed: on the observations it saves, elsewhere it moves focus to the next
        // field.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (watched == txtObservacoes)
                ui::guard([this] { btnGravaClick(); }, this);
            else
                focusNextChild();
            return true;
        }
        // Delete on the dependant list clears the choice and shows the patient's own history.
        if (watched == lcbDependentes && tecla == Qt::Key_Delete) {
            lcbDependentes->clearKey();
            ui::guard([this] { lcbDependentesClick(); }, this);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace dental
