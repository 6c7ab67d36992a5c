// SMS to members: who can receive (usable numbers, the placeholder never), the filters, and
// the sending run against a local HTTPS gateway: accepted rows unticked, a failure that stops
// the run, a failure of one recipient that does not, the 150-character cut.
#include "net_helpers.h"

#include "core/config/Settings.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "core/online/Celular.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/net/Http.h"
#include "platform/ui/Clock.h"
#include "registries/mailings/EnviaSMSSocios.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::child;

using namespace nettest;

namespace {

// Gateway reply that counts as accepted: Status "1" plus a Sequencia of "3". A failure status
// elsewhere uses the same text "3", so every test that relies on this reply also checks that the
// identifier is never read as a status.
const QByteArray kAceito = R"({"Status":"1","Destinatarios":[{"Celular":"x","Sequencia":"3"}]})";

// Fixture shared by the member-SMS tests. It pins the clock, starts a gateway, stores the union's
// SMS login and seeds ten members with their employments, so each test starts from the same rows
// and the same filters.
class SmsSocios : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is fixed at 10 March 2026 so the birthday filters give stable results. Ana,
        // born 10 March, is the only one of the day. Ana and Bruno, born 25 March, are the ones of
        // the month. Gil, born on a 10th but in July, matches neither.
        sysclock::setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        // kAceito is the reply the gateway starts with. Tests change it for one path with route or
        // for one number with routeWhen.
        servidores = std::make_unique<SmsGateway>(dir.path(), kAceito);
        // Non-owning pointer into servidores, so it is only valid until TearDown resets
        // servidores.
        gateway = &servidores->gateway();
        prepareUnion();
        // These are the credentials the sending form is expected to put in the Basic authorization
        // header, as the 150-character test checks.
        setUnion({{QStringLiteral("Usuario_SMS"), QStringLiteral("sindicato")},
                  {QStringLiteral("Senha_SMS"), QStringLiteral("s3nha")}});

        auto insere = [](const QString& sql, const QVariantList& v) { db::exec(sql, v); };
        // Every member is inserted as active. Tipo_ID and Socio_ID together identify a member,
        // which is why Hugo can reuse Socio_ID 7 and still be listed apart from Gil.
        const QString socio =
            QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, TelefoneCelular, DataNascimento, Ativo) "
                           "VALUES (?, ?, ?, ?, ?, 1)");
        insere(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Ativo) VALUES (1, 'Alfa', 1), (2, 'Beta', 1)"),
               {});
        // Numbers are stored in mixed formats. The list shows them as stored, while the gateway
        // receives digits only; for example, (87) 99999-0001 goes out as 87999990001.
        insere(socio, {0, 1, QStringLiteral("Ana Souza"), QStringLiteral("(87) 99999-0001"), QStringLiteral("1980-03-10")});
        insere(socio, {0, 2, QStringLiteral("Bruno Lima"), QStringLiteral("87999990002"), QStringLiteral("1990-03-25")});
        insere(socio, {0, 3, QStringLiteral("Carla Dias"), QStringLiteral("87 99999-0003"), QVariant()});
        // The expected list drops Davi (10 digits), Eva (placeholder), Júlia (no number) and
        // Fábio. Fábio's number is usable, so he is dropped for having only an ended employment.
        // Carla, Hugo and Ivo have no employment rows at all and stay in the list.
        insere(socio, {0, 4, QStringLiteral("Davi Rocha"), QStringLiteral("8799990004"), QVariant()});  // 10 digits
        insere(socio, {0, 5, QStringLiteral("Eva Prado"), QStringLiteral("87000000000"), QVariant()});  // placeholder
        insere(socio, {0, 6, QStringLiteral("Fábio Melo"), QStringLiteral("87999990006"), QVariant()}); // dismissed only
        insere(socio, {0, 7, QStringLiteral("Gil Torres"), QStringLiteral("87999990007"), QStringLiteral("1975-07-10")});
        insere(socio, {1, 7, QStringLiteral("Hugo Reis"), QStringLiteral("87999990008"), QVariant()}); // user member
        insere(socio, {0, 8, QStringLiteral("Ivo Nunes"), QStringLiteral("87999990009"), QStringLiteral("1899-12-30")});
        insere(socio, {0, 9, QStringLiteral("Júlia Sem Celular"), QVariant(), QVariant()});
        const QString emprego = QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, "
                                               "DataDemissao) VALUES (?, ?, ?, ?, ?)");
        insere(emprego, {0, 1, 1, QStringLiteral("2020-01-01"), QVariant()});
        insere(emprego, {0, 2, 2, QStringLiteral("2020-01-01"), QVariant()});
        insere(emprego, {0, 6, 1, QStringLiteral("2010-01-01"), QStringLiteral("2012-01-01")});
        // Gil is employed at both patrons at once. He must still appear once in the full list, and
        // once under each patron filter.
        insere(emprego, {0, 7, 1, QStringLiteral("2015-01-01"), QVariant()}); // two current employments
        insere(emprego, {0, 7, 2, QStringLiteral("2019-01-01"), QVariant()});
    }
    void TearDown() override
    {
        // Stops the gateway server; the raw gateway pointer must not be used after this.
        servidores.reset();
        sysclock::setNow({});
    }

    // Text of column 0 for every top-level row in display order, which is the member names as
    // listed.
    static QStringList nomes(dbui::CheckList* lista)
    {
        QStringList out;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            out << lista->topLevelItem(i)->text(0);
        return out;
    }
    // Names of the ticked rows only, in the order checkedRows returns them.
    static QStringList marcados(dbui::CheckList* lista)
    {
        QStringList out;
        for (QTreeWidgetItem* i : lista->checkedRows())
            out << i->text(0);
        return out;
    }
    // The numbers and texts the gateway received, in order.
    QStringList enviados() const
    {
        QStringList out;
        // Each recorded request keeps its body base64-encoded under body_b64. Only the first
        // Destinatarios entry is read, because each request carries one recipient; the per-number
        // counts in the tests rely on this.
        for (const QJsonObject& r : gateway->received()) {
            const QJsonObject body =
                QJsonDocument::fromJson(QByteArray::fromBase64(r.value(QStringLiteral("body_b64")).toString().toLatin1()))
                    .object();
            const QJsonObject d = body.value(QStringLiteral("Destinatarios")).toArray().first().toObject();
            out << d.value(QStringLiteral("Celular")).toString();
        }
        return out;
    }

    // Fixture members are constructed before SetUp runs, so the database and the prompter exist
    // when SetUp inserts rows. Tests read the recorded messages through prompter.shown() and reset
    // them with clear().
    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
    QTemporaryDir dir;
    std::unique_ptr<SmsGateway> servidores;
    PyServer* gateway = nullptr;
};

TEST_F(SmsSocios, UsableNumbers)
{
    struct Case {
        const char* number;
        bool usable;
    } cases[] = {
        {"(87) 99999-1234", true},  {"87999991234", true},  {"8799991234", false}, {"879999912345", false}, {"", false},
        {"(87) 00000-0000", false}, {"87000000000", false}, {"88000000000", true},
    };
    // Punctuation is ignored and exactly 11 digits are required: 8799991234 (10 digits) and
    // 879999912345 (12 digits) fail. The placeholder is refused whether written with or without
    // punctuation, while 88000000000, with another area code, passes.
    for (const Case& c : cases)
        EXPECT_EQ(celular::utilizavel(QString::fromUtf8(c.number)), c.usable) << c.number;
    // Without a placeholder every 11-digit number is usable.
    settings::setValue(QStringLiteral("SMS"), QStringLiteral("CelularFicticio"), QString());
    EXPECT_TRUE(celular::utilizavel(QStringLiteral("87000000000")));
}

TEST_F(SmsSocios, WhoIsListed)
{
    auto* form = forms::make<TformEnviaSMSSocios>();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Envio de SMS"));
    EXPECT_EQ(nomes(child<dbui::CheckList>(form, "lvAgendamentos")),
              QStringList({"Ana Souza", "Bruno Lima", "Carla Dias", "Gil Torres", "Hugo Reis", "Ivo Nunes"}));
    // Birth dates show as dd/MM/yyyy and numbers show as stored. Row 2 is Carla, whose null birth
    // date shows as an empty cell.
    EXPECT_EQ(child<dbui::CheckList>(form, "lvAgendamentos")->topLevelItem(0)->text(1), QStringLiteral("10/03/1980"));
    EXPECT_EQ(child<dbui::CheckList>(form, "lvAgendamentos")->topLevelItem(0)->text(2), QStringLiteral("(87) 99999-0001"));
    EXPECT_EQ(child<dbui::CheckList>(form, "lvAgendamentos")->topLevelItem(2)->text(1), QString()); // no birth date
    // Clicking a filter button rebuilds the list at once, with no separate refresh step.
    child<QRadioButton>(form, "rbAniversariantesDia")->click();
    EXPECT_EQ(nomes(child<dbui::CheckList>(form, "lvAgendamentos")), QStringList({"Ana Souza"}));
    child<QRadioButton>(form, "rbAniversariantesMes")->click();
    EXPECT_EQ(nomes(child<dbui::CheckList>(form, "lvAgendamentos")), QStringList({"Ana Souza", "Bruno Lima"}));
    child<QRadioButton>(form, "rbTodos")->click();
    // Back on all members, choosing a patron by key keeps only the members currently employed
    // there. Gil, with two current employments, shows under both keys.
    child<LookupCombo>(form, "lcbPatronal")->setKey(1);
    EXPECT_EQ(nomes(child<dbui::CheckList>(form, "lvAgendamentos")), QStringList({"Ana Souza", "Gil Torres"}));
    child<LookupCombo>(form, "lcbPatronal")->setKey(2);
    EXPECT_EQ(nomes(child<dbui::CheckList>(form, "lvAgendamentos")), QStringList({"Bruno Lima", "Gil Torres"}));
    // The patron filter is free text in FiltroSMSSocios. The query built from it must not carry
    // that text into its SQL, which is checked by searching the SQL for the injected fragment.
    FiltroSMSSocios hostile;
    hostile.patronal = QStringLiteral("1 OR 1=1");
    EXPECT_FALSE(ConsultaSMSSocios(hostile).sql.contains(QStringLiteral("1=1")));
    form->close();
}

TEST_F(SmsSocios, AFailureOnTheThirdRowStopsTheRun)
{
    // Only the request carrying Carla's number gets Status 5. Every other number keeps the kAceito
    // reply, so the run fails exactly at the third ticked row.
    gateway->routeWhen(QStringLiteral("/sms/envioPersonalizado"), "87999990003", R"({"Status":"5"})", 200,
                       QStringLiteral("application/json"));
    auto* form = forms::make<TformEnviaSMSSocios>();
    // Nothing ticked: nothing sent, nothing shown.
    child<QPushButton>(form, "btnEnviar")->click();
    EXPECT_TRUE(gateway->received().isEmpty());
    EXPECT_TRUE(prompter.shown().isEmpty());

    // ckTodos ticks every row, and ticked rows get a grey background in column 1. That shading
    // must be gone once a row is unticked after being accepted.
    child<QCheckBox>(form, "ckTodos")->click();
    EXPECT_EQ(child<dbui::CheckList>(form, "lvAgendamentos")->topLevelItem(0)->background(1).color(), QColor(192, 192, 192));
    child<QPlainTextEdit>(form, "memMensagem")->setPlainText(QStringLiteral("Assembleia amanhã às 19h."));
    // Rows are sent in list order, one request per member, until a stopping failure.
    child<QPushButton>(form, "btnEnviar")->click();
    // The first two were accepted (their identifier "3" is no error); the third ran out of credits.
    EXPECT_EQ(enviados(), QStringList({"87999990001", "87999990002", "87999990003"}));
    // Two prompts are expected: first the gateway error, titled Erro, at the moment the run stops;
    // then the summary of everyone not reached, titled Atenção.
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Créditos Insuficientes para enviar a mensagem."));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Erro"));
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Error);
    // The end message names everyone the stop left out: the row it stopped at and those never tried.
    EXPECT_EQ(prompter.shown()[1].text,
              QStringLiteral("O SMS não foi enviado para:\n"
                             "Carla Dias (87 99999-0003): Créditos Insuficientes para enviar a mensagem.\n"
                             "Gil Torres (87999990007): envio interrompido.\n"
                             "Hugo Reis (87999990008): envio interrompido.\n"
                             "Ivo Nunes (87999990009): envio interrompido."));
    EXPECT_EQ(prompter.shown()[1].title, QStringLiteral("Atenção"));
    // Accepted rows are unticked, while the failed and untried rows stay ticked. A second click
    // therefore retries just those rows.
    EXPECT_EQ(marcados(child<dbui::CheckList>(form, "lvAgendamentos")),
              QStringList({"Carla Dias", "Gil Torres", "Hugo Reis", "Ivo Nunes"}));
    EXPECT_EQ(child<dbui::CheckList>(form, "lvAgendamentos")->topLevelItem(0)->background(1).style(), Qt::NoBrush);

    // Sending again reaches only those not reached yet.
    gateway->route(QStringLiteral("/sms/envioPersonalizado"), kAceito, 200, QStringLiteral("application/json"));
    prompter.clear();
    child<QPushButton>(form, "btnEnviar")->click();
    // received() accumulates across runs, so mid(3) skips the three requests from the first run.
    EXPECT_EQ(enviados().mid(3), QStringList({"87999990003", "87999990007", "87999990008", "87999990009"}));
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_TRUE(marcados(child<dbui::CheckList>(form, "lvAgendamentos")).isEmpty());
    form->close();
}

TEST_F(SmsSocios, OneRecipientsFailureDoesNotStopTheRun)
{
    // Status 2 for Bruno is a per-recipient failure. The run goes on to Carla, Bruno stays ticked,
    // and the summary is the only prompt, with no separate error message.
    gateway->routeWhen(QStringLiteral("/sms/envioPersonalizado"), "87999990002", R"({"Status":"2"})", 200,
                       QStringLiteral("application/json"));
    auto* form = forms::make<TformEnviaSMSSocios>();
    // Ticks Ana, Bruno and Carla directly on the list instead of using ckTodos.
    for (int i = 0; i < 3; ++i)
        child<dbui::CheckList>(form, "lvAgendamentos")->topLevelItem(i)->setCheckState(0, Qt::Checked);
    child<QPlainTextEdit>(form, "memMensagem")->setPlainText(QStringLiteral("Oi"));
    child<QPushButton>(form, "btnEnviar")->click();
    EXPECT_EQ(enviados(), QStringList({"87999990001", "87999990002", "87999990003"}));
    EXPECT_EQ(marcados(child<dbui::CheckList>(form, "lvAgendamentos")), QStringList({"Bruno Lima"}));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text,
              QStringLiteral("O SMS não foi enviado para:\nBruno Lima (87999990002): Celular com números insuficientes."));
    form->close();
}

TEST_F(SmsSocios, UnreadableReplyIsAFailure)
{
    // An HTML answer with status 200 cannot be parsed. An unconfirmed send is treated like a
    // stopping failure: Ana's request is the only one made, and all six rows stay ticked.
    gateway->route(QStringLiteral("/sms/envioPersonalizado"), "<html>manutenção</html>", 200, QStringLiteral("text/html"));
    auto* form = forms::make<TformEnviaSMSSocios>();
    child<QCheckBox>(form, "ckTodos")->click();
    child<QPlainTextEdit>(form, "memMensagem")->setPlainText(QStringLiteral("Oi"));
    child<QPushButton>(form, "btnEnviar")->click();
    EXPECT_EQ(enviados().size(), 1);
    ASSERT_EQ(prompter.shown().size(), 2);
    const QString falha = QStringLiteral("Não foi possível ler a resposta do serviço de SMS: o envio não foi confirmado.");
    EXPECT_EQ(prompter.shown()[0].text, falha);
    // The run stopped at the first member: everyone is named as not reached.
    EXPECT_EQ(prompter.shown()[1].text,
              QStringLiteral("O SMS não foi enviado para:\n"
                             "Ana Souza ((87) 99999-0001): ")
                  + falha
                  + QStringLiteral("\nBruno Lima (87999990002): envio interrompido."
                                   "\nCarla Dias (87 99999-0003): envio interrompido."
                                   "\nGil Torres (87999990007): envio interrompido."
                                   "\nHugo Reis (87999990008): envio interrompido."
                                   "\nIvo Nunes (87999990009): envio interrompido."));
    EXPECT_EQ(marcados(child<dbui::CheckList>(form, "lvAgendamentos")).size(), 6);
    form->close();
}

TEST_F(SmsSocios, TheMessageIsCutAt150Characters)
{
    // Builds 151 characters, one over the limit, so TextoSMS must return the first 150. The next
    // check confirms a short text passes unchanged.
    QString texto;
    for (int i = 0; i < 151; ++i)
        texto += QChar(u'a' + i % 26);
    EXPECT_EQ(TextoSMS(texto), texto.left(150));
    EXPECT_EQ(TextoSMS(QStringLiteral("curta")), QStringLiteral("curta"));
    auto* form = forms::make<TformEnviaSMSSocios>();
    child<dbui::CheckList>(form, "lvAgendamentos")->topLevelItem(0)->setCheckState(0, Qt::Checked);
    child<QPlainTextEdit>(form, "memMensagem")->setPlainText(texto);
    child<QPushButton>(form, "btnEnviar")->click();
    const QList<QJsonObject> got = gateway->received();
    ASSERT_EQ(got.size(), 1);
    const QJsonObject body =
        QJsonDocument::fromJson(QByteArray::fromBase64(got[0].value(QStringLiteral("body_b64")).toString().toLatin1())).object();
    const QJsonObject d = body.value(QStringLiteral("Destinatarios")).toArray().first().toObject();
    // The form sends the cut text, not the full one, to the one ticked member.
    EXPECT_EQ(d.value(QStringLiteral("Mensagem")).toString(), texto.left(150));
    EXPECT_EQ(d.value(QStringLiteral("Celular")).toString(), QStringLiteral("87999990001"));
    // The Basic credentials come from the union's Usuario_SMS and Senha_SMS stored in SetUp.
    EXPECT_EQ(got[0].value(QStringLiteral("headers")).toObject().value(QStringLiteral("authorization")).toString(),
              QStringLiteral("Basic ") + QString::fromLatin1(QByteArray("sindicato:s3nha").toBase64()));
    form->close();
}

} // namespace
