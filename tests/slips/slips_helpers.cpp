#include "slips_helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace slips_testing {

namespace {

QByteArray run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(120000))
        return {};
    return p.readAllStandardOutput();
}

} // namespace

QString pdfText(const QString& pdf)
{
    return QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
}

int pdfPages(const QString& pdf)
{
    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {pdf}));
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QStringList barCodes(const QString& pdf)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("p"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-png"), pdf, prefix});
    QStringList out;
    const QDir d(dir.path());
    for (const QString& png : d.entryList({QStringLiteral("p*.png")}, QDir::Files, QDir::Name)) {
        const QString text = QString::fromUtf8(
            run(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), d.filePath(png)}));
        out += text.split(u'\n', Qt::SkipEmptyParts);
    }
    return out;
}

QString simplified(const QString& text)
{
    QString t = text;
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
