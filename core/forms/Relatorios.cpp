/*
 * Builds the text-report base: a toolbar of five buttons above an options panel that takes all the
 * remaining height, with the e-mail and PDF buttons hidden until a descendant shows them.
 * rpRelatorio is set up for a page of 66 lines by 80 columns and calls back on each new page. That
 * callback prints the frame and resets linha to 5, the first free row under the header. SalvaPdf
 * and EnviaEmail hand the finished job to a file or to the mail program.
 */
#include "core/forms/Relatorios.h"

#include "core/data/UnionRecord.h"
#include "core/forms/FormOpener.h"
#include "core/helpers/FuncoesRelatorio.h"
#include "platform/report/FileOutput.h"
#include "platform/ui/BarButton.h"
#include "platform/ui/Clock.h"

#include <QComboBox>
#include <QFrame>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TformRelatorios::TformRelatorios(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("formRelatorios"));
    forms::setFrame(this, forms::Frame::FixedMinimise);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    barBotoes1 = new QToolBar(this);
    barBotoes1->setObjectName(QStringLiteral("barBotoes1"));
    barBotoes1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto button = [this](const char* name, const QString& caption) {
        return ui::barButton(barBotoes1, name, caption, {.style = Qt::ToolButtonTextUnderIcon});
    };
    btnImprime = button("btnImprime", QStringLiteral("&Imprimir"));
    ToolButton2 = button("ToolButton2", QStringLiteral("&Visualizar"));
    btnemail = button("btnemail", QStringLiteral("E-mail"));
    btnArquivo = button("btnArquivo", QStringLiteral("PDF"));
    barBotoes1->addSeparator();
    btnSai = button("btnSai", QStringLiteral("&Sair"));
    // By default only Imprimir, Visualizar and Sair are shown.
    ui::showOnBar(btnemail, false);
    ui::showOnBar(btnArquivo, false);
    layout->addWidget(barBotoes1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    // A stretch of 1 gives the panel all the height the toolbar leaves.
    layout->addWidget(Panel1, 1);

    connect(btnSai, &QToolButton::clicked, this, &TformRelatorios::btnSaiClick);

    // The text-mode component: 66 lines x 80 columns, 6 lines per inch, 10 characters per
    // inch, accents removed on output, preview captioned "Visualização".
    rpRelatorio.setPageSize(66, 80);
    rpRelatorio.setLinesPerInch(6);
    rpRelatorio.setCharsPerInch(10);
    rpRelatorio.setRemoveAccents(true);
    MapeiaImpressoras(rpRelatorio);
    // Each new page reaches the frame through the virtual rpRelatorioNewPage, so a descendant can
    // replace the header and footer.
    rpRelatorio.onNewPage = [this](int pagina) { rpRelatorioNewPage(pagina); };
}

void TformRelatorios::FormCreate()
{
    forms::setPlacement(this, forms::Placement::TopLeft);
}

void TformRelatorios::btnSaiClick()
{
    close();
}

bool TformRelatorios::SalvaPdf(const QString& nomeArquivo)
{
    QString nome = nomeArquivo;
    // ".pdf" is added only when missing, in any case: "Socios" gives "Socios.pdf", and "Lista.PDF"
    // stays as it is.
    if (!nome.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        nome += QStringLiteral(".pdf");
    // saveInChosenFolder asks for the folder and calls back with the full path, where rpRelatorio
    // writes the PDF.
    return report::saveInChosenFolder(nome, [this](const QString& caminho) { return rpRelatorio.savePdf(caminho); }, this).ok;
}

bool TformRelatorios::EnviaEmail(const QString& nomeArquivo, const QString& assunto, const QStringList& destinatarios)
{
    report::MailRequest pedido;
    pedido.documentName = nomeArquivo;
    pedido.subject = assunto;
    pedido.recipients = destinatarios;
    return rpRelatorio.mail(pedido);
}

void TformRelatorios::rpRelatorioNewPage(int pagina)
{
    ImprimeCabecalhoRodape(pagina);
}

QString TformRelatorios::nomeSindicato() const
{
    return registroSindicato().value(QStringLiteral("NomeAbrv")).toString();
}

QComboBox* TformRelatorios::criaOrdem(const QStringList& itens, int atual, QWidget* pai)
{
    // With a null pai the combo goes on Panel1, but the caller still has to place it in a layout.
    auto* combo = new QComboBox(pai ? pai : Panel1);
    combo->setObjectName(QStringLiteral("cbOrdem"));
    combo->addItems(itens);
    // An atual of -1 leaves no choice shown, which exigeOrdem then refuses.
    combo->setCurrentIndex(atual);
    return combo;
}

void TformRelatorios::ImprimeCabecalhoRodape(int pagina)
{
    // Rows 1 and 4 frame the header and row 61 opens the footer, each filled with 80 '='
    // characters across the page width. The centred texts sit on column 40, the middle of 80.
    const QString igual(80, u'=');
    rpRelatorio.print(1, 1, igual);
    rpRelatorio.printCentered(2, 40, nomeSindicato(), textprint::Bold);
    rpRelatorio.printCentered(3, 40, Titulo);
    rpRelatorio.print(4, 1, igual);
    rpRelatorio.print(61, 1, igual);
    // Page row 62 carries a fixed text at the left, the page number in the centre and the print
    // date ending at column 80, all compressed.
    rpRelatorio.print(62, 1, QStringLiteral("Halvorin Sistemas"), textprint::Compressed20);
    rpRelatorio.printCentered(62, 40, QStringLiteral("Página : ") + QString::number(pagina), textprint::Compressed20);
    rpRelatorio.printRight(62, 80, QStringLiteral("Impresso em : ") + sysclock::today().toString(QStringLiteral("dd/MM/yyyy")),
                           textprint::Compressed20);
    // Body text starts on row 5, right below the header, leaving rows 5 to 60 between the two
    // frames.
    linha = 5;
}
