/*
 * Builds the fishing colony slip. guia() gathers the header fields, the companion list and the
 * value into a colonia::Guia. Imprime renders it with the union record into a document, sends it
 * to the preview or the printer, and only then saves a non-empty slip. Users with the
 * AuditoriaDentista session flag also get Pesquisar, which loads a saved slip back into the fields
 * through carrega. Enter on the name field moves on, and Enter on the date opens the preview.
 */
#include "services/invitations/GuiaColoniaPesca.h"

#include "core/data/Session.h"
#include "core/data/UnionRecord.h"
#include "platform/db/Database.h"
#include "platform/dbui/DataControls.h"
#include "platform/report/Output.h"
#include "platform/ui/AmountPaste.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Layouting.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"
#include "services/invitations/FolhaImpressa.h"
#include "services/invitations/ListaPessoas.h"
#include "services/invitations/PesqGuiaColonia.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The same text is shown by the paste handler and by guia() when the value cannot be read.
const QString kValorInvalido = QStringLiteral("Valor inválido: digite o valor como 0,00.");

// Creates an unparented line edit with its object name and length limit; the grid layout adopts
// it.
QLineEdit* caixa(const char* nome, int limite)
{
    auto* e = new QLineEdit;
    e->setObjectName(QLatin1String(nome));
    e->setMaxLength(limite);
    return e;
}
} // namespace

TfrmGuiaColoniaPesca::TfrmGuiaColoniaPesca(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGuiaColoniaPesca"));
    setWindowTitle(QStringLiteral("Guia da Colônia de Pesca"));
    resize(640, 520);
    const folhas::Barra barra = folhas::montaBarra(this);
    auto* layout = barra.layout;
    barBotoes = barra.barra;
    btnImprimir = barra.imprimir;
    btnVisualizar = barra.visualizar;
    btnSair = barra.sair;
    // Pesquisar and its own separator go before the first action, Imprimir; both stay hidden
    // unless the session flag is set.
    QAction* primeiro = barBotoes->actions().first();
    btnPesquisar = ui::barButton(barBotoes, "btnPesquisar", QStringLiteral("Pesquisar"), {.before = primeiro});
    QAction* separador = barBotoes->insertSeparator(primeiro);
    // The flag is read once here and checked again in btnPesquisarClick.
    m_pesquisar = session().AuditoriaDentista;
    separador->setVisible(m_pesquisar);
    ui::showOnBar(btnPesquisar, m_pesquisar);
    layout->addWidget(barBotoes);

    txtNomeSocio = caixa("txtNomeSocio", 100);
    txtNomeEmpresa = caixa("txtNomeEmpresa", 100);
    txtMatricula = caixa("txtMatricula", 20);
    txtNomePessoa = caixa("txtNomePessoa", 100);
    txtEntrada = caixa("txtEntrada", 50);
    txtSaida = caixa("txtSaida", 50);
    txtApartamento = caixa("txtApartamento", 15);
    txtValor = caixa("txtValor", 18);
    txtValor->setPlaceholderText(QStringLiteral("0,00"));
    // The validator lets through only digits, dots and commas; whether they form a valid amount is
    // decided by money::parse in guia().
    txtValor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), txtValor));
    ui::selectOnEntry(txtValor);
    ui::pastesAmounts(txtValor, kValorInvalido);
    // Not bound to any dataset: an empty field name and no source.
    dtData = new dbui::DBDateEdit(nullptr, QString());
    dtData->setObjectName(QStringLiteral("dtData"));
    lvPessoas = new ListaPessoas({QStringLiteral("Nome")});
    lvPessoas->setObjectName(QStringLiteral("lvPessoas"));
    // Removing asks about the row's first column, the name.
    lvPessoas->confirmaRemocao = [this](const QStringList& l) { return ListaPessoas::perguntaRemoverDaLista(l.value(0), this); };
    ckPaga = new QCheckBox(QStringLiteral("Guia Paga"));
    ckPaga->setObjectName(QStringLiteral("ckPaga"));
    btnInserir = new QPushButton(QStringLiteral("Inserir"));
    btnInserir->setObjectName(QStringLiteral("btnInserir"));
    btnExcluir = new QPushButton(QStringLiteral("Excluir"));
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));

    auto* corpo = new QWidget;
    using namespace layouting;
    Grid{
        {Span(8, Captioned(QStringLiteral("Sócio "), txtNomeSocio)), Span(4, Captioned(QStringLiteral("Data"), dtData))},
        {Span(8, Captioned(QStringLiteral("Empresa "), txtNomeEmpresa)),
         Span(4, Captioned(QStringLiteral("Matrícula "), txtMatricula))},
        {Span(12, Captioned(QStringLiteral("Nome "), txtNomePessoa))},
        {Span(12, lvPessoas)},
        {Span(2, btnInserir), Span(2, btnExcluir)},
        {Span(4, Captioned(QStringLiteral("Entrada "), txtEntrada)), Span(4, Captioned(QStringLiteral("Saída "), txtSaida)),
         Span(2, Captioned(QStringLiteral("Apartamento"), txtApartamento)),
         Span(2, Captioned(QStringLiteral("Valor "), txtValor))},
        {Span(4, ckPaga)},
    }
        .attachTo(corpo);
    // Stretch 1 gives the body all the extra height below the toolbar.
    layout->addWidget(corpo, 1);

    // Both filters handle Enter, as eventFilter shows.
    txtNomePessoa->installEventFilter(this);
    dtData->installEventFilter(this);
    connect(btnInserir, &QPushButton::clicked, this, ui::guarded([this] { btnInserirClick(); }));
    connect(btnExcluir, &QPushButton::clicked, this, ui::guarded([this] { btnExcluirClick(); }));
    connect(btnImprimir, &QToolButton::clicked, this, ui::guarded([this] { Imprime(false); }));
    connect(btnVisualizar, &QToolButton::clicked, this, ui::guarded([this] { Imprime(true); }));
    connect(btnPesquisar, &QToolButton::clicked, this, ui::guarded([this] { btnPesquisarClick(); }));
}

void TfrmGuiaColoniaPesca::FormCreate()
{
    dtData->setDate(sysclock::today());
}

void TfrmGuiaColoniaPesca::btnInserirClick()
{
    // Text made only of spaces is refused, but accepted text is added untrimmed.
    if (txtNomePessoa->text().trimmed().isEmpty()) {
        ui::message(QStringLiteral("Digite o nome que deseja incluir na lista."), QStringLiteral("Atenção"), ui::Icon::Warning,
                    ui::Ok, this);
        txtNomePessoa->setFocus();
        return;
    }
    lvPessoas->adiciona({txtNomePessoa->text()});
    txtNomePessoa->clear();
    txtNomePessoa->setFocus();
}

void TfrmGuiaColoniaPesca::btnExcluirClick()
{
    lvPessoas->removeSelecionada();
}

std::optional<colonia::Guia> TfrmGuiaColoniaPesca::guia()
{
    colonia::Guia g;
    g.data = dtData->date();
    g.socio = txtNomeSocio->text();
    g.empresa = txtNomeEmpresa->text();
    g.matricula = txtMatricula->text();
    g.entrada = txtEntrada->text();
    g.saida = txtSaida->text();
    g.apartamento = txtApartamento->text();
    g.pago = ckPaga->isChecked();
    g.acompanhantes = lvPessoas->coluna(0);
    // An empty value leaves g.valor unset, and carrega then shows an empty field.
    const QString valor = txtValor->text().trimmed();
    if (!valor.isEmpty()) {
        bool ok = false;
        const qint64 centavos = money::parse(valor, &ok);
        // A value that cannot be parsed, or a negative one, stops the print with the focus on the
        // field.
        if (!ok || centavos < 0) {
            ui::message(kValorInvalido, QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
            txtValor->setFocus();
            return std::nullopt;
        }
        g.valor = centavos;
    }
    return g;
}

void TfrmGuiaColoniaPesca::carrega(const colonia::Guia& g)
{
    dtData->setDate(g.data);
    txtNomeSocio->setText(g.socio);
    txtNomeEmpresa->setText(g.empresa);
    txtMatricula->setText(g.matricula);
    txtEntrada->setText(g.entrada);
    txtSaida->setText(g.saida);
    txtApartamento->setText(g.apartamento);
    txtValor->setText(g.valor ? money::format(*g.valor, false) : QString());
    ckPaga->setChecked(g.pago);
    // The list is emptied first, so companions from a previous slip are not kept.
    lvPessoas->limpa();
    for (const QString& nome : g.acompanhantes)
        lvPessoas->adiciona({nome});
}

bool TfrmGuiaColoniaPesca::Imprime(bool visualizar)
{
    const std::optional<colonia::Guia> g = guia();
    if (!g)
        return false;
    // ListaNome and ListaSeq run in parallel, the sequence numbered from 1 in two digits: three
    // companions give "01", "02", "03".
    ListaSeq.clear();
    ListaNome = g->acompanhantes;
    for (int i = 0; i < ListaNome.size(); ++i)
        ListaSeq << QStringLiteral("%1").arg(i + 1, 2, 10, QChar(u'0'));
    const QSqlRecord sindicato = registroSindicato();
    // The third argument is true when the union record's PapelTimbradoGuiaColonia column is
    // nonzero.
    const report::Document doc =
        colonia::documento(*g, sindicato, sindicato.value(QStringLiteral("PapelTimbradoGuiaColonia")).toInt() != 0);
    // A slip is kept only once it was printed or shown: a print that did not happen (no
    // printer, a queue refusing jobs) leaves nothing behind.
    if (!folhas::emite(doc, visualizar, this))
        return false;
    // Only a slip that is not empty is saved, stamped with the user's name and the current time;
    // m_ultima keeps what grava returns.
    if (!colonia::vazia(*g))
        m_ultima = colonia::grava(*g, session().NomeUsuario, sysclock::now());
    return true;
}

void TfrmGuiaColoniaPesca::btnPesquisarClick()
{
    if (!m_pesquisar)
        return;
    // 0 means nothing was picked.
    const qint64 numero = colonia::pesquisaGuia(this);
    if (numero == 0)
        return;
    // If the slip cannot be read, the fields stay as they are.
    if (const std::optional<colonia::Guia> g = colonia::le(numero))
        carrega(*g);
}

bool TfrmGuiaColoniaPesca::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Enter on an empty name jumps to Entrada, otherwise it moves to Inserir. The key is
        // consumed either way.
        if (enter && watched == txtNomePessoa) {
            if (txtNomePessoa->text().isEmpty())
                txtEntrada->setFocus();
            else
                btnInserir->setFocus();
            return true;
        }
        if (enter && watched == dtData) {
            // Enter on the date opens the preview straight away.
            ui::guard([this] { Imprime(true); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
