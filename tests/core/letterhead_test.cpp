// The letterhead from the union record, the printer mapping, logos and image rotation.
#include "core/data/UnionRecord.h"
#include "core/forms/Imagem.h"
#include "core/helpers/FuncoesRelatorio.h"
#include "platform/db/Database.h"
#include "platform/textprint/TextReport.h"
#include "support/TempDatabase.h"

#include <QBuffer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <numbers>

// Readable texts in failures.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Writes the image to memory in the given format, as it would be stored in a blob column.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage sample(int w, int h)
{
    // Each pixel gets red from x and green from y, so in a 200 by 100 image every pixel is
    // distinct and a misplaced pixel shows up in a comparison.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 3) % 256));
    return image;
}

class LetterheadFromUnionRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The same red image is stored twice, once as BMP and once as JPEG, so the tests can check
        // that both stored formats load.
        QImage logo(30, 20, QImage::Format_RGB32);
        logo.fill(Qt::red);
        db::exec(QStringLiteral("UPDATE Sindicato SET Nome = ?, NomeAbrv = ?, CNPJ = ?, Endereco = ?, Numero = ?, "
                                "Bairro = ?, CEP = ?, Municipio_ID = 2611606, Fones = ?, email = ?, Site = ?, "
                                "BaseTerritorial = ?, Logotipo = ?, LogoFederacao = ?"),
                 {QStringLiteral("Sindicato dos Trabalhadores de Recife"), QStringLiteral("SINDTRAB"),
                  QStringLiteral("12.345.678/0001-90"), QStringLiteral("Rua da Aurora"), QStringLiteral("100"),
                  QStringLiteral("Boa Vista"), QStringLiteral("50050-000"), QStringLiteral("(81) 3222-0000"),
                  QStringLiteral("sind@sindtrab.org.br"), QStringLiteral("www.sindtrab.org.br"),
                  QStringLiteral("Recife, Olinda e Jaboatão"), encoded(logo, "BMP"), encoded(logo, "JPEG")});
    }
    testing_support::TempDatabase database;
};

} // namespace

TEST_F(LetterheadFromUnionRecord, FooterLinesWithAndWithoutOwnSeat)
{
    struct Case {
        bool sede;
        QStringList lines;
        bool firstBold;
    };
    const QString address = QStringLiteral("Rua da Aurora nº 100 - Boa Vista - CEP: 50050-000 - Recife - PE");
    const QString contact = QStringLiteral("Fone/Fax: (81) 3222-0000 - e-mail: sind@sindtrab.org.br - site: www.sindtrab.org.br");
    const Case cases[] = {
        {false, {address, contact, ""}, false},
        {true, {"SEDE PRÓPRIA", address, contact}, true},
    };
    for (const Case& c : cases) {
        db::exec(QStringLiteral("UPDATE Sindicato SET SedePropria = ?"), {c.sede ? 1 : 0});
        report::Report form;
        // Set to the opposite of the expected style first, so the test proves the call sets bold
        // either way and does not just leave it.
        form.element("pplblRodape_Linha1").font.bold = !c.firstBold; // the previous run's style
        CustomizaCabecalhoRodape(form, true);
        EXPECT_EQ(form.element("pplblRodape_Linha1").text, c.lines[0]);
        EXPECT_EQ(form.element("pplblRodape_Linha2").text, c.lines[1]);
        EXPECT_EQ(form.element("pplblRodape_Linha3").text, c.lines[2]);
        EXPECT_EQ(form.element("pplblRodape_Linha1").font.bold, c.firstBold);
    }
}

TEST_F(LetterheadFromUnionRecord, ShowsOrHidesAllTwelveItemsOnThePage)
{
    for (bool visivel : {true, false}) {
        report::Report form(QStringLiteral("Carta"), report::PageSetup::a4());
        form.rows = {report::Row{{"Nome", "Ana"}}};
        form.pageHeader = {letterhead::headerHeightMm, letterhead::drawHeader};
        form.detail = {10, [](report::Canvas& c) { c.text({0, 0, 100, 5}, c.field("Nome")); }};
        form.pageFooter = {letterhead::footerHeightMm, letterhead::drawFooter};
        // The report has a page header, a detail and a page footer, so the built page shows what
        // the twelve letterhead items add.
        CustomizaCabecalhoRodape(form, visivel);
        ASSERT_EQ(ItensCabecalhoRodape.size(), 12);
        for (const QString& item : ItensCabecalhoRodape)
            EXPECT_EQ(form.element(item).visible, visivel) << item.toStdString();
        const report::Page page = form.build().pages.value(0);
        if (!visivel) {
            // Hidden, the letterhead draws nothing: only the detail's one text is left.
            EXPECT_EQ(page.texts(), QStringList{"Ana"});
            EXPECT_EQ(page.items.size(), 1);
            continue;
        }
        EXPECT_EQ(page.texts(),
                  (QStringList{"Sindicato dos Trabalhadores de Recife", "CNPJ - 12.345.678/0001-90", "Ana",
                               "Rua da Aurora nº 100 - Boa Vista - CEP: 50050-000 - Recife - PE",
                               "Fone/Fax: (81) 3222-0000 - e-mail: sind@sindtrab.org.br - site: www.sindtrab.org.br", ""}));
        // Two images because the central logo has nothing stored and draws no image.
        EXPECT_EQ(page.itemsOf<report::ImageItem>().size(), 2); // the two logos stored
        EXPECT_EQ(page.itemsOf<report::LineItem>().size(), 2);
        ASSERT_EQ(page.itemsOf<report::RichTextItem>().size(), 1);
        EXPECT_EQ(page.itemsOf<report::RichTextItem>()[0].text, TextoBaseTerritorial("Recife, Olinda e Jaboatão"));
    }
}

TEST_F(LetterheadFromUnionRecord, BaseTerritoryRtfParagraph)
{
    EXPECT_EQ(TextoBaseTerritorial(QStringLiteral("Recife e Olinda")),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1046{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}{\\f1\\fnil Arial;}}\r\n"
              "{\\colortbl ;\\red0\\green0\\blue0;}\r\n"
              "\\viewkind4\\uc1\\pard\\qc\\cf1\\b\\fs16 BASE TERRITORIAL LEGALIZADA NO MINIST\\'c9RIO DO TRABALHO:\\b0  "
              "Recife e Olinda \\f1\\fs18\\par\r\n}");
    // A brace in the text stays text.
    EXPECT_TRUE(TextoBaseTerritorial(QStringLiteral("Zona {norte}")).contains("Zona \\{norte\\} \\f1"));
}

TEST_F(LetterheadFromUnionRecord, LogosStoredAsBitmapOrJpeg)
{
    report::Report form;
    CustomizaCabecalhoRodape(form, false);
    const report::Element& bmp = form.element("ppImgLogo");
    const report::Element& jpeg = form.element("ppimgLogoFederacao");
    EXPECT_EQ(bmp.graphicType, "Bitmap");
    EXPECT_EQ(bmp.image.size(), QSize(30, 20));
    EXPECT_EQ(jpeg.graphicType, "JPEG");
    EXPECT_EQ(jpeg.image.size(), QSize(30, 20));
    // No central logo was stored, so its image stays null.
    EXPECT_TRUE(form.element("ppimgLogoCentral").image.isNull()); // nothing stored

    report::Element item;
    CarregaLogotipo(item, encoded(sample(8, 8), "BMP"));
    EXPECT_EQ(item.graphicType, "Bitmap");
    EXPECT_EQ(item.image.pixel(3, 5), sample(8, 8).pixel(3, 5));
    CarregaLogotipo(item, encoded(sample(8, 8), "JPEG"));
    EXPECT_EQ(item.graphicType, "JPEG");
    EXPECT_FALSE(item.image.isNull());
}

TEST(PrinterMapping, FillsTheListAndNamesTheFamilies)
{
    textprint::TextReport rp;
    // The prior entry must be replaced: afterwards a queue named like it falls to the default
    // family.
    rp.printerMapping = {"OLD=EPSON"};
    MapeiaImpressoras(rp);
    ASSERT_EQ(rp.printerMapping.size(), 38);
    EXPECT_EQ(rp.printerMapping.first(), "//--- Grafico Compativel com Windows/USB ---//");
    EXPECT_EQ(rp.printerMapping[13], "EPSON=EPSON");
    EXPECT_EQ(rp.printerMapping.last(), "BEMATECH=BOBINA");
    struct Case {
        const char* printer;
        const char* family;
        bool raw;
    };
    // Families EPSON, RIMA and BOBINA count as dot-matrix text printers; GRAFICO and HP do not,
    // and a name with no match gets GRAFICO.
    for (const Case& c :
         {Case{"EPSON_LX-300", "EPSON", true}, Case{"Generico_Texto", "EPSON", true}, Case{"Okidata-320", "EPSON", true},
          Case{"Rima_XT180", "RIMA", true}, Case{"Bematech_MP4200", "BOBINA", true},
          Case{"HP_LaserJet", "GRAFICO", true == false}, Case{"Xerox_PCL6", "HP", false}, Case{"Sala_2", "GRAFICO", false},
          Case{"OLD_queue", "GRAFICO", false}}) {
        const QString family = textprint::printerFamily(rp.printerMapping, c.printer);
        EXPECT_EQ(family, c.family) << c.printer;
        EXPECT_EQ(textprint::isDotMatrixFamily(family), c.raw) << c.printer;
    }
}

TEST(RotatedImages, QuarterTurnSwapsTheSidesAndKeepsEveryPixel)
{
    const QImage src = sample(200, 100);
    // Turned about the centre by a quarter turn, the 200 by 100 image becomes 100 by 200 and must
    // equal Qt's own 90-degree rotation pixel for pixel.
    const QImage turned = RotacionaBitmap(src, QPoint(100, 50), Qt::black, std::numbers::pi / 2);
    ASSERT_EQ(turned.size(), QSize(100, 200));
    const QImage expected = src.transformed(QTransform().rotate(90)).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(turned, expected);
}

TEST(RotatedImages, AnglesReduceBelowTwoPi)
{
    const QImage src = sample(40, 30);
    const QImage half = RotacionaBitmap(src, QPoint(20, 15), Qt::black, std::numbers::pi);
    // 5π reduces to π, so the result equals the half turn, which is the image mirrored both ways.
    EXPECT_EQ(RotacionaBitmap(src, QPoint(20, 15), Qt::black, 5 * std::numbers::pi), half);
    EXPECT_EQ(half, src.mirrored(true, true).convertToFormat(QImage::Format_ARGB32));
}

TEST(RotatedImages, OddAnglesLeaveNoHoles)
{
    QImage src(100, 100, QImage::Format_ARGB32);
    src.fill(Qt::red);
    // At 30 degrees the output is wider than the source. Every pixel within 45 pixels of the
    // centre lies inside the turned square, so any pixel there that is not red is a gap.
    const QImage turned = RotacionaBitmap(src, QPoint(50, 50), Qt::black, std::numbers::pi / 6);
    EXPECT_GT(turned.width(), 100);
    const QPointF centre(turned.width() / 2.0, turned.height() / 2.0);
    int holes = 0;
    for (int y = 0; y < turned.height(); ++y)
        for (int x = 0; x < turned.width(); ++x)
            if (std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) < 45 && turned.pixel(x, y) != qRgb(255, 0, 0))
                ++holes;
    EXPECT_EQ(holes, 0);
}

TEST(EmployerTreeDrawing, OfficesBlueBoldEmployersWithGroupAndTownColumns)
{
    QTreeWidget tree;
    tree.setColumnCount(1);
    tree.setHeaderHidden(true);
    tree.resize(900, 200);
    auto* delegate = new TCustomizacao(&tree);
    tree.setItemDelegate(delegate);
    auto* office = new QTreeWidgetItem(&tree, QStringList{"Escritório Central"});
    auto* firm = new QTreeWidgetItem(office, QStringList{"Alfa Ltda"});
    // InfoRole marks the item as an employer, which gets the group and town columns.
    firm->setData(0, TCustomizacao::InfoRole, true);
    firm->setData(0, TCustomizacao::GrupoRole, "Comércio");
    firm->setData(0, TCustomizacao::CidadeRole, "Recife");
    tree.expandAll();
    tree.setCurrentItem(firm);
    tree.show();
    const QImage shot = tree.viewport()->grab().toImage();
    const QRect row = tree.visualItemRect(firm);
    // The selected employer row is filled in the light blue from 6 px left of its start.
    EXPECT_EQ(QColor(shot.pixel(row.left() - 3, row.center().y())), QColor(0xCD, 0xE8, 0xFF));
    EXPECT_EQ(QColor(shot.pixel(860, row.center().y())), QColor(0xCD, 0xE8, 0xFF));
    // Text drawn in black in the group and town columns.
    auto hasInk = [&](int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = row.top(); y <= row.bottom(); ++y)
                if (qGray(shot.pixel(x, y)) < 100)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasInk(TCustomizacao::colunaGrupo, TCustomizacao::colunaGrupo + 60));
    EXPECT_TRUE(hasInk(TCustomizacao::colunaCidade, TCustomizacao::colunaCidade + 60));
    // Nothing dark is drawn from 100 pixels past the town column to the far right of the row.
    EXPECT_FALSE(hasInk(TCustomizacao::colunaCidade + 100, 860));
}
