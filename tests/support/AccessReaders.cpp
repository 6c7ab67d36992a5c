/*
 * Runs outside Access readers as child processes and turns their output into Qt values for tests:
 * the mdbtools commands, a Node script for mdb-reader, and JetRead under Java. All of them go
 * through run, which throws std::runtime_error when a tool cannot start or ends badly, so a
 * missing or failing reader fails the test that called it. The rest shape and compare the text
 * lines JetRead prints: cutToWidth trims a value, jetReadRow formats an expected row,
 * rowDifferences compares two sets of lines.
 */
#include "support/AccessReaders.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace testing_support {

namespace {

// Waits up to 10 s for the start, then closes stdin so a tool that reads it gets end of input.
// Output is gathered in 100 ms steps until the process ends, with one last read for what came at
// the end. A crash or non-zero exit throws with its stderr, plus the last 2000 bytes of stdout
// when outputOnFailure is set.
QByteArray run(const QString& program, const QStringList& args, bool outputOnFailure = false)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        throw std::runtime_error(program.toStdString() + " is not installed (scripts/setup.sh installs it)");
    p.closeWriteChannel();
    QByteArray out;
    while (!p.waitForFinished(100))
        out += p.readAllStandardOutput();
    out += p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(program.toStdString() + " failed: " + p.readAllStandardError().toStdString()
                                 + (outputOnFailure ? out.right(2000).toStdString() : std::string()));
    return out;
}

} // namespace

QStringList mdbTables(const QString& file)
{
    // -1 prints one table name per line; empty lines are dropped.
    return QString::fromUtf8(run(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), file})).split(u'\n', Qt::SkipEmptyParts);
}

QString mdbSchema(const QString& file)
{
    return QString::fromUtf8(run(QStringLiteral("mdb-schema"), {file, QStringLiteral("access")}));
}

QList<QStringList> mdbExport(const QString& file, const QString& table)
{
    // -b hex writes binary columns as hex, and -T sets the date-time layout.
    const QString text = QString::fromUtf8(run(
        QStringLiteral("mdb-export"),
        {QStringLiteral("-b"), QStringLiteral("hex"), QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"), file, table}));
    // Comma-separated, texts in double quotes with inner quotes doubled, records ending at a
    // line break outside quotes.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // Example: a,"b""c" then a line break gives the row [a, b"c]: the comma closes a, the doubled
    // quote inside quotes adds one quote, the line break closes the row.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"')
            quoted = true;
        else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\n') {
            row << field;
            field.clear();
            rows << row;
            row.clear();
        } else if (c != u'\r')
            field += c;
    }
    // A last record without a closing line break is still kept; when the text ends in a line break
    // both are empty and nothing is added.
    if (!field.isEmpty() || !row.isEmpty())
        rows << (row << field);
    return rows;
}

QJsonObject mdbReader(const QString& file, const QStringList& tables)
{
    // The script and node_modules paths come from build-time macros; the tables are appended, so
    // an empty list passes only the file.
    const QByteArray out = run(
        QStringLiteral("node"),
        QStringList{QStringLiteral(VORSO_TEST_DATA "/support/mdb_dump.mjs"), QStringLiteral(VORSO_NODE_MODULES), file} + tables);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
    // The error keeps the first 300 bytes of the output for the message.
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error("mdb-reader gave no JSON: " + out.left(300).toStdString());
    return doc.object();
}

QString cutToWidth(const QString& text, int width)
{
    QString out = text.left(width);
    // Example: width 3 over "ab" followed by a character outside the BMP takes a, b and the high
    // surrogate, then chops it, giving "ab".
    if (out.size() == width && width > 0 && out.back().isHighSurrogate())
        out.chop(1);
    return out;
}

QString jetReadFolder()
{
    const QString folder = QStringLiteral(VORSO_JACKCESS_DIR);
    // An empty text tells callers JetRead is absent.
    return QFileInfo(folder).isDir() ? folder : QString();
}

QStringList jetRead(const QString& file, bool rows)
{
    const QDir folder(jetReadFolder());
    // The class path joins the jar, the folder itself where the JetRead class is looked for, and
    // two system jars, with ':' between them.
    const QString classPath =
        QStringList{folder.filePath(QStringLiteral("jackcess.jar")), folder.path(),
                    QStringLiteral("/usr/share/java/commons-lang3.jar"), QStringLiteral("/usr/share/java/commons-logging.jar")}
            .join(u':');
    // No performance data either: Java would keep it in a folder of its own under /tmp
    // (hsperfdata_<user>), which it never removes.
    QStringList args{QStringLiteral("-XX:-UsePerfData"), QStringLiteral("-cp"), classPath, QStringLiteral("JetRead"), file};
    if (rows)
        args << QStringLiteral("--rows");
    // outputOnFailure is on so a failed read reports the tail of what JetRead printed.
    return QString::fromUtf8(run(QStringLiteral("java"), args, true)).split(u'\n', Qt::SkipEmptyParts);
}

QString jetReadRow(const QString& table, const QList<QPair<QString, QVariant>>& cells)
{
    QString line = QStringLiteral("row ") + table;
    for (const auto& [name, v] : cells) {
        QString text;
        if (v.isNull())
            text = QStringLiteral("NULL");
        else if (v.typeId() == QMetaType::QByteArray) {
            // Bytes appear as length and SHA-256 hex, not their content: three bytes give bytes:3:
            // followed by 64 hex digits.
            const QByteArray b = v.toByteArray();
            text = QStringLiteral("bytes:%1:").arg(b.size())
                + QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex());
        } else if (v.typeId() == QMetaType::QDate)
            text = v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00");
        else {
            text = v.toString();
            // The backslash is escaped first; done last, it would double the backslashes the other
            // escapes add.
            text.replace(u'\\', QStringLiteral("\\\\"))
                .replace(u'\n', QStringLiteral("\\n"))
                .replace(u'\r', QStringLiteral("\\r"))
                .replace(u'\t', QStringLiteral("\\t"));
        }
        // Example: table T with (A, 1) and (B, null) gives "row T A=1 B=NULL".
        line += u' ' + name + u'=' + text;
    }
    return line;
}

QStringList rowDifferences(QStringList read, QStringList expected)
{
    // Both lists are sorted because set_difference needs sorted ranges; it counts repeats, so a
    // row read twice but expected once shows as one extra.
    read.sort();
    expected.sort();
    QStringList missing, extra, out;
    std::set_difference(expected.begin(), expected.end(), read.begin(), read.end(), std::back_inserter(missing));
    std::set_difference(read.begin(), read.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    for (const QString& r : missing)
        out << QStringLiteral("missing: ") + r;
    for (const QString& r : extra)
        out << QStringLiteral("extra: ") + r;
    return out;
}

} // namespace testing_support
