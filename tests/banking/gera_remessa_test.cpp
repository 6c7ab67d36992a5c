// The remittance form and the boleto viewer, used as a clerk uses them.
#include "banking/remittance/FrmBoletos.h"
#include "banking/remittance/GeraRemessa.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DBGrid.h"
#include "platform/ui/Clock.h"
#include "remessa_helpers.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace remessa_testing;
using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

QStringList linhasDaGrade(dbui::DBGrid* grade)
{
    QStringList r;
    auto* m = grade->datasetModel();
    for (int i = 0; i < m->rowCount(); ++i) {
        QStringList celulas;
        for (int j = 0; j < m->columnCount(); ++j)
            celulas << grade->cellText(i, j);
        r << celulas.join(u'|');
    }
    return r;
}

class GeraRemessaForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        sysclock::setNow(QDateTime(QDate(2024, 3, 12), QTime(9, 0)));
        preparaSindicato();
        preparaPagadores();
    }
    void TearDown() override
    {
        delete form.data();
        sysclock::setNow(QDateTime());
    }
    void conta(int id, const char* banco, const QString& destino)
    {
        insereConta({id, banco, "240", "1234", "5", "98765", "0", "123456", "RG", "", "SIGCB", "txt", destino});
    }
    void abre()
    {
        form = forms::create<TformGeraRemessa>();
        form->show();
    }
    int carimbados() { return db::scalar(QStringLiteral("SELECT COUNT(*) FROM Boletos WHERE SeqRemessa IS NOT NULL")).toInt(); }
    TempDatabase database;
    FakePrompter prompter;
    QTemporaryDir pasta;
    QPointer<TformGeraRemessa> form;
};

} // namespace

TEST_F(GeraRemessaForm, TheOnlyAccountIsListedAtOnceAndItsFileIsWrittenAndStamped)
{
    conta(1, "104", pasta.path());
    insereBoleto(1, QStringLiteral("00000002"), 1, 7, QDate(2024, 4, 15), 2550);
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    insereBoleto(1, QStringLiteral("00000003"), 3, 15, QDate(2024, 4, 10), 1000, {}, 8); // sent before
    abre();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Geração de Remessa"));
    EXPECT_EQ(child<QTabWidget>(form, "pcArqRemessa")->tabText(0), QStringLiteral("Não gerados"));
    EXPECT_EQ(child<QTabWidget>(form, "pcArqRemessa")->tabText(1), QStringLiteral("Gerados"));
    EXPECT_EQ(child<LookupCombo>(form, "lcbContaBancaria")->key().toInt(), 1);
    EXPECT_EQ(linhasDaGrade(child<dbui::DBGrid>(form, "DBGrid1")),
              (QStringList{QStringLiteral("00000001|Confederativa|03/2024|10/04/2024"),
                           QStringLiteral("00000002|Sócio/Usuário|03/2024|15/04/2024")}));

    child<QToolButton>(form, "ToolButton4")->click();
    const QString arquivo = pasta.path() + QStringLiteral("/Remessa 9.txt");
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Remessa"));
    EXPECT_EQ(prompter.shown().at(0).icon, ui::Icon::Information);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Arquivo salvo em ") + arquivo);
    EXPECT_TRUE(QFileInfo::exists(arquivo));
    EXPECT_TRUE(prompter.fileRequests().isEmpty()); // the account's folder: no dialog
    EXPECT_EQ(carimbados(), 3);
    EXPECT_EQ(child<dbui::DBGrid>(form, "DBGrid1")->datasetModel()->rowCount(), 0);

    // Nothing left to send: nothing written.
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Não há boletos aguardando envio nesta conta."));
    EXPECT_FALSE(QFileInfo::exists(pasta.path() + QStringLiteral("/Remessa 10.txt")));

    // The files generated, and one written again wherever the clerk says.
    child<QTabWidget>(form, "pcArqRemessa")->setCurrentWidget(child<QWidget>(form, "tsGerados"));
    EXPECT_EQ(linhasDaGrade(child<dbui::DBGrid>(form, "DBGrid2")),
              (QStringList{QStringLiteral("98765|12/03/2024|9"), QStringLiteral("98765|01/02/2024|8")}));
    db::exec(QStringLiteral("UPDATE ContasBancarias SET CaminhoRemessa = NULL"));
    const QString outra = pasta.filePath(QStringLiteral("copia.txt"));
    prompter.answerFile(outra);
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.fileProposals().value(0), QStringLiteral("Remessa 9.txt"));
    EXPECT_EQ(prompter.fileRequests().value(0), QStringLiteral("Salvar Remessa em"));
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Arquivo salvo em ") + outra);
    EXPECT_EQ(leArquivo(outra), leArquivo(arquivo));
    EXPECT_EQ(carimbados(), 3);
}

TEST_F(GeraRemessaForm, WithoutAFolderTheDialogAsksAndCancellingDoesNothing)
{
    conta(1, "104", QString());
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    abre();
    prompter.answerFile(QString());
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.fileProposals(), QStringList{QStringLiteral("Remessa 1.txt")});
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_EQ(carimbados(), 0);
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());

    const QString escolhido = pasta.filePath(QStringLiteral("Remessa 1.txt"));
    prompter.answerFile(escolhido);
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Arquivo salvo em ") + escolhido);
    EXPECT_EQ(carimbados(), 1);
}

// The boletos went out under number 1 but the file could not take its name: the clerk is told
// so, and how to write it, and does as told.
TEST_F(GeraRemessaForm, AFileThatCouldNotTakeItsNameIsWrittenAgainAsTheClerkIsTold)
{
    conta(1, "104", pasta.path());
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    const QString arquivo = pasta.path() + QStringLiteral("/Remessa 1.txt");
    ASSERT_TRUE(QDir().mkdir(arquivo)); // a folder of that name: no file takes it
    abre();
    child<QToolButton>(form, "ToolButton4")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).title, QStringLiteral("Remessa"));
    EXPECT_EQ(prompter.shown().at(0).icon, ui::Icon::Warning);
    const QString texto = prompter.lastText();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("A remessa 1 foi registrada e seus boletos foram marcados como enviados, "
                                                "mas o arquivo não pôde ser gravado em ")
                                 + arquivo + QStringLiteral(": ")))
        << texto.toStdString();
    EXPECT_TRUE(texto.endsWith(
        QStringLiteral("Para gravá-lo, abra a página \"Gerados\", escolha a remessa 1 e clique em \"Gerar Remessa\".")))
        << texto.toStdString();
    EXPECT_EQ(carimbados(), 1);
    EXPECT_EQ(child<dbui::DBGrid>(form, "DBGrid1")->datasetModel()->rowCount(), 0);

    ASSERT_TRUE(QDir().rmdir(arquivo));
    child<QTabWidget>(form, "pcArqRemessa")->setCurrentWidget(child<QWidget>(form, "tsGerados"));
    EXPECT_EQ(linhasDaGrade(child<dbui::DBGrid>(form, "DBGrid2")), QStringList{QStringLiteral("98765|12/03/2024|1")});
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Arquivo salvo em ") + arquivo);
    EXPECT_TRUE(QFileInfo(arquivo).isFile());
    EXPECT_EQ(carimbados(), 1);
}

TEST_F(GeraRemessaForm, ClerksAreToldWhatKeepsAFileFromBeingWritten)
{
    conta(1, "399", pasta.path());
    conta(2, "104", pasta.path());
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    insereBoleto(2, QStringLiteral("00000001"), 3, 16, QDate(2024, 4, 10), 1000); // a CEI
    abre();
    EXPECT_TRUE(child<LookupCombo>(form, "lcbContaBancaria")->key().isNull()); // two accounts: none chosen
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Selecione a conta bancária."));

    child<LookupCombo>(form, "lcbContaBancaria")->setKey(1);
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Erro. Banco não implementado!"));

    child<LookupCombo>(form, "lcbContaBancaria")->setKey(2);
    EXPECT_EQ(child<dbui::DBGrid>(form, "DBGrid1")->datasetModel()->rowCount(), 1);
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_TRUE(prompter.lastText().startsWith(QStringLiteral("A remessa não foi gerada")));
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("Nosso Número 00000001 - Obra Particular")));
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
    EXPECT_EQ(carimbados(), 0);

    // Generating again with no file generated yet.
    child<QTabWidget>(form, "pcArqRemessa")->setCurrentWidget(child<QWidget>(form, "tsGerados"));
    prompter.clear();
    child<QToolButton>(form, "ToolButton4")->click();
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Nenhuma remessa foi gerada ainda."));
}

TEST_F(GeraRemessaForm, BoletoViewerListsAMonthWhenTheMonthChanges)
{
    conta(1, "104", pasta.path());
    conta(2, "001", pasta.path());
    insereBoleto(1, QStringLiteral("00000001"), 3, 15, QDate(2024, 4, 10), 1000);
    insereBoleto(2, QStringLiteral("00000002"), 1, 7, QDate(2024, 4, 15), 1000, {}, 3);
    insereBoleto(1, QStringLiteral("00000003"), 4, 16, QDate(2024, 4, 20), 1000);
    db::exec(QStringLiteral("UPDATE Boletos SET DataCancelamento = '2024-03-11' WHERE NossoNumero = '00000003'"));
    insereBoleto(1, QStringLiteral("00000004"), 3, 15, QDate(2024, 5, 10), 1000, {}, {}, QDate(2024, 4, 1));

    QPointer<TfrmBoletos> viewer = forms::create<TfrmBoletos>();
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Boletos"));
    EXPECT_EQ(child<QDateEdit>(viewer, "dtCompetencia")->date(), QDate(2024, 3, 1));
    EXPECT_EQ(child<dbui::DBGrid>(viewer, "DBGrid1")->datasetModel()->rowCount(), 0); // nothing until the month changes

    child<QDateEdit>(viewer, "dtCompetencia")->setDate(QDate(2024, 2, 1));
    EXPECT_EQ(child<dbui::DBGrid>(viewer, "DBGrid1")->datasetModel()->rowCount(), 0);
    child<QDateEdit>(viewer, "dtCompetencia")->setDate(QDate(2024, 3, 1));
    QStringList linhas = linhasDaGrade(child<dbui::DBGrid>(viewer, "DBGrid1"));
    linhas.sort();
    EXPECT_EQ(linhas,
              (QStringList{QStringLiteral("00000001|Padaria D'Ávila São João Ltda|10/04/2024"),
                           QStringLiteral("00000002||15/04/2024"), QStringLiteral("00000003|Obra Particular|20/04/2024")}));
    auto* m = child<dbui::DBGrid>(viewer, "DBGrid1")->datasetModel();
    EXPECT_EQ(m->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Patronal"));
    child<QToolButton>(viewer, "btGerar")->click(); // bound to nothing
    EXPECT_TRUE(prompter.shown().isEmpty());

    child<QToolButton>(viewer, "btnSai")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewer.isNull());
    EXPECT_EQ(forms::instance<TfrmBoletos>(), nullptr);
}
