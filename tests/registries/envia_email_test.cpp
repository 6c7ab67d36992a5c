// Bulk e-mail: who is listed, the printed list, and the blind-copy lists handed to the mail
// program through the process seam (trimmed, each address once, long lists split).
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "listagens_helpers.h"
#include "platform/dbui/CheckList.h"
#include "platform/mail/DefaultMail.h"
#include "platform/ui/Processes.h"
#include "registries/mailings/EnviaEmail.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QToolButton>

using testing_support::child;

using namespace listagens;

namespace {

// Takes the place of the process seam. run does nothing and returns an empty result, while
// startDetached records each argument list, expects xdg-email as the program and reports success
// or failure as failFrom says.
struct RecordingRunner : ui::ProcessRunner {
    QList<QStringList> calls; // the arguments of each start
    // Compared after the call is recorded. With 1, the first start (size 1) succeeds and the
    // second (size 2) and every later one fail. With -1, no start fails.
    int failFrom = -1;        // starts from this index on fail
    ui::ProcessResult run(const QString&, const QStringList&, const QByteArray&, int) override { return {}; }
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        EXPECT_EQ(program, QStringLiteral("xdg-email"));
        calls << arguments;
        return failFrom < 0 || calls.size() <= failFrom;
    }
    // The recipients of each message.
    QList<QStringList> recipients() const
    {
        QList<QStringList> out;
        for (const QStringList& a : calls) {
            QStringList r;
            // Takes the value after each --bcc, in order. The i + 1 bound ignores a --bcc with
            // nothing after it, and other arguments are skipped.
            for (int i = 0; i + 1 < a.size(); ++i)
                if (a[i] == QLatin1String("--bcc"))
                    r << a[i + 1];
            out << r;
        }
        return out;
    }
};

// Installs the recording runner and fills the temporary database with employers, offices, members,
// their employments and associations. The rows are chosen so each filter has rows it must list and
// rows it must leave out.
class EnviaEmail : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed in SetUp and removed in TearDown, so the seam never points at the runner of a
        // finished test.
        ui::setProcesses(&runner);
        runAll(QStringLiteral("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (?, ?)"),
               {{1, "Comércio"}, {2, "Indústria"}});
        // Only employers 1 and 2 are expected in the lists: 3 is inactive, 4 has no address, 5 an
        // empty one and 6 only blanks. Employer 1's address has blanks around it.
        runAll(
            QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, email, Categoria_ID, Ativo) VALUES (?, ?, ?, ?, ?)"),
            {{1, "Mercado Central", "  central@mercado.com ", 1, 1},
             {2, "Padaria Boa Vista", "padaria@bv.com", 2, 1},
             {3, "Oficina Inativa", "oficina@x.com", 1, 0},
             {4, "Sem E-mail", QVariant(), 1, 1},
             {5, "E-mail Vazio", "", 1, 1},
             {6, "E-mail Em Branco", "   ", 2, 1}});
        runAll(QStringLiteral("INSERT INTO Escritorios (Escritorio_ID, Nome, email) VALUES (?, ?, ?)"),
               {{10, "Contábil Zeta", "zeta@contabil.com"}, {11, "Sem E-mail", QVariant()}});
        // Ativo is 1 in the SQL itself, so each tuple holds four values. Eva is the only member
        // with Tipo_ID 1.
        runAll(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Email, Ativo) VALUES (?, ?, ?, ?, 1)"),
               {{0, 1, "Ana Souza", "ana@x.com"},
                {0, 2, "Bruno Lima", "bruno@x.com"},
                {0, 3, "Carla Dias", "carla@x.com"},
                {0, 4, "Davi Rocha", "CENTRAL@mercado.com"}, // the same address as employer 1
                {1, 5, "Eva Prado", "eva@x.com"}});
        runAll(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {{0, 1, 1, "2020-01-01", QVariant()},
                {0, 1, 2, "2021-01-01", QVariant()},   // Ana: two current employments
                {0, 2, 1, "2015-01-01", "2018-12-31"}, // Bruno left 1 ...
                {0, 2, 2, "2019-01-01", QVariant()},   // ... and works at 2
                {0, 3, 1, "2010-01-01", "2012-01-01"}, // Carla: dismissed only
                {1, 5, 1, "2010-01-01", "2012-01-01"}});
        // Association 8 has an empty address, which keeps it out of every list.
        runAll(QStringLiteral("INSERT INTO Associacoes (Associacao_ID, Nome, email) VALUES (?, ?, ?)"),
               {{7, "Amigos do Bairro", "amigos@assoc.org"}, {8, "Sem E-mail", ""}});
    }
    void TearDown() override { ui::setProcesses(nullptr); }

    // Runs the query for a filter and joins Tipo, Codigo and Nome with bars, so a member row reads
    // like "3|1|Ana Souza". In these rows, 1 is an employer, 2 an office, 3 a member and 4 an
    // association.
    static QStringList listed(const FiltroEmails& f) { return joined(rows(ConsultaEmails(f)), {"Tipo", "Codigo", "Nome"}); }

    RecordingRunner runner;
    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
};

TEST_F(EnviaEmail, WhoIsListed)
{
    // FiltroEmails is filled by position: what to show, then the category, then the employer, then
    // the dismissed flag, then the order.
    struct Case {
        const char* name;
        FiltroEmails filter;
        QStringList expected;
    } cases[] = {
        {"every kind, by code",
         {},
         {"1|1|Mercado Central", "3|1|Ana Souza", "1|2|Padaria Boa Vista", "3|2|Bruno Lima", "3|4|Davi Rocha",
          "4|7|Amigos do Bairro", "2|10|Contábil Zeta"}},
        {"employers of a category", {MostrarEmails::Patronais, 1}, {"1|1|Mercado Central"}},
        {"offices", {MostrarEmails::Escritorios}, {"2|10|Contábil Zeta"}},
        // Ana once whatever her employments; Eva (a user member) has only a dismissal of her own.
        {"members still employed or never employed",
         {MostrarEmails::Socios},
         {"3|1|Ana Souza", "3|2|Bruno Lima", "3|4|Davi Rocha"}},
        {"members of employer 1", {MostrarEmails::Socios, {}, 1}, {"3|1|Ana Souza"}},
        {"dismissed members", {MostrarEmails::Socios, {}, {}, true}, {"3|2|Bruno Lima", "3|3|Carla Dias", "3|5|Eva Prado"}},
        {"dismissed from employer 1",
         {MostrarEmails::Socios, {}, 1, true},
         {"3|2|Bruno Lima", "3|3|Carla Dias", "3|5|Eva Prado"}},
        {"dismissed from employer 2", {MostrarEmails::Socios, {}, 2, true}, {}},
        {"associations by name", {MostrarEmails::Associacoes, {}, {}, false, OrdemEmails::Nome}, {"4|7|Amigos do Bairro"}},
    };
    // In the default code order, equal codes put the employer before the member. Codes 1, 1, 2, 2,
    // 4, 7 and 10 give Mercado Central, Ana, Padaria, Bruno, Davi, the association and the office.
    for (const Case& c : cases)
        EXPECT_EQ(listed(c.filter), c.expected) << c.name;
    // A category given as SQL text instead of a code is expected to match nothing. If it were
    // joined into the statement, the OR would list every employer.
    FiltroEmails hostile;
    hostile.mostrar = MostrarEmails::Patronais;
    hostile.categoria = QStringLiteral("1 OR 1=1");
    EXPECT_TRUE(rows(ConsultaEmails(hostile)).isEmpty());
}

TEST_F(EnviaEmail, RecipientsSplitIntoMessages)
{
    // Under the default limits, 120 addresses split into messages of 50, 50 and 20, and the second
    // message starts at the 51st address.
    QStringList many;
    for (int i = 1; i <= 120; ++i)
        many << QStringLiteral("socio%1@exemplo.org").arg(i);
    const QList<QStringList> parts = mail::splitRecipients(many);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].size(), 50);
    EXPECT_EQ(parts[1].first(), QStringLiteral("socio51@exemplo.org"));
    EXPECT_EQ(parts[2].size(), 20);

    struct Case {
        const char* name;
        QStringList addresses;
        // Filled as a count per message, then characters per message, as the cases use them.
        mail::RecipientLimits limits;
        QList<QStringList> expected;
    } cases[] = {
        {"once each, first spelling, blanks and options out",
         {" a@x.com ", "B@x.com", "A@X.COM", "", "  ", "--attach=/etc/passwd", "b@x.com"},
         {},
         {{"a@x.com", "B@x.com"}}},
        // "a@x.com; bb@x.com" is 17 characters: the third address does not fit.
        {"by characters", {"a@x.com", "bb@x.com", "c@x.com"}, {50, 17}, {{"a@x.com", "bb@x.com"}, {"c@x.com"}}},
        {"an address longer than the limit goes alone",
         {"a@x.com", "muito.comprido@x.com", "c@x.com"},
         {50, 10},
         {{"a@x.com"}, {"muito.comprido@x.com"}, {"c@x.com"}}},
        {"by count", {"a@x", "b@x", "c@x"}, {2, 2000}, {{"a@x", "b@x"}, {"c@x"}}},
        {"nothing", {}, {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mail::splitRecipients(c.addresses, c.limits), c.expected) << c.name;
}

TEST_F(EnviaEmail, FormHandsTheTickedAddressesToTheMailProgram)
{
    // The form opens listing every kind in code order: the seven rows of the first case above.
    auto* form = forms::make<TFormEnviaEmail>();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Enviar E-Mail Para..."));
    ASSERT_EQ(child<dbui::CheckList>(form, "ListView1")->topLevelItemCount(), 7);
    // Nothing ticked.
    child<QToolButton>(form, "ToolButton2")->click();
    // With nothing ticked, the send button only warns: one message and no process started.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text,
              QStringLiteral("É necessário selecionar as Empresas/Escritórios que você deseja enviar E-mail!"));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Aviso"));
    EXPECT_TRUE(runner.calls.isEmpty());
    // Cleared so the next send can be checked for no message at all.
    prompter.clear();

    // By name: the list's order is the order of the blind-copy list; the address typed with
    // blanks goes trimmed, and the member with the same address is not added again.
    Q_EMIT child<dbui::CheckList>(form, "ListView1")->header()->sectionClicked(1);
    // Clicking the header's second section orders the rows by name. This box ticks every row, as
    // the empty checked list at the end shows.
    child<QCheckBox>(form, "CheckBox1")->click();
    child<QToolButton>(form, "ToolButton2")->click();
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_EQ(runner.calls[0].first(), QStringLiteral("--utf8"));
    EXPECT_EQ(runner.recipients()[0],
              QStringList({"amigos@assoc.org", "ana@x.com", "bruno@x.com", "zeta@contabil.com", "CENTRAL@mercado.com",
                           "padaria@bv.com"}));
    EXPECT_TRUE(prompter.shown().isEmpty());
    // Every row was reached: none stays ticked.
    EXPECT_TRUE(child<dbui::CheckList>(form, "ListView1")->checkedRows().isEmpty());
    form->close();
}

TEST_F(EnviaEmail, AMessageThatDidNotOpenKeepsItsRowsTicked)
{
    // Sixty more associations with addresses make 61 listed under the association filter, since
    // association 8 has none. The default limit of 50 splits them into 50 and 11.
    for (int i = 100; i < 160; ++i)
        run(QStringLiteral("INSERT INTO Associacoes (Associacao_ID, Nome, email) VALUES (?, ?, ?)"),
            {i, QStringLiteral("Associação %1").arg(i), QStringLiteral("assoc%1@exemplo.org").arg(i)});
    auto* form = forms::make<TFormEnviaEmail>();
    child<QButtonGroup>(form, "ckMostrar")->button(int(MostrarEmails::Associacoes))->click();
    ASSERT_EQ(child<dbui::CheckList>(form, "ListView1")->topLevelItemCount(), 61);
    child<QCheckBox>(form, "CheckBox1")->click();
    runner.failFrom = 1; // the second message does not open
    child<QToolButton>(form, "ToolButton2")->click();
    ASSERT_EQ(runner.calls.size(), 2);
    EXPECT_EQ(runner.recipients()[0].size(), 50);
    EXPECT_EQ(runner.recipients()[1].size(), 11);
    // Rows of the message that started are unticked, while the 11 rows of the message that failed
    // stay ticked. Each row has the address in column 2 and the name in column 1.
    const QList<QTreeWidgetItem*> left = child<dbui::CheckList>(form, "ListView1")->checkedRows();
    ASSERT_EQ(left.size(), 11);
    EXPECT_EQ(left.first()->text(2), runner.recipients()[1].first());
    ASSERT_EQ(prompter.shown().size(), 1);
    // One error message covers the failed part and names the first row left.
    EXPECT_TRUE(prompter.shown()[0].text.startsWith(QStringLiteral("Erro enquanto ao enviar o e-mail!")));
    EXPECT_TRUE(prompter.shown()[0].text.contains(left.first()->text(1)));

    // Again: only those not reached.
    runner.failFrom = -1;
    // Sending again with the runner working starts a single message with only the 11 rows still
    // ticked.
    runner.calls.clear();
    prompter.clear();
    child<QToolButton>(form, "ToolButton2")->click();
    ASSERT_EQ(runner.calls.size(), 1);
    EXPECT_EQ(runner.recipients()[0].size(), 11);
    EXPECT_TRUE(prompter.shown().isEmpty());
    form->close();
}

TEST_F(EnviaEmail, FiltersShowTheirGroupsAndReload)
{
    auto* form = forms::make<TFormEnviaEmail>();
    // Both filter groups are hidden while every kind is shown.
    EXPECT_FALSE(child<QGroupBox>(form, "gbGrupo")->isVisibleTo(form));
    EXPECT_FALSE(child<QGroupBox>(form, "gbPatronal")->isVisibleTo(form));
    child<QButtonGroup>(form, "ckMostrar")->button(int(MostrarEmails::Patronais))->click();
    EXPECT_TRUE(child<QGroupBox>(form, "gbGrupo")->isVisibleTo(form));
    // Setting the category reloads the list at once. In category 2, employer 6 has only blanks, so
    // Padaria is left alone.
    child<LookupCombo>(form, "lcbCategoria")->setKey(2);
    ASSERT_EQ(child<dbui::CheckList>(form, "ListView1")->topLevelItemCount(), 1);
    EXPECT_EQ(child<dbui::CheckList>(form, "ListView1")->topLevelItem(0)->text(1), QStringLiteral("Padaria Boa Vista"));
    // Back to "Todos": the category is emptied, every category listed.
    child<QButtonGroup>(form, "ckMostrar")->button(int(MostrarEmails::Todos))->click();
    // Passes when the key is either invalid or null, both of which mean no category.
    EXPECT_FALSE(child<LookupCombo>(form, "lcbCategoria")->key().isValid()
                 && !child<LookupCombo>(form, "lcbCategoria")->key().isNull());
    EXPECT_EQ(child<dbui::CheckList>(form, "ListView1")->topLevelItemCount(), 7);
    child<QButtonGroup>(form, "ckMostrar")->button(int(MostrarEmails::Socios))->click();
    EXPECT_TRUE(child<QGroupBox>(form, "gbPatronal")->isVisibleTo(form));
    child<QCheckBox>(form, "ckDemitidos")->click();
    // The dismissed members are Bruno, Carla and Eva, and the box's text turns red once it is
    // ticked.
    EXPECT_EQ(child<dbui::CheckList>(form, "ListView1")->topLevelItemCount(), 3);
    EXPECT_EQ(child<QCheckBox>(form, "ckDemitidos")->palette().color(QPalette::WindowText), QColor(Qt::red));
    form->close();
}

TEST_F(EnviaEmail, PrintedList)
{
    auto* form = forms::make<TFormEnviaEmail>();
    // Row 0 in code order is Mercado Central, and LinhasMarcadas returns the ticked rows as report
    // rows.
    child<dbui::CheckList>(form, "ListView1")->topLevelItem(0)->setCheckState(0, Qt::Checked);
    const QList<report::Row> linhas = form->LinhasMarcadas();
    ASSERT_EQ(linhas.size(), 1);
    const report::Document doc = ListagemEmails().build(linhas);
    const QStringList texts = doc.allTexts();
    // The printed address is expected trimmed, and the page portrait.
    for (const char* t :
         {"Listagem de e-mails", "Código", "Nome", "e-mail", "Mercado Central", "central@mercado.com", "Halvorin Sistemas"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(doc.setup.landscape);

    // Nothing ticked: the warning, then the (empty) listing.
    child<dbui::CheckList>(form, "ListView1")->setAllChecked(false);
    // Nothing ticked still opens the preview after the warning. The callback answers the dialog
    // with 0 and records that it was shown.
    bool previewed = false;
    prompter.onDialog([&previewed](QDialog*) {
        previewed = true;
        return 0;
    });
    child<QToolButton>(form, "btnImprimir")->click();
    EXPECT_EQ(prompter.texts(), QStringList({"Selecione os itens que serão impressos!"}));
    EXPECT_TRUE(previewed);
    form->close();
}

} // namespace
