/*
 * Lists the employers that owe confederative or negotiated months over a chosen range of months,
 * lets the user tick them, and prints or previews one dunning letter per ticked employer. The
 * constructor only builds the widgets; FormCreate sets the defaults, wires the filters and loads
 * the first list. CarregaDevedores turns the dates, sector, office and order into a
 * FiltroDevedores and rebuilds the checklist from cobranca::devedores. GeraRelatorio reads the
 * ticked codes back, fetches their letter data in the same order through cobranca::selecionados,
 * and lays it out with CartasCobranca. OpcoesDaInstalacao and TextoCarta decide, from the union
 * record and installation settings, what each letter says and whether it is signed.
 */
#include "banking/receivables/RelCartaCobranca.h"

#include "core/config/Settings.h"
#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "core/helpers/FuncoesRelatorio.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/report/Output.h"
#include "platform/report/Report.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SelectOnEntry.h"
#include "registries/listings/RelRecebimentos.h"
#include "registries/listings/TextoListagem.h"
#include "registries/offices/PesqEsc.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Each option is on when the union's CNPJ satisfies the installation setting of its key. The
// signature image is loaded only when that option is on and a file name is set, so a missing or
// unreadable file leaves imagemAssinatura null; GeraRelatorio then warns and the letters go
// without it.
OpcoesCarta OpcoesDaInstalacao(const QSqlRecord& sindicato)
{
    const QString cnpj = sindicato.value(QStringLiteral("CNPJ")).toString();
    OpcoesCarta o;
    o.convencao = settings::installationIs(QStringLiteral("CNPJCartaConvencao"), cnpj);
    o.assinatura = settings::installationIs(QStringLiteral("CNPJCartaAssinatura"), cnpj);
    if (o.assinatura) {
        const QString arquivo = settings::text(QStringLiteral("Instalacao"), QStringLiteral("AssinaturaCarta")).trimmed();
        if (!arquivo.isEmpty())
            o.imagemAssinatura.load(arquivo);
    }
    return o;
}

QString TextoCarta(const QVariantMap& carta, const QSqlRecord& sindicato, bool convencao)
{
    // The sector's responsible person and phone are used when the letter row has a Responsavel;
    // otherwise the union's own phones and contact are used.
    QString fone, contato;
    if (!carta.value(QStringLiteral("Responsavel")).toString().isEmpty()) {
        fone = carta.value(QStringLiteral("Telefone")).toString();
        contato = carta.value(QStringLiteral("Responsavel")).toString();
    } else {
        fone = sindicato.value(QStringLiteral("Fones")).toString();
        // The union's Fones text may carry a "Fones :" label; only its first occurrence is cut,
        // those 7 characters.
        const qsizetype i = fone.indexOf(QStringLiteral("Fones :"));
        if (i >= 0)
            fone.remove(i, 7);
        contato = sindicato.value(QStringLiteral("Contato")).toString();
    }
    // Paragraphs are separated by '\r', which the detail band splits on; a doubled '\r' leaves a
    // blank line, and each '\t' becomes eight spaces when drawn.
    QString texto = convencao
        ? QStringLiteral("Consta em nossos arquivos que esta empresa está em débito com este Sindicato, "
                         "conforme convenção coletiva.\r\r")
        : QStringLiteral("Consta em nossos arquivos que esta empresa está em débito com este Sindicato. \r\r");
    texto += QStringLiteral("Solicitamos que entre em contato conosco urgente pelo telefone ") + fone + QStringLiteral(" com ")
        + contato + (convencao ? QStringLiteral(", para solucionarmos o problema.") : QStringLiteral("."));
    texto += QStringLiteral("\r\r\r    No aguardo,\r\r\t\tAtenciosamente\r\r\r\r\r\t\tDepto. Arrecadação");
    return texto;
}

// Each map in cartas becomes one row of the report, and the detail band reads its fields by name:
// Empresa, Escritorio_ID and, through TextoCarta, Responsavel and Telefone.
report::Document CartasCobranca(const QList<QVariantMap>& cartas, const QSqlRecord& sindicato, const OpcoesCarta& opcoes)
{
    using report::Font;
    report::Report r(QStringLiteral("Carta de Cobrança"), report::PageSetup::a4().withMargins(6.35, 6.35, 6.35, 6.35));
    CustomizaCabecalhoRodape(r, sindicato.value(QStringLiteral("LogotipoCartas")).toLongLong() != 0, sindicato);
    r.pageHeader = {letterhead::headerHeightMm, [](report::Canvas& c) { letterhead::drawHeader(c); }};
    r.pageFooter = {letterhead::footerHeightMm, [](report::Canvas& c) { letterhead::drawFooter(c); }};
    for (const QVariantMap& c : cartas)
        r.rows << c;
    // The detail band takes all the printable height left between header and footer, less 1 mm.
    const double altura = r.page.printableMm().height() - letterhead::headerHeightMm - letterhead::footerHeightMm - 1;
    r.detail = {altura, [sindicato, opcoes](report::Canvas& c) {
                    const double w = c.width();
                    const Font normal = Font::arial(12);
                    double y = 12;
                    c.text({10, y, w - 20, 7}, c.field(QStringLiteral("Empresa")), Font::arial(12, true));
                    y += 22;
                    c.text({0, y, w, 9}, QStringLiteral("Notificação"), Font::arial(16, true), Qt::AlignCenter);
                    y += 24;
                    const QString texto = TextoCarta(c.ctx().row(), sindicato, opcoes.convencao);
                    // Each '\r'-separated piece is one paragraph; an empty or blank piece draws
                    // nothing but still moves y down 6 mm, which gives the spacing between
                    // paragraphs.
                    for (QString linha : texto.split(u'\r')) {
                        linha.replace(u'\t', QStringLiteral("        "));
                        if (!linha.trimmed().isEmpty()) {
                            // The height is estimated at 85 characters per 6 mm line: a
                            // 170-character paragraph gets int(170 / 85) + 1 = 3 lines, an 18 mm
                            // box, and y moves 12 mm here plus the 6 mm below.
                            const int linhas = int(linha.size() / 85) + 1; // a long paragraph wraps
                            report::TextItem item;
                            item.rect = {10, y, w - 20, 6.0 * linhas};
                            item.text = linha;
                            item.font = normal;
                            item.align = Qt::AlignLeft | Qt::AlignTop;
                            item.wordWrap = true;
                            c.add(item);
                            y += 6.0 * (linhas - 1);
                        }
                        y += 6;
                    }
                    // The signature image sits right under the last paragraph; the office code
                    // goes in the bottom right corner only when the signature option is on, with
                    // or without the image.
                    if (opcoes.assinatura) {
                        if (!opcoes.imagemAssinatura.isNull())
                            c.image({10, y, 60, 25}, opcoes.imagemAssinatura);
                        c.text({w - 40, c.height() - 8, 30, 6}, c.field(QStringLiteral("Escritorio_ID")), Font::arial(8),
                               Qt::AlignRight | Qt::AlignVCenter);
                    }
                }};
    return r.build();
}

// ---------------------------------------------------------------- the form

TformRelCartaCobranca::TformRelCartaCobranca(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formRelCartaCobranca"));
    setWindowTitle(QStringLiteral("Carta de Cobrança"));
    setAttribute(Qt::WA_DeleteOnClose);
    forms::setFrame(this, forms::Frame::FixedMinimise);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("ToolBar1"));
    const ui::BarButton sobIcone{.style = Qt::ToolButtonTextUnderIcon};
    btnImprime = ui::barButton(barra, "btnImprime", QStringLiteral("&Imprimir"), sobIcone);
    ToolButton2 = ui::barButton(barra, "ToolButton2", QStringLiteral("&Visualizar"), sobIcone);
    barra->addSeparator();
    btnSai = ui::barButton(barra, "btnSai", QStringLiteral("&Sair"), sobIcone);
    layout->addWidget(barra);

    auto* painel = new QWidget(this);
    auto* grid = new QGridLayout(painel);
    auto* periodo = new QGroupBox(QStringLiteral("Período"), painel);
    auto* pl = new QHBoxLayout(periodo);
    // Makes one month/year edit and its label in the period box; both ends show only month and
    // year, as devedores reads them as months.
    auto data = [&](QDateEdit*& d, const char* nome, const QString& rotulo) {
        d = new QDateEdit(periodo);
        d->setObjectName(QLatin1String(nome));
        d->setDisplayFormat(QStringLiteral("MM/yyyy"));
        d->setCalendarPopup(true);
        ui::selectOnEntry(d);
        pl->addWidget(new QLabel(rotulo, periodo));
        pl->addWidget(d);
    };
    data(dtInicio, "dtInicio", QStringLiteral("De"));
    data(dtFim, "dtFim", QStringLiteral("Até"));
    Button1 = new QPushButton(QStringLiteral("Processar"), periodo);
    Button1->setObjectName(QStringLiteral("Button1"));
    pl->addWidget(Button1);
    grid->addWidget(periodo, 0, 0, 1, 2);

    auto* setor = new QGroupBox(QStringLiteral("Setor"), painel);
    lcbSetor = new LookupCombo(setor);
    lcbSetor->setObjectName(QStringLiteral("lcbSetor"));
    (new QHBoxLayout(setor))->addWidget(lcbSetor);
    grid->addWidget(setor, 1, 0);
    auto* escritorio = new QGroupBox(QStringLiteral("Escritório ( F2 - Pesquisa )"), painel);
    lcbEscritorio = new LookupCombo(escritorio);
    lcbEscritorio->setObjectName(QStringLiteral("lcbEscritorio"));
    (new QHBoxLayout(escritorio))->addWidget(lcbEscritorio);
    grid->addWidget(escritorio, 1, 1);

    CheckBox1 = new QCheckBox(QStringLiteral("Selecionar Todos"), painel);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    grid->addWidget(CheckBox1, 2, 0);
    lvPat = new dbui::CheckList(painel);
    lvPat->setObjectName(QStringLiteral("lvPat"));
    lvPat->setColumns({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Escritório")}, {70, 320, 200});
    lvPat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvPat->header()->setSectionsClickable(true);
    grid->addWidget(lvPat, 3, 0, 1, 2);
    layout->addWidget(painel, 1);

    connect(btnImprime, &QToolButton::clicked, this, ui::guarded([this] { GeraRelatorio(false); }, this));
    connect(ToolButton2, &QToolButton::clicked, this, ui::guarded([this] { GeraRelatorio(true); }, this));
    connect(btnSai, &QToolButton::clicked, this, &QWidget::close);
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    connect(Button1, &QPushButton::clicked, this, ui::guarded([this] { Button1Click(); }, this));
    // A click on a column header changes the order and reloads the list through lvPatColumnClick.
    connect(lvPat->header(), &QHeaderView::sectionClicked, this,
            [this](int coluna) { ui::guard([this, coluna] { lvPatColumnClick(coluna); }, this); });
    resize(640, 480);
}

void TformRelCartaCobranca::FormCreate()
{
    forms::setPlacement(this, forms::Placement::TopLeft);
    dtInicio->setDate(QDate(2003, 1, 1));
    const QDate hoje = sysclock::today();
    // The range ends on the first day of the month before today: any day of a month gives the
    // first day of the previous month.
    dtFim->setDate(QDate(hoje.year(), hoje.month(), 1).addMonths(-1));
    // Ordem is shared by the list and the letters, so the letters come out in the order the list
    // shows.
    Ordem = cobranca::OrdemDevedores::Escritorio;
    PreparaComboSetor(lcbSetor);
    lcbEscritorio->load(QStringLiteral("SELECT Escritorio_ID, Nome FROM Escritorios ORDER BY Nome COLLATE PTBR, Escritorio_ID"));
    lcbEscritorio->onSearch = [this] {
        const auto escolha = PesquisaEscritorio(this);
        return escolha ? QVariant(*escolha) : QVariant();
    };
    // A filter chosen, emptied with Delete or found with F2 reloads the list.
    for (LookupCombo* c : {lcbSetor, lcbEscritorio})
        connect(c, &LookupCombo::keyChanged, this, [this] { ui::guard([this] { CarregaDevedores(); }, this); });
    CarregaDevedores();
}

void TformRelCartaCobranca::CarregaDevedores()
{
    // The local struct restores the cursor when the function leaves, also when devedores throws.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restaura {
        ~Restaura() { QApplication::restoreOverrideCursor(); }
    } restaura;
    cobranca::FiltroDevedores f;
    f.inicio = dtInicio->date();
    f.fim = dtFim->date();
    f.setor = lcbSetor->key();
    f.escritorio = lcbEscritorio->key();
    f.ordem = Ordem;
    const QList<cobranca::Devedor> lista = cobranca::devedores(db::connection(), f);
    lvPat->clearRows();
    QList<QTreeWidgetItem*> itens;
    itens.reserve(lista.size());
    const bool todos = CheckBox1->isChecked();
    for (const cobranca::Devedor& d : lista) {
        // An employer without an office shows none.
        const QString escritorio =
            d.escritorio.isNull() ? QString() : listagem::zeros(d.escritorio, 4) + QStringLiteral(" - ") + d.nomeEscritorio;
        // The row's code is the employer id, which marcados reads back; codes show padded to 5
        // digits, offices to 4.
        auto* item = dbui::CheckList::newRow(d.patronal, {listagem::zeros(d.patronal, 5), d.razaoSocial, escritorio});
        if (todos)
            item->setCheckState(0, Qt::Checked);
        itens << item;
    }
    lvPat->addTopLevelItems(itens);
}

void TformRelCartaCobranca::Button1Click()
{
    CarregaDevedores();
    // The message is shown even when the list comes back empty.
    ui::message(QStringLiteral("Patronais com dívidas no período selecionado carregados com sucesso.\r  Selecione o(s) "
                               "patronal(is) e clique em Visualizar ou Imprimir."),
                QStringLiteral("Mensagem"), ui::Icon::Question, ui::Ok, this);
}

void TformRelCartaCobranca::CheckBox1Click()
{
    lvPat->setAllChecked(CheckBox1->isChecked());
}

void TformRelCartaCobranca::lvPatColumnClick(int coluna)
{
    // Column 0 orders by code, column 1 by name, and any other column, the office one included, by
    // office.
    if (coluna == 0)
        Ordem = cobranca::OrdemDevedores::Codigo;
    else if (coluna == 1)
        Ordem = cobranca::OrdemDevedores::Nome;
    else
        Ordem = cobranca::OrdemDevedores::Escritorio;
    CarregaDevedores();
}

QList<qint64> TformRelCartaCobranca::marcados() const
{
    QList<qint64> out;
    // Each checked code is the id passed to newRow in CarregaDevedores.
    for (const QVariant& c : lvPat->checkedCodes())
        out << c.toLongLong();
    return out;
}

void TformRelCartaCobranca::GeraRelatorio(bool preview)
{
    const QList<qint64> codigos = marcados();
    // With nothing ticked, nothing is read or built.
    if (codigos.isEmpty()) {
        ui::message(QStringLiteral("Selecione pelo menos um patronal da lista para emitir a carta de cobrança."),
                    QStringLiteral("Atenção"), ui::Icon::Information, ui::Ok, this);
        return;
    }
    const QSqlRecord sindicato = registroSindicato();
    const OpcoesCarta opcoes = OpcoesDaInstalacao(sindicato);
    // An unreadable image only warns; the letters are still built, without the image but with the
    // office code.
    if (opcoes.assinatura && opcoes.imagemAssinatura.isNull())
        ui::message(QStringLiteral("A imagem da assinatura não pôde ser lida (configuração \"AssinaturaCarta\" da seção "
                                   "\"Instalacao\"). As cartas sairão sem a assinatura."),
                    QStringLiteral("Atenção"), ui::Icon::Warning, ui::Ok, this);
    // The letter data is read from the database again at this point, for the ticked codes in the
    // current Ordem.
    const report::Document doc = CartasCobranca(cobranca::selecionados(db::connection(), codigos, Ordem), sindicato, opcoes);
    if (preview) {
        report::preview(doc, this, true, true);
        return;
    }
    const report::OutputResult r = report::print(doc, true, this);
    // An error is shown only when printing failed and reported a message; a failure with an empty
    // error text passes silently.
    if (!r.ok && !r.error.isEmpty())
        ui::error(r.error, QStringLiteral("Erro"), this);
}
