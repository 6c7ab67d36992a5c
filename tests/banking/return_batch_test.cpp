// The batch import of a folder of return files, driven as a clerk would.
#include "banking/returns/ImportacaoRetornos.h"
#include "banking/returns/TrataRetorno.h"
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "support/retorno_helpers.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

using retorno_helpers::caixa;
using retorno_helpers::escreve;

// Each test gets a temporary database, a scripted prompter, a temporary folder for the return
// files and one RetornoBancario that the dialog fills. Assertions then read its total and printed
// report.
class Batch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixed clock keeps the report's generation time and posting dates the same on every
        // run.
        sysclock::setNow(QDateTime(QDate(2026, 6, 10), QTime(9, 30)));
        session().NivelUsuario = 9;
        // Slips are enabled and PreImpresso is off. EmptyFolderAndPrePrintedSlips switches
        // PreImpresso on to reach the refusal path.
        db::exec(S("UPDATE Sindicato SET Boletos = 1, PreImpresso = 0"));
        db::exec(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial) VALUES (42, 'Padaria Central')"));
        // A bank 104 account with agreement 123456 gives the Caixa files written by the tests an
        // account.
        db::exec(S("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Convenio) VALUES (1, '104', '123456')"));
    }
    void TearDown() override
    {
        // form is a QPointer, so data() is null after a test has deleted the dialog itself.
        // Deleting null does nothing, so nothing is deleted twice.
        delete form.data();
        // Clears the fixed time set in SetUp.
        sysclock::setNow({});
    }
    void abre()
    {
        // The dialog is opened per test rather than in SetUp, so files and database rows can be
        // prepared first and a second dialog can be opened later.
        form = forms::create<TfrmImportacaoRetornos>();
        // Must come before any import: the dialog posts into the fixture's retorno, which the
        // assertions inspect.
        form->setRetorno(&retorno);
        form->show();
    }
    // Queues the folder as the answer to the file prompt, then clicks browse, which asks the
    // prompter and lists the folder. Clicking first would find no answer queued.
    void escolhe(const QString& caminho)
    {
        prompter.answerFile(caminho);
        child<QToolButton>(form, "btnCaminho")->click();
    }
    // where is pasted into the SQL as it stands. The default "1" counts every row.
    qint64 count(const char* where = "1")
    {
        return db::scalar(S("SELECT COUNT(*) FROM Recebimentos WHERE ") + S(where)).toLongLong();
    }

    TempDatabase database;
    FakePrompter prompter;
    QTemporaryDir pasta;
    retornos::RetornoBancario retorno;
    QPointer<TfrmImportacaoRetornos> form;
};

} // namespace

TEST_F(Batch, ThreeReturnsBlueOneTextRedOneReportAndMoved)
{
    escreve(pasta.filePath(S("a.ret")), caixa("1", "000000000010000"));
    escreve(pasta.filePath(S("b.ret")), caixa("2", "000000000020000"));
    escreve(pasta.filePath(S("c.ret")), caixa("3", "000000000030000"));
    // A file that is not a return file: it is named in the closing message and stays where it is.
    escreve(pasta.filePath(S("leia-me.txt")), "Arquivos do banco\n");
    ASSERT_TRUE(QDir(pasta.path()).mkpath(S("antigos")));
    // A return file in a sub-folder is neither listed nor posted: three rows and a total of 60000,
    // not 100000.
    escreve(pasta.filePath(S("antigos/d.ret")), caixa("4", "000000000040000"));

    abre();
    EXPECT_EQ(form->windowTitle(), S("Importação de vários arquivos de Retorno"));
    EXPECT_FALSE(child<QPushButton>(form, "btnImportar")->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(form, "cbMoverArquivos")->isChecked());
    escolhe(pasta.path());
    EXPECT_EQ(prompter.fileRequests().value(0), S("Selecione o local onde estão os arquivos de Retorno"));
    ASSERT_EQ(child<QListWidget>(form, "lbArquivos")->count(), 4); // the sub-folder is no file
    // Listed after the three .ret files, in name order.
    EXPECT_EQ(child<QListWidget>(form, "lbArquivos")->item(3)->text(), S("leia-me.txt"));
    EXPECT_TRUE(child<QPushButton>(form, "btnImportar")->isEnabled());

    bool previa = false;
    // Accepts every modal dialog the import opens and records whether the text preview was among
    // them.
    prompter.onDialog([&](QDialog* d) {
        previa = d->objectName() == S("TextPreviewDialog");
        return int(QDialog::Accepted);
    });
    child<QPushButton>(form, "btnImportar")->click();
    EXPECT_TRUE(previa);
    ASSERT_FALSE(prompter.shown().isEmpty());
    EXPECT_EQ(prompter.shown().last().title, S("Recebimentos"));
    // The text file is named with why it was not read.
    EXPECT_EQ(prompter.shown().last().text, S("Operação concluída! Clique em OK para visualizar o relatório de Baixas. "
                                              "\n\nArquivos que não são arquivos de retorno válidos: leia-me.txt (a "
                                              "primeira linha não é de um arquivo de retorno)"));
    EXPECT_EQ(count(), 3);
    // The amount field 000000000020000 is stored as 20000.
    EXPECT_EQ(count("Patronal_ID = 42 AND Guia = 3 AND Periodo = '2015-02-01' AND Valor = 20000"), 1);
    // 10000 + 20000 + 30000 from a, b and c. The 40000 of d.ret is absent.
    EXPECT_EQ(retorno.totalRetornos, 60000);
    // The run's total under the last line.
    bool total = false;
    for (const textprint::TextPage& p : retorno.RDprint1.pages())
        for (int n = 6; n <= 60; ++n)
            if (p.line(n).contains(S("VALOR TOTAL :")))
                total = p.line(n).trimmed().endsWith(S("600,00"));
    EXPECT_TRUE(total);
    // With cbMoverArquivos checked, each posted file ends up in Baixados inside the chosen folder
    // and is gone from the folder itself.
    for (const char* nome : {"a.ret", "b.ret", "c.ret"}) {
        EXPECT_TRUE(QFile::exists(pasta.filePath(S("Baixados/") + S(nome)))) << nome;
        EXPECT_FALSE(QFile::exists(pasta.filePath(S(nome)))) << nome;
    }
    EXPECT_TRUE(QFile::exists(pasta.filePath(S("leia-me.txt"))));
}

TEST_F(Batch, MarksAndTheFolderChosenAgain)
{
    escreve(pasta.filePath(S("a.ret")), caixa("1", "000000000010000"));
    escreve(pasta.filePath(S("z.txt")), "nada\n");
    abre();
    // Moving is on, so the posted a.ret leaves the folder and the second listing cannot show it.
    child<QCheckBox>(form, "cbMoverArquivos")->setChecked(true);
    escolhe(pasta.path());
    // Drive the loop with the dialog kept open: read each file as the dialog does.
    prompter.onDialog([](QDialog*) { return int(QDialog::Accepted); });
    QPointer<TfrmImportacaoRetornos> f = form;
    child<QPushButton>(f, "btnImportar")->click();
    // The dialog closed itself with OK; a new one lists what is left in the folder.
    delete f.data();
    abre();
    // Choosing the same folder again lists only what is left: z.txt, since a.ret went to Baixados.
    escolhe(pasta.path());
    ASSERT_EQ(child<QListWidget>(form, "lbArquivos")->count(), 1);
    EXPECT_EQ(child<QListWidget>(form, "lbArquivos")->item(0)->text(), S("z.txt"));
    // A newly listed file starts as NaoLido before any import.
    EXPECT_EQ(form->status(0).Importado, TStatus::NaoLido);
}

TEST_F(Batch, MarksBlueAndRed)
{
    escreve(pasta.filePath(S("a.ret")), caixa("1", "000000000010000"));
    escreve(pasta.filePath(S("b.txt")), "nada\n");
    abre();
    // With moving off, a.ret stays in place after it is posted, as the last check shows.
    child<QCheckBox>(form, "cbMoverArquivos")->setChecked(false);
    escolhe(pasta.path());
    // Keep the dialog: the report preview is where the marks can still be seen.
    TStatus a, b;
    QColor corA, corB;
    // Statuses and colours are captured inside the dialog callback, while the form still shows
    // them. They are compared after click() returns.
    prompter.onDialog([&](QDialog*) {
        a = form->status(0);
        b = form->status(1);
        corA = child<QListWidget>(form, "lbArquivos")->item(0)->foreground().color();
        corB = child<QListWidget>(form, "lbArquivos")->item(1)->foreground().color();
        return int(QDialog::Accepted);
    });
    child<QPushButton>(form, "btnImportar")->click();
    EXPECT_EQ(a.Importado, TStatus::Lido);
    EXPECT_EQ(b.Importado, TStatus::NaoReportado);
    EXPECT_EQ(corA, QColor(Qt::blue));
    EXPECT_EQ(corB, QColor(Qt::red));
    EXPECT_TRUE(QFile::exists(pasta.filePath(S("a.ret"))));
}

TEST_F(Batch, EmptyFolderAndPrePrintedSlips)
{
    abre();
    // An empty folder lists nothing and leaves the import button disabled.
    escolhe(pasta.path());
    EXPECT_EQ(child<QListWidget>(form, "lbArquivos")->count(), 0);
    EXPECT_FALSE(child<QPushButton>(form, "btnImportar")->isEnabled());

    escreve(pasta.filePath(S("a.ret")), caixa("1", "000000000010000"));
    // PreImpresso is switched on after the form is open. The import then shows the development
    // notice, posts nothing and keeps the button enabled.
    db::exec(S("UPDATE Sindicato SET PreImpresso = 1"));
    // Choosing the folder again is what makes the newly written a.ret appear in the list.
    escolhe(pasta.path());
    child<QPushButton>(form, "btnImportar")->click();
    EXPECT_EQ(prompter.lastText(), S("Em fase de desenvolvimento. Aguarde."));
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(child<QPushButton>(form, "btnImportar")->isEnabled());
}
