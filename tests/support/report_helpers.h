#pragma once
// Running the command-line tools that read back what the report layers wrote.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace report_testing {

// Standard output of a tool (empty when it failed to run).
QByteArray runTool(const QString& program, const QStringList& arguments);
// The text of a PDF file, page layout kept.
QString pdfText(const QString& pdf);
// pdfinfo's "Pages" and "Page size" lines.
int pdfPages(const QString& pdf);
QString pdfPageSize(const QString& pdf);
// One member of a zip archive (an .xlsx part).
QString zipMember(const QString& zip, const QString& member);
// What zbarimg reads from an image, from several (in order), or from every page of a PDF
// (rendered in grey at 150 dpi, all pages read by one zbarimg, in page order).
QStringList decodeImage(const QString& image);
QStringList decodeImages(const QStringList& images);
QStringList decodePdf(const QString& pdf);

} // namespace report_testing
