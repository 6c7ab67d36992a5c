#include "support/report_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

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

QStringList decodeImages(const QStringList& images)
{
    if (images.isEmpty())
        return {};
    const QString out = QString::fromUtf8(
        runTool(QStringLiteral("zbarimg"),
                QStringList{QStringLiteral("--nodbus"), QStringLiteral("--quiet"), QStringLiteral("--raw")} + images));
    return out.split(u'\n', Qt::SkipEmptyParts);
}

QStringList decodeImage(const QString& image)
{
    return decodeImages({image});
}

QStringList decodePdf(const QString& pdf)
{
    // Grey pages at 150 dpi read every layout's bars (the narrowest bar is about three dots) at a
    // fraction of the cost of finer renderings; one zbarimg reads them all, in page order. The
    // pages go as uncompressed TIFF: the same dots as a PNG, without the compression that cost
    // more than the rendering and the reading together.
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("p"));
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-gray"), QStringLiteral("-tiff"),
             QStringLiteral("-tiffcompression"), QStringLiteral("none"), pdf, prefix});
    QStringList images;
    const QDir d(dir.path());
    for (const QString& page : d.entryList({QStringLiteral("p*.tif")}, QDir::Files, QDir::Name))
        images << d.filePath(page);
    return decodeImages(images);
}

} // namespace report_testing
