#include "services/dental/AgendaDentista.h"

#include "core/data/Session.h"
#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "services/dental/PatientRules.h"
#include "services/dental/Schedule.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TformAgendaDentista* formAgendaDentista = nullptr;

namespace {

constexpr int kColunas = 13;
// Widths of the day grid and of the emergency list, column by column.
const int kLargurasDia[kColunas] = {30, 40, 175, 175, 90, 90, 90, 80, 80, 40, 13, 13, 13};
const int kLargurasEmergencia[kColunas] = {30, 40, 175, 175, 80, 80, 80, 80, 80, 40, 13, 13, 13};
const char* const kTitulos[kColunas] = {
    "Seq.", "Hora", "Paciente", "Sócio", "Telefone", "Telefone 2", "Telefone 3", "Observações", "Status", "Aviso", "", "", ""};

QImage desenho(const std::function<void(QPainter&)>& pinta)
{
    QImage img(9, 9, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    pinta(p);
    return img;
}

QFrame* quadrado(const QColor& cor, const char* nome, QWidget* parent)
{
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
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    auto* coluna = new QVBoxLayout(this);
    barBotoes1 = new QToolBar(this);
    barBotoes1->setObjectName(QStringLiteral("barBotoes1"));
    barBotoes1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto botao = [this](const char* nome, const QString& texto, QStyle::StandardPixmap icone) {
        auto* b = new QToolButton(barBotoes1);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        b->setIcon(style()->standardIcon(icone));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        barBotoes1->addWidget(b);
        return b;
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
    dtDia->installEventFilter(this);
    txtDiaSemana = new QLineEdit(this);
    txtDiaSemana->setObjectName(QStringLiteral("txtDiaSemana"));
    txtDiaSemana->setReadOnly(true);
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
            if (coluna == 11)
                ui::guard([this, g, linha] { fotoClicada(g, linha); }, this);
        });
    }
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
        if (!m_mudandoDia && d.isValid())
            ui::guard([this] { dtDiaChange(); }, this);
    });
    connect(lcbDentistas, &QComboBox::activated, this, ui::guarded([this] { lcbDentistasClick(); }, this));
    connect(lcbTurnos, &QComboBox::activated, this, ui::guarded([this] { lcbTurnosClick(); }, this));
    connect(btnProcura, &QToolButton::clicked, this, ui::guarded([this] { dental::abreProcura(this, mostra()); }, this));
    connect(ToolButton2, &QToolButton::clicked, this,
            ui::guarded([this] { dental::abreDisponibilidade(this, dia(), mostra()); }, this));
    connect(ToolButton3, &QToolButton::clicked, this, ui::guarded([this] { dental::abreHistorico(this); }, this));
    connect(btnBloqueios, &QToolButton::clicked, this, ui::guarded([] { dental::abreBloqueios(); }, this));
    connect(btnAuditoria, &QToolButton::clicked, this,
            ui::guarded([this] { dental::abreAuditoria(this, dia(), dentistaEscolhido(), turnoEscolhido()); }, this));
    connect(btnEnviarSMS, &QToolButton::clicked, this, ui::guarded([this] { dental::abreEnviaSMS(this); }, this));
    connect(btnSai, &QToolButton::clicked, this, &QWidget::close);
}

void TformAgendaDentista::mostraBotao(QToolButton* botao, bool visivel)
{
    for (QAction* a : barBotoes1->actions())
        if (barBotoes1->widgetForAction(a) == botao)
            a->setVisible(visivel);
}

void TformAgendaDentista::FormCreate()
{
    const QSqlRecord sindicato = registroSindicato();
    mostraBotao(btnAuditoria, session().AuditoriaDentista);
    const bool encaixes = sindicato.value(QStringLiteral("EncaixesDentista")).toInt() != 0;
    btnAdicionarEncaixe->setVisible(encaixes);
    shEncaixes->setVisible(encaixes);
    lblEncaixes->setVisible(encaixes);
    mostraBotao(btnEnviarSMS, sindicato.value(QStringLiteral("TipoEnvioSMS")).toInt() > 0);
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
    return lcbDentistas->currentIndex() < 0 ? 0 : lcbDentistas->currentData().toInt();
}

int TformAgendaDentista::turnoEscolhido() const
{
    return lcbTurnos->currentIndex() < 0 ? 0 : lcbTurnos->currentData().toInt();
}

dental::MostraAgenda TformAgendaDentista::mostra()
{
    QPointer<TformAgendaDentista> livro(this);
    return [livro](const QDate& d, int dentista, int turno) {
        if (livro)
            livro->mostraAgenda(d, dentista, turno);
    };
}

void TformAgendaDentista::limpaGrades()
{
    m_modelo = {};
    grdAgenda->reset();
    grdEmergencias->reset();
    // Nothing chosen: no shift, so no emergency list either.
    Label5->hide();
    grdEmergencias->hide();
    grdAgenda->setFixedHeight(313);
}

void TformAgendaDentista::abreDentistas()
{
    const members::SqlPart dentistas = dental::dentistsOfDay(dia());
    QSqlQuery q = db::exec(dentistas.sql, dentistas.params);
    lcbDentistas->clear();
    while (q.next())
        lcbDentistas->addItem(q.value(1).toString(), q.value(0));
    lcbDentistas->setCurrentIndex(-1);
}

void TformAgendaDentista::abreTurnos()
{
    lcbTurnos->clear();
    const int dentista = dentistaEscolhido();
    if (dentista == 0) {
        lcbTurnos->setEnabled(true);
        return;
    }
    const members::SqlPart turnos = dental::shiftsOfDay(dentista, dia());
    QSqlQuery q = db::exec(turnos.sql, turnos.params);
    while (q.next()) {
        lcbTurnos->addItem(q.value(2).toString(), q.value(0));
        lcbTurnos->setItemData(lcbTurnos->count() - 1, q.value(1).toInt() != 0, Qt::UserRole + 1);
    }
    if (lcbTurnos->count() == 1) {
        lcbTurnos->setCurrentIndex(0);
        lcbTurnos->setEnabled(false);
    } else {
        lcbTurnos->setCurrentIndex(-1);
        lcbTurnos->setEnabled(true);
    }
}

void TformAgendaDentista::dtDiaChange()
{
    const QDate d = dia();
    if (!d.isValid())
        return;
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
    if (lcbTurnos->count() < 2) {
        MontaGrid();
    } else {
        limpaGrades();
        lcbTurnos->setFocus(Qt::TabFocusReason);
    }
}

void TformAgendaDentista::lcbDentistasClick()
{
    abreTurnos();
    if (lcbTurnos->count() == 1) {
        MontaGrid();
    } else if (dentistaEscolhido() != 0) {
        limpaGrades();
        if (lcbTurnos->count() > 0) {
            lcbTurnos->setCurrentIndex(0);
            lcbTurnos->setFocus(Qt::TabFocusReason);
        }
    }
}

void TformAgendaDentista::lcbTurnosClick()
{
    if (dentistaEscolhido() != 0)
        MontaGrid();
}

void TformAgendaDentista::mostraAgenda(const QDate& d, int dentistaId, int turnoId)
{
    m_mudandoDia = true;
    dtDia->setDate(d);
    m_mudandoDia = false;
    dtDiaChange();
    lcbDentistas->setCurrentIndex(lcbDentistas->findData(dentistaId));
    abreTurnos();
    lcbTurnos->setCurrentIndex(lcbTurnos->findData(turnoId));
    MontaGrid();
}

QString TformAgendaDentista::pacienteBloqueado(int tipo, qint64 socio, const QVariant& dependente,
                                               const QDate& dataAgendamento) const
{
    return dental::blockWarning(tipo, socio, dependente, dataAgendamento);
}

void TformAgendaDentista::colunasGrade(dbui::StringGrid* grade, bool diaGrade)
{
    const int* larguras = diaGrade ? kLargurasDia : kLargurasEmergencia;
    for (int c = 0; c < kColunas; ++c) {
        grade->setColumnWidth(c, larguras[c]);
        grade->setCell(0, c, QString::fromUtf8(kTitulos[c]));
    }
}

void TformAgendaDentista::montaGrade(dbui::StringGrid* grade, const QVector<dental::LinhaAgenda>& linhas, int fixas,
                                     bool diaGrade)
{
    grade->clearRows(1);
    grade->setColumnCount(kColunas);
    grade->setRowCount(int(linhas.size()) + 1);
    grade->setFixedColumns(fixas);
    grade->setFixedRows(linhas.isEmpty() ? 0 : 1);
    colunasGrade(grade, diaGrade);
    const int primeiraColorida = diaGrade ? 2 : 1;
    for (int i = 0; i < linhas.size(); ++i) {
        const dental::LinhaAgenda& l = linhas[i];
        const int r = i + 1;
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
    if (!linhas.isEmpty())
        grade->setCurrentRow(1);
}

void TformAgendaDentista::MontaGrid()
{
    const int dentista = dentistaEscolhido();
    const int turno = turnoEscolhido();
    if (dentista == 0 || turno == 0) {
        limpaGrades();
        return;
    }
    const bool emergencia = lcbTurnos->currentData(Qt::UserRole + 1).toBool();
    const int maximo = registroSindicato().value(QStringLiteral("MaxEmergenciaDentista")).toInt();
    m_modelo = dental::montaDia(dental::leDia(dia(), dentista, turno, sysclock::today()), emergencia, maximo);
    montaGrade(grdAgenda, m_modelo.grade, 2, true);
    Label5->setVisible(emergencia);
    grdEmergencias->setVisible(emergencia);
    grdAgenda->setFixedHeight(emergencia ? 220 : 313);
    if (emergencia)
        montaGrade(grdEmergencias, m_modelo.emergencias, 1, false);
    else
        grdEmergencias->reset();
}

std::optional<dental::Agendamento> TformAgendaDentista::agendamentoAtual() const
{
    const int r = grdAgenda->currentRow();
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
    if (linha < 1 || linha > linhas.size() || !linhas[linha - 1].agendamento)
        return;
    const dental::Agendamento& a = *linhas[linha - 1].agendamento;
    dental::abreFoto(this, a.tipo, a.socio, a.dependente);
}

bool TformAgendaDentista::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dtDia && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    if ((watched == lcbDentistas || watched == lcbTurnos) && event->type() == QEvent::FocusIn && isVisible()) {
        const auto motivo = static_cast<QFocusEvent*>(event)->reason();
        auto* combo = static_cast<QComboBox*>(watched);
        if ((motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason) && combo->isEnabled() && combo->count() > 0)
            QMetaObject::invokeMethod(combo, &QComboBox::showPopup, Qt::QueuedConnection);
    }
    if (watched == lcbTurnos && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason
        && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason && dentistaEscolhido() != 0) {
        // Leaving the shift list builds the grid of the shift shown.
        ui::guard([this] { MontaGrid(); }, this);
    }
    return QWidget::eventFilter(watched, event);
}
