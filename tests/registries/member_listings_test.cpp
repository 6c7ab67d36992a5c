// Member listings and the employers-with-members mailing: the queries on a small database,
// the dot-matrix page of the members with dependants against its transcribed layout, the page
// reports, the spreadsheet read back and the PDFs handed to the mail program.
#include "core/forms/EnvioEmails.h"
#include "core/forms/FormOpener.h"
#include "platform/dbui/CheckList.h"
#include "platform/mail/ReportMail.h"
#include "platform/ui/Clock.h"
#include "registries/listings/RelEmpSoc.h"
#include "registries/listings/RelSocDep.h"
#include "registries/listings/RelSocDep2.h"
#include "registries/listings/RelSocInativoMunEmp.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/SmtpRecorder.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"
#include "support/XlsxReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

using testing_support::child;

namespace {

// Municipality IDs bound into the employer and member inserts below. The expectations rely on them
// resolving to the labels "Arcoverde - PE" and "Recife - PE" in the temporary database.
constexpr int arcoverde = 2601201;
constexpr int recife = 2611606;

// Prepares and runs one statement with positional binds. ASSERT_TRUE inside a void helper returns
// only from the helper, so a failed statement is reported with its SQL error text, but the calling
// SetUp or test keeps going.
void run(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q;
    ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
    // Binding is by index, so the value list must match the ? placeholders one for one and in
    // order.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
}
// Converts to std::string so EXPECT_EQ compares and prints standard strings.
std::string s(const QString& t)
{
    return t.toStdString();
}

// gtest builds the members before SetUp runs, so the temporary database exists when the inserts
// execute. Each test gets its own database, prompter and printers. The prompter both answers
// dialogs and records every message shown.
class MemberListings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Freezes the clock for three things the tests depend on: the age limits, the print stamp
        // checked on the votantes report, and a member whose joining date lies after this day.
        sysclock::setNow(QDateTime(QDate(2026, 1, 10), QTime(9, 30)));
        // Office 8888 is used as the "no office" code. The grouping test expects an employer
        // pointing at it to be sent on its own, not merged under that office.
        run("INSERT INTO Escritorios (Escritorio_ID, Nome, email) VALUES (1, 'Contábil Norte', 'norte@contabil.com'), "
            "(8888, 'Sem Escritório', 'nao@existe')");
        // Employers 1 and 4 share a company name. Employer 4 has no member period at all, so the
        // form's list leaves it out. In the grouping test, the repeated name gets the code
        // appended to keep file names unique.
        run("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Municipio_ID, email, Escritorio_ID) VALUES "
            "(1, 'Alfa Transportes', ?, 'rh@alfa.com.br', 1), (2, 'Beta Avícola', ?, '', 1), "
            "(3, 'Gama Ltda', ?, 'gama@gama.com', NULL), (4, 'Alfa Transportes', ?, '-x@evil', 8888)",
            {arcoverde, arcoverde, recife, recife});
        // Tipo, number, name, active, joined, CPF, street, number
        run("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro, CPF, Endereco, Numero, Municipio_ID, "
            "DataNascimento, Bairro) VALUES "
            "(0, 1, 'Ana Souza', 1, '2020-01-01', '123.456.789-09', 'Rua A', '10', ?, '1980-05-06', 'Centro'), "
            "(1, 1, 'Ana Souza', 1, '2020-01-01', NULL, 'Rua A', NULL, ?, NULL, NULL), "
            "(0, 2, 'Bruno Lima', 1, '2020-01-01', '', 'Rua B', NULL, ?, NULL, NULL), "
            "(0, 3, 'Carla Dias', 0, '2020-01-01', NULL, NULL, NULL, NULL, NULL, NULL), "
            "(0, 4, 'Davi Rocha', 0, '2020-01-01', NULL, NULL, NULL, NULL, NULL, NULL), "
            "(0, 5, 'Eva Prado', 1, '2027-01-01', NULL, NULL, NULL, NULL, NULL, NULL), "
            "(0, 6, 'Fábio Demitido', 1, '2020-01-01', NULL, NULL, NULL, NULL, NULL, NULL)",
            {arcoverde, arcoverde, recife});
        // Periods with a DataDemissao are closed. Members 4 and 6 have only closed periods. Member
        // 3 is inactive but still has an open period with employer 1. Member 1 of type 1 works
        // only for employer 2, which gives employer 2 no type 0 member.
        run("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES "
            "(0, 1, 1, '2020-01-02', NULL), (0, 1, 3, '2021-03-04', NULL), (1, 1, 2, '2020-01-01', NULL), "
            "(0, 2, 1, '2019-05-01', NULL), (0, 3, 1, '2018-05-01', NULL), (0, 4, 3, '2010-01-01', '2015-01-01'), "
            "(0, 6, 2, '2010-01-01', '2015-01-01')");
        // Dependants of Ana (member): a son turning 21 in December 2026, a son of 22, a disabled son of 30,
        // a daughter of 10; of the user member Ana a husband; Bruno: only a son over the limit.
        run("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, Parentesco_ID, DataNascimento, Deficiente) VALUES "
            "(0, 1, 1, 'Caio Souza', 11, '2005-12-20', 0), (0, 1, 2, 'Dino Souza', 11, '2004-01-05', 0), "
            "(0, 1, 3, 'Edu Souza', 11, '1996-01-01', 1), (0, 1, 4, 'Bia Souza', 4, '2016-02-02', 0), "
            "(1, 1, 1, 'Lia Souza', 2, NULL, 0), (0, 2, 1, 'Velho Lima', 11, '2000-01-01', 0)");
    }
    // Hands a null QDateTime back to the clock, undoing the time set in SetUp.
    void TearDown() override { sysclock::setNow(QDateTime()); }

    // Runs the SQL on a fresh query. A failed exec is only an EXPECT, so the test goes on and then
    // compares whatever rows came back.
    static QList<report::Row> rows(const db::SqlText& sql)
    {
        QSqlQuery q;
        EXPECT_TRUE(sql.exec(q)) << q.lastError().text().toStdString();
        return report::rowsOf(q);
    }
    // Reads one named field from every row, in row order. Null values turn into empty strings,
    // which is how rows with no dependant or no employer appear in the expectations.
    static QStringList col(const QList<report::Row>& rows, const char* field)
    {
        QStringList out;
        for (const report::Row& r : rows)
            out << r.value(QLatin1String(field)).toString();
        return out;
    }

    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
    testing_support::FakePrinters printers;
};

TEST_F(MemberListings, DependantsAgeLimitIsInCompletedYears)
{
    FiltroSocDep f;
    f.idadeFilho = 21;
    f.hoje = QDate(2026, 1, 10);
    // Caio turns 21 only in December: still listed; Dino (22) is dropped; the disabled son stays.
    // Bruno's only dependant is over age: Bruno is left out. Eva and Fábio have no dependants
    // and are listed with none.
    const QList<report::Row> r = rows(ConsultaSocDep(f));
    // Rows repeat per open period of member 1: her three remaining dependants under employer 1,
    // then again under employer 3. The two members without dependants follow with empty dependant
    // and employer fields, even though member 6 has a closed period.
    EXPECT_EQ(col(r, "Dependente"),
              QStringList({"Caio Souza", "Edu Souza", "Bia Souza", "Caio Souza", "Edu Souza", "Bia Souza", "", ""}));
    EXPECT_EQ(col(r, "Patronal_ID"), QStringList({"1", "1", "1", "3", "3", "3", "", ""}));
    // mid(6) skips member 1's six rows and leaves the two childless members in name order.
    EXPECT_EQ(col(r, "Nome").mid(6), QStringList({"Eva Prado", "Fábio Demitido"}));
    // After his birthday Caio is dropped too.
    f.hoje = QDate(2026, 12, 20);
    EXPECT_FALSE(col(rows(ConsultaSocDep(f)), "Dependente").contains("Caio Souza"));
    // No limits, or "every dependant": every row.
    f.idadeFilho = 0;
    // Worked count: 4 dependants × 2 employers gives 8, plus member 2's over-age dependant, plus
    // one empty row each for members 5 and 6, totalling 11. The dependant of the type 1 member is
    // not counted, so this query covers type 0 members only.
    EXPECT_EQ(col(rows(ConsultaSocDep(f)), "Dependente").size(), 11); // Ana's 4 under each employer, Bruno, Eva, Fábio
    f.idadeFilho = 21;
    f.todosDependentes = true;
    EXPECT_TRUE(col(rows(ConsultaSocDep(f)), "Dependente").contains("Velho Lima"));
}

TEST_F(MemberListings, MembersWithDependantsTextPage)
{
    // The form takes its age limit from IdadeExclusao. With 21, dependant 002 is missing from the
    // page below, just as it is in the query test.
    run("UPDATE Sindicato SET IdadeExclusao = 21");
    auto* form = forms::make<TformRelSocDep>();
    child<QToolButton>(form, "btnImprime")->click();
    // Asserted so the pages()[0] access below cannot run on an empty list.
    ASSERT_FALSE(form->rpRelatorio.pages().isEmpty());
    // The first four grid rows are not compared. Row 4 of the grid matches expected[0], and the
    // failure message counts lines from 1.
    const QStringList g = form->rpRelatorio.pages()[0].grid(true);
    const QString dash(80, u'-');
    const QStringList expected = {
        "MATR   NOME                                           ATI  EST.CIVIL   EMISSAO",
        "ENDERECO                             CIDADE                     UF     CEP",
        "BAIRRO                            DT.NASC. ADMISSAO DEMISSAO INSC. INPS",
        "CTPS             TITULO       ZON SEC  RESERVISTA        RG",
        "CIC             CODIGO / EMPRESA",
        dash,
        QString("00001  Ana Souza").leftJustified(55) + "S" + QString(15, u' ') + "01/01/20",
        "Rua A, 10                            Arcoverde                  PE",
        "Centro                            06/05/80 02/01/20",
        "",
        "123.456.789-09  00001 - Alfa Transportes",
        "001 Caio Souza                      Filho       20/12/05",
        "003 Edu Souza                       Filho       01/01/96",
        "004 Bia Souza                       Filha       02/02/16",
        dash,
        QString("00001  Ana Souza").leftJustified(55) + "S" + QString(15, u' ') + "01/01/20",
    };
    // Both sides are trimmed, so padding at either end of a grid line does not affect the
    // comparison.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(s(g[4 + i].trimmed()), s(expected[i].trimmed())) << "line " << 5 + i;
    // Member 1's second block, under employer 3, starts at row 19 (4 + 15). Its address, district
    // and blank lines follow, which puts the CPF and employer line at row 23.
    EXPECT_EQ(s(g[23].trimmed()), "123.456.789-09  00003 - Gama Ltda");
    delete form;
}

TEST_F(MemberListings, MembersAndDependantsUnionSortedByName)
{
    FiltroSocDep2 f;
    f.situacao = 0;
    f.tipo = 0;
    f.hoje = QDate(2026, 1, 10);
    const QList<report::Row> r = rows(ConsultaSocDep2(f));
    // Eva joins in the future; Fábio and Davi have only closed periods.
    EXPECT_EQ(col(r, "Tipo"),
              QStringList({"Sócio/Usuário: 1", "Sócio: 1", "Dependente: 1/4", "Sócio: 2", "Dependente: 1/1", "Sócio: 3",
                           "Dependente: 1/2", "Dependente: 1/3", "Dep/Usuário: 1/1", "Dependente: 2/1"}));
    // tipo 2 keeps only the type 1 member and its dependant.
    f.tipo = 2;
    EXPECT_EQ(col(rows(ConsultaSocDep2(f)), "Nome"), QStringList({"Ana Souza", "Lia Souza"}));
    f.tipo = 1;
    // tipo 1 with situacao 2 gives members only, restricted to the inactive one.
    f.situacao = 2;
    EXPECT_EQ(col(rows(ConsultaSocDep2(f)), "Nome"), QStringList({"Carla Dias"}));

    // build pages the rows into a document whose name differs from its printed title. The footer
    // page count and the print stamp come from the frozen clock.
    const report::Document doc = ListagemSocDep2().build(r);
    EXPECT_EQ(s(doc.name), "Listagem de Votantes");
    for (const char* t : {"Relação de Sócios e Dependentes", "Nome", "Ana Souza", "Dependente: 1/4", "Página : 1 de 1",
                          "Impresso em : 10/01/2026", "Halvorin Sistemas"})
        EXPECT_TRUE(doc.pages[0].hasText(QString::fromUtf8(t))) << t;
}

TEST_F(MemberListings, InactiveMembersBySelectionTownAndSpreadsheet)
{
    // Davi's only period is closed: out with "Trabalhando e Inativo" only, in with "Inativos".
    EXPECT_EQ(col(rows(ConsultaSocInativoMunEmp({QVariant(), false, true})), "Nome"), QStringList({"Carla Dias"}));
    const QList<report::Row> all = rows(ConsultaSocInativoMunEmp({QVariant(), true, true}));
    EXPECT_EQ(col(all, "Nome"), QStringList({"Carla Dias", "Davi Rocha"}));
    // The town is the employer's. Member 3 has no town of its own yet is grouped under employer
    // 1's town.
    EXPECT_EQ(col(all, "Municipio"), QStringList({"Arcoverde - PE", "Recife - PE"}));
    EXPECT_EQ(col(rows(ConsultaSocInativoMunEmp({recife, true, false})), "Nome"), QStringList({"Davi Rocha"}));
    // Worked count: the seven member periods (member 1 of type 0 has two, the type 1 member one,
    // members 2, 3, 4 and 6 one each) plus member 5 with none gives 8.
    EXPECT_EQ(rows(ConsultaSocInativoMunEmp({QVariant(), false, false})).size(), 8); // every member, each period

    const report::Document doc = ListagemSocInativoMunEmp().build(all);
    // Two towns give two pages. The first page carries the town and employer headings, the member
    // number padded to five digits, and a town total.
    ASSERT_EQ(doc.pageCount(), 2);
    for (const char* t :
         {"Município: Arcoverde - PE", "Empresa: Alfa Transportes", "Sócio", "Carla Dias", "00003", "Total do município:"})
        EXPECT_TRUE(doc.pages[0].hasText(QString::fromUtf8(t))) << t;

    auto* form = forms::make<TformRelSocInativoMunEmp>();
    QTemporaryDir dir;
    // The prompter supplies the target directory. btnemail then writes a spreadsheet with a fixed
    // file name and reports the full path.
    prompter.answerFile(dir.path());
    child<QToolButton>(form, "btnemail")->click();
    const QString file = dir.filePath("Sócios Inativos agrupados por Municipio e Empresa.xlsx");
    EXPECT_EQ(prompter.lastText(), "Arquivo salvo em \"" + file + "\"");
    const QList<QStringList> sheet = testing_support::readXlsx(file);
    // One header row plus the two inactive members. The member number is written as zero-padded
    // text.
    ASSERT_EQ(sheet.size(), 3);
    EXPECT_EQ(sheet[0], QStringList({"Município", "Empresa", "Sócio", "Matrícula"}));
    EXPECT_EQ(sheet[2], QStringList({"Recife - PE", "Gama Ltda", "Davi Rocha", "00004"}));
    child<QCheckBox>(form, "ckInativo")->setChecked(false);
    child<QCheckBox>(form, "ckTrabalhandoInativo")->setChecked(false);
    run("DELETE FROM PatronalSocio");
    run("DELETE FROM Dependentes");
    run("DELETE FROM Socios");
    // With both flags off and the tables emptied, the listing button finds no member and says so
    // instead of producing a report.
    child<QToolButton>(form, "ToolButton2")->click();
    EXPECT_EQ(prompter.lastText(), "Não existem sócios cadastrados ainda!");
    delete form;
}

TEST_F(MemberListings, EmployersWithMembersMailedThroughSmtpStopAtAnErrorNamingThePayer)
{
    testing_support::SmtpRecorder server;
    ASSERT_GT(server.port(), 0);
    // Points the application's SMTP settings at the local recorder.
    server.configureClient();
    // TipoEnvio_Email = 1 makes the form send through SMTP. The next test leaves it unset and sees
    // the mail program launched instead.
    run("UPDATE Sindicato SET TipoEnvio_Email = 1, Email_Envio = 'sind@exemplo.test'");
    auto* form = forms::make<TformRelEmpSoc>();
    // CheckBox1 ticks every employer in the list. Without it, the send actions refuse to run.
    child<QCheckBox>(form, "CheckBox1")->click();

    // Cancelled composer: nothing is sent.
    prompter.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    child<QAction>(form, "Gerararquivoporempresa1")->trigger();
    EXPECT_TRUE(server.messages().isEmpty());

    // Per office: Alfa goes to its office, Gama on its own; one subject and message for the run.
    prompter.onDialog([](QDialog* d) {
        auto* c = static_cast<TfrmEnvioEmails*>(d);
        EXPECT_EQ(child<QLineEdit>(c, "txtTitulo")->text(), QStringLiteral("Empresas com Sócios"));
        EXPECT_FALSE(child<QWidget>(c, "plEmail")->isVisibleTo(c));
        child<QLineEdit>(c, "txtTitulo")->setText(QStringLiteral("Sócios ativos"));
        child<QPlainTextEdit>(c, "memMensagem")->setPlainText(QStringLiteral("Segue a relação.\n<Atenciosamente>"));
        return int(QDialog::Accepted);
    });
    child<QAction>(form, "Gerararquivoporescritrio1")->trigger();
    // Employers 1 and 2 share office 1, but only employer 1 has type 0 members. That gives one
    // mail to the office, then one to employer 3, which has no office.
    EXPECT_EQ(server.recipients(), QStringList({"<norte@contabil.com>", "<gama@gama.com>"}));
    for (const QJsonObject& m : server.messages()) {
        // The recorder keeps each message's raw DATA in base64.
        const QByteArray data = QByteArray::fromBase64(m.value(QStringLiteral("data_b64")).toString().toLatin1());
        EXPECT_TRUE(data.contains("&lt;Atenciosamente&gt;")) << data.left(2000).toStdString();
        EXPECT_TRUE(data.contains("application/pdf"));
    }

    // Per employer, Alfa's address refused: the run stops there, naming it, and lists it.
    run("UPDATE Patronais SET email = 'recusado@alfa.test' WHERE Patronal_ID = 1");
    prompter.onDialog([](QDialog*) { return int(QDialog::Accepted); });
    child<QAction>(form, "Gerararquivoporempresa1")->trigger();
    // The two messages are the ones from the previous run. The refused first employer stops this
    // run, so the later employer is never tried.
    EXPECT_EQ(server.messages().size(), 2); // Gama, after Alfa in list order, is not reached
    const QStringList textos = prompter.texts();
    ASSERT_GE(textos.size(), 2);
    // The second-to-last prompt is the error naming code, name and address. The last prompt is the
    // summary of unsent employers.
    EXPECT_TRUE(textos.at(textos.size() - 2).startsWith("Erro ao enviar o e-mail para 1 - Alfa Transportes (recusado@alfa.test)"))
        << textos.join(u'\n').toStdString();
    EXPECT_EQ(textos.last(), "Não enviados:\n1 - Alfa Transportes (recusado@alfa.test)");
    delete form;
}

TEST_F(MemberListings, EmployersWithMembersMailedPerEmployerOrOffice)
{
    // Grouping: per office in order of first appearance; no office or the "no office" code one
    // by one; no file name twice.
    QList<report::Row> ticked;
    // Rows shaped like the form's ticked employers: code, name, employer address, office code,
    // office name, office address.
    for (const QVariantList& v : {QVariantList{3, "Gama Ltda", "g@g", QVariant(), QVariant(), QVariant()},
                                  QVariantList{1, "Alfa Transportes", "a@a", 1, "Contábil Norte", "n@c"},
                                  QVariantList{4, "Alfa Transportes", "", 8888, "Sem", "x@x"},
                                  QVariantList{2, "Beta Avícola", "", 1, "Contábil Norte", "n@c"},
                                  QVariantList{5, "", "e@e", QVariant(), QVariant(), QVariant()}}) {
        report::Row r;
        const char* names[] = {"Patronal_ID", "RazaoSocial", "Email", "Escritorio_ID", "NomeEsc", "EmailEsc"};
        for (int i = 0; i < 6; ++i)
            r.insert(QLatin1String(names[i]), v[i]);
        ticked << r;
    }
    // Flattens each send to name|address|codes so whole groupings compare as string lists.
    auto describe = [](const QList<EnvioEmpSoc>& envios) {
        QStringList out;
        for (const EnvioEmpSoc& e : envios) {
            QStringList codes;
            for (const QVariant& c : e.patronais)
                codes << c.toString();
            out << e.nome + "|" + e.email + "|" + codes.join(",");
        }
        return out;
    };
    EXPECT_EQ(describe(AgrupaEnvios(ticked, true)),
              QStringList({"Gama Ltda|g@g|3", "Contábil Norte|n@c|1,2", "Alfa Transportes||4", "5|e@e|5"}));
    EXPECT_EQ(
        describe(AgrupaEnvios(ticked, false)),
        QStringList({"Gama Ltda|g@g|3", "Alfa Transportes|a@a|1", "Alfa Transportes - 4||4", "Beta Avícola||2", "5|e@e|5"}));

    // Through the form and the mail program.
    testing_support::CapturingProcesses processes;
    // Routes report mail through the mail program, whose launches CapturingProcesses records. The
    // hook is reset at the end of the test.
    mail::installReportMailHook();
    auto* form = forms::make<TformRelEmpSoc>();
    QStringList listed;
    for (int i = 0; i < child<dbui::CheckList>(form, "lvPatronal")->topLevelItemCount(); ++i)
        listed << child<dbui::CheckList>(form, "lvPatronal")->topLevelItem(i)->text(1);
    EXPECT_EQ(listed, QStringList({"Alfa Transportes", "Beta Avícola", "Gama Ltda"})); // 4 has no one working
    child<QAction>(form, "Gerararquivoporempresa1")->trigger();
    EXPECT_EQ(prompter.lastText(), "Selecione pelo menos uma empresa!");
    child<QCheckBox>(form, "CheckBox1")->click();
    child<QAction>(form, "Gerararquivoporempresa1")->trigger();
    // Alfa and Gama have members of type 0; Beta only a user member: nothing to send.
    ASSERT_EQ(processes.runs().size(), 2);
    EXPECT_EQ(processes.runs()[0].program, "xdg-email");
    EXPECT_EQ(processes.runs()[0].arguments.last(), "rh@alfa.com.br");
    EXPECT_TRUE(processes.runs()[0].arguments.join("|").contains("/Alfa Transportes.pdf"));
    EXPECT_EQ(processes.runs()[1].arguments.last(), "gama@gama.com");

    // Per office: Alfa's office gets one mail; Gama has no office and goes on its own.
    child<QAction>(form, "Gerararquivoporescritrio1")->trigger();
    // Office 1 covers employers 1 and 2 in one mail named after the office. Employer 3 follows on
    // its own.
    ASSERT_EQ(processes.runs().size(), 4);
    EXPECT_EQ(processes.runs()[2].arguments.last(), "norte@contabil.com");
    EXPECT_TRUE(processes.runs()[2].arguments.join("|").contains("/Contábil Norte.pdf"));

    // An employer without address is named at the end.
    run("UPDATE Patronais SET email = NULL WHERE Patronal_ID = 3");
    child<QAction>(form, "Gerararquivoporempresa1")->trigger();
    // Only employer 1 is launched. Employer 3, now without an address, is skipped and named in the
    // summary.
    EXPECT_EQ(processes.runs().size(), 5);
    EXPECT_EQ(prompter.lastText(), "Não enviados:\n3 - Gama Ltda (sem e-mail)");

    // The text report: members of type 0 with open periods; totals.
    child<QCheckBox>(form, "ckTotalizador")->setChecked(true);
    child<QToolButton>(form, "btnImprime")->click();
    const QStringList g = form->rpRelatorio.pages()[0].grid(true);
    // Each employer heading is followed by member lines indented nine spaces, then the employer's
    // total and a dash rule, with the grand total at the end. Inactive member 3 counts because his
    // period is open.
    EXPECT_EQ(s(g[4]), "00001 - Alfa Transportes");
    EXPECT_EQ(s(g[6]), "         00001 - Ana Souza");
    EXPECT_EQ(s(g[7]), "         00002 - Bruno Lima");
    EXPECT_EQ(s(g[8]), "         00003 - Carla Dias");
    EXPECT_EQ(s(g[9]), "Total de Socios : 3");
    EXPECT_EQ(s(g[10]), s(QString(80, u'-')));
    EXPECT_EQ(s(g[11]), "00003 - Gama Ltda");
    EXPECT_EQ(s(g[13]), "         00001 - Ana Souza");
    EXPECT_EQ(s(g[14]), "Total de Socios : 1");
    EXPECT_EQ(s(g[16]), "Total Geral de Socios : 4");
    // Only members without CPF.
    child<QCheckBox>(form, "cbSociosSemCPF")->click();
    child<QCheckBox>(form, "CheckBox1")->setChecked(false);
    // Unticking and clicking again re-selects every item in the list reloaded under the CPF
    // filter.
    child<QCheckBox>(form, "CheckBox1")->click();
    child<QToolButton>(form, "btnImprime")->click();
    const QStringList g2 = form->rpRelatorio.pages()[0].grid(true);
    // The empty CPF of member 2 counts as missing. Employer 2 returns to the list through its type
    // 1 member, whose CPF is null, while the page still lists only employer 1's type 0 members.
    EXPECT_EQ(child<dbui::CheckList>(form, "lvPatronal")->topLevelItemCount(), 2); // Alfa, and Beta for its user member
    EXPECT_EQ(s(g2[6]), "         00002 - Bruno Lima");
    EXPECT_EQ(s(g2[7]), "         00003 - Carla Dias");
    EXPECT_EQ(s(g2[8]), "Total de Socios : 2");
    delete form;
    report::setMailHook(nullptr);
}

} // namespace
