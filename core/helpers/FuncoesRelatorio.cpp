/*
 * Builds the union's letterhead for page reports and paints the grouped employer tree.
 * CustomizaCabecalhoRodape takes the union record and shows or hides the twelve named items. It
 * then fills each item by name: the logos through CarregaLogotipo, the captions, an RTF paragraph
 * from TextoBaseTerritorial, two rules and the footer lines. The letterhead namespace places the
 * same names on a header and a footer canvas, so both must name the same items. MapeiaImpressoras
 * stands apart. TCustomizacao paints employer rows in fixed pixel columns and offices through the
 * default delegate.
 */
#include "core/helpers/FuncoesRelatorio.h"

#include "core/data/UnionRecord.h"
#include "platform/textprint/TextReport.h"

#include <QAbstractItemView>
#include <QPainter>

// Each name must match an item of the report form and a placement in the letterhead drawing below.
const QStringList ItensCabecalhoRodape = {
    QStringLiteral("ppImgLogo"),          QStringLiteral("pplblNomeVorso"),     QStringLiteral("pplblCNPJVorso"),
    QStringLiteral("ppimgLogoFederacao"), QStringLiteral("ppimgLogoCentral"),   QStringLiteral("ppimgLogo3"),
    QStringLiteral("ppBaseTerritorial"),  QStringLiteral("ppLinhaCabecalho"),   QStringLiteral("ppLinhaRodape"),
    QStringLiteral("pplblRodape_Linha1"), QStringLiteral("pplblRodape_Linha2"), QStringLiteral("pplblRodape_Linha3"),
};

namespace {

QString text(const QSqlRecord& rec, const char* field)
{
    // A field missing from the record gives an invalid QVariant and so an empty text.
    return rec.value(QLatin1String(field)).toString();
}

void setKind(report::Element& e, report::Element::Kind kind)
{
    e.kind = kind;
}

} // namespace

QString TextoBaseTerritorial(const QString& baseTerritorial)
{
    // Braces and backslashes of the text would end the RTF group early: escape them.
    QString escaped;
    // Example: "a{b}" becomes "a\{b\}".
    for (QChar c : baseTerritorial) {
        if (c == u'\\' || c == u'{' || c == u'}')
            escaped += u'\\';
        escaped += c;
    }
    // The escaped text sits between a bold caption and the closing paragraph mark; the header
    // lines are joined with CR LF.
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
                          "{\\f1\\fnil Arial;}}")
        + QStringLiteral("\r\n") + QStringLiteral("{\\colortbl ;\\red0\\green0\\blue0;}") + QStringLiteral("\r\n")
        + QStringLiteral("\\viewkind4\\uc1\\pard\\qc\\cf1\\b\\fs16 BASE TERRITORIAL LEGALIZADA NO MINIST\\'c9RIO DO "
                         "TRABALHO:\\b0  ")
        + escaped + QStringLiteral(" \\f1\\fs18\\par") + QStringLiteral("\r\n") + QStringLiteral("}");
}

void CarregaLogotipo(report::Element& item, const QByteArray& blob)
{
    item.kind = report::Element::Image;
    item.graphicType = QStringLiteral("Bitmap");
    QImage image;
    // The formats are tried in order: BMP, then JPEG, then any format Qt detects. graphicType
    // stays "JPEG" once BMP fails, even when JPEG fails too. An empty or unreadable blob leaves a
    // null image.
    if (!image.loadFromData(blob, "BMP")) {
        item.graphicType = QStringLiteral("JPEG");
        if (!image.loadFromData(blob, "JPEG"))
            image.loadFromData(blob); // whatever else it may be
    }
    item.image = image;
}

void CustomizaCabecalhoRodape(report::Report& form, bool visivel)
{
    CustomizaCabecalhoRodape(form, visivel, registroSindicato());
}

void CustomizaCabecalhoRodape(report::Report& form, bool visivel, const QSqlRecord& sindicato)
{
    // Visibility is set first, but every item is filled below whether shown or not.
    for (const QString& name : ItensCabecalhoRodape)
        form.element(name).visible = visivel;

    // 1. The logos, as each was stored.
    const std::pair<const char*, const char*> logos[] = {{"ppImgLogo", "Logotipo"},
                                                         {"ppimgLogoFederacao", "LogoFederacao"},
                                                         {"ppimgLogoCentral", "LogoCentral"},
                                                         {"ppimgLogo3", "Logo3"}};
    // Each logo field is read as bytes, so a NULL field gives an empty array and a null image.
    for (const auto& [item, field] : logos)
        CarregaLogotipo(form.element(QLatin1String(item)), sindicato.value(QLatin1String(field)).toByteArray());

    // The union's name and CNPJ captions.
    report::Element& nome = form.element(QStringLiteral("pplblNomeVorso"));
    setKind(nome, report::Element::Text);
    nome.text = text(sindicato, "Nome");
    report::Element& cnpj = form.element(QStringLiteral("pplblCNPJVorso"));
    setKind(cnpj, report::Element::Text);
    cnpj.text = text(sindicato, "DescCNPJ");

    // 2. Base territory.
    report::Element& base = form.element(QStringLiteral("ppBaseTerritorial"));
    setKind(base, report::Element::RichText);
    base.text = TextoBaseTerritorial(text(sindicato, "BaseTerritorial"));

    setKind(form.element(QStringLiteral("ppLinhaCabecalho")), report::Element::Line);
    setKind(form.element(QStringLiteral("ppLinhaRodape")), report::Element::Line);

    // 3. Footer lines.
    QStringList linhas;
    if (sindicato.value(QStringLiteral("SedePropria")).toBool())
        linhas << QStringLiteral("SEDE PRÓPRIA");
    // When SedePropria is set, the list holds three lines and the address and phone lines move
    // down one place.
    linhas << text(sindicato, "Endereco") + QStringLiteral(" nº ") + text(sindicato, "Numero") + QStringLiteral(" - ")
            + text(sindicato, "Bairro") + QStringLiteral(" - CEP: ") + text(sindicato, "CEP") + QStringLiteral(" - ")
            + text(sindicato, "Municipio") + QStringLiteral(" - ") + text(sindicato, "Estado");
    // The union query also offers the phones captioned ("Fones : ..."); the footer has its own caption.
    QString fones = text(sindicato, "Fones");
    if (fones.startsWith(QStringLiteral("Fones : ")))
        fones = fones.mid(8);
    linhas << QStringLiteral("Fone/Fax: ") + fones + QStringLiteral(" - e-mail: ") + text(sindicato, "Email")
            + QStringLiteral(" - site: ") + text(sindicato, "site");
    report::Element& l1 = form.element(QStringLiteral("pplblRodape_Linha1"));
    report::Element& l2 = form.element(QStringLiteral("pplblRodape_Linha2"));
    report::Element& l3 = form.element(QStringLiteral("pplblRodape_Linha3"));
    // All three lines get the same kind, alignment and 7-point Arial before their texts are set,
    // so each call resets them.
    for (report::Element* e : {&l1, &l2, &l3}) {
        setKind(*e, report::Element::Text);
        e->align = Qt::AlignHCenter | Qt::AlignVCenter;
        e->font = report::Font::arial(7);
    }
    // The list always holds the address and phone lines, so it has two or three entries here.
    l1.text = linhas.value(0);
    l2.text = linhas.value(1);
    // With three lines, the first one (the own-headquarters line) is bold. With two, the third
    // item is cleared so a text from an earlier fill does not stay, and the first line is plain.
    if (linhas.size() == 3) {
        l3.text = linhas.value(2);
        l1.font.bold = true;
    } else {
        l3.text.clear();
        l1.font.bold = false;
    }
}

void MapeiaImpressoras(textprint::TextReport& relatorio)
{
    // Assigns the whole list, replacing any earlier mapping. Entries read NAME=FAMILY, pointing
    // printer names at one of five families: GRAFICO, EPSON, RIMA, HP and BOBINA. The "//" lines
    // head each group.
    relatorio.printerMapping = {
        QStringLiteral("//--- Grafico Compativel com Windows/USB ---//"),
        QStringLiteral("//"),
        QStringLiteral("GRAFICO=GRAFICO"),
        QStringLiteral("HP=GRAFICO"),
        QStringLiteral("DESKJET=GRAFICO"),
        QStringLiteral("LASERJET=GRAFICO"),
        QStringLiteral("INKJET=GRAFICO"),
        QStringLiteral("STYLUS=GRAFICO"),
        QStringLiteral("EPL=GRAFICO"),
        QStringLiteral("USB=GRAFICO"),
        QStringLiteral("//"),
        QStringLiteral("//--- Linha Epson Matricial 9 e 24 agulhas ---//"),
        QStringLiteral("//"),
        QStringLiteral("EPSON=EPSON"),
        QStringLiteral("GENERICO=EPSON"),
        QStringLiteral("LX-300=EPSON"),
        QStringLiteral("LX-810=EPSON"),
        QStringLiteral("FX-2170=EPSON"),
        QStringLiteral("FX-1170=EPSON"),
        QStringLiteral("LQ-1170=EPSON"),
        QStringLiteral("LQ-2170=EPSON"),
        QStringLiteral("OKIDATA=EPSON"),
        QStringLiteral("//"),
        QStringLiteral("//--- Rima e Emilia ---//"),
        QStringLiteral("//"),
        QStringLiteral("RIMA=RIMA"),
        QStringLiteral("EMILIA=RIMA"),
        QStringLiteral("//"),
        QStringLiteral("//--- Linha HP/Xerox padrão PCL ---//"),
        QStringLiteral("//"),
        QStringLiteral("PCL=HP"),
        QStringLiteral("//"),
        QStringLiteral("//--- Impressoras 40 Colunas ---//"),
        QStringLiteral("//"),
        QStringLiteral("DARUMA=BOBINA"),
        QStringLiteral("SIGTRON=BOBINA"),
        QStringLiteral("SWEDA=BOBINA"),
        QStringLiteral("BEMATECH=BOBINA"),
    };
}

// ---------------------------------------------------------------- letterhead layout

namespace letterhead {

void drawHeader(report::Canvas& c)
{
    // Header content ends at 31.5 (the rule at 30.5, height 1), inside headerHeightMm of 32.
    const double w = c.width();
    c.element(QStringLiteral("ppImgLogo"), {0, 0, 25, 20});
    // The name and CNPJ captions run from 27, after the 25-wide logo, to 3 before the three right
    // logos. Example w = 190: width 97, ending at 124; the logos then start at 127, 148 and 169.
    c.element(QStringLiteral("pplblNomeVorso"), {27, 2, w - 27 - 3 * 22, 8});
    c.element(QStringLiteral("pplblCNPJVorso"), {27, 11, w - 27 - 3 * 22, 6});
    // The right logos are 20 wide on a 21 pitch, leaving a gap of 1 after each, the last included.
    c.element(QStringLiteral("ppimgLogoFederacao"), {w - 3 * 21, 0, 20, 20});
    c.element(QStringLiteral("ppimgLogoCentral"), {w - 2 * 21, 0, 20, 20});
    c.element(QStringLiteral("ppimgLogo3"), {w - 21, 0, 20, 20});
    c.element(QStringLiteral("ppBaseTerritorial"), {0, 21, w, 9});
    c.element(QStringLiteral("ppLinhaCabecalho"), {0, 30.5, w, 1});
}

void drawFooter(report::Canvas& c)
{
    const double w = c.width();
    // The three footer lines are 4 high on a 4 pitch under the rule. The last ends at 13.5, inside
    // footerHeightMm of 16.
    c.element(QStringLiteral("ppLinhaRodape"), {0, 0, w, 1});
    c.element(QStringLiteral("pplblRodape_Linha1"), {0, 1.5, w, 4});
    c.element(QStringLiteral("pplblRodape_Linha2"), {0, 5.5, w, 4});
    c.element(QStringLiteral("pplblRodape_Linha3"), {0, 9.5, w, 4});
}

} // namespace letterhead

// ---------------------------------------------------------------- employer tree

void TCustomizacao::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // All painting goes through desenharColunasTreeView.
    desenharColunasTreeView(painter, option, index);
}

void TCustomizacao::desenharColunasTreeView(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Items without InfoRole data are offices. Setting HighlightedText to the same blue keeps them
    // blue when selected.
    if (!index.data(InfoRole).isValid()) {
        // An office: the tree draws it, in blue bold.
        opt.font.setBold(true);
        opt.palette.setColor(QPalette::Text, Qt::blue);
        opt.palette.setColor(QPalette::HighlightedText, Qt::blue);
        QStyledItemDelegate::paint(painter, opt, index);
        return;
    }
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // Rows are painted to the viewport's right edge, not the item rect's, so the columns at 440
    // and 620 px can lie past the item. Without a view, the rect's right edge is used.
    const int rowEnd = view ? view->viewport()->width() : option.rect.right();
    painter->save();
    QRect row(option.rect.left(), option.rect.top(), rowEnd - option.rect.left(), option.rect.height());
    // Employers skip the default delegate painting, so the row's background is laid here before
    // the texts.
    painter->fillRect(row, Qt::white);
    // The selection band starts 6 px left of the item rect and runs to the same right edge.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(QRect(option.rect.left() - 6, row.top(), rowEnd - option.rect.left() + 6, row.height()),
                          QColor(0xCD, 0xE8, 0xFF)); // $FFE8CD in BGR order
    opt.font.setBold(false);
    painter->setFont(opt.font);
    painter->setPen(Qt::black);
    const QFontMetrics fm(opt.font);
    // Draws one text clipped to its span with a trailing ellipsis; an empty or reversed span draws
    // nothing.
    auto column = [&](int left, int right, const QString& text) {
        if (right <= left)
            return;
        const QRect r(left, row.top(), right - left, row.height());
        painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          fm.elidedText(text, Qt::ElideRight, r.width()));
    };
    column(colunaGrupo, rowEnd, index.data(GrupoRole).toString());
    column(colunaCidade, rowEnd, index.data(CidadeRole).toString());
    // The employer's own caption, as the tree draws it.
    const QRect textRect = option.rect.adjusted(2, 0, 0, 0);
    // The caption stops 4 px before the group column, so a long name is cut with an ellipsis
    // instead of running into it.
    column(textRect.left(), std::min(rowEnd, colunaGrupo - 4), opt.text);
    // save and restore keep this item's font and pen from reaching the next item.
    painter->restore();
}
