// Bar codes: the symbols decode to exactly their data, with the bar widths asked for.
#include "platform/barcode/Barcode.h"
#include "platform/report/Output.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "support/report_helpers.h"

#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using barcode::Symbology;
using namespace report_testing;

namespace {

report::Document symbolPage(Symbology symbology, const QString& data, const barcode::Options& options)
{
    report::Report r(QStringLiteral("Código"), report::PageSetup::custom(150, 40, true));
    r.title.height = 20;
    r.title.draw = [=](report::Canvas& c) { c.barcode({5, 2, 120, 13}, symbology, data, options); };
    return r.build();
}

} // namespace

TEST(BarcodeLayer, Interleaved2of5Of44DigitsDecodesFromThePdf)
{
    const QString code = QStringLiteral("10499123400000000001234567890123456789012345");
    ASSERT_EQ(code.size(), 44);
    barcode::Options options;
    options.narrowMm = 0.254;
    const report::Document doc = symbolPage(Symbology::Interleaved2of5, code, options);
    ASSERT_EQ(doc.pages[0].itemsOf<report::BarcodeItem>().size(), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("boleto.pdf");
    ASSERT_TRUE(report::writePdf(doc, pdf).ok);
    EXPECT_EQ(decodePdf(pdf), QStringList{code});
}

TEST(BarcodeLayer, Code39WithAndWithoutCheckCharacter)
{
    struct Case {
        QString data;
        bool check;
        QString decoded;
    };
    // The member's card carries the modulo-43 check character (0+0+0+1+2+3+0+0 = 6), the dependant's not.
    const Case cases[] = {
        {"00012300", true, "000123006"}, {"00012302", false, "00012302"}, {"10004507", true, "10004507H"}, // 1+4+5+7 = 17: "H"
    };
    // Each symbol drawn at 150 dpi into its own image; one pass of the reader reads them in order.
    QTemporaryDir dir;
    QStringList images;
    QStringList expected;
    for (const Case& c : cases) {
        barcode::Options options;
        options.checkCharacter = c.check;
        options.narrowMm = 0.254;
        const QImage image = report::pageImage(symbolPage(Symbology::Code39, c.data, options), 0, 150);
        images << dir.filePath(QStringLiteral("card%1.png").arg(images.size()));
        ASSERT_TRUE(image.save(images.last()));
        expected << c.decoded;
    }
    EXPECT_EQ(decodeImages(images), expected);
}

TEST(BarcodeLayer, BarWidthsFollowTheNarrowBarAndRatio)
{
    barcode::Options options;
    options.narrowMm = 0.254;
    options.ratio = 3;
    // Code 39: each character 6 narrow + 3 wide elements, a narrow gap between characters.
    const barcode::Pattern card = barcode::encode(Symbology::Code39, "00012302", options);
    ASSERT_TRUE(card.ok());
    EXPECT_NEAR(card.widthMm, 10 * (6 * 0.254 + 3 * 0.762) + 9 * 0.254, 1e-6);
    for (const barcode::Bar& bar : card.bars)
        EXPECT_TRUE(std::abs(bar.widthMm - 0.254) < 1e-9 || std::abs(bar.widthMm - 0.762) < 1e-9);
    // Interleaved 2 of 5, 44 digits: start 4 narrow, 22 pairs of 4 wide + 6 narrow, stop wide + 2 narrow.
    options.narrowMm = 0.3;
    const barcode::Pattern boleto =
        barcode::encode(Symbology::Interleaved2of5, "00190000090123456789012345678901234567890123", options);
    ASSERT_TRUE(boleto.ok());
    EXPECT_NEAR(boleto.widthMm, (4 + 22 * (4 * 3 + 6) + 3 + 2) * 0.3, 1e-6);
}

TEST(BarcodeLayer, BadDataIsRefusedAndNothingDrawn)
{
    EXPECT_FALSE(barcode::encode(Symbology::Interleaved2of5, "12AB").ok());
    EXPECT_FALSE(barcode::encode(Symbology::Code39, "").ok());
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    EXPECT_FALSE(barcode::draw(painter, {0, 0, 10, 10}, 1, Symbology::Interleaved2of5, "12AB"));
}
