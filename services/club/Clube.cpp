/*
 * Runs the club file build on a TThreadClube worker and shows its progress in the form.
 * btnSalvarClick gathers the options and starts the worker. It wires the worker's queued signals
 * to inicioTabela, registro, compactando and terminou, and each signal is dropped once that worker
 * is no longer GeraClube. terminou reaps the thread and re-enables saving. closeEvent asks before
 * cancelling a running build through paraGeracao, and after a successful build it archives the
 * file with Salva. FechaForm, IniciouThread and GeraClube together record whether a build is
 * running, finished or abandoned.
 */
#include "Clube.h"

#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "registries/members/MemberRules.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Progress reaches the window at most this often (milliseconds); the last row always does.
constexpr int kIntervaloProgresso = 50;

const QString kTituloErroGeracao = QStringLiteral("Erro na geração do arquivo do clube: ");

} // namespace

TThreadClube::TThreadClube(const club::Opcoes& opcoes, QObject* parent) : QThread(parent), m_opcoes(opcoes)
{
}

void TThreadClube::run()
{
    club::Progresso progresso;
    QString copiada;
    // copiada holds the current club table's name for OnRegistro. It is a local of run, and the
    // callbacks are used only while geraArquivo runs inside it.
    progresso.inicio = [this, &copiada](const QString& tabela, qint64 total) {
        copiada = tabela;
        m_ultimo.start();
        Q_EMIT inicioTabela(tabela, total);
    };
    progresso.registro = [this, &copiada](qint64 n, qint64 total) {
        // OnRegistro hears every row on the worker thread, unthrottled, before the signal throttle
        // below.
        if (OnRegistro)
            OnRegistro(copiada, n);
        // Signals go out at most once per 50 ms, but the row where n equals total always goes, so
        // the bar ends full. inicio restarts m_ultimo at each table.
        if (n == total || m_ultimo.elapsed() >= kIntervaloProgresso) {
            m_ultimo.restart();
            Q_EMIT registro(n, total);
        }
    };
    progresso.conferencia = [this] { Q_EMIT compactando(); };
    // Each caught outcome emits terminou once: true on success, false with an empty message on
    // cancel, and false with the error text on a failure.
    try {
        m_contagem = club::geraArquivo(m_opcoes, m_controle, progresso);
        Q_EMIT terminou(true, QString());
    } catch (const club::Cancelado&) {
        Q_EMIT terminou(false, QString());
    } catch (const db::Error& e) {
        Q_EMIT terminou(false, e.message());
    } catch (const std::exception& e) {
        Q_EMIT terminou(false, QString::fromUtf8(e.what()));
    }
}

TformClube::TformClube(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formClube"));
    setWindowTitle(QStringLiteral("Geração do arquivo para o Clube"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("barBotoes1"));
    const ui::BarButton texto{.style = Qt::ToolButtonTextOnly};
    btnSalvar = ui::barButton(barra, "btnSalvar", QStringLiteral("  &Salvar  "), texto);
    btnSair = ui::barButton(barra, "btnSair", QStringLiteral("Sai&r"), texto);
    layout->addWidget(barra);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* painel = new QVBoxLayout(Panel1);
    auto* linha = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Importando os Dados da tabela :"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(Panel1);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont negrito = Label2->font();
    negrito.setBold(true);
    Label2->setFont(negrito);
    linha->addWidget(Label1);
    linha->addWidget(Label2, 1);
    painel->addLayout(linha);
    Label3 = new QLabel(Panel1);
    Label3->setObjectName(QStringLiteral("Label3"));
    painel->addWidget(Label3);
    ProgressBar1 = new QProgressBar(Panel1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    painel->addWidget(ProgressBar1);
    RzLabel1 = new QLabel(QStringLiteral("Aguarde. Compactando Banco de Dados ..."), Panel1);
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    RzLabel1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    RzLabel1->setAlignment(Qt::AlignCenter);
    RzLabel1->hide();
    painel->addWidget(RzLabel1);
    painel->addStretch(1);
    layout->addWidget(Panel1, 1);

    m_pisca = new QTimer(this);
    m_pisca->setInterval(500);
    // Every 500 ms the red notice switches between red and transparent. Which colour comes next is
    // read back from the current style sheet.
    connect(m_pisca, &QTimer::timeout, this, [this] {
        RzLabel1->setStyleSheet(RzLabel1->styleSheet().contains(QLatin1String("color: red"))
                                    ? QStringLiteral("color: transparent; font-weight: bold;")
                                    : QStringLiteral("color: red; font-weight: bold;"));
    });

    connect(btnSalvar, &QToolButton::clicked, this, ui::guarded([this] { btnSalvarClick(); }, this));
    connect(btnSair, &QToolButton::clicked, this, ui::guarded([this] { btnSairClick(); }, this));
    resize(520, 200);
}

// paraGeracao deletes the worker itself, so a QThread that is still running is never left for the
// parent's child cleanup to destroy.
TformClube::~TformClube()
{
    // A form destroyed without its close (the program ending) still stops its worker.
    if (GeraClube)
        paraGeracao();
}

// Caminho stays empty until this runs. btnSalvarClick passes it as the destination, and closeEvent
// hands it to Salva.
void TformClube::FormCreate()
{
    forms::setPlacement(this, forms::Placement::TopLeft);
    // The club file is built beside the union database.
    const QString banco = db::connection().databaseName();
    // For a database at C:/Sind/Dados.mdb, the club file is C:/Sind/Vorso.mdb.
    Caminho = QFileInfo(banco).absoluteDir().filePath(QStringLiteral("Vorso.mdb"));
    FechaForm = true;
    IniciouThread = false;
}

void TformClube::mostraAndamento(bool visivel)
{
    Label1->setVisible(visivel);
    Label2->setVisible(visivel);
    Label3->setVisible(visivel);
    ProgressBar1->setVisible(visivel);
}

void TformClube::btnSalvarClick()
{
    // A second click while a build runs does nothing; the button is also disabled below.
    if (GeraClube)
        return;
    club::Opcoes opcoes;
    opcoes.banco = db::connection().databaseName();
    opcoes.destino = Caminho;
    opcoes.agora = sysclock::now();
    // The age limits are read here, on the form's thread, and passed to the worker as plain values
    // in the options.
    const members::AgeLimits limites = members::AgeLimits::fromUnion();
    opcoes.idadeFilhos = limites.filhos;
    opcoes.idadeFilhas = limites.filhas;
    opcoes.tamanhoMaximo = TamanhoMaximo;

    // FechaForm false makes closeEvent ask before closing. IniciouThread true lets a later close
    // offer to archive the file.
    FechaForm = false;
    IniciouThread = true;
    btnSalvar->setEnabled(false);
    Label1->setText(QStringLiteral("Importando os Dados da tabela :"));
    Label2->clear();
    Label3->clear();
    ProgressBar1->setValue(0);
    mostraAndamento(true);
    GeraClube = new TThreadClube(opcoes, this);
    // The form's hook is copied into the worker before start(), as TThreadClube requires.
    GeraClube->OnRegistro = OnRegistro;
    // Signals still queued from a worker already stopped (cancelled) are dropped.
    TThreadClube* worker = GeraClube;
    // Each lambda captures its own worker by value, so it can compare that worker with the current
    // GeraClube.
    connect(worker, &TThreadClube::inicioTabela, this, [this, worker](const QString& tabela, qint64 total) {
        if (worker == GeraClube)
            inicioTabela(tabela, total);
    });
    connect(worker, &TThreadClube::registro, this, [this, worker](qint64 n, qint64 total) {
        if (worker == GeraClube)
            registro(n, total);
    });
    connect(worker, &TThreadClube::compactando, this, [this, worker] {
        if (worker == GeraClube)
            compactando();
    });
    connect(worker, &TThreadClube::terminou, this, [this, worker](bool ok, const QString& erro) {
        if (worker == GeraClube)
            terminou(ok, erro);
    });
    GeraClube->start();
}

void TformClube::inicioTabela(const QString& tabela, qint64 total)
{
    Label2->setText(tabela);
    // The bar counts in steps small enough for its int range.
    m_escala = std::max<qint64>(1, total / 1000000 + 1);
    ProgressBar1->setRange(0, std::max(1, int(total / m_escala)));
    ProgressBar1->setValue(0);
    Label3->clear();
}

void TformClube::registro(qint64 n, qint64 total)
{
    // The clamp keeps the bar within its range when more rows arrive than were counted.
    ProgressBar1->setValue(int(std::min(n, total) / m_escala));
    Label3->setText(QStringLiteral("Registro %1 de %2").arg(n).arg(total));
}

void TformClube::compactando()
{
    // The override cursor pushed here is popped by terminou or paraGeracao, each only while the
    // blink timer is active, so every push has its pop.
    mostraAndamento(false);
    RzLabel1->show();
    m_pisca->start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void TformClube::terminou(bool ok, const QString& erro)
{
    // wait() is still needed, because run emits terminou before it returns. deleteLater is used
    // because this slot runs from that object's own signal.
    if (GeraClube) {
        GeraClube->wait();
        GeraClube->deleteLater();
        GeraClube = nullptr;
    }
    if (m_pisca->isActive()) {
        m_pisca->stop();
        QApplication::restoreOverrideCursor();
    }
    RzLabel1->hide();
    mostraAndamento(false);
    btnSalvar->setEnabled(true);
    FechaForm = true;
    // On success IniciouThread stays true, so the next close archives the file, as the message
    // tells the user.
    if (ok) {
        ui::message(QStringLiteral("Importação finalizada! Clique em sair para selecionar onde deseja salvar esta cópia."),
                    QStringLiteral("Arquivo do Clube"), ui::Icon::Information, ui::Ok, this);
        return;
    }
    // A failed or cancelled build leaves nothing to archive.
    IniciouThread = false;
    // A cancelled build sends an empty message, so no dialog appears.
    if (!erro.isEmpty())
        ui::message(kTituloErroGeracao + erro, QStringLiteral("Erro"), ui::Icon::Error, ui::Ok, this);
}

void TformClube::paraGeracao()
{
    if (!GeraClube)
        return;
    // cancela also clears a pause, so a worker held at a pause wakes and throws Cancelado instead
    // of blocking wait().
    GeraClube->cancela();
    GeraClube->wait();
    // Signals this worker had already queued are covered by the worker == GeraClube check in each
    // lambda.
    GeraClube->disconnect(this);
    delete GeraClube;
    GeraClube = nullptr;
    if (m_pisca->isActive()) {
        m_pisca->stop();
        QApplication::restoreOverrideCursor();
    }
}

void TformClube::btnSairClick()
{
    close();
}

void TformClube::closeEvent(QCloseEvent* event)
{
    // Only an unfinished build asks. The worker is paused at its next check point while the
    // question is open.
    if (!FechaForm && GeraClube) {
        GeraClube->pausa();
        const int resposta =
            ui::message(QStringLiteral("A Importação ainda não foi concluída!\nDeseja realmente cancelar esta operação?"),
                        QStringLiteral("Importação de Dados"), ui::Icon::Question, ui::Yes | ui::No, this);
        if (resposta != ui::Yes) {
            // GeraClube is checked again because terminou can arrive and clear it while the dialog
            // runs its event loop.
            if (GeraClube)
                GeraClube->continua();
            event->ignore();
            return;
        }
        FechaForm = true;
        IniciouThread = false;
        paraGeracao();
    }
    // Archives only after a successful build: a cancel here, or a failure or cancel in terminou,
    // cleared IniciouThread.
    if (IniciouThread)
        ui::guard([this] { Salva(Caminho); }, this);
    event->accept();
}

void TformClube::CompactarProgress(const QString&, int percent, bool&)
{
    // The range goes back to 0 to 100 because inicioTabela may have scaled it to a row count.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(percent);
}

void TformClube::Salva(const QString& caminho)
{
    const QString pasta = ui::prompter().chooseFolder(this, QStringLiteral("Selecione a pasta onde deseja salvar o arquivo"),
                                                      QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    // An empty answer, meaning the folder dialog was cancelled, skips archiving without any
    // message.
    if (pasta.isEmpty())
        return;
    Label1->setText(QStringLiteral("Andamento da geração do arquivo"));
    Label1->show();
    ProgressBar1->show();
    QString erro;
    {
        // The wait cursor lasts only for the archive call; its scope ends before the result dialog
        // appears.
        forms::WaitCursor espera;
        // club::arquiva returns an empty string on success and the error text otherwise. The
        // continuation flag passed to CompactarProgress is ignored.
        erro = club::arquiva(caminho, pasta, [this](int percent) {
            bool continua = true;
            CompactarProgress(QString(), percent, continua);
        });
    }
    if (erro.isEmpty())
        ui::message(QStringLiteral("Cópia efetuada com Sucesso!"), QStringLiteral("Backup"), ui::Icon::Information, ui::Ok, this);
    else
        ui::message(QStringLiteral("Erro na Cópia! Tente novamente com outro disco!\n") + erro, QStringLiteral("Erro"),
                    ui::Icon::Error, ui::Ok, this);
}
