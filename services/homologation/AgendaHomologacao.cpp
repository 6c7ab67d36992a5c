/*
 * The homologation book for one day: a grid of the times in force, rebuilt by MontaGrid from the
 * day's appointments in qrAgenda through homologacao::montaGrade, with squeeze-in rows coloured.
 * The edit button of a row re-reads the dataset, puts it into edit or insert for that row's moment
 * and opens the booking dialog through abreDialogo; Adicionar Encaixe appends a squeeze-in whose
 * time is typed in the dialog. The Delete key removes a booking after a question, the envelope
 * cell hands its address to the mail program and Imprimir prints the grid as shown. Booking,
 * squeezing in and removing each check the session right first, and the dataset's unique-key and
 * changed-row failures are shown as warnings.
 */
#include "services/homologation/AgendaHomologacao.h"

#include "core/data/Session.h"
#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "core/online/FuncoesRede.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/HoraEdit.h"
#include "platform/dbui/StringGrid.h"
#include "platform/mail/DefaultMail.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"
#include "services/homologation/FolhaHomologacao.h"
#include "services/homologation/Satellites.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The moment column: stored in rows, located by abreHorario and excluiAgendamento, and written on
// insert.
const QString kDataHora = QStringLiteral("DataHora");

// The envelope of the e-mail column.
QImage desenhaEnvelope()
{
    // The 11×8 image holds a rectangle from (0,0) to (10,7) and two lines meeting at (5,4), the
    // envelope's flap.
    QImage img(11, 8, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QColor(0, 0, 128));
    p.drawRect(0, 0, 10, 7);
    p.drawLine(0, 0, 5, 4);
    p.drawLine(5, 4, 10, 0);
    return img;
}

struct Titulo {
    const char* texto;
    int largura;
};
// Nine title and width pairs, read by index in MontaGrid for the nine columns it sets; the two
// untitled ones are 13 wide.
const Titulo kTitulos[] = {{"Hora", 40},    {"Empresa", 175},   {"Funcionário", 175},
                           {"Sócio", 40},   {"Observação", 80}, {"Quem Agendou", 96},
                           {"E-mail", 100}, {"", 13},           {"", 13}};

} // namespace

TformAgendaHomologacao::TformAgendaHomologacao(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formAgendaHomologacao"));
    setWindowTitle(QStringLiteral("Agendamentos para Homologação"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(780, 480);

    auto* barra = new QToolBar(this);
    btnImprime = ui::barButton(barra, "btnImprime", QStringLiteral("&Imprimir"));
    btnSai = ui::barButton(barra, "btnSai", QStringLiteral("&Sair"));

    dtDia = new QDateEdit(this);
    dtDia->setObjectName(QStringLiteral("dtDia"));
    dtDia->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtDia->setCalendarPopup(true);
    ui::selectOnEntry(dtDia);
    // The day changes when typing ends, not at every digit of it.
    dtDia->setKeyboardTracking(false);
    // The filter turns Enter in the day field into a move to the next field.
    dtDia->installEventFilter(this);
    txtDiaSemana = new QLineEdit(this);
    txtDiaSemana->setObjectName(QStringLiteral("txtDiaSemana"));
    txtDiaSemana->setReadOnly(true);
    txtDiaSemana->setFocusPolicy(Qt::NoFocus);
    btnAdicionarEncaixe = new QPushButton(QStringLiteral("Adicionar Encaixe"), this);
    btnAdicionarEncaixe->setObjectName(QStringLiteral("btnAdicionarEncaixe"));
    gbLegenda = new QGroupBox(QStringLiteral("Legenda"), this);
    gbLegenda->setObjectName(QStringLiteral("gbLegenda"));
    shEncaixe = new QFrame(gbLegenda);
    shEncaixe->setObjectName(QStringLiteral("shEncaixe"));
    shEncaixe->setFixedSize(16, 16);
    shEncaixe->setFrameShape(QFrame::Box);
    shEncaixe->setAutoFillBackground(true);
    QPalette pal = shEncaixe->palette();
    // The legend swatch uses the same colour MontaGrid paints on squeeze-in rows.
    pal.setColor(QPalette::Window, corEncaixe());
    shEncaixe->setPalette(pal);
    auto* legenda = new QHBoxLayout(gbLegenda);
    legenda->addWidget(shEncaixe);
    legenda->addWidget(new QLabel(QStringLiteral("Encaixes"), gbLegenda));

    // Kept as a member and given to the envelope column, drawn once for the form.
    imgEnvelope = desenhaEnvelope();
    grdAgenda = new dbui::StringGrid(this);
    grdAgenda->setObjectName(QStringLiteral("grdAgenda"));
    grdAgenda->setDefaultRowHeight(15);
    grdAgenda->setColumnKind(ColEditar, dbui::StringGrid::Button);
    grdAgenda->setColumnKind(ColEnvelope, dbui::StringGrid::Image);
    grdAgenda->setColumnImage(ColEnvelope, imgEnvelope);
    QFont titulo(QStringLiteral("Tahoma"), 8);
    titulo.setBold(true);
    grdAgenda->setTitleFont(titulo);
    grdAgenda->setTitleColor(QColor(0, 0, 128));

    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Dia"), this));
    topo->addWidget(dtDia);
    topo->addWidget(txtDiaSemana);
    topo->addWidget(btnAdicionarEncaixe);
    topo->addStretch();
    topo->addWidget(gbLegenda);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(barra);
    layout->addLayout(topo);
    layout->addWidget(grdAgenda, 1);

    qrAgenda = new db::Dataset(this);
    qrAgenda->setObjectName(QStringLiteral("qrAgenda"));
    // Prepared once here; MontaGrid reopens it for each day through abreDia.
    homologacao::preparaAgenda(*qrAgenda);
    qrAgenda->OnError = [this](const QString& texto) { ui::error(texto, QStringLiteral("Erro"), this); };
    // A unique-key failure (time already booked) and a changed-row failure each get their own
    // warning and are reported as handled; any other failure is passed back to the dataset as
    // Report. Deletes share the same handler.
    qrAgenda->OnPostError = [this](db::Dataset&, const db::WriteFailure& f) {
        if (f.kind == db::WriteFailure::Unique) {
            ui::message(textoJaAgendado(), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
            return db::Dataset::Handled;
        }
        if (f.kind == db::WriteFailure::RowChanged) {
            ui::message(textoAlterado(), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
            return db::Dataset::Handled;
        }
        return db::Dataset::Report;
    };
    qrAgenda->OnDeleteError = qrAgenda->OnPostError;

    connect(btnImprime, &QToolButton::clicked, this, [this] { ui::guard([this] { btnImprimeClick(); }, this); });
    connect(btnSai, &QToolButton::clicked, this, [this] { btnSaiClick(); });
    connect(btnAdicionarEncaixe, &QPushButton::clicked, this,
            [this] { ui::guard([this] { btnAdicionarEncaixeClick(); }, this); });
    // With keyboard tracking off, this fires once the typed date is complete, not at each digit.
    connect(dtDia, &QDateEdit::dateChanged, this, [this] { ui::guard([this] { AtualizaDia(); }, this); });
    // Only the edit-button column opens a row, and only a click on the envelope column sends mail.
    connect(grdAgenda, &dbui::StringGrid::buttonClicked, this, [this](int row, int column) {
        if (column == ColEditar)
            ui::guard([=, this] { abreHorario(row); }, this);
    });
    connect(grdAgenda, &dbui::StringGrid::cellClicked, this, [this](int row, int column) {
        if (column == ColEnvelope)
            ui::guard([=, this] { enviaEmail(row); }, this);
    });
    connect(grdAgenda, &dbui::StringGrid::deletePressed, this,
            [this](int row) { ui::guard([=, this] { excluiAgendamento(row); }, this); });
}

// The callbacks capture this; qrAgenda is a child, deleted by QObject only after this body, so
// they are cleared first.
TformAgendaHomologacao::~TformAgendaHomologacao()
{
    qrAgenda->OnError = nullptr;
    qrAgenda->OnPostError = nullptr;
    qrAgenda->OnDeleteError = nullptr;
}

void TformAgendaHomologacao::FormCreate()
{
    forms::setPlacement(this, forms::Placement::TopLeft);
    // With squeeze-ins off in the union record, the button and the legend are hidden.
    const bool encaixes = registroSindicato().value(QStringLiteral("EncaixesHomologacao")).toInt() != 0;
    btnAdicionarEncaixe->setVisible(encaixes);
    gbLegenda->setVisible(encaixes);
    // The blocker keeps setDate from firing AtualizaDia; it is called once, explicitly, which also
    // builds the grid when today equals the editor's current date and no change signal would come.
    const QSignalBlocker quieto(dtDia);
    dtDia->setDate(sysclock::today());
    ui::guard([this] { AtualizaDia(); }, this);
}

QDate TformAgendaHomologacao::dia() const
{
    return dtDia->date();
}

void TformAgendaHomologacao::setDia(const QDate& dia)
{
    // Setting the date already shown emits no change, so the grid is then left as it is.
    dtDia->setDate(dia); // the change rebuilds the grid
}

void TformAgendaHomologacao::AtualizaDia()
{
    txtDiaSemana->setText(homologacao::diaDaSemana(dia()));
    MontaGrid();
}

bool TformAgendaHomologacao::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dtDia && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QList<homologacao::Agendamento> TformAgendaHomologacao::agendamentosDoDia() const
{
    QList<homologacao::Agendamento> lista;
    // The list keeps dataset order; montaGrade's lines refer to appointments by their index in it.
    for (int r = 0; r < qrAgenda->recordCount(); ++r)
        lista.append(agendamentoDaLinha(r));
    return lista;
}

homologacao::Agendamento TformAgendaHomologacao::agendamentoDaLinha(int r) const
{
    homologacao::Agendamento a;
    a.dataHora = dates::dateTimeFromDb(qrAgenda->valueAt(r, kDataHora));
    a.empresa = qrAgenda->valueAt(r, QStringLiteral("Empresa")).toString();
    a.funcionario = qrAgenda->valueAt(r, QStringLiteral("Funcionario")).toString();
    a.socio = qrAgenda->valueAt(r, QStringLiteral("Socio")).toInt() != 0;
    a.observacao = qrAgenda->valueAt(r, QStringLiteral("Observacao")).toString();
    a.agendadoPor = qrAgenda->valueAt(r, QStringLiteral("AgendadoPor")).toString();
    a.encaixe = qrAgenda->valueAt(r, QStringLiteral("Encaixe")).toInt() != 0;
    a.email = qrAgenda->valueAt(r, QStringLiteral("Email")).toString();
    return a;
}

void TformAgendaHomologacao::MontaGrid()
{
    homologacao::abreDia(*qrAgenda, dia());
    const QList<homologacao::Agendamento> agendamentos = agendamentosDoDia();
    const QStringList horas = homologacao::horasEmVigor(db::connection(), dia());
    m_grade = homologacao::montaGrade(horas, agendamentos);
    // Kept for relatorioDoDia, which marks rows from this index on as squeeze-ins.
    QTD_HORARIOS = m_grade.qtdHorarios;

    // The grid is cut to its title row and cleared before growing to one row per grade line, line
    // i going to row i+1.
    grdAgenda->setRowCount(1);
    grdAgenda->clearRows(0);
    grdAgenda->setColumnCount(9);
    grdAgenda->setRowCount(1 + int(m_grade.linhas.size()));
    grdAgenda->setFixedColumns(1);
    grdAgenda->setFixedRows(1);
    for (int c = 0; c < 9; ++c) {
        grdAgenda->setCell(0, c, QString::fromUtf8(kTitulos[c].texto));
        grdAgenda->setColumnWidth(c, kTitulos[c].largura);
    }
    for (int i = 0; i < m_grade.linhas.size(); ++i) {
        const homologacao::LinhaGrade& l = m_grade.linhas[i];
        const int row = i + 1;
        grdAgenda->setCell(row, ColHora, l.hora);
        if (l.encaixe)
            for (int c = ColHora; c <= ColEmail; ++c)
                grdAgenda->setCellColors(row, c, corEncaixe());
        // A negative index is a free time: only its hour is shown, with no row data.
        if (l.agendamento >= 0)
            preencheLinha(row, agendamentos[l.agendamento]);
    }
    // The warning comes after the grid is built, over whatever rows it has.
    if (m_grade.semHorario)
        ui::message(textoSemHorario(), QStringLiteral("Atenção"), ui::Icon::Error, ui::Ok, this);
}

void TformAgendaHomologacao::escreveLinha(int row, const QStringList& textos)
{
    static constexpr Coluna colunas[] = {ColEmpresa, ColFuncionario, ColSocio, ColObservacao, ColQuemAgendou, ColEmail};
    // Extra texts are ignored and missing ones leave their columns as they were; row data is not
    // touched, so abreHorario sets it after a save.
    for (int i = 0; i < textos.size() && i < int(std::size(colunas)); ++i)
        grdAgenda->setCell(row, colunas[i], textos.at(i));
}

void TformAgendaHomologacao::preencheLinha(int row, const homologacao::Agendamento& a)
{
    grdAgenda->setCell(row, ColEmpresa, a.empresa);
    grdAgenda->setCell(row, ColFuncionario, a.funcionario);
    grdAgenda->setCell(row, ColSocio, a.socio ? QStringLiteral("Sim") : QStringLiteral("Não"));
    grdAgenda->setCell(row, ColObservacao, a.observacao);
    grdAgenda->setCell(row, ColQuemAgendou, a.agendadoPor);
    grdAgenda->setCell(row, ColEmail, a.email);
    // The row's ISO moment is what dataHoraDaLinha and excluiAgendamento use to find the record
    // again.
    grdAgenda->setRowData(row, dates::toIso(a.dataHora));
}

QString TformAgendaHomologacao::dataHoraDaLinha(int row) const
{
    // A booked row gives its stored moment; a free row gives the day plus its Hora cell, e.g.
    // "09:30" gives dataHoraDb(day, 09:30). An unreadable hour gives an empty string, and
    // abreHorario then does nothing.
    const QString gravada = grdAgenda->rowData(row).toString();
    if (!gravada.isEmpty())
        return gravada;
    const QTime hora = QTime::fromString(grdAgenda->cell(row, ColHora), QStringLiteral("hh:mm"));
    return hora.isValid() ? homologacao::dataHoraDb(dia(), hora) : QString();
}

bool TformAgendaHomologacao::HoraLivre(const QString& hora) const
{
    // Returns true when any grid row already shows that time, which the booking dialog treats as
    // used.
    for (int r = 1; r < grdAgenda->rowCount(); ++r)
        if (grdAgenda->cell(r, ColHora) == hora)
            return true;
    return false;
}

bool TformAgendaHomologacao::temDireito()
{
    if (session().AgendaHomologacao)
        return true;
    ui::message(textoSemAcesso(), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
    return false;
}

// The caller has already put qrAgenda into insert or edit state.
bool TformAgendaHomologacao::abreDialogo(int row, bool encaixe, const QTime& hora)
{
    homologacao::Marcacao marcacao;
    marcacao.agenda = qrAgenda;
    marcacao.dia = dia();
    marcacao.diaSemana = txtDiaSemana->text();
    marcacao.hora = hora;
    marcacao.encaixe = encaixe;
    marcacao.linha = row;
    // Read before the dialog writes anything, so it shows the stored values.
    if (qrAgenda->state() == db::Dataset::Edit) // the stored row, not yet changed
        marcacao.atual = agendamentoDaLinha(qrAgenda->row());
    // Both callbacks capture this; the dialog is modal, so the form outlives them.
    marcacao.horaNaGrade = [this](const QString& h) { return HoraLivre(h); };
    marcacao.escreveLinha = [this](int linha, const QStringList& textos) { escreveLinha(linha, textos); };
    const homologacao::ResultadoMarcacao resultado = homologacao::abreMarcacao(marcacao);
    // Anything the dialog left pending is given up, so the dataset never stays in edit after a
    // dialog.
    if (qrAgenda->isEditing())
        qrAgenda->cancel();
    // Squeeze-ins are skipped here because btnAdicionarEncaixeClick rebuilds the grid after every
    // dialog anyway.
    if (resultado.conflito && !encaixe)
        MontaGrid();
    return resultado.gravada;
}

void TformAgendaHomologacao::abreHorario(int row)
{
    if (row < 1 || row >= grdAgenda->rowCount() || !temDireito())
        return;
    const QString dataHora = dataHoraDaLinha(row);
    if (dataHora.isEmpty())
        return;
    // Whether the row shows any appointment text, from Empresa up to Quem agendou.
    bool mostrada = false;
    for (int c = ColEmpresa; c <= ColQuemAgendou; ++c)
        mostrada = mostrada || !grdAgenda->cell(row, c).isEmpty();
    // The appointment is read again by its time: another desk may have booked or removed it.
    qrAgenda->refresh();
    // Found: edit it. Not found but shown: removed at another desk, so warn and rebuild. Not found
    // and empty: a new regular booking at that moment.
    if (qrAgenda->locate(kDataHora, dataHora)) {
        qrAgenda->edit();
    } else if (mostrada) {
        ui::message(QStringLiteral("Registro não encontrado!"), QStringLiteral("Erro"), ui::Icon::Error, ui::Ok, this);
        MontaGrid();
        return;
    } else {
        qrAgenda->append();
        qrAgenda->setValue(kDataHora, dataHora);
        qrAgenda->setValue(QStringLiteral("Encaixe"), 0);
    }
    // If edit or append did not leave the dataset pending, no dialog opens.
    if (!qrAgenda->isEditing())
        return;
    const QTime hora = dates::dateTimeFromDb(dataHora).time();
    if (abreDialogo(row, false, hora))
        grdAgenda->setRowData(row, dataHora);
}

void TformAgendaHomologacao::btnAdicionarEncaixeClick()
{
    if (!temDireito())
        return;
    // A squeeze-in row carries Encaixe 1 and row 0; the dialog asks for its time.
    if (qrAgenda->append()) {
        qrAgenda->setValue(QStringLiteral("Encaixe"), 1);
        abreDialogo(0, true, QTime());
    }
    // Rebuilt whether or not it was saved, so a new squeeze-in shows in its place.
    MontaGrid();
}

void TformAgendaHomologacao::excluiAgendamento(int row)
{
    if (row < 1 || row >= grdAgenda->rowCount())
        return;
    const QString dataHora = grdAgenda->rowData(row).toString();
    // Only booked rows carry row data, so free rows cannot be removed; locate also makes the
    // record current for remove.
    if (dataHora.isEmpty() || !qrAgenda->locate(kDataHora, dataHora))
        return;
    // Removing a booking is booking too: it needs the same right.
    if (!temDireito())
        return;
    const QString pergunta = QStringLiteral("Deseja remover o funcionário ") + grdAgenda->cell(row, ColFuncionario)
        + QStringLiteral(" do horário das ") + grdAgenda->cell(row, ColHora) + QStringLiteral(" ?");
    if (ui::message(pergunta, QStringLiteral("Atenção"), ui::Icon::Question, ui::Yes | ui::No, this) != ui::Yes)
        return;
    // A failed delete goes to OnDeleteError, the same handler as posts; the grid is rebuilt either
    // way.
    qrAgenda->remove();
    MontaGrid();
}

void TformAgendaHomologacao::enviaEmail(int row)
{
    if (row < 1 || row >= grdAgenda->rowCount())
        return;
    const QString email = grdAgenda->cell(row, ColEmail).trimmed();
    // A row without an address does nothing on an envelope click.
    if (email.isEmpty())
        return;
    // Only a plain address goes to the mail program.
    if (!mail::isPlainAddress(email)) {
        ui::message(textoEmailInvalido(), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
        return;
    }
    // The address goes to EnviaEmailMAPI with the CCO= prefix.
    EnviaEmailMAPI({QStringLiteral("CCO=") + email});
}

// The sheet is built from the grid's cells, free rows included, so it prints what the grid shows;
// the e-mail column is left out.
report::Document TformAgendaHomologacao::relatorioDoDia() const
{
    QList<report::Row> linhas;
    for (int r = 1; r < grdAgenda->rowCount(); ++r) {
        report::Row l;
        l.insert(QStringLiteral("HORA"), grdAgenda->cell(r, ColHora));
        l.insert(QStringLiteral("EMPRESA"), grdAgenda->cell(r, ColEmpresa));
        l.insert(QStringLiteral("FUNCIONARIO"), grdAgenda->cell(r, ColFuncionario));
        l.insert(QStringLiteral("SOCIO"), grdAgenda->cell(r, ColSocio));
        l.insert(QStringLiteral("OBSERVACOES"), grdAgenda->cell(r, ColObservacao));
        l.insert(QStringLiteral("AGENDADOPOR"), grdAgenda->cell(r, ColQuemAgendou));
        l.insert(QStringLiteral("ENCAIXE"), r >= QTD_HORARIOS ? QStringLiteral("S") : QStringLiteral("N"));
        linhas.append(l);
    }
    return homologacao::folhaDoDia(registroSindicato().value(QStringLiteral("NomeAbrv")).toString(), dia(), txtDiaSemana->text(),
                                   linhas, corEncaixe());
}

void TformAgendaHomologacao::btnImprimeClick()
{
    dtDia->setFocus();
    report::OutputOptions opcoes;
    opcoes.parent = this;
    report::output(relatorioDoDia(), opcoes);
}

void TformAgendaHomologacao::closeEvent(QCloseEvent* event)
{
    // A pending row is given up whenever the form closes.
    if (qrAgenda->isEditing())
        qrAgenda->cancel();
    QWidget::closeEvent(event);
}
