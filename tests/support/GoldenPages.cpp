/*
 * Turns printed output into text and checks it against golden files under VORSO_TEST_DATA.
 * textPages, previewPages and reportPages all separate pages with a form-feed line and end with a
 * newline, so they share one golden format. expectPages can first write the printed text to a
 * folder, and then reports only the first line that differs.
 */
#include "support/GoldenPages.h"

#include "support/report_helpers.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace testing_support {

namespace {

// Only these four styles have names; any other style other than Normal prints as other in a span
// line.
const char* styleName(int style)
{
    switch (style) {
    case textprint::Bold:
        return "bold";
    case textprint::Expanded:
        return "expanded";
    case textprint::Compressed17:
        return "17cpi";
    case textprint::Compressed20:
        return "20cpi";
    default:
        return "other";
    }
}

QString golden(const QString& folder, const QString& name)
{
    // A missing golden gives marker text instead of an error here, so the comparison reports it as
    // a differing first line.
    QFile f(QStringLiteral(VORSO_TEST_DATA "/") + folder + u'/' + name);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<no golden file %1>").arg(name);
    return QString::fromUtf8(f.readAll());
}

// A page's lines without trailing blanks, and without the empty lines at its end.
QStringList trimmed(QStringList grid)
{
    for (QString& line : grid)
        while (line.endsWith(u' '))
            line.chop(1);
    while (!grid.isEmpty() && grid.last().isEmpty())
        grid.removeLast();
    return grid;
}

} // namespace

QString textPages(const QList<textprint::TextPage>& pages)
{
    QStringList out;
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0)
            out << QStringLiteral("\f");
        out += trimmed(pages[p].grid());
        // Each styled, non-empty span adds a line of the form @key:column style text: a bold TOTAL
        // under key 3 at column 10 gives @3:10 bold TOTAL.
        for (auto it = pages[p].spans.cbegin(); it != pages[p].spans.cend(); ++it)
            for (const textprint::Span& s : it.value())
                if (s.style != textprint::Normal && !s.text.isEmpty())
                    out << QStringLiteral("@%1:%2 %3 %4")
                               .arg(it.key())
                               .arg(s.column)
                               .arg(QLatin1String(styleName(s.style)), s.text);
    }
    return out.join(u'\n') + u'\n';
}

QString previewPages(textprint::TextPreviewDialog* preview)
{
    QStringList out;
    // The preview offers no page count. A page exists while showPage lands on it, and the first
    // index it refuses ends the loop; page 0 is shown again afterwards.
    for (int p = 0;; ++p) {
        preview->showPage(p);
        if (preview->currentPage() != p)
            break;
        if (p > 0)
            out << QStringLiteral("\f");
        out += trimmed(preview->pageText().split(u'\n'));
    }
    preview->showPage(0);
    return out.join(u'\n') + u'\n';
}

QString reportPages(const report::Document& doc)
{
    QStringList out;
    for (int p = 0; p < doc.pages.size(); ++p) {
        if (p > 0)
            out << QStringLiteral("\f");
        out += doc.pages[p].texts();
    }
    return out.join(u'\n') + u'\n';
}

void expectPages(const QString& folder, const QString& name, const QString& printed)
{
    SCOPED_TRACE(name.toStdString());
    // The printed text is written whatever the outcome, so goldens can be refreshed from a failing
    // run.
    const QByteArray out = qgetenv("VORSO_GOLDEN_OUT");
    if (!out.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(out));
        QFile f(QDir(QString::fromLocal8Bit(out)).filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(printed.toUtf8());
    }
    const QStringList want = golden(folder, name).split(u'\n');
    const QStringList got = printed.split(u'\n');
    // Lines missing on one side read as empty through value(), so an extra trailing line is
    // reported under its own number.
    for (int i = 0; i < std::max(want.size(), got.size()); ++i) {
        if (want.value(i) != got.value(i)) {
            ADD_FAILURE() << "line " << i + 1 << "\n  golden:  \"" << want.value(i).toStdString() << "\"\n  printed: \""
                          << got.value(i).toStdString() << "\"";
            return;
        }
    }
}

QString pdfLines(const QString& pdf)
{
    QStringList out;
    for (QString line : report_testing::pdfText(pdf).split(u'\n')) {
        // simplified() collapses inner runs of blanks and trims the ends, so spacing that depends
        // on font metrics does not count.
        line = line.simplified();
        if (!line.isEmpty())
            out << line;
    }
    return out.join(u'\n') + u'\n';
}

} // namespace testing_support
