/*
 * Reads an .xlsx archive through libzip and takes out its shared-string table and its first
 * worksheet as XML. The shared strings are parsed into a list indexed by position. The worksheet
 * is then walked so that each value lands at the row and column its reference gives, with empty
 * strings filling any gaps.
 */
#include "support/XlsxReader.h"

#include <QFile>
#include <QXmlStreamReader>

#include <zip.h>

namespace testing_support {

namespace {

// Returns an empty array when the member is missing, cannot be opened, or reads short.
QByteArray member(zip_t* archive, const char* name)
{
    zip_stat_t st;
    if (zip_stat(archive, name, 0, &st) != 0)
        return {};
    zip_file_t* file = zip_fopen(archive, name, 0);
    if (!file)
        return {};
    QByteArray data(qsizetype(st.size), '\0');
    const zip_int64_t n = zip_fread(file, data.data(), st.size);
    zip_fclose(file);
    return n == zip_int64_t(st.size) ? data : QByteArray();
}

// "B3" -> column 1
int columnOf(const QString& ref)
{
    // Letters are read as base-26 digits: for "AB12", A gives 1 and B gives 1*26+2=28, the digit
    // '1' stops the loop, and the result is 27.
    int col = 0;
    for (QChar c : ref) {
        if (!c.isLetter())
            break;
        col = col * 26 + (c.toUpper().unicode() - 'A' + 1);
    }
    return col - 1;
}

} // namespace

QList<QStringList> readXlsx(const QString& file)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    // A missing member yields empty XML, whose reader ends at once, so that part contributes
    // nothing.
    const QByteArray shared = member(archive, "xl/sharedStrings.xml");
    const QByteArray sheet = member(archive, "xl/worksheets/sheet1.xml");
    zip_close(archive);

    // Every t inside one si is concatenated, so text split into formatted runs reads back as one
    // string.
    QStringList strings;
    {
        QXmlStreamReader xml(shared);
        QString current;
        bool inSi = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"si") {
                inSi = true;
                current.clear();
            } else if (xml.isStartElement() && xml.name() == u"t" && inSi) {
                current += xml.readElementText();
            } else if (xml.isEndElement() && xml.name() == u"si") {
                strings.append(current);
                inSi = false;
            }
        }
    }

    QList<QStringList> rows;
    QXmlStreamReader xml(sheet);
    QStringList row;
    int rowIndex = -1;
    QString cellType;
    int cellColumn = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"row") {
            // The r attribute is 1-based. A row with r=3 that follows row 1 gets one empty row
            // appended for row 2 before it, at index 2.
            rowIndex = xml.attributes().value(QStringLiteral("r")).toInt() - 1;
            row.clear();
        } else if (xml.isEndElement() && xml.name() == u"row") {
            while (rows.size() < rowIndex)
                rows.append(QStringList());
            rows.append(row);
        } else if (xml.isStartElement() && xml.name() == u"c") {
            cellType = xml.attributes().value(QStringLiteral("t")).toString();
            cellColumn = columnOf(xml.attributes().value(QStringLiteral("r")).toString());
        } else if (xml.isStartElement() && (xml.name() == u"v" || xml.name() == u"t")) {
            QString text = xml.readElementText();
            if (cellType == u"s")
                text = strings.value(text.toInt());
            // Cells skipped before this column are filled with empty strings, so a cell at C ends
            // up at index 2.
            while (row.size() < cellColumn)
                row.append(QString());
            row.append(text);
        }
    }
    return rows;
}

} // namespace testing_support
