// Attendance report and members' labels of the dental clinic: who is listed (members and
// dependants told apart by their keys; staff apart from members of the same number), the
// page report and the label page as golden text, the label positions and pages, the messages
// of an empty or reversed period, and the report by e-mail as a PDF through SMTP.
#include "support/DentalBook.h"

#include "core/forms/EnvioEmails.h"
#include "core/forms/FormOpener.h"
#include "core/online/FuncoesRede.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/report/Output.h"
#include "platform/ui/Clock.h"
#include "services/dental/RelAtendDentista.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/GoldenPages.h"
#include "support/SmtpRecorder.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"
#include "support/report_helpers.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Municipio_ID values given to the two seeded addresses.
constexpr int arcoverde = 2601201;
constexpr int recife = 2611606;

using testing_support::child;
using testing_support::reportPages;
using testing_support::textPages;

// Compares the printed pages with the golden text file of that name in services/pages.
void expectPages(const QString& name, const QString& printed)
{
    testing_support::expectPages(QStringLiteral("services/pages"), name, printed);
}

// Whether the toolbar shows "E-mail" (the bar hides its buttons through their actions).
bool emailOferecido(TformRelatorios* form)
{
    // Finds the toolbar action that carries btnemail and answers with that action's visibility.
    for (QAction* a : child<QToolBar>(form, "barBotoes1")->actions())
        if (child<QToolBar>(form, "barBotoes1")->widgetForAction(a) == child<QToolButton>(form, "btnemail"))
            return a->isVisible();
    // btnemail absent from the bar counts as not offered.
    return false;
}

class RelAtendDentista : public ::testing::Test {
protected:
    // The fixed clock puts now in March 2026, which gives the forms their default period of 01/03
    // to 31/03, as ReportForm checks.
    void SetUp() override
    {
        sysclock::setNow(QDateTime(QDate(2026, 3, 15), QTime(9, 30)));
        using namespace dentaltest;
        dentista(1, QStringLiteral("Dra. Ana"));
        turno(1, QStringLiteral("Manhã"));
        socio(0, 1, QStringLiteral("Ana Souza"));
        socio(0, 2, QStringLiteral("Bruno Lima"));
        socio(0, 4, QStringLiteral("José Silva"));
        socio(0, 5, QStringLiteral("José Silva"));  // another man of the same name
        socio(0, 6, QString());                     // no name: left out
        socio(0, 7, QStringLiteral("Zé Fora"));     // booked in February only
        socio(2, 2, QStringLiteral("Carla Staff")); // staff, sharing member 2's number
        dependente(0, 1, 1, QStringLiteral("Bia Souza"));
        dependente(0, 1, 2, QStringLiteral("Caio Souza"));
        dependente(0, 4, 1, QStringLiteral("Bia Souza"));
        // Only 0-1 gets the Arcoverde address; the next update has no Tipo_ID, so it reaches every
        // member numbered 4 or 5, here 0-4 and 0-5.
        db::exec(QStringLiteral("UPDATE Socios SET Endereco = 'Rua das Flores', Numero = '10', Complemento = 'Apto 2', "
                                "Bairro = 'Centro', CEP = '56500-000', Municipio_ID = ? WHERE Tipo_ID = 0 AND Socio_ID = 1"),
                 {arcoverde});
        db::exec(QStringLiteral("UPDATE Socios SET Endereco = 'Av. Norte', Numero = '200', Complemento = '', "
                                "Bairro = 'Boa Vista', CEP = '50000-100', Municipio_ID = ? WHERE Socio_ID IN (4, 5)"),
                 {recife});
        // consulta takes the time, the dentist, the shift, the member's type and number, and
        // optionally a dependant number.
        consulta(QStringLiteral("2026-03-01 08:00"), 1, 1, 0, 1);    // first day, first hour
        consulta(QStringLiteral("2026-03-09 08:00"), 1, 1, 0, 1);    // the same patient again
        consulta(QStringLiteral("2026-03-09 08:30"), 1, 1, 0, 1, 2); // Caio
        consulta(QStringLiteral("2026-03-09 09:00"), 1, 1, 0, 1, 1); // Bia
        consulta(QStringLiteral("2026-03-31 18:00"), 1, 1, 2, 2);    // staff, last day, last hour
        consulta(QStringLiteral("2026-03-10 08:00"), 1, 1, 0, 4, 1); // José's Bia only
        consulta(QStringLiteral("2026-03-10 08:30"), 1, 1, 0, 5);    // the other José
        consulta(QStringLiteral("2026-03-10 09:00"), 1, 1, 0, 6);    // no name
        consulta(QStringLiteral("2026-02-28 08:00"), 1, 1, 0, 7);    // before the period
        consulta(QStringLiteral("2026-04-01 08:00"), 1, 1, 0, 2);    // after it
    }
    // Clears the fixed time so no later test inherits it.
    void TearDown() override { sysclock::setNow({}); }

    // Returns "Socio|Dependente" names for each row of the period, with the dependant part empty
    // for a member's own appointment; a failed exec is reported, but the test goes on with an
    // empty list.
    static QStringList linhas(const QDate& de, const QDate& ate)
    {
        QSqlQuery q;
        EXPECT_TRUE(dental::ConsultaAtendimentos(de, ate).exec(q)) << q.lastError().text().toStdString();
        QStringList out;
        while (q.next())
            out << q.value(QStringLiteral("Socio")).toString() + u'|' + q.value(QStringLiteral("Dependente")).toString();
        return out;
    }

    testing_support::TempDatabase database;
    // Records every message shown and answers dialogs in place of the user.
    testing_support::FakePrompter prompter;
    testing_support::FakePrinters printers;
};

TEST_F(RelAtendDentista, WhoIsListed)
{
    struct Case {
        const char* name;
        QDate de, ate;
        QStringList esperado;
    };
    // The month lists each patient once. Ana appears once for her two own appointments, then her
    // two dependants, Carla apart from member 0-2 of the same number, José 0-4 only through his
    // Bia, and José 0-5. 0-6 has no name, and 0-7 and 0-2 fall outside March. The 18:00
    // appointment on the 31st shows that the end date counts as a whole day.
    const Case cases[] = {
        {"the month",
         QDate(2026, 3, 1),
         QDate(2026, 3, 31),
         {"Ana Souza|", "Ana Souza|Bia Souza", "Ana Souza|Caio Souza", "Carla Staff|", "José Silva|Bia Souza", "José Silva|"}},
        {"one day, whatever the time",
         QDate(2026, 3, 9),
         QDate(2026, 3, 9),
         {"Ana Souza|", "Ana Souza|Bia Souza", "Ana Souza|Caio Souza"}},
        {"the last day whole", QDate(2026, 3, 31), QDate(2026, 3, 31), {"Carla Staff|"}},
        {"nothing", QDate(2026, 3, 2), QDate(2026, 3, 8), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linhas(c.de, c.ate), c.esperado);
    }
}

TEST_F(RelAtendDentista, ReportPage)
{
    QSqlQuery q;
    // ASSERT stops here, since the golden comparison means nothing without rows.
    ASSERT_TRUE(dental::ConsultaAtendimentos(QDate(2026, 3, 1), QDate(2026, 3, 31)).exec(q));
    const QList<report::Row> rows = report::rowsOf(q);
    // The listing's name differs from its title, and the report's own mail sends it as the
    // document name.
    report::Listing l = dental::ListagemAtendimentos(dental::TituloAtendimentos(QDate(2026, 3, 1), QDate(2026, 3, 31)));
    EXPECT_EQ(l.name, QStringLiteral("Relação de Socios Agendados no Dentista"));
    const report::Document doc = l.build(rows);
    expectPages(QStringLiteral("atendimentos_dentista.pdf.txt"), reportPages(doc));
}

TEST_F(RelAtendDentista, ReportForm)
{
    // The form has no parent, so the test deletes it at the end.
    auto* form = forms::create<TformRelAtendDentista>(nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Relatório de Atendimentos Dentista"));
    EXPECT_EQ(child<QDateEdit>(form, "dtDe")->date(), QDate(2026, 3, 1));
    EXPECT_EQ(child<QDateEdit>(form, "dtAte")->date(), QDate(2026, 3, 31));
    EXPECT_TRUE(emailOferecido(form));

    // "De" after "Até": the message, nothing else.
    child<QDateEdit>(form, "dtDe")->setDate(QDate(2026, 4, 1));
    // ToolButton2 runs the report; the dates are checked first, and a reversed period ends with a
    // single error message.
    child<QToolButton>(form, "ToolButton2")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Error);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("A data inicial do período não pode ser posterior à data final."));

    prompter.clear();
    child<QDateEdit>(form, "dtDe")->setDate(QDate(2026, 3, 2));
    child<QDateEdit>(form, "dtAte")->setDate(QDate(2026, 3, 8));
    child<QToolButton>(form, "ToolButton2")->click();
    // A period without appointments ends with a single warning instead of a preview.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Warning);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Não existem sócios agendados no período indicado."));

    prompter.clear();
    child<QDateEdit>(form, "dtDe")->setDate(QDate(2026, 3, 1));
    child<QDateEdit>(form, "dtAte")->setDate(QDate(2026, 3, 31));
    bool previa = false;
    // The callback records whether the dialog opened is the preview and accepts it, so the click
    // returns.
    prompter.onDialog([&previa](QDialog* d) {
        previa = qobject_cast<report::PreviewDialog*>(d) != nullptr;
        return int(QDialog::Accepted);
    });
    child<QToolButton>(form, "ToolButton2")->click();
    EXPECT_TRUE(previa);
    // A full month opens the preview without any message.
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    delete form;
}

TEST_F(RelAtendDentista, ReportBySmtp)
{
    testing_support::SmtpRecorder smtp;
    // The UPDATE below needs a Sindicato row; one is inserted with defaults only when the table is
    // empty.
    if (!db::scalar(QStringLiteral("SELECT COUNT(*) FROM Sindicato")).toInt())
        db::exec(QStringLiteral("INSERT INTO Sindicato DEFAULT VALUES"));
    // Sending type 1 goes through SMTP; ReportByTheReportsOwnMail uses 0 and the invalid 7.
    db::exec(QStringLiteral("UPDATE Sindicato SET TipoEnvio_Email = 1, Email_Envio = 'sindicato@teste.org'"));
    smtp.configureClient();
    auto* form = forms::create<TformRelAtendDentista>(nullptr);
    // Any other dialog is rejected. The e-mail dialog is checked for its subject and filled with
    // an address padded by spaces, which must arrive trimmed.
    prompter.onDialog([](QDialog* d) {
        auto* c = qobject_cast<TfrmEnvioEmails*>(d);
        if (!c)
            return int(QDialog::Rejected);
        EXPECT_EQ(child<QLineEdit>(c, "txtTitulo")->text(), QStringLiteral("Atendimentos Dentista"));
        EXPECT_FALSE(child<QWidget>(c, "plEmail")->isHidden());
        child<QLineEdit>(c, "txtEmail")->setText(QStringLiteral("  diretoria@teste.org "));
        child<QPlainTextEdit>(c, "memMensagem")->setPlainText(QStringLiteral("Segue o relatório."));
        return int(QDialog::Accepted);
    });
    child<QToolButton>(form, "btnemail")->click();
    ASSERT_EQ(smtp.messages().size(), 1) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(smtp.recipients(), QStringList({"<diretoria@teste.org>"}));
    // The recorder keeps the raw message base64-encoded under data_b64.
    const QByteArray data = QByteArray::fromBase64(smtp.messages()[0].value(QStringLiteral("data_b64")).toString().toLatin1());
    EXPECT_TRUE(data.contains("Atendimentos Dentista.pdf")) << data.left(600).toStdString();
    EXPECT_TRUE(data.contains("application/pdf"));
    // The attachment is the report: read back with pdftotext.
    const qsizetype parte = data.indexOf("application/pdf");
    const qsizetype inicio = data.indexOf("\r\n\r\n", parte);
    const qsizetype fim = data.indexOf("\r\n--", inicio);
    ASSERT_TRUE(parte > 0 && inicio > 0 && fim > inicio);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("anexo.pdf"));
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Skips the four bytes of the blank line; what remains up to fim is the base64 text of the
        // PDF.
        f.write(QByteArray::fromBase64(data.mid(inicio + 4, fim - inicio - 4)));
    }
    const QString texto = report_testing::pdfText(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Relação de Sócios consultados no período de 01/03/2026 até 31/03/2026")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Caio Souza"))) << texto.toStdString();
    // Only one message is shown: the notice that the mail was sent.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("E-mail enviado para diretoria@teste.org."));

    // A refused recipient: the error is shown and no "sent" message.
    prompter.clear();
    // The recorder refuses this address, so the send fails.
    prompter.onDialog([](QDialog* d) {
        if (auto* c = qobject_cast<TfrmEnvioEmails*>(d))
            child<QLineEdit>(c, "txtEmail")->setText(QStringLiteral("recusado@teste.org"));
        return int(QDialog::Accepted);
    });
    child<QToolButton>(form, "btnemail")->click();
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Erro"));
    // The message count stays at one: nothing was delivered for the refused address.
    EXPECT_EQ(smtp.messages().size(), 1);
    delete form;
}

TEST_F(RelAtendDentista, ReportByTheReportsOwnMail)
{
    if (!db::scalar(QStringLiteral("SELECT COUNT(*) FROM Sindicato")).toInt())
        db::exec(QStringLiteral("INSERT INTO Sindicato DEFAULT VALUES"));
    // Sending type 0 hands the report to the report module's mail hook instead of SMTP.
    db::exec(QStringLiteral("UPDATE Sindicato SET TipoEnvio_Email = 0"));
    QList<report::MailRequest> pedidos;
    QString texto;
    // The hook keeps each request and the text of its PDF attachment, and returns true as a
    // successful send.
    report::setMailHook([&](const report::MailRequest& r) {
        pedidos << r;
        texto = report_testing::pdfText(r.attachment);
        return true;
    });
    auto* form = forms::create<TformRelAtendDentista>(nullptr);
    child<QToolButton>(form, "btnemail")->click();
    // Cleared at once, because the hook captures pedidos and texto by reference and both end with
    // this test.
    report::setMailHook(nullptr);
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(pedidos[0].documentName, QStringLiteral("Relação de Socios Agendados no Dentista"));
    EXPECT_TRUE(texto.contains(QStringLiteral("José Silva"))) << texto.toStdString();
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();

    // A sending type that is neither: nothing goes, and the clerk is told.
    db::exec(QStringLiteral("UPDATE Sindicato SET TipoEnvio_Email = 7"));
    child<QToolButton>(form, "btnemail")->click();
    // No new request reached the hook.
    EXPECT_EQ(pedidos.size(), 1);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.lastText(), TextoTipoEnvioEmailInvalido());
    delete form;
}

TEST_F(RelAtendDentista, Labels)
{
    auto* form = forms::create<TformRelEtiqSocDentista>(nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Etiquetas dos Sócios "));
    EXPECT_FALSE(emailOferecido(form));
    EXPECT_EQ(child<dbui::CheckList>(form, "lvEtiq")->topLevelItemCount(), 0); // nothing until "Processar"
    // Each row as the code column, a space and the name; codes are six digits with leading zeros.
    auto lista = [form] {
        QStringList out;
        for (int i = 0; i < child<dbui::CheckList>(form, "lvEtiq")->topLevelItemCount(); ++i)
            out << child<dbui::CheckList>(form, "lvEtiq")->topLevelItem(i)->text(0) + u' '
                    + child<dbui::CheckList>(form, "lvEtiq")->topLevelItem(i)->text(1);
        return out;
    };
    child<QPushButton>(form, "btnProcessar")->click();
    // Members of type 0 once, by their own or a dependant's appointment; staff member 2 does
    // not bring in member 2, who shares his number.
    // (by name: a member without one comes first)
    EXPECT_EQ(lista(), QStringList({"000006 ", "000001 Ana Souza", "000004 José Silva", "000005 José Silva"}));
    // Widening the period to 30 April brings in 0-2 through his appointment on 1 April.
    child<QDateEdit>(form, "dtAte")->setDate(QDate(2026, 4, 30));
    // A click on the code header sorts by code, putting 0-6 last.
    Q_EMIT child<dbui::CheckList>(form, "lvEtiq")->header()->sectionClicked(0);
    EXPECT_EQ(lista(),
              QStringList({"000001 Ana Souza", "000002 Bruno Lima", "000004 José Silva", "000005 José Silva", "000006 "}));
    // The rename is made in the database only; the name sort below shows it, so sorting reloads
    // the rows.
    db::exec(QStringLiteral("UPDATE Socios SET Nome = 'Aaron Lima' WHERE Tipo_ID = 0 AND Socio_ID = 2"));
    // Sorted by name, the nameless 0-6 comes first and Aaron before Ana.
    Q_EMIT child<dbui::CheckList>(form, "lvEtiq")->header()->sectionClicked(1);
    EXPECT_EQ(lista(),
              QStringList({"000006 ", "000002 Aaron Lima", "000001 Ana Souza", "000004 José Silva", "000005 José Silva"}));

    // Three ticked: a pair on lines 1 to 4 (columns 1 and 63), the third on lines 9 to 12.
    for (int i = 1; i < 4; ++i) // Aaron (no address), Ana, the first José
        child<dbui::CheckList>(form, "lvEtiq")->topLevelItem(i)->setCheckState(0, Qt::Checked);
    // Runs the labels with Tela; rpRelatorio then holds the pages compared below.
    form->executa(TformRelatorioPagina::Tela);
    expectPages(QStringLiteral("etiquetas_dentista.txt"), textPages(form->rpRelatorio.pages()));
    // The label format is 17 characters and 8 lines per inch.
    EXPECT_EQ(form->rpRelatorio.format().charsPerInch, 17);
    EXPECT_EQ(form->rpRelatorio.format().linesPerInch, 8);
    delete form;
}

TEST_F(RelAtendDentista, TheTwentyFifthLabelStartsPageTwo)
{
    // Twenty-five members with one appointment each on 20 March, ten minutes apart from 08:00: i /
    // 6 gives the hour and i % 6 * 10 the minutes, so i = 13 books 10:10 and i = 24 books 12:00.
    for (int i = 0; i < 25; ++i) {
        dentaltest::socio(0, 100 + i, QStringLiteral("Sócio %1").arg(100 + i));
        dentaltest::consulta(
            QStringLiteral("2026-03-20 %1:%2").arg(8 + i / 6, 2, 10, QLatin1Char('0')).arg(i % 6 * 10, 2, 10, QLatin1Char('0')),
            1, 1, 0, 100 + i);
    }
    auto* form = forms::create<TformRelEtiqSocDentista>(nullptr);
    child<QDateEdit>(form, "dtDe")->setDate(QDate(2026, 3, 20));
    child<QDateEdit>(form, "dtAte")->setDate(QDate(2026, 3, 20));
    child<QPushButton>(form, "btnProcessar")->click();
    ASSERT_EQ(child<dbui::CheckList>(form, "lvEtiq")->topLevelItemCount(), 25);
    // After this click, all 25 members get a label, as the second page proves.
    child<QCheckBox>(form, "CheckBox1")->click();
    form->executa(TformRelatorioPagina::Impressora);
    const QList<textprint::TextPage>& pages = form->rpRelatorio.pages();
    ASSERT_EQ(pages.size(), 2);
    // 96 lines and 136 columns, at the 8 lpi and 17 cpi checked in Labels, make a page 12 inches
    // high and 8 inches wide.
    EXPECT_EQ(pages[0].lines, 96);
    EXPECT_EQ(pages[0].columns, 136);
    // Twelve rows of two on the first page, on lines 1, 9, ..., 89.
    EXPECT_TRUE(pages[0].line(89).startsWith(QStringLiteral("Sócio 122"))) << pages[0].line(89).toStdString();
    // The right-hand label starts at column 63, which is index 62.
    EXPECT_EQ(pages[0].line(89).mid(62, 9), QStringLiteral("Sócio 123"));
    EXPECT_TRUE(pages[1].line(1).startsWith(QStringLiteral("Sócio 124"))) << pages[1].line(1).toStdString();
    delete form;
}

} // namespace
