// Files for the office written where their folder takes no new file but the file there may be
// written: a report's PDF, a spreadsheet, the club file. Each writer builds the new content whole
// in the program's temporary folder, and the file is written into only once it is whole: a
// writing that stops or fails before (the temporary folder's disk full among the failures)
// leaves the file byte for byte, with a word; one that ends leaves the new content, read back by
// an independent reader, and nothing of the old one. Each writes as any desk's user, whom the
// folder's permissions bind.
#include "platform/db/Database.h"
#include "platform/files/ExportFile.h"
#include "platform/report/Output.h"
#include "platform/ui/TempFolder.h"
#include "services/club/ClubeArquivo.h"
#include "support/AccessReaders.h"
#include "support/EnvironmentFolder.h"
#include "support/FilePermissions.h"
#include "support/SmallDisk.h"
#include "support/Standing.h"
#include "support/StoppedRun.h"
#include "support/TempDatabase.h"
#include "support/XlsxReader.h"
#include "support/report_helpers.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <xlsxwriter.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

using testing_support::linkText;
using testing_support::standing;

namespace {

// How a writing ends.
enum class Ending {
    Whole,        // it reaches its end
    Stopped,      // it is left part-way by what the writer throws (as a cancel is)
    Failed,       // the writer says that it failed
    TempDiskFull, // the disk of the temporary folder has no room left
};

const char* endingName(Ending ending)
{
    switch (ending) {
    case Ending::Whole:
        return "whole";
    case Ending::Stopped:
        return "stopped part-way";
    case Ending::Failed:
        return "failed";
    case Ending::TempDiskFull:
        return "the temporary folder's disk full";
    }
    return "?";
}

// What a writer throws to stop part-way.
struct Stop { };

// A writer writes its new content into `target`, ending as `ending`; `atEnd` runs once it has
// written all it writes, before the file is named. Answers what the clerk is told (empty: nothing).
using Write = std::function<QString(const QString& target, Ending ending, const std::function<void()>& atEnd)>;

QString pdf(const QString& target, Ending ending, const std::function<void()>& atEnd)
{
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    const report::OutputResult written =
        report::writePdfFile(target, {QStringLiteral("Relatório"), 300, a4}, [&](QPagedPaintDevice& device) {
            QPainter painter(&device);
            for (int page = 1; page <= 2; ++page) {
                if (page > 1)
                    device.newPage();
                painter.drawText(QPointF(300, 300), QStringLiteral("Conteúdo novo, página %1").arg(page));
            }
            if (ending == Ending::Stopped)
                throw Stop();
            painter.end();
            atEnd();
            return ending != Ending::Failed;
        });
    return written.ok ? QString() : written.error;
}

QString xlsx(const QString& target, Ending, const std::function<void()>& atEnd)
{
    const report::OutputResult written = report::writeWorkbook(target, [&](lxw_workbook* workbook) {
        lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
        worksheet_write_string(sheet, 0, 0, "Conteúdo novo", nullptr);
        atEnd();
    });
    return written.ok ? QString() : written.error;
}

// The bytes of a file.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(absent)");
}

// The names a folder holds, hidden ones included.
QStringList names(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The club file built from the database given first into `target`.
QString clubFile(const QString& database, const QString& target, Ending, const std::function<void()>& atEnd)
{
    club::Opcoes opcoes;
    opcoes.banco = database;
    opcoes.destino = target;
    opcoes.agora = QDateTime(QDate(2026, 3, 15), QTime(10, 0));
    club::Controle controle;
    club::Progresso progresso;
    progresso.conferencia = atEnd;
    try {
        club::geraArquivo(opcoes, controle, progresso);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// An export in place of 3 MiB into the file given, as any desk's user, stopped once the first piece
// of its copy is in the file ("copiando").
const testing_support::StoppedRun::Body
    copyInPlace("copyInPlace", [](const QStringList& args, const testing_support::StoppedRun::Reached& reached) {
        const testing_support::UnderFilePermissions asAnyDesk;
        files::ExportFile out(args.at(0));
        const QByteArray text(3 * 1024 * 1024, 'n');
        if (!out.open() || out.write(text) != text.size())
            return 1;
        return out.commit([&] { reached(QStringLiteral("copiando")); }) ? 0 : 1;
    });

// A writing as any desk's user, with the program's temporary folder on the small disk whose folder
// is given first: of the file named second (a report's PDF "Relatório.pdf", a spreadsheet
// "Relatório.xlsx" or the club file "Vorso.mdb" of the database given fourth) into the file given
// third. What the clerk is told.
const testing_support::AnsweringWork writingOnAFullDisk("writingOnAFullDisk", [](const QStringList& args) {
    const testing_support::UnderFilePermissions asAnyDesk;
    const QString& name = args.at(1);
    const QString& target = args.at(2);
    const auto none = [] {};
    if (name == u"Relatório.pdf")
        return pdf(target, Ending::TempDiskFull, none);
    if (name == u"Relatório.xlsx")
        return xlsx(target, Ending::TempDiskFull, none);
    return clubFile(args.at(3), target, Ending::TempDiskFull, none);
});

class FilesWrittenInPlace : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro, EstadoCivil_ID, "
                                "Naturalidade_ID) VALUES (0, 7, 'Sócio Novo', 1, '2020-01-02', 1, "
                                "(SELECT MIN(Municipio_ID) FROM Municipios))"));
    }

    testing_support::TempDatabase database;
};

TEST_F(FilesWrittenInPlace, TheFileIsWrittenIntoOnlyOnceItsNewContentIsWhole)
{
    struct Writer {
        const char* what;
        const char* name;
        Write write;
        QList<Ending> endings; // those the writer has
        // The new content as an independent reader reads it, and what it must read.
        std::function<QString(const QString& file)> read;
        QString expected;
    } writers[] = {
        {"a report's PDF",
         "Relatório.pdf",
         pdf,
         {Ending::Stopped, Ending::Failed, Ending::TempDiskFull, Ending::Whole},
         [](const QString& file) { return report_testing::pdfText(file).simplified(); },
         QStringLiteral("Conteúdo novo, página 1 Conteúdo novo, página 2")},
        {"a spreadsheet",
         "Relatório.xlsx",
         xlsx,
         {Ending::TempDiskFull, Ending::Whole},
         [](const QString& file) {
             QStringList rows;
             for (const QStringList& row : testing_support::readXlsx(file))
                 rows << row.join(u'|');
             return rows.join(u'\n');
         },
         QStringLiteral("Conteúdo novo")},
        {"the club file",
         "Vorso.mdb",
         [this](const QString& target, Ending ending, const std::function<void()>& atEnd) {
             return clubFile(database.file(), target, ending, atEnd);
         },
         {Ending::TempDiskFull, Ending::Whole},
         [](const QString& file) {
             QStringList rows;
             for (const QStringList& row : testing_support::mdbExport(file, QStringLiteral("Socios")))
                 rows << row.mid(0, 3).join(u'|');
             return rows.join(u'\n');
         },
         QStringLiteral("Socio_ID|Tipo_ID|Nome\n7|0|Sócio Novo")},
    };
    // Every ending a writer has, by the file's own name, and a whole writing through a link.
    struct Case {
        const Writer* writer;
        Ending ending;
        bool throughLink;
    };
    QList<Case> cases;
    for (const Writer& w : writers) {
        for (const Ending ending : w.endings)
            cases << Case{&w, ending, false};
        cases << Case{&w, Ending::Whole, true};
    }
    QByteArray earlier;
    for (int i = 0; earlier.size() < 512 * 1024; ++i)
        earlier += "versão anterior, linha " + QByteArray::number(i) + "\n";

    for (const Case& c : cases) {
        const Writer& w = *c.writer;
        SCOPED_TRACE(std::string(w.what) + ", " + endingName(c.ending) + (c.throughLink ? ", through a link" : ""));
        // The folder that takes no new file, its file, and a link to it from another folder.
        QTemporaryDir root;
        ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
        const QString closed = root.filePath(QStringLiteral("fechada"));
        const QString open = root.filePath(QStringLiteral("aberta"));
        const QString name = QString::fromUtf8(w.name);
        const QString file = closed + u'/' + name;
        const QString link = open + QStringLiteral("/Atalho");
        ASSERT_TRUE(QDir().mkpath(closed) && QDir().mkpath(open));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Through the link the new file is the longer one.
            const QByteArray old = c.throughLink ? QByteArray("versão anterior") : earlier;
            ASSERT_EQ(f.write(old), old.size());
        }
        const QByteArray linkTo = QFile::encodeName(QStringLiteral("../fechada/") + name);
        ASSERT_EQ(::symlink(linkTo.constData(), QFile::encodeName(link).constData()), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0666), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0555), 0);
        const std::string before = standing(closed);
        const QString target = c.throughLink ? link : file;

        std::optional<QString> said;
        std::optional<std::string> atEnd; // the folder once the writer wrote all it writes
        if (c.ending == Ending::TempDiskFull) {
            testing_support::SmallDisk disk(256 * 1024);
            if (!disk.ok())
                GTEST_SKIP() << disk.reason().toStdString();
            ASSERT_TRUE(disk.leaveFree(0));
            said = disk.answerInside(writingOnAFullDisk, {name, target, database.file()});
            ASSERT_TRUE(said) << "the writer could not run with its temporary folder on the small disk";
        } else {
            const testing_support::UnderFilePermissions asAnyDesk;
            try {
                said = w.write(target, c.ending, [&] { atEnd = standing(closed); });
            } catch (const Stop&) {
                said = QString();
            }
        }

        // What the clerk is told, as a pattern: nothing when the file was written or the writing
        // stopped; why, and that the file was left as it was, when it failed.
        QString told = QRegularExpression::escape(QStringLiteral("Não foi possível gravar o arquivo \"%1\": WHY.\n\n"
                                                                 "O arquivo que já havia com este nome não foi alterado.")
                                                      .arg(target));
        if (c.ending == Ending::Failed)
            told.replace(QStringLiteral("WHY"),
                         QRegularExpression::escape(QStringLiteral("o arquivo não pôde ser gravado por inteiro")));
        else if (c.ending == Ending::TempDiskFull)
            told.replace(QStringLiteral("WHY"),
                         QStringLiteral("o arquivo não pôde ser preparado na pasta temporária /\\S+ "
                                        "\\(o disco está cheio\\)"));
        else
            told.clear();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^(%1)$").arg(told)).match(*said).hasMatch()) << said->toStdString();
        if (c.ending == Ending::Whole) {
            // Until then the file was as it was.
            EXPECT_EQ(atEnd.value_or("(never)"), before);
            EXPECT_EQ(w.read(file), w.expected);
            EXPECT_FALSE(contents(file).contains("versão anterior"));
        } else {
            EXPECT_EQ(standing(closed), before);
        }
        EXPECT_EQ(names(closed), QStringList{name});
        EXPECT_EQ(linkText(link), linkTo);
        // Nothing of the writing is left in the program's temporary folder.
        const QStringList left = QDir(ui::privateTempFolder())
                                     .entryList({u'.' + name + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
        EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
        ::chmod(QFile::encodeName(closed).constData(), 0755);
    }
}

// A copy into a file written in place cut off (its run killed once the copy's first piece was in
// the file) is said by the next writing of that file, whichever writer writes it, when it does not
// make the file whole: why it failed, and that the file may be incomplete, to be generated again.
// One that makes it whole has nothing to say, and after it nothing is left to be said of the file.
// The next writing of a file whose copy a killed run cut off (a process of its own).
class FilesCutOffWhileWrittenInPlace : public FilesWrittenInPlace { };

TEST_F(FilesCutOffWhileWrittenInPlace, TheNextWritingSaysSoUnlessItMakesTheFileWhole)
{
    const testing_support::EnvironmentFolder state("XDG_STATE_HOME");
    const QString mayBeIncomplete =
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": o arquivo não pôde ser gravado por inteiro.\n\n"
                       "O arquivo que já havia com este nome pode ter ficado incompleto, pois uma gravação anterior dele "
                       "foi interrompida. Gere-o novamente.");
    const struct {
        const char* what;
        const char* name;
        Write write;
        Ending ending;
        bool says;
    } cases[] = {
        {"a report's PDF that fails", "Relatório.pdf", pdf, Ending::Failed, true},
        {"a report's PDF", "Relatório.pdf", pdf, Ending::Whole, false},
        {"a spreadsheet", "Relatório.xlsx", xlsx, Ending::Whole, false},
        {"the club file", "Vorso.mdb",
         [this](const QString& target, Ending ending, const std::function<void()>& atEnd) {
             return clubFile(database.file(), target, ending, atEnd);
         },
         Ending::Whole, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        const QString closed = root.filePath(QStringLiteral("fechada"));
        const QString file = closed + u'/' + QString::fromUtf8(c.name);
        ASSERT_TRUE(QDir().mkpath(closed));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(QByteArray(2 * 1024 * 1024, 'v')), 2 * 1024 * 1024);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0666), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0555), 0);
        {
            testing_support::StoppedRun killed(QStringLiteral("copiando"), copyInPlace, {file});
            ASSERT_TRUE(killed.stopped());
            ASSERT_TRUE(killed.kill());
        }
        QString said;
        {
            const testing_support::UnderFilePermissions asAnyDesk;
            said = c.write(file, c.ending, [] {});
        }
        EXPECT_EQ(said.toStdString(), c.says ? mayBeIncomplete.arg(file).toStdString() : std::string());
        EXPECT_EQ(files::CutOffCopies().files(), QStringList{});
        ::chmod(QFile::encodeName(closed).constData(), 0755);
    }
}

} // namespace
