/*
 * Thin wrappers that hand PDF reading to report_testing, plus two small text and list helpers for
 * the slip tests.
 */
#include "slips_helpers.h"

#include <QRegularExpression>
#include <QTreeWidget>

namespace slips_testing {

QString pdfText(const QString& pdf)
{
    return report_testing::pdfText(pdf);
}

int pdfPages(const QString& pdf)
{
    return report_testing::pdfPages(pdf);
}

QStringList barCodes(const QString& pdf)
{
    return report_testing::decodePdf(pdf);
}

QString simplified(const QString& text)
{
    QString t = text;
    // Only spaces and tabs are merged; line breaks stay, so the text keeps its lines.
    t.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    return t;
}

QStringList codigos(const QTreeWidget* lista)
{
    QStringList out;
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        out << lista->topLevelItem(i)->text(0);
    return out;
}

} // namespace slips_testing
