// A spreadsheet is said saved only when it is whole. The spreadsheet library builds each part of
// the file (the sheet, its table of texts, its styles) in the program's temporary folder first;
// here that folder lies on a small disk with room for nothing, for part of the sheet, or for the
// sheet but not its texts. The spreadsheet is then never said saved: the clerk is told that the
// temporary folder's disk is full, naming the folder, and a file that had the name stays as it
// was. With room for everything, every row is in the file. And the finished file read back: a
// part that lost its end or a piece of its middle is found, and every mark of a large part is
// counted once.
#include "platform/report/Output.h"
#include "platform/report/WorkbookCheck.h"
#include "platform/ui/TempFolder.h"
#include "support/SmallDisk.h"
#include "support/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <xlsxwriter.h>
#include <zip.h>

#include <functional>
#include <map>
#include <optional>

namespace {

constexpr int kRows = 4000;

// Row r of the sheet: a long text of its own and a number.
QString textOf(int r)
{
    return QStringLiteral("Sócio número %1, ").arg(r, 5, 10, QChar(u'0')).repeated(20);
}

report::OutputResult writeRows(const QString& target)
{
    return report::writeWorkbook(target, [](lxw_workbook* workbook) {
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sócios");
        for (int r = 0; r < kRows; ++r) {
            worksheet_write_string(sheet, lxw_row_t(r), 0, textOf(r).toUtf8().constData(), nullptr);
            worksheet_write_number(sheet, lxw_row_t(r), 1, r, nullptr);
        }
    });
}

// The spreadsheet written under the name given after the disk's folder: what the clerk is told,
// then the temporary folder the program built it in.
const testing_support::AnsweringWork writingRows("writingRows", [](const QStringList& args) {
    return writeRows(args.at(1)).error + QStringLiteral("\n--\n") + ui::privateTempFolder();
});

// The size of a part of a spreadsheet, unpacked.
qint64 partSize(const QString& file, const char* part)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return -1;
    zip_stat_t st;
    const qint64 size = zip_stat(archive, part, 0, &st) == 0 ? qint64(st.size) : -1;
    zip_discard(archive);
    return size;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
}

TEST(SpreadsheetSavedWhole, NeverSavedWhenTheTemporaryFolderRunsOutOfRoom)
{
    // The parts' sizes, from the same spreadsheet written where there is room.
    qint64 sheet = 0, texts = 0;
    {
        QTemporaryDir roomy;
        const QString file = roomy.filePath(QStringLiteral("Sócios.xlsx"));
        ASSERT_TRUE(writeRows(file).ok);
        sheet = partSize(file, "xl/worksheets/sheet1.xml");
        texts = partSize(file, "xl/sharedStrings.xml");
    }
    const qint64 slack = 64 * 1024;
    ASSERT_GT(sheet, 4 * slack);
    ASSERT_GT(texts, sheet + 2 * slack); // the sheet fits where its texts do not

    struct Case {
        const char* name;
        std::optional<qint64> room; // free on the disk; none: the disk as it is
        bool saved;
    } cases[] = {
        {"no room at all", 0, false},
        {"room for part of the sheet", sheet / 3, false},
        {"room for the sheet, not for its texts", sheet + slack, false},
        {"room for everything", std::nullopt, true},
    };
    const QByteArray earlier = "versão anterior\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::SmallDisk disk(texts + 4 * slack);
        if (!disk.ok())
            GTEST_SKIP() << disk.reason().toStdString();
        if (c.room)
            ASSERT_TRUE(disk.leaveFree(*c.room));
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("Sócios.xlsx"));
        {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(earlier), earlier.size());
        }

        // What the clerk is told, and the temporary folder the spreadsheet was built in.
        const std::optional<QString> answered = disk.answerInside(writingRows, {target});
        ASSERT_TRUE(answered) << "the writing could not run with its temporary folder on the small disk";
        const QString told = answered->section(QStringLiteral("\n--\n"), 0, 0);
        const QString temporary = answered->section(QStringLiteral("\n--\n"), 1);

        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"Sócios.xlsx"});
        if (c.saved) {
            EXPECT_EQ(told, QString());
            const QList<QStringList> rows = testing_support::readXlsx(target);
            ASSERT_EQ(rows.size(), kRows);
            for (int r : {0, kRows / 2, kRows - 1})
                EXPECT_EQ(rows[r], QStringList({textOf(r), QString::number(r)})) << "row " << r;
            continue;
        }
        // The folder named is the program's temporary folder on the small disk.
        EXPECT_TRUE(temporary.startsWith(disk.pathInside() + u'/')) << temporary.toStdString();
        EXPECT_EQ(told.toStdString(),
                  QStringLiteral("Não foi possível gravar o arquivo \"%1\": a planilha não pôde ser montada por inteiro "
                                 "na pasta temporária %2 (o disco está cheio).\n\n"
                                 "O arquivo que já havia com este nome não foi alterado.")
                      .arg(target, temporary)
                      .toStdString());
        EXPECT_EQ(contents(target), earlier);
    }
}

// The parts of a spreadsheet, by name.
std::map<QByteArray, QByteArray> partsOf(const QString& file)
{
    std::map<QByteArray, QByteArray> parts;
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(file).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive, zip_uint64_t(i), 0, &st);
        QByteArray data(qsizetype(st.size), '\0');
        zip_file_t* part = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (part && zip_fread(part, data.data(), st.size) == zip_int64_t(st.size))
            parts[st.name] = data;
        if (part)
            zip_fclose(part);
    }
    zip_discard(archive);
    return parts;
}

bool writeParts(const QString& file, const std::map<QByteArray, QByteArray>& parts)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const auto& [name, data] : parts) {
        zip_source_t* source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        if (!source || zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    return zip_close(archive) == 0;
}

TEST(SpreadsheetSavedWhole, ReadingBackFindsWhatAPartLost)
{
    QTemporaryDir folder;
    const QString written = folder.filePath(QStringLiteral("Sócios.xlsx"));
    report::WorkbookCounts counts;
    {
        lxw_workbook* workbook = workbook_new(QFile::encodeName(written).constData());
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Sócios");
        for (int r = 0; r < 400; ++r) {
            worksheet_write_string(sheet, lxw_row_t(r), 0, textOf(r).left(40).toUtf8().constData(), nullptr);
            worksheet_write_number(sheet, lxw_row_t(r), 1, r, nullptr);
        }
        counts = report::countWorkbook(workbook);
        ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
    }
    ASSERT_EQ(counts.sheets.size(), 1);
    EXPECT_EQ(counts.sheets[0].rows, 400);
    EXPECT_EQ(counts.sheets[0].cells, 800);
    EXPECT_EQ(counts.texts, 400);
    const std::map<QByteArray, QByteArray> parts = partsOf(written);
    ASSERT_TRUE(parts.count("xl/worksheets/sheet1.xml") && parts.count("xl/sharedStrings.xml") && parts.count("xl/styles.xml"));
    ASSERT_GT(parts.at("xl/worksheets/sheet1.xml").size(), 3 * 4096);

    // What a write that failed leaves of a part: its end lost, or a buffer's worth of its middle.
    const auto cutShort = [](QByteArray data) { return data.left(data.size() / 2); };
    const auto pieceLost = [](QByteArray data) { return data.remove(data.size() / 3, 4096); };
    struct Case {
        const char* name;
        const char* part;                             // the part damaged; none: the file as written
        std::function<QByteArray(QByteArray)> damage; // none: the part left out
        report::ReadBack expected;
    } cases[] = {
        {"the file as written", nullptr, nullptr, report::ReadBack::Whole},
        {"the sheet cut short", "xl/worksheets/sheet1.xml", cutShort, report::ReadBack::Incomplete},
        {"a piece of the sheet lost", "xl/worksheets/sheet1.xml", pieceLost, report::ReadBack::Incomplete},
        {"a piece of the texts lost", "xl/sharedStrings.xml", pieceLost, report::ReadBack::Incomplete},
        {"the texts cut short", "xl/sharedStrings.xml", cutShort, report::ReadBack::Incomplete},
        {"the styles cut short", "xl/styles.xml", cutShort, report::ReadBack::Incomplete},
        {"the workbook empty", "xl/workbook.xml", [](QByteArray) { return QByteArray(); }, report::ReadBack::Incomplete},
        {"the sheet missing", "xl/worksheets/sheet1.xml", nullptr, report::ReadBack::Incomplete},
        {"the texts missing", "xl/sharedStrings.xml", nullptr, report::ReadBack::Incomplete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<QByteArray, QByteArray> damaged = parts;
        if (c.part && c.damage)
            damaged[c.part] = c.damage(damaged[c.part]);
        else if (c.part)
            damaged.erase(c.part);
        const QString file = folder.filePath(QStringLiteral("damaged.xlsx"));
        ASSERT_TRUE(writeParts(file, damaged));
        EXPECT_EQ(report::readBack(file, counts), c.expected);
    }

    // A file that is no spreadsheet at all.
    const QString text = folder.filePath(QStringLiteral("texto.xlsx"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("versão anterior\n");
    }
    int error = -1;
    EXPECT_EQ(report::readBack(text, counts, &error), report::ReadBack::Unreadable);
    EXPECT_EQ(error, 0);
}

TEST(SpreadsheetSavedWhole, ReadingBackCountsEveryMarkOfALargePart)
{
    // Parts of several megabytes made of nothing but the marks counted, so that the pieces the
    // file is read in end inside marks: each must be counted once.
    constexpr int cells = 1200000, rows = 700000, texts = 900000;
    std::map<QByteArray, QByteArray> parts;
    parts["xl/worksheets/sheet1.xml"] = "<worksheet>" + QByteArray("<c ").repeated(cells) + "</worksheet>";
    parts["xl/worksheets/sheet2.xml"] = "<worksheet>" + QByteArray("<row ").repeated(rows) + "</worksheet>";
    parts["xl/sharedStrings.xml"] = "<sst>" + QByteArray("<si>").repeated(texts) + "</sst>";
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("grande.xlsx"));
    ASSERT_TRUE(writeParts(file, parts));
    report::WorkbookCounts counts;
    counts.sheets = {{0, cells}, {rows, 0}};
    counts.texts = texts;
    EXPECT_EQ(report::readBack(file, counts), report::ReadBack::Whole);
    counts.sheets[0].cells -= 1;
    EXPECT_EQ(report::readBack(file, counts), report::ReadBack::Incomplete);
}

} // namespace
