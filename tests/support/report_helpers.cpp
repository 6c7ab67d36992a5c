#include "support/report_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <zip.h>

namespace report_testing {

QByteArray runTool(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000))
        return {};
    return p.readAllStandardOutput();
}

QString pdfText(const QString& pdf)
{
    return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
}

int pdfPages(const QString& pdf)
{
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdf}));
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfPageSize(const QString& pdf)
{
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {pdf}));
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+ x [0-9.]+) pts")).match(info);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString zipMember(const QString& zip, const QString& member)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    QByteArray data;
    zip_stat_t st;
    const QByteArray name = member.toUtf8();
    if (zip_stat(archive, name.constData(), 0, &st) == 0) {
        if (zip_file_t* file = zip_fopen(archive, name.constData(), 0)) {
            data.resize(qsizetype(st.size));
            const zip_int64_t n = zip_fread(file, data.data(), st.size);
            data.resize(n < 0 ? 0 : qsizetype(n));
            zip_fclose(file);
        }
    }
    zip_close(archive);
    return QString::fromUtf8(data);
}

QStringList decodeImage(const QString& image)
{
    const QString out =
        QString::fromUtf8(runTool(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"), image}));
    return out.split(u'\n', Qt::SkipEmptyParts);
}

QStringList decodePdf(const QString& pdf)
{
    const QString prefix = QFileInfo(pdf).absolutePath() + QStringLiteral("/decoded");
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-png"), pdf, prefix});
    QStringList out;
    const QDir dir(QFileInfo(pdf).absolutePath());
    for (const QString& png : dir.entryList({QStringLiteral("decoded*.png")}, QDir::Files, QDir::Name))
        out += decodeImage(dir.filePath(png));
    return out;
}

} // namespace report_testing
