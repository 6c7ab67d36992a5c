/*
 * Prints, or previews, the list of members who have not taken their invitations. The constructor
 * puts a centred bold title on the panel and wires btnImprime to print and ToolButton2 to preview,
 * both through ImprimeRelatorio. ImprimeRelatorio fetches the rows before opening the report, so
 * an empty result ends with a message and no report is opened. rpRelatorioNewPage adds the column
 * captions and a dashed rule after the base page start, moving linha down two lines.
 */
#include "services/invitations/RelConvites.h"

#include "platform/ui/Clock.h"
#include "platform/ui/Guarded.h"
#include "platform/ui/Prompter.h"
#include "services/invitations/RegrasConvites.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TformRelConvites::TformRelConvites(QWidget* parent) : TformRelatorios(parent)
{
    setObjectName(QStringLiteral("formRelConvites"));
    setWindowTitle(QStringLiteral("Relação de Sócios que não pegaram convites"));
    resize(420, 220);
    lblTitulo = new QLabel(QStringLiteral("RELAÇÃO DE SÓCIOS QUE\nNÃO\n RETIRARAM OS CONVITES"), Panel1);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setAlignment(Qt::AlignCenter);
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    lblTitulo->setFont(f);
    auto* layout = new QVBoxLayout(Panel1);
    layout->addWidget(lblTitulo);
    connect(btnImprime, &QToolButton::clicked, this, ui::guarded([this] { ImprimeRelatorio(false); }));
    connect(ToolButton2, &QToolButton::clicked, this, ui::guarded([this] { ImprimeRelatorio(true); }));
}

// The base call runs first, so the captions and rule are printed from whatever linha it leaves.
void TformRelConvites::rpRelatorioNewPage(int pagina)
{
    TformRelatorios::rpRelatorioNewPage(pagina);
    rpRelatorio.print(linha, 1, QStringLiteral("MATR  TIPO          NOME                                                 QUANT"));
    ++linha;
    rpRelatorio.print(linha, 1, QString(80, u'-'));
    ++linha;
}

bool TformRelConvites::ImprimeRelatorio(bool visualizar)
{
    const QList<invitations::SemConvite> linhas =
        invitations::sociosSemConvites(members::AgeLimits::fromUnion(), sysclock::today());
    // The report is opened only after this check, so nothing is printed or previewed when every
    // member has taken invitations.
    if (linhas.isEmpty()) {
        ui::message(QStringLiteral("Todos os sócios retiraram convites"), QStringLiteral("Atenção"), ui::Icon::Information,
                    ui::Ok, this);
        return false;
    }
    Titulo = QStringLiteral("Relação de Sócios que NÃO retiraram os Convites");
    rpRelatorio.setTitle(Titulo);
    rpRelatorio.setPreview(visualizar);
    rpRelatorio.open();
    for (const invitations::SemConvite& s : linhas) {
        if (linha > 59)
            rpRelatorio.newPage();
        // The member number is zero-padded to five digits (42 gives "00042") and the quantity to
        // two (3 gives "03"). The name is cut to 45 characters, so starting at column 21 it ends
        // by column 65, before the quantity at 74.
        rpRelatorio.print(linha, 1, QStringLiteral("%1").arg(s.socio, 5, 10, QChar(u'0')));
        rpRelatorio.print(linha, 7, s.tipo);
        rpRelatorio.print(linha, 21, s.nome.left(45));
        rpRelatorio.print(linha, 74, QStringLiteral("%1").arg(s.quantidade, 2, 10, QChar(u'0')));
        ++linha;
    }
    rpRelatorio.close();
    return true;
}
