/*
 * Runs the dentist appointment book. The user picks a day, then a dentist offered that day, then
 * one of that dentist's shifts. MontaGrid reads that day through dental::leDia and montaDia into
 * m_modelo, fills the day grid and, for an emergency shift, a second emergency grid. dtDiaChange,
 * abreDentistas, abreTurnos and MontaGrid form a chain in which a single choice is picked and
 * locked automatically. Grid row r shows m_modelo entry r-1, because row 0 holds the titles, and
 * every cell action finds its row through linhaDe. An action saves through a dental function, then
 * either patches its row in place or rebuilds. m_mudandoDia mutes the date handler while the code
 * sets the day itself.
 */
#include "services/dental/AgendaDentista.h"

#include "core/data/Session.h"
#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/report/Output.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/FocusExit.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "services/dental/AgendaPaciente.h"
#include "services/dental/PatientRules.h"
#include "services/dental/Reservas.h"
#include "services/dental/Schedule.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

namespace {

// Column layout: 0 sequence, 1 hour, 2 to 9 the texts of LinhaAgenda::colunas, 10 the button, 11
// the photo image, 12 the envelope image. Each array below needs exactly kColunas entries. The two
// width sets differ only in columns 4 to 6 (90 against 80).
constexpr int kColunas = 13;
// Widths of the day grid and of the emergency list, column by column.
const int kLargurasDia[kColunas] = {30, 40, 175, 175, 90, 90, 90, 80, 80, 40, 13, 13, 13};
const int kLargurasEmergencia[kColunas] = {30, 40, 175, 175, 80, 80, 80, 80, 80, 40, 13, 13, 13};
const char* const kTitulos[kColunas] = {
    "Seq.", "Hora", "Paciente", "Sócio", "Telefone", "Telefone 2", "Telefone 3", "Observações", "Status", "Aviso", "", "", ""};

QImage desenho(const std::function<void(QPainter&)>& pinta)
{
    // A 9 by 9 transparent image drawn by the callback; the book uses these as the cell images of
    // columns 11 and 12.
    QImage img(9, 9, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    pinta(p);
    return img;
}

QFrame* quadrado(const QColor& cor, const char* nome, QWidget* parent)
{
    // A 14 by 14 legend swatch: autoFillBackground together with the Window palette role fills the
    // box with the given colour.
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(nome));
    f->setFixedSize(14, 14);
    f->setFrameShape(QFrame::Box);
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, cor);
    f->setPalette(pal);
    return f;
}

} // namespace

TformAgendaDentista::TformAgendaDentista(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formAgendaDentista"));
    setWindowTitle(QStringLiteral("Agendamentos para Consulta com Dentista"));
    forms::setFrame(this, forms::Frame::FixedMinimise);
    forms::setPlacement(this, forms::Placement::TopLeft);
    // The window keeps a fixed size and offers no maximise button.
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    auto* coluna = new QVBoxLayout(this);
    barBotoes1 = new QToolBar(this);
    barBotoes1->setObjectName(QStringLiteral("barBotoes1"));
    barBotoes1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto botao = [this](const char* nome, const QString& texto, QStyle::StandardPixmap icone) {
        return ui::barButton(barBotoes1, nome, texto,
                             {.icon = style()->standardIcon(icone), .style = Qt::ToolButtonTextUnderIcon});
    };
    btnProcura = botao("btnProcura", QStringLiteral("Procurar"), QStyle::SP_FileDialogContentsView);
    btnEnviarSMS = botao("btnEnviarSMS", QStringLiteral("Enviar SMS"), QStyle::SP_MessageBoxInformation);
    ToolButton2 = botao("ToolButton2", QStringLiteral("Disponibilidade"), QStyle::SP_FileDialogDetailedView);
    ToolButton3 = botao("ToolButton3", QStringLiteral("Histórico"), QStyle::SP_FileDialogInfoView);
    btnBloqueios = botao("btnBloqueios", QStringLiteral("Bloqueios"), QStyle::SP_BrowserStop);
    btnAuditoria = botao("btnAuditoria", QStringLiteral("Auditoria"), QStyle::SP_FileIcon);
    btnImprime = botao("btnImprime", QStringLiteral("&Imprimir"), QStyle::SP_DialogSaveButton);
    barBotoes1->addSeparator();
    btnSai = botao("btnSai", QStringLiteral("&Sair"), QStyle::SP_DialogCloseButton);
    coluna->addWidget(barBotoes1);

    auto* selecao = new QGridLayout;
    selecao->addWidget(new QLabel(QStringLiteral("Dia"), this), 0, 0);
    selecao->addWidget(new QLabel(QStringLiteral("Dia da Semana"), this), 0, 1);
    selecao->addWidget(new QLabel(QStringLiteral("Dentista"), this), 0, 2);
    selecao->addWidget(new QLabel(QStringLiteral("Turno"), this), 0, 3);
    dtDia = new dbui::DBDateEdit(nullptr, QString(), this);
    dtDia->setObjectName(QStringLiteral("dtDia"));
    dtDia->setFixedWidth(110);
    // eventFilter watches this control and the two combo boxes below. It handles Enter on the day,
    // opens a combo's list on keyboard focus, and rebuilds the grid on leaving the shift list.
    dtDia->installEventFilter(this);
    txtDiaSemana = new QLineEdit(this);
    txtDiaSemana->setObjectName(QStringLiteral("txtDiaSemana"));
    txtDiaSemana->setReadOnly(true);
    // Only shows the weekday name that dtDiaChange writes; it takes no focus and no typing.
    txtDiaSemana->setFocusPolicy(Qt::NoFocus);
    txtDiaSemana->setStyleSheet(QStringLiteral("QLineEdit { color: red; font-weight: bold; background: #ffffe1; }"));
    txtDiaSemana->setFixedWidth(130);
    lcbDentistas = new QComboBox(this);
    lcbDentistas->setObjectName(QStringLiteral("lcbDentistas"));
    lcbDentistas->setMinimumWidth(260);
    lcbDentistas->installEventFilter(this);
    lcbTurnos = new QComboBox(this);
    lcbTurnos->setObjectName(QStringLiteral("lcbTurnos"));
    lcbTurnos->setMinimumWidth(130);
    lcbTurnos->installEventFilter(this);
    btnAdicionarEncaixe = new QPushButton(QStringLiteral("Adicionar Encaixe"), this);
    btnAdicionarEncaixe->setObjectName(QStringLiteral("btnAdicionarEncaixe"));
    selecao->addWidget(dtDia, 1, 0);
    selecao->addWidget(txtDiaSemana, 1, 1);
    selecao->addWidget(lcbDentistas, 1, 2);
    selecao->addWidget(lcbTurnos, 1, 3);
    selecao->setColumnStretch(4, 1);
    selecao->addWidget(btnAdicionarEncaixe, 1, 5);
    coluna->addLayout(selecao);

    // Both icons are drawn once and shared by the two grids.
    imgFoto = desenho([](QPainter& p) {
        p.setPen(Qt::black);
        p.setBrush(QColor(120, 160, 220));
        p.drawRect(0, 1, 8, 6);
        p.setBrush(Qt::white);
        p.drawEllipse(QPoint(4, 4), 2, 2);
    });
    imgEnvelope = desenho([](QPainter& p) {
        p.setPen(Qt::black);
        p.setBrush(QColor(250, 240, 200));
        p.drawRect(0, 1, 8, 6);
        p.drawLine(0, 1, 4, 5);
        p.drawLine(4, 5, 8, 1);
    });

    grdAgenda = new dbui::StringGrid(this);
    grdAgenda->setObjectName(QStringLiteral("grdAgenda"));
    grdAgenda->setFixedHeight(313);
    coluna->addWidget(grdAgenda);
    Label5 = new QLabel(QStringLiteral("E M E R G Ê N C I A S"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    coluna->addWidget(Label5);
    grdEmergencias = new dbui::StringGrid(this);
    grdEmergencias->setObjectName(QStringLiteral("grdEmergencias"));
    grdEmergencias->setFixedHeight(110);
    coluna->addWidget(grdEmergencias);
    // Both grids get the same setup, so the handlers below tell them apart only by the grid
    // pointer passed along.
    for (dbui::StringGrid* g : {grdAgenda, grdEmergencias}) {
        g->setFocusPolicy(Qt::ClickFocus);
        QFont titulo(QStringLiteral("Tahoma"));
        titulo.setPointSize(8);
        titulo.setBold(true);
        g->setTitleFont(titulo);
        g->setTitleColor(QColor(Qt::darkBlue));
        g->setDefaultRowHeight(15);
        g->setColumnKind(10, dbui::StringGrid::Button);
        g->setColumnKind(11, dbui::StringGrid::Image);
        g->setColumnImage(11, imgFoto);
        g->setColumnKind(12, dbui::StringGrid::Image);
        g->setColumnImage(12, imgEnvelope);
        g->setColumnAlignment(0, Qt::AlignCenter);
        connect(g, &dbui::StringGrid::buttonClicked, this, [this, g](int linha, int coluna) {
            if (coluna == 10)
                ui::guard([this, g, linha] { abreAgendamento(g, linha); }, this);
            if (coluna == 11)
                ui::guard([this, g, linha] { fotoClicada(g, linha); }, this);
            if (coluna == 12)
                ui::guard([this, g, linha] { ImprimeEnvelope(g, linha); }, this);
        });
        connect(g, &dbui::StringGrid::cellClicked, this, [this, g](int linha, int coluna) {
            const dental::LinhaAgenda* l = linhaDe(g, linha);
            // A click on the Aviso column opens the notice menu only for a row that has a member
            // and a booking.
            if (coluna == 9 && l && !l->info.Socio.isNull() && l->agendamento)
                ui::guard([this, g] { pmAvisadoPopup(g); }, this);
        });
        // A double click on any cell asks about attendance, and the Delete key asks to remove the
        // booking.
        connect(g, &dbui::StringGrid::cellDoubleClicked, this,
                [this, g](int linha, int) { ui::guard([this, g, linha] { registraComparecimento(g, linha); }, this); });
        connect(g, &dbui::StringGrid::deletePressed, this,
                [this, g](int linha) { ui::guard([this, g, linha] { removeAgendamento(g, linha); }, this); });
    }
    // The emergency list stays hidden until MontaGrid draws an emergency shift.
    Label5->hide();
    grdEmergencias->hide();

    auto* legenda = new QHBoxLayout;
    legenda->addWidget(shDemitidos = quadrado(dental::corDemitido(), "shDemitidos", this));
    legenda->addWidget(new QLabel(QStringLiteral("Demitidos"), this));
    legenda->addSpacing(16);
    legenda->addWidget(shPagamentoAtrasado = quadrado(dental::corPagamentoAtrasado(), "shPagamentoAtrasado", this));
    legenda->addWidget(new QLabel(QStringLiteral("Pagamento Atrasado"), this));
    legenda->addSpacing(16);
    legenda->addWidget(shEncaixes = quadrado(dental::corEncaixe(), "shEncaixes", this));
    lblEncaixes = new QLabel(QStringLiteral("Encaixes"), this);
    lblEncaixes->setObjectName(QStringLiteral("lblEncaixes"));
    legenda->addWidget(lblEncaixes);
    legenda->addStretch(1);
    coluna->addLayout(legenda);
    coluna->addStretch(1);
    resize(1010, 620);

    connect(dtDia, &dbui::DBDateEdit::dateChanged, this, [this](const QDate& d) {
        // m_mudandoDia is true while FormCreate or mostraAgenda set the day; those callers run
        // dtDiaChange themselves, so it runs once and not twice.
        if (!m_mudandoDia && d.isValid())
            ui::guard([this] { dtDiaChange(); }, this);
    });
    // A day erased or half typed is no day: nothing of the former day stays on show.
    connect(dtDia, &QLineEdit::textChanged, this, [this] {
        if (!dia().isValid())
            semDia();
    });
    // QComboBox::activated fires only on a user's choice, so the setCurrentIndex calls in this
    // file do not trigger these handlers.
    connect(lcbDentistas, &QComboBox::activated, this, ui::guarded([this] { lcbDentistasClick(); }, this));
    connect(lcbTurnos, &QComboBox::activated, this, ui::guarded([this] { lcbTurnosClick(); }, this));
    // The search and availability windows receive the mostra() callback so they can move the book
    // to a day, a dentist and a shift.
    connect(btnProcura, &QToolButton::clicked, this, ui::guarded([this] { dental::abreProcura(this, mostra()); }, this));
    connect(ToolButton2, &QToolButton::clicked, this,
            ui::guarded([this] { dental::abreDisponibilidade(this, mostra()); }, this));
    connect(ToolButton3, &QToolButton::clicked, this, ui::guarded([this] { dental::abreHistorico(this); }, this));
    connect(btnBloqueios, &QToolButton::clicked, this, ui::guarded([] { dental::abreBloqueios(); }, this));
    connect(btnAuditoria, &QToolButton::clicked, this, ui::guarded([this] { btnAuditoriaClick(); }, this));
    connect(btnEnviarSMS, &QToolButton::clicked, this, ui::guarded([this] { dental::abreEnviaSMS(this); }, this));
    connect(btnSai, &QToolButton::clicked, this, &QWidget::close);
    connect(btnImprime, &QToolButton::clicked, this, ui::guarded([this] { btnImprimeClick(); }, this));
    connect(btnAdicionarEncaixe, &QPushButton::clicked, this, ui::guarded([this] { btnAdicionarEncaixeClick(); }, this));

    // pmAvisadoPopup decides which of the two actions is visible. m_gradeAviso records the grid
    // the menu was opened for, and both actions use it.
    pmAvisado = new QMenu(this);
    pmAvisado->setObjectName(QStringLiteral("pmAvisado"));
    miAvisado = pmAvisado->addAction(QStringLiteral("Avisado"));
    miAvisado->setObjectName(QStringLiteral("miAvisado"));
    miNaoAvisado = pmAvisado->addAction(QStringLiteral("Não Avisado"));
    miNaoAvisado->setObjectName(QStringLiteral("miNaoAvisado"));
    connect(miAvisado, &QAction::triggered, this, ui::guarded([this] { MarcaAvisado(m_gradeAviso, true); }, this));
    connect(miNaoAvisado, &QAction::triggered, this, ui::guarded([this] { MarcaAvisado(m_gradeAviso, false); }, this));
}

void TformAgendaDentista::mostraBotao(QToolButton* botao, bool visivel)
{
    ui::showOnBar(botao, visivel);
}

void TformAgendaDentista::FormCreate()
{
    const QSqlRecord sindicato = registroSindicato();
    mostraBotao(btnAuditoria, session().AuditoriaDentista);
    // The fit-in button and its legend swatch and label appear only when the union record's
    // EncaixesDentista is nonzero.
    const bool encaixes = sindicato.value(QStringLiteral("EncaixesDentista")).toInt() != 0;
    btnAdicionarEncaixe->setVisible(encaixes);
    shEncaixes->setVisible(encaixes);
    lblEncaixes->setVisible(encaixes);
    mostraBotao(btnEnviarSMS, sindicato.value(QStringLiteral("TipoEnvioSMS")).toInt() > 0);
    // The day is set with the date handler muted, and dtDiaChange then runs once under ui::guard.
    m_mudandoDia = true;
    dtDia->setDate(sysclock::today());
    m_mudandoDia = false;
    ui::guard([this] { dtDiaChange(); }, this);
}

QDate TformAgendaDentista::dia() const
{
    return dtDia->date();
}

int TformAgendaDentista::dentistaEscolhido() const
{
    // 0 means no dentist chosen (index -1); otherwise the item data holds the id that
    // abreDentistas stored from column 0 of its query.
    return lcbDentistas->currentIndex() < 0 ? 0 : lcbDentistas->currentData().toInt();
}

int TformAgendaDentista::turnoEscolhido() const
{
    // 0 means no shift chosen; otherwise the item data holds the shift id from column 0 of
    // abreTurnos' query.
    return lcbTurnos->currentIndex() < 0 ? 0 : lcbTurnos->currentData().toInt();
}

dental::MostraAgenda TformAgendaDentista::mostra()
{
    // The callback holds a QPointer, so if the book has been closed before another window calls
    // it, it does nothing.
    QPointer<TformAgendaDentista> livro(this);
    return [livro](const QDate& d, int dentista, int turno) {
        if (livro)
            livro->mostraAgenda(d, dentista, turno);
    };
}

void TformAgendaDentista::limpaGrades()
{
    // Clearing the model as well as the grids means linhaDe, agendamentoAtual and horasDaGrade see
    // no rows afterwards.
    m_modelo = {};
    grdAgenda->reset();
    grdEmergencias->reset();
    // Nothing chosen: no shift, so no emergency list either.
    Label5->hide();
    grdEmergencias->hide();
    // 313 is the day grid's height when it has the whole space to itself.
    grdAgenda->setFixedHeight(313);
}

void TformAgendaDentista::abreDentistas()
{
    const members::SqlPart dentistas = dental::dentistsOfDay(dia());
    QSqlQuery q = db::exec(dentistas.sql, dentistas.params);
    lcbDentistas->clear();
    // Column 0 of the query is the dentist id, stored as item data; column 1 is the name shown.
    while (q.next())
        lcbDentistas->addItem(q.value(1).toString(), q.value(0));
    // No dentist is preselected; dtDiaChange chooses when the list holds exactly one.
    lcbDentistas->setCurrentIndex(-1);
}

void TformAgendaDentista::abreTurnos()
{
    lcbTurnos->clear();
    const int dentista = dentistaEscolhido();
    // With no dentist, the shift list stays empty but enabled.
    if (dentista == 0) {
        lcbTurnos->setEnabled(true);
        return;
    }
    const members::SqlPart turnos = dental::shiftsOfDay(dentista, dia());
    QSqlQuery q = db::exec(turnos.sql, turnos.params);
    while (q.next()) {
        lcbTurnos->addItem(q.value(2).toString(), q.value(0));
        // Column 1 is the shift's emergency flag, kept under Qt::UserRole + 1 for MontaGrid;
        // column 2 is the shift's name.
        lcbTurnos->setItemData(lcbTurnos->count() - 1, q.value(1).toInt() != 0, Qt::UserRole + 1);
    }
    // A single shift is chosen and locked. With none or several, nothing is chosen and the list
    // stays open to the user.
    if (lcbTurnos->count() == 1) {
        lcbTurnos->setCurrentIndex(0);
        lcbTurnos->setEnabled(false);
    } else {
        lcbTurnos->setCurrentIndex(-1);
        lcbTurnos->setEnabled(true);
    }
}

void TformAgendaDentista::semDia()
{
    // Clears and disables everything that depends on the day, so nothing of a former day remains
    // acted on.
    txtDiaSemana->clear();
    lcbDentistas->clear();
    lcbTurnos->clear();
    lcbDentistas->setEnabled(false);
    lcbTurnos->setEnabled(false);
    limpaGrades();
    acoesDoDia(false);
}

void TformAgendaDentista::acoesDoDia(bool ligadas)
{
    // Switches the grids and the fit-in and print buttons together with the day's validity.
    for (QWidget* w : std::initializer_list<QWidget*>{grdAgenda, grdEmergencias, btnAdicionarEncaixe, btnImprime})
        w->setEnabled(ligadas);
}

// The dentist count decides the path. With none, a warning is shown. With several, the user picks
// and the grids stay empty. With exactly one, that dentist is chosen and locked, and the shifts
// are opened.
void TformAgendaDentista::dtDiaChange()
{
    const QDate d = dia();
    if (!d.isValid())
        return semDia();
    acoesDoDia(true);
    txtDiaSemana->setText(dental::nomeDiaSemana(dental::diaSemana(d)));
    abreDentistas();
    lcbTurnos->clear();
    if (lcbDentistas->count() == 0) {
        lcbDentistas->setEnabled(false);
        limpaGrades();
        ui::message(QStringLiteral("Não existem Dentistas disponíveis para o dia selecionado"), QStringLiteral("Atenção"),
                    ui::Icon::Warning, ui::Ok, this);
        return;
    }
    if (lcbDentistas->count() > 1) {
        lcbDentistas->setEnabled(true);
        lcbTurnos->setEnabled(true);
        limpaGrades();
        return;
    }
    lcbDentistas->setCurrentIndex(0);
    lcbDentistas->setEnabled(false);
    abreTurnos();
    // With 0 shifts, MontaGrid sees shift 0 and clears; with 1 it draws the shift abreTurnos
    // chose. Example: one dentist with morning and afternoon shifts gives a count of 2, so the
    // grids stay empty and the focus goes to the shift list.
    if (lcbTurnos->count() < 2) {
        MontaGrid();
    } else {
        limpaGrades();
        entraEmTurnos();
    }
}

void TformAgendaDentista::entraEmTurnos()
{
    // TabFocusReason makes the focus-in branch of eventFilter drop the list down when the book is
    // already visible.
    lcbTurnos->setFocus(Qt::TabFocusReason);
    // A book not shown yet gives the list the focus before it appears: the list drops down
    // once the book is shown, if it still has the focus then.
    m_listaTurnosAoMostrar = !isVisible();
}

void TformAgendaDentista::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // std::exchange reads and clears the flag in one step, so one request opens the list on one
    // show only.
    if (!std::exchange(m_listaTurnosAoMostrar, false))
        return;
    // After the window or frame that shows the book has been made active.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The list is opened only if it still has the focus, is enabled and has items by the
            // time the queued call runs.
            if (lcbTurnos->hasFocus() && lcbTurnos->isEnabled() && lcbTurnos->count() > 0)
                lcbTurnos->showPopup();
        },
        Qt::QueuedConnection);
}

void TformAgendaDentista::lcbDentistasClick()
{
    abreTurnos();
    // With one shift, the grid is drawn at once. With several, the grids are cleared and the first
    // shift is preselected but not drawn until the user picks or leaves the list. With none, the
    // grids are just cleared.
    if (lcbTurnos->count() == 1) {
        MontaGrid();
    } else if (dentistaEscolhido() != 0) {
        limpaGrades();
        if (lcbTurnos->count() > 0) {
            lcbTurnos->setCurrentIndex(0);
            entraEmTurnos();
        }
    }
}

void TformAgendaDentista::lcbTurnosClick()
{
    // A shift chosen with no dentist selected draws nothing.
    if (dentistaEscolhido() != 0)
        MontaGrid();
}

void TformAgendaDentista::mostraAgenda(const QDate& d, int dentistaId, int turnoId)
{
    // The day is set muted and dtDiaChange runs once, picking any single dentist or shift; the ids
    // asked for are then looked up by item data.
    m_mudandoDia = true;
    dtDia->setDate(d);
    m_mudandoDia = false;
    dtDiaChange();
    // A dentist or shift the day no longer offers leaves the lists as the day shows them.
    const int dentista = lcbDentistas->findData(dentistaId);
    if (dentista < 0)
        return;
    lcbDentistas->setCurrentIndex(dentista);
    // Reopening the shifts for the dentist just chosen may pick a lone shift by itself. If turnoId
    // is missing, MontaGrid uses whatever shift is left selected, and clears when none is.
    abreTurnos();
    const int turno = lcbTurnos->findData(turnoId);
    if (turno >= 0)
        lcbTurnos->setCurrentIndex(turno);
    MontaGrid();
}

QString TformAgendaDentista::pacienteBloqueado(int tipo, qint64 socio, const QVariant& dependente,
                                               const QDate& dataAgendamento) const
{
    return dental::blockWarning(tipo, socio, dependente, dataAgendamento);
}

void TformAgendaDentista::colunasGrade(dbui::StringGrid* grade, bool diaGrade)
{
    // Row 0 takes the widths and titles; the day grid and the emergency grid differ only in
    // widths.
    const int* larguras = diaGrade ? kLargurasDia : kLargurasEmergencia;
    for (int c = 0; c < kColunas; ++c) {
        grade->setColumnWidth(c, larguras[c]);
        grade->setCell(0, c, QString::fromUtf8(kTitulos[c]));
    }
}

void TformAgendaDentista::montaGrade(dbui::StringGrid* grade, const QVector<dental::LinhaAgenda>& linhas, int fixas,
                                     bool diaGrade)
{
    // Row 0 holds the titles and rows 1 to n the model's lines. The title row is fixed only when
    // there is at least one line.
    grade->clearRows(1);
    grade->setColumnCount(kColunas);
    grade->setRowCount(int(linhas.size()) + 1);
    grade->setFixedColumns(fixas);
    grade->setFixedRows(linhas.isEmpty() ? 0 : 1);
    colunasGrade(grade, diaGrade);
    // Colour starts after the fixed columns: the day grid keeps sequence and hour (2 fixed
    // columns) plain, and the emergency grid keeps only the sequence (1 fixed column) plain.
    const int primeiraColorida = diaGrade ? 2 : 1;
    for (int i = 0; i < linhas.size(); ++i) {
        const dental::LinhaAgenda& l = linhas[i];
        const int r = i + 1;
        // The row data keeps each line's info for the notice click and for PreparaListas.
        grade->setRowData(r, QVariant::fromValue(l.info));
        grade->setCell(r, 0, l.seq);
        grade->setCell(r, 1, l.hora);
        const QStringList textos = l.colunas();
        for (int c = 0; c < textos.size(); ++c)
            grade->setCell(r, c + 2, textos[c]);
        if (l.fundo.isValid())
            for (int c = primeiraColorida; c < kColunas; ++c)
                grade->setCellColors(r, c, l.fundo, l.textoPreto ? QColor(Qt::black) : QColor());
    }
    // The first data row becomes current, so the menu and the current-row lookups have a row to
    // start from.
    if (!linhas.isEmpty())
        grade->setCurrentRow(1);
}

void TformAgendaDentista::MontaGrid()
{
    const int dentista = dentistaEscolhido();
    const int turno = turnoEscolhido();
    // Without both a dentist and a shift there is nothing to read, and the grids are emptied.
    if (dentista == 0 || turno == 0) {
        limpaGrades();
        return;
    }
    // The shift's emergency flag, stored by abreTurnos, and the union's MaxEmergenciaDentista go
    // to montaDia together with the day's bookings.
    const bool emergencia = lcbTurnos->currentData(Qt::UserRole + 1).toBool();
    const int maximo = registroSindicato().value(QStringLiteral("MaxEmergenciaDentista")).toInt();
    m_modelo = dental::montaDia(dental::leDia(dia(), dentista, turno, sysclock::today()), emergencia, maximo);
    montaGrade(grdAgenda, m_modelo.grade, 2, true);
    Label5->setVisible(emergencia);
    grdEmergencias->setVisible(emergencia);
    // The day grid shrinks from 313 to 220 to leave room for the emergency list.
    grdAgenda->setFixedHeight(emergencia ? 220 : 313);
    if (emergencia)
        montaGrade(grdEmergencias, m_modelo.emergencias, 1, false);
    else
        grdEmergencias->reset();
}

std::optional<dental::Agendamento> TformAgendaDentista::agendamentoAtual() const
{
    const int r = grdAgenda->currentRow();
    // Row 0 is the title row, so a current row of r reads model entry r-1; row 0 or a row past the
    // model gives none.
    if (r < 1 || r > m_modelo.grade.size())
        return std::nullopt;
    return m_modelo.grade[r - 1].agendamento;
}

std::optional<dental::Agendamento> TformAgendaDentista::emergenciaAtual() const
{
    const int r = grdEmergencias->currentRow();
    if (r < 1 || r > m_modelo.emergencias.size())
        return std::nullopt;
    return m_modelo.emergencias[r - 1].agendamento;
}

void TformAgendaDentista::fotoClicada(dbui::StringGrid* grade, int linha)
{
    const QVector<dental::LinhaAgenda>& linhas = grade == grdAgenda ? m_modelo.grade : m_modelo.emergencias;
    // The photo opens only for a booked row that shows a patient, a member and a phone.
    if (linha < 1 || linha > linhas.size() || !linhas[linha - 1].agendamento || !pacienteMostrado(grade, linha))
        return;
    const dental::Agendamento& a = *linhas[linha - 1].agendamento;
    dental::abreFoto(this, a.tipo, a.socio, a.dependente);
}

bool TformAgendaDentista::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dtDia && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        // Enter in the day field moves the focus on and is consumed, so the date edit does not
        // receive it.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    if ((watched == lcbDentistas || watched == lcbTurnos) && event->type() == QEvent::FocusIn && isVisible()) {
        const auto motivo = static_cast<QFocusEvent*>(event)->reason();
        auto* combo = static_cast<QComboBox*>(watched);
        // The list opens only on keyboard focus, and the call is queued so that the popup comes
        // after the focus change has completed.
        if ((motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason) && combo->isEnabled() && combo->count() > 0)
            QMetaObject::invokeMethod(combo, &QComboBox::showPopup, Qt::QueuedConnection);
    }
    if (watched == lcbTurnos && ui::leavesControl(event) && dentistaEscolhido() != 0) {
        // Leaving the shift list builds the grid of the shift shown.
        ui::guard([this] { MontaGrid(); }, this);
    }
    // Every event is still passed on, including those handled above apart from Enter.
    return QWidget::eventFilter(watched, event);
}

const dental::LinhaAgenda* TformAgendaDentista::linhaDe(dbui::StringGrid* grade, int linha) const
{
    // The returned pointer points into m_modelo, so it must not be kept past a MontaGrid or
    // limpaGrades.
    const QVector<dental::LinhaAgenda>& linhas = grade == grdAgenda ? m_modelo.grade : m_modelo.emergencias;
    if (linha < 1 || linha > linhas.size())
        return nullptr;
    return &linhas[linha - 1];
}

namespace {
template <class T> void executaDialogo(QWidget* pai, const dental::ContextoAgendamento& contexto)
{
    // Any earlier instance is deleted first, so each call builds a fresh dialog. The unique_ptr
    // deletes this one when the modal run returns.
    delete forms::instance<T>();
    forms::create<T>(pai);
    std::unique_ptr<T> dono(forms::instance<T>());
    forms::instance<T>()->prepara(contexto);
    ui::execDialog(forms::instance<T>());
}
} // namespace

void TformAgendaDentista::abreAgendamento(dbui::StringGrid* grade, int linha)
{
    const dental::LinhaAgenda* l = linhaDe(grade, linha);
    if (!l)
        return;
    // The emergency grid opens the emergency dialog and the day grid the patient dialog. anterior
    // is empty for a free slot.
    const bool emergencia = grade == grdEmergencias;
    dental::ContextoAgendamento c = contexto();
    c.linGrid = linha;
    c.anterior = l->agendamento;
    c.hora = l->hora;
    c.mostrarDemitido = l->info.Demitido.toBool();
    if (emergencia)
        executaDialogo<dental::TformAgendaEmergenciaDentista>(this, c);
    else
        executaDialogo<dental::TformAgendaPacienteDentista>(this, c);
    // Whatever happened in the dialog, the grids show the book as it is now.
    MontaGrid();
}

dental::ContextoAgendamento TformAgendaDentista::contexto()
{
    dental::ContextoAgendamento c;
    c.dia = dia();
    c.diaSemana = txtDiaSemana->text();
    c.dentista = dentistaEscolhido();
    c.nomeDentista = lcbDentistas->currentText();
    c.turno = turnoEscolhido();
    // These callbacks capture this, letting the dialog read the grid's hours, redraw the grid or
    // reload the whole book while it is open.
    c.horasDaGrade = [this] { return horasDaGrade(); };
    c.remontaGrade = [this] { MontaGrid(); };
    c.remontaAgenda = [this] { mostraAgenda(dia(), dentistaEscolhido(), turnoEscolhido()); };
    return c;
}

QStringList TformAgendaDentista::horasDaGrade() const
{
    QStringList horas;
    // The hours of the day grid's rows, in grid order.
    for (const dental::LinhaAgenda& l : m_modelo.grade)
        horas << l.hora;
    return horas;
}

bool TformAgendaDentista::dentistaETurnoEscolhidos() const
{
    // Compares the shown texts, not the indexes; an empty shift list fails this check.
    return !lcbDentistas->currentText().isEmpty() && !lcbTurnos->currentText().isEmpty();
}

void TformAgendaDentista::btnAuditoriaClick()
{
    if (!dentistaETurnoEscolhidos()) {
        ui::message(QStringLiteral("Selecione o dentista e o turno para visualizar a auditoria."), QStringLiteral("Atenção"),
                    ui::Icon::Warning, ui::Ok, this);
        return;
    }
    dental::abreAuditoria(this, dia(), dentistaEscolhido(), turnoEscolhido());
}

void TformAgendaDentista::btnAdicionarEncaixeClick()
{
    if (!dia().isValid() || !dentistaETurnoEscolhidos()) {
        ui::message(QStringLiteral("Selecione o Dentista e o Turno para poder inserir um encaixe."), QStringLiteral("Atenção"),
                    ui::Icon::Warning, ui::Ok, this);
        return;
    }
    dental::ContextoAgendamento c = contexto();
    c.encaixe = true;
    // A fit-in uses the patient dialog with encaixe set and no grid row.
    executaDialogo<dental::TformAgendaPacienteDentista>(this, c);
    MontaGrid();
}

void TformAgendaDentista::avisaOutroUsuario(dental::Resultado r)
{
    // Used for any result other than Gravado: the message comes from the result, and the grid is
    // redrawn to show what is saved now.
    ui::message(dental::mensagem(r), QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
    MontaGrid();
}

void TformAgendaDentista::registraComparecimento(dbui::StringGrid* grade, int linha)
{
    const dental::LinhaAgenda* l = linhaDe(grade, linha);
    if (!l || !l->agendamento)
        return;
    const dental::Agendamento a = *l->agendamento;
    const int resposta = ui::message(QStringLiteral("O Paciente \"%1\" compareceu?").arg(a.nomePaciente),
                                     QStringLiteral("Status"), ui::Icon::Question, ui::Yes | ui::No | ui::Cancel, this);
    if (resposta != ui::Yes && resposta != ui::No)
        return;
    // Yes saves status 0 and No saves status 1; Cancel, or closing the box, saves nothing.
    const int status = resposta == ui::Yes ? 0 : 1;
    const dental::Resultado r = dental::marcaStatus(a, dentistaEscolhido(), status);
    if (r != dental::Resultado::Gravado)
        return avisaOutroUsuario(r);
    auto& linhas = grade == grdAgenda ? m_modelo.grade : m_modelo.emergencias;
    // On success only this row's model entry and its Status cell change; the grid is not redrawn.
    linhas[linha - 1].agendamento->status = status;
    grade->setCell(linha, 8, dental::statusTexto(status));
}

void TformAgendaDentista::pmAvisadoPopup(dbui::StringGrid* grade)
{
    m_gradeAviso = grade;
    const QString aviso = grade ? grade->cell(grade->currentRow(), 9) : QString();
    // A row whose Aviso reads "Não" offers "Avisado", and one reading "Sim" offers "Não Avisado";
    // any other text hides both.
    miAvisado->setVisible(grade && aviso == QStringLiteral("Não"));
    miNaoAvisado->setVisible(grade && aviso == QStringLiteral("Sim"));
    if (!isVisible() || !grade)
        return;
    const QRect r = grade->cellRect(grade->currentRow(), 9);
    // The menu opens at the top-right corner of the current row's Aviso cell.
    pmAvisado->popup(grade->mapToGlobal(QPoint(r.right(), r.top())));
}

void TformAgendaDentista::MarcaAvisado(dbui::StringGrid* grade, bool avisado)
{
    // Uses the current row of the grid recorded when the menu opened; with no grid, linhaDe
    // returns null and nothing is saved.
    const int linha = grade ? grade->currentRow() : -1;
    const dental::LinhaAgenda* l = linhaDe(grade, linha);
    if (!l || !l->agendamento)
        return;
    const dental::Resultado r = dental::marcaAvisado(*l->agendamento, dentistaEscolhido(), avisado);
    if (r != dental::Resultado::Gravado)
        return avisaOutroUsuario(r);
    auto& linhas = grade == grdAgenda ? m_modelo.grade : m_modelo.emergencias;
    linhas[linha - 1].agendamento->avisado = avisado;
    grade->setCell(linha, 9, avisado ? QStringLiteral("Sim") : QStringLiteral("Não"));
}

void TformAgendaDentista::removeAgendamento(dbui::StringGrid* grade, int linha)
{
    const dental::LinhaAgenda* l = linhaDe(grade, linha);
    if (!l || !l->agendamento)
        return;
    const bool emergencia = grade == grdEmergencias;
    const QString paciente = grade->cell(linha, 2);
    const QString socio = grade->cell(linha, 3);
    const QString hora = grade->cell(linha, 1);
    const QString pergunta = emergencia
        ? QStringLiteral("Deseja remover o paciente %1 da emergência das %2 ?").arg(paciente, hora)
        : QStringLiteral("Deseja remover o paciente %1 do horário das %2 ?").arg(paciente, hora);
    if (ui::message(pergunta, QStringLiteral("Atenção"), ui::Icon::Question, ui::Yes | ui::No, this) != ui::Yes)
        return;
    // The removal carries the patient and member names shown in the cells, the user's name and the
    // clock's current time.
    const dental::Resultado r = dental::removeAgendamento(*l->agendamento, dentistaEscolhido(), turnoEscolhido(), paciente, socio,
                                                          {session().NomeUsuario, sysclock::now()});
    if (r != dental::Resultado::Gravado)
        return avisaOutroUsuario(r);
    // A day grid row is redrawn from the database.
    if (!emergencia) {
        MontaGrid();
        return;
    }
    // An emptied emergency row: no patient, no colour, no notice menu.
    dental::LinhaAgenda& e = m_modelo.emergencias[linha - 1];
    e.agendamento.reset();
    e.info = {};
    e.fundo = QColor();
    e.hora.clear();
    grade->setRowData(linha, QVariant::fromValue(e.info));
    // Columns 1 to 9 are emptied while the sequence in column 0 stays, so the emergency list keeps
    // its numbered slots.
    for (int c = 1; c <= 9; ++c) {
        grade->setCell(linha, c, QString());
        grade->setCellColors(linha, c, QColor(), QColor());
    }
    for (int c = 10; c < grade->columnCount(); ++c)
        grade->setCellColors(linha, c, QColor(), QColor());
}

dental::FolhaDia TformAgendaDentista::PreparaListas()
{
    dental::FolhaDia f;
    f.sindicato = registroSindicato().value(QStringLiteral("NomeAbrv")).toString();
    f.dia = dates::toBr(dia());
    f.diaSemana = txtDiaSemana->text();
    f.dentista = lcbDentistas->currentText();
    // The sheet takes columns 0 to 7 (Seq. to Observações) as the grids show them, not from
    // m_modelo.
    auto celulas = [](dbui::StringGrid* g, int r) {
        QStringList c;
        for (int i = 0; i <= 7; ++i)
            c << g->cell(r, i);
        return c;
    };
    // A grid without all its columns adds no rows.
    if (grdAgenda->columnCount() > 7)
        for (int r = 1; r < grdAgenda->rowCount(); ++r) {
            const dental::TCellInfo info = grdAgenda->rowData(r).value<dental::TCellInfo>();
            (info.Encaixe.toBool() ? f.encaixes : f.agenda).adiciona(celulas(grdAgenda, r), info);
        }
    // The emergency rows are printed only while their grid is on show.
    f.mostraEmergencias = !grdEmergencias->isHidden();
    if (f.mostraEmergencias && grdEmergencias->columnCount() > 7)
        for (int r = 1; r < grdEmergencias->rowCount(); ++r)
            f.emergencias.adiciona(celulas(grdEmergencias, r), grdEmergencias->rowData(r).value<dental::TCellInfo>());
    return f;
}

void TformAgendaDentista::btnImprimeClick()
{
    // The focus moves to the day before the grids are read.
    dtDia->setFocus();
    const dental::FolhaDia f = PreparaListas();
    const QString cnpj = db::scalar(QStringLiteral("SELECT CNPJ FROM Controle LIMIT 1")).toString();
    // The union's CNPJ from Controle decides, through usaFolhaAlternativa, which layout of the day
    // sheet is used.
    report::preview(dental::folhaDia(f, dental::usaFolhaAlternativa(cnpj)), this, true, true);
}

bool TformAgendaDentista::pacienteMostrado(dbui::StringGrid* grade, int linha) const
{
    // A patient counts as shown only when the Paciente, Sócio and Telefone cells all have text.
    return !grade->cell(linha, 2).isEmpty() && !grade->cell(linha, 3).isEmpty() && !grade->cell(linha, 4).isEmpty();
}

void TformAgendaDentista::ImprimeEnvelope(dbui::StringGrid* grade, int linha)
{
    const dental::LinhaAgenda* l = linhaDe(grade, linha);
    if (!l || !l->agendamento || !pacienteMostrado(grade, linha))
        return;
    const dental::Agendamento& a = *l->agendamento;
    const QString nome = dental::nomeEnvelope(a.tipo, a.socio, a.dependente);
    // No envelope is previewed when nomeEnvelope gives no name.
    if (!nome.isEmpty())
        report::preview(dental::envelope(nome), this);
}
