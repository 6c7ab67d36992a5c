// Files the clerk asks for, written onto a disk too full to hold them: a listing saved as a PDF
// (from its "PDF" button, from its preview's "Salvar como PDF...", from the print dialog's
// "print to file"), as a dot-matrix text saved as a PDF, as a spreadsheet, and a listing mailed
// as a PDF attachment. Each export goes over an earlier file of the same name, which must stay
// byte for byte; no partial file may take the name; the clerk is told that the disk is full and
// never "Arquivo salvo em"; no mail goes with a broken attachment. A spreadsheet built in a
// temporary folder whose disk fills up is not saved either, and nothing that follows a saved
// file (members marked as sent) follows it.
#include "listagens_helpers.h"

#include "core/forms/FormOpener.h"
#include "core/online/FuncoesRede.h"
#include "platform/db/Database.h"
#include "platform/mail/ReportMail.h"
#include "platform/report/FileOutput.h"
#include "platform/ui/Clock.h"
#include "platform/ui/TempFolder.h"
#include "registries/listings/GeraArquivos.h"
#include "registries/listings/RelVotantes.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/SmallDisk.h"
#include "support/SmtpRecorder.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QAction>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

using listagens::run;
using testing_support::child;

namespace {

constexpr int arcoverde = 2601201;

// The file's bytes as text; of a long one, its beginning and its size.
std::string contents(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "(absent)";
    const QByteArray bytes = f.readAll();
    return bytes.size() <= 1000 ? bytes.toStdString()
                                : bytes.left(200).toStdString() + "... (" + std::to_string(bytes.size()) + " bytes)";
}

// Every plain file on the disk, with its path below `folder`.
QStringList filesBelow(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// The voters listing of the page report, as the form builds it.
report::Document votersDocument()
{
    QSqlQuery q;
    EXPECT_TRUE(ConsultaVotantes({QVariant(), QDate(2026, 3, 1), 0, false}).exec(q)) << q.lastError().text().toStdString();
    OpcoesVotantes o;
    o.listaVotantes = true;
    return RelatorioVotantes(report::rowsOf(q), o);
}

TformRelVotantes* votersForm(bool dotMatrix)
{
    auto* form = forms::make<TformRelVotantes>();
    child<QDateEdit>(form, "dtDataAssociacao")->setDate(QDate(2026, 3, 1));
    if (dotMatrix)
        child<QRadioButton>(form, "ckMatricial")->click();
    return form;
}

// The day of these tests.
void setTheDay()
{
    sysclock::setNow(QDateTime(QDate(2026, 3, 15), QTime(9, 30)));
}

// The voters listing mailed by a desk whose temporary folder is the small disk's (its folder given
// first), from the database given second, through the mail program ("programa") or the program's
// own mail hook ("gancho"): what the clerk was told, then "--" and the mails handed on.
const testing_support::AnsweringWork mailing("mailing", [](const QStringList& args) {
    db::open(args.at(1));
    setTheDay();
    std::shared_ptr<testing_support::CapturingProcesses> mailProgram;
    auto calls = std::make_shared<int>(0);
    if (args.at(2) == u"programa") {
        report::setMailHook([calls](const report::MailRequest&) { return ++*calls > 0; });
    } else {
        mailProgram = std::make_shared<testing_support::CapturingProcesses>();
        mail::installReportMailHook();
    }
    report::MailRequest request;
    request.subject = QStringLiteral("Votantes");
    request.recipients = {QStringLiteral("rh@alfa.com.br")};
    const QString error = report::mail(votersDocument(), request).error;
    return error + QStringLiteral("\n--\n") + QString::number(mailProgram ? int(mailProgram->runs().size()) : *calls);
});

// The clerk, at a desk whose temporary folder is the small disk's (its folder given first), on the
// database given second, opens the form given third ("TformGeraArqSocios", or the voters listing),
// presses its button given fourth and chooses the folder given fifth: every box the clerk was
// shown, then "--" and the program's temporary folder.
const testing_support::AnsweringWork pressing("pressing", [](const QStringList& args) {
    db::open(args.at(1));
    setTheDay();
    testing_support::FakePrompter prompter;
    testing_support::FakePrinters printers;
    const std::unique_ptr<QWidget> form(
        args.at(2) == u"TformGeraArqSocios" ? static_cast<QWidget*>(forms::make<TformGeraArqSocios>()) : votersForm(false));
    form->show();
    // "Caminho"; a question after a saved file would be answered "Sim".
    prompter.answerFile(args.at(4));
    child<QToolButton>(form.get(), args.at(3).toLatin1().constData())->click();
    QStringList told;
    for (const auto& box : prompter.shown())
        told << box.title + QStringLiteral(": ") + box.text;
    return told.join(QStringLiteral("\n==\n")) + QStringLiteral("\n--\n") + ui::privateTempFolder();
});

class ExportsOnAFullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        setTheDay();
        run("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Endereco, Numero, Bairro, Municipio_ID, email) VALUES "
            "(1, 'Alfa Transportes', 'Av. Central', '100', 'Centro', ?, 'rh@alfa.com.br')",
            {arcoverde});
        // Enough voters for listings of more than one page.
        const QString voters = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) ");
        run(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro, Municipio_ID) ") + voters
                + QStringLiteral("SELECT 0, i, printf('Votante Número %03d da Silva', i), 1, '2020-01-01', ? FROM n"),
            {arcoverde});
        run(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao) ") + voters
            + QStringLiteral("SELECT 0, i, 1, '2020-01-01' FROM n"));
    }
    void TearDown() override { sysclock::setNow(QDateTime()); }

    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
    testing_support::FakePrinters printers;
};

TEST_F(ExportsOnAFullDisk, TheEarlierFileStaysAndTheClerkIsToldTheDiskIsFull)
{
    const QString full = QStringLiteral("Não foi possível gravar o arquivo \"%1\": o disco está cheio.\n\n"
                                        "O arquivo que já havia com este nome não foi alterado.");
    const QString mailFailed =
        QStringLiteral("O e-mail não foi enviado: não foi possível gravar o relatório em PDF para anexá-lo (o disco está cheio).");
    int mailsHandedOn = 0;
    QString answered; // what a mail's sending answered
    // The clerk presses a button of the voters listing (on the ink-jet or the dot-matrix layout)
    // and answers the folder chooser with the disk's folder, or the print dialog's "print to
    // file" with the file.
    auto press = [&](bool dotMatrix, const char* button) {
        return [=, this](const testing_support::SmallDisk& disk, const QString& target) {
            std::unique_ptr<TformRelVotantes> form(votersForm(dotMatrix));
            if (QLatin1String(button) == QLatin1String("btnImprime"))
                printers.chooseFile(target);
            else
                prompter.answerFile(disk.path()); // "Caminho"
            child<QToolButton>(form.get(), button)->click();
        };
    };
    // The program's own mail hook on a disk with room for the attachment and not for the copy the
    // hook keeps for the mail program: the room of one attachment, in whole pages.
    qint64 oneAttachment = 0;
    {
        QTemporaryDir sizing;
        const QString pdf = sizing.filePath(QStringLiteral("Votantes.pdf"));
        ASSERT_TRUE(report::writePdf(votersDocument(), pdf).ok);
        oneAttachment = (QFileInfo(pdf).size() + 4095) / 4096 * 4096;
        ASSERT_GT(oneAttachment, 4096);
    }
    // A listing mailed by a process that sees the disk where TMPDIR names it, so that the
    // attachment goes to the program's temporary folder made there, through the mail program or
    // the program's own mail hook. What the clerk was told goes to `answered`, the mails to
    // `mailsHandedOn`.
    const auto mailInside = [&](const testing_support::SmallDisk& disk, const char* through) {
        const std::optional<QString> said = disk.answerInside(mailing, {database.file(), QString::fromLatin1(through)});
        ASSERT_TRUE(said);
        answered = said->section(QStringLiteral("\n--\n"), 0, 0);
        mailsHandedOn += said->section(QStringLiteral("\n--\n"), 1).toInt();
    };
    struct Case {
        const char* name;
        QString file; // the export's name in the chosen folder; empty: a mail's attachment
        std::function<void(const testing_support::SmallDisk& disk, const QString& target)> clerk;
        qint64 room = 0; // bytes left free on the disk
    } cases[] = {
        {"the listing's PDF button", QStringLiteral("ListaVotantes.pdf"), press(false, "btnArquivo")},
        {"the listing printed to a file", QStringLiteral("impresso.pdf"), press(false, "btnImprime")},
        {"the listing's spreadsheet", QStringLiteral("ListaVotantes.xlsx"), press(false, "btnemail")},
        {"the dot-matrix sheet's PDF button", QStringLiteral("ListaVotantes.pdf"), press(true, "btnArquivo")},
        {"the dot-matrix sheet printed to a file", QStringLiteral("matricial.pdf"), press(true, "btnImprime")},
        {"the preview's Salvar como PDF", QStringLiteral("Votantes de março.pdf"),
         [&](const testing_support::SmallDisk&, const QString& target) {
             std::unique_ptr<TformRelVotantes> form(votersForm(false));
             prompter.onDialog([&](QDialog* preview) {
                 prompter.answerFile(target);
                 child<QAction>(preview, "actSalvarPDF")->trigger();
                 return int(QDialog::Accepted);
             });
             child<QToolButton>(form.get(), "ToolButton2")->click();
         }},
        {"a page report's spreadsheet device", QStringLiteral("Votantes.xlsx"),
         [&](const testing_support::SmallDisk& disk, const QString&) {
             prompter.answerFile(disk.path());
             report::saveInChosenFolder(votersDocument(), QStringLiteral("XLSReport"), QStringLiteral("Votantes.XLS"));
         }},
        {"a listing mailed through the mail program", QString(),
         [&](const testing_support::SmallDisk& disk, const QString&) { mailInside(disk, "programa"); }},
        {"a listing mailed through the program's mail hook", QString(),
         [&](const testing_support::SmallDisk& disk, const QString&) { mailInside(disk, "gancho"); }, oneAttachment + 4096},
        {"a listing mailed through SMTP", QString(),
         [&](const testing_support::SmallDisk& disk, const QString&) {
             testing_support::SmtpRecorder server;
             ASSERT_GT(server.port(), 0);
             server.configureClient();
             run("UPDATE Sindicato SET Email_Envio = 'sind@exemplo.test'");
             bool attachment = false;
             answered = EnviaPdfHTML(votersDocument(), disk.path() + QStringLiteral("/Alfa Transportes.pdf"),
                                     QStringLiteral("Votantes"), QStringLiteral("Segue a lista."),
                                     QStringLiteral("rh@alfa.com.br"), &attachment);
             EXPECT_TRUE(attachment);
             mailsHandedOn += int(server.messages().size());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::SmallDisk disk(256 * 1024);
        if (!disk.ok())
            GTEST_SKIP() << disk.reason().toStdString();
        const QString folder = disk.path();
        QByteArray earlier;
        if (!c.file.isEmpty()) {
            for (int i = 0; i < 10; ++i)
                earlier += "versão anterior, linha " + QByteArray::number(i) + "\n";
            QFile file(folder + u'/' + c.file);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(earlier), earlier.size());
        }
        // Nothing free: no export fits, not even written in place of the earlier file.
        ASSERT_TRUE(disk.leaveFree(c.room));
        const QStringList before = filesBelow(folder);
        prompter.clear();
        mailsHandedOn = 0;
        answered.clear();

        c.clerk(disk, folder + u'/' + c.file);

        const QStringList texts = prompter.texts();
        for (const QString& text : texts)
            EXPECT_FALSE(text.contains(QStringLiteral("Arquivo salvo em"))) << text.toStdString();
        EXPECT_EQ(filesBelow(folder), before); // nothing new, no partial file, no work file left
        if (c.file.isEmpty()) {
            EXPECT_EQ(answered, mailFailed);
            EXPECT_EQ(mailsHandedOn, 0);
            continue;
        }
        EXPECT_EQ(contents(folder + u'/' + c.file), earlier.toStdString());
        EXPECT_EQ(texts, QStringList{full.arg(folder + u'/' + c.file)});
        if (!prompter.shown().isEmpty()) {
            EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Error);
            EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Erro"));
        }
    }
}

TEST_F(ExportsOnAFullDisk, ASpreadsheetBuiltInAFullTemporaryFolderIsNotSavedAndMarksNoMember)
{
    // Members enough for a sheet far larger than the room left on the temporary folder's disk.
    run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 41 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                       "INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro, Municipio_ID, Endereco, Numero, "
                       "Bairro, CEP, CPF) SELECT 0, i, printf('Sócia Número %04d de Oliveira', i), 1, '2020-01-01', ?, "
                       "printf('Rua das Acácias, quadra %d', i), '100', 'Centro', '56500-000', printf('%011d', i) FROM n"),
        {arcoverde});
    const auto sent = [] {
        QSqlQuery q(QStringLiteral("SELECT COUNT(*) FROM Socios WHERE DataEnvioArq IS NOT NULL"));
        return q.next() ? q.value(0).toInt() : -1;
    };
    ASSERT_EQ(sent(), 0);

    struct Case {
        const char* name;
        const char* form;
        const char* button;
        QString file; // written in the chosen folder
        qint64 room;  // left free on the temporary folder's disk
    } cases[] = {
        {"Gera Arquivo de Sócios", "TformGeraArqSocios", "btnGerar", QStringLiteral("Socios.xlsx"), 64 * 1024},
        {"the listing's spreadsheet", "TformRelVotantes", "btnemail", QStringLiteral("ListaVotantes.xlsx"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::SmallDisk disk(2 * 1024 * 1024);
        if (!disk.ok())
            GTEST_SKIP() << disk.reason().toStdString();
        ASSERT_TRUE(disk.leaveFree(c.room));
        QTemporaryDir chosen;

        // The clerk presses the form's button and chooses the folder; what the clerk was told comes
        // back, with the program's temporary folder.
        const std::optional<QString> answered = disk.answerInside(
            pressing, {database.file(), QString::fromLatin1(c.form), QString::fromLatin1(c.button), chosen.path()});
        ASSERT_TRUE(answered) << "the form could not run with its temporary folder on the small disk";
        const QString temporary = answered->section(QStringLiteral("\n--\n"), 1);
        EXPECT_TRUE(temporary.startsWith(disk.pathInside() + u'/')) << temporary.toStdString();

        EXPECT_EQ(answered->section(QStringLiteral("\n--\n"), 0, 0).toStdString(),
                  QStringLiteral("Erro: Não foi possível gravar o arquivo \"%1/%2\": a planilha não pôde ser montada por "
                                 "inteiro na pasta temporária %3 (o disco está cheio).\n\n"
                                 "Nenhum arquivo foi criado com este nome.")
                      .arg(chosen.path(), c.file, temporary)
                      .toStdString());
        EXPECT_EQ(filesBelow(chosen.path()), QStringList());
        EXPECT_EQ(sent(), 0);
    }
}

} // namespace
