// Dental reminders: the composer (a table of cases), who is listed, and the sending run
// through the local HTTPS gateway and through a GSM modem on a pseudo-terminal: a failing
// number is listed and the run goes on, a failure of the channel stops at once, a retry sends
// only to those not reached, "ERROR", silence and a late answer are never "sent".
#include "fake_modem_helpers.h"
#include "net_helpers.h"

#include "core/config/Settings.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/net/Http.h"
#include "platform/sms/Modem.h"
#include "platform/ui/Clock.h"
#include "services/dental/EnviaSMSDentista.h"
#include "support/DentalBook.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::child;

using namespace nettest;

namespace {

// ComporLembrete replaces only the first <DATA>, <HORA> and <NOME>, and never returns more than
// 150 characters. The name is cut to fit what is left. longo150 is 144 + 6 = 150, so "Bartolomeu"
// (10) is cut to "Bartol" (6). In the date case, 140 + "05/03" is 145, leaving 5: "Barto". With
// 160 y's the text before the name already passes 150, so it is cut there and the name is dropped.
TEST(LembreteDentista, Composer)
{
    const QString longo150 = QString(144, u'x') + QStringLiteral("<NOME>"); // 150 with the placeholder
    struct Case {
        const char* name;
        QString modelo;
        QString nome;
        QString esperado;
    };
    const Case cases[] = {
        {"the example", QStringLiteral("Consulta dia <DATA> as <HORA>. <NOME>, confirme."), QStringLiteral("Maria"),
         QStringLiteral("Consulta dia 05/03 as 08:30. Maria, confirme.")},
        {"150 characters leave six for the name", longo150, QStringLiteral("Bartolomeu"),
         QString(144, u'x') + QStringLiteral("Bartol")},
        {"a short name is whole", longo150, QStringLiteral("Ana"), QString(144, u'x') + QStringLiteral("Ana")},
        {"each placeholder once", QStringLiteral("<DATA> <DATA> <HORA> <HORA> <NOME> <NOME>"), QStringLiteral("Rui"),
         QStringLiteral("05/03 <DATA> 08:30 <HORA> Rui <NOME>")},
        {"no placeholder", QStringLiteral("Lembrete da sua consulta."), QStringLiteral("Rui"),
         QStringLiteral("Lembrete da sua consulta.")},
        {"a longer template is cut at 150", QString(160, u'y') + QStringLiteral("<NOME>"), QStringLiteral("Rui"),
         QString(150, u'y')},
        {"the date grows the text before the name is cut", QString(140, u'z') + QStringLiteral("<DATA><NOME>"),
         QStringLiteral("Bartolomeu"), QString(140, u'z') + QStringLiteral("05/03Barto")},
        {"empty template", QString(), QStringLiteral("Rui"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The date 5 March and the time 8:30 render as "05/03" and "08:30", the values in the
        // expected strings above.
        const QString r = dental::ComporLembrete(c.modelo, QDate(2026, 3, 5), QTime(8, 30), c.nome);
        EXPECT_EQ(r, c.esperado);
        EXPECT_LE(r.size(), 150);
    }
    // PrimeiroNome returns the first word after trimming spaces, including repeated inner spaces.
    // A single name stays whole and an empty name stays empty.
    const struct {
        const char* nome;
        const char* primeiro;
    } nomes[] = {{"Maria da Silva", "Maria"}, {"  José  Pereira ", "José"}, {"Madonna", "Madonna"}, {"", ""}};
    for (const auto& n : nomes)
        EXPECT_EQ(dental::PrimeiroNome(QString::fromUtf8(n.nome)), QString::fromUtf8(n.primeiro)) << n.nome;
}

// Modem line helpers. referenciaCmgs takes what follows "+CMGS:", with or without a space, and
// gives empty when nothing is there. linhaDeErro accepts ERROR, +CMS ERROR and +CME ERROR but not
// OK, a reference or the "> " prompt. textoParaModem turns CR LF into LF and Ctrl-Z and ESC into
// spaces; in AT text mode those two characters end or abort a message. caminhoPorta adds /dev/
// only to bare names.
TEST(LembreteDentista, ModemLines)
{
    EXPECT_EQ(sms::referenciaCmgs("+CMGS: 17"), QStringLiteral("17"));
    EXPECT_EQ(sms::referenciaCmgs("+CMGS:5"), QStringLiteral("5"));
    EXPECT_EQ(sms::referenciaCmgs("+CMGS: "), QString());
    EXPECT_EQ(sms::referenciaCmgs("OK"), QString());
    for (const char* erro : {"ERROR", "+CMS ERROR: 500", "+CME ERROR: 10"})
        EXPECT_TRUE(sms::linhaDeErro(erro)) << erro;
    for (const char* nao : {"OK", "+CMGS: 1", "> "})
        EXPECT_FALSE(sms::linhaDeErro(nao)) << nao;
    EXPECT_EQ(sms::textoParaModem(QStringLiteral("a\r\nb\x1a"
                                                 "c\x1b")),
              QByteArray("a\nb c "));
    EXPECT_EQ(sms::caminhoPorta(QStringLiteral("ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(sms::caminhoPorta(QStringLiteral("/dev/ttyACM0")), QStringLiteral("/dev/ttyACM0"));
}

// Gateway reply treated as accepted. Its Sequencia, 900, is what marcas() later finds stored in
// Agenda.ID_SMS.
const QByteArray kAceito = R"({"Status":"1","Destinatarios":[{"Celular":"x","Sequencia":"900"}]})";

class SmsDentista : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is fixed so the form's date logic sees the same "now" in every run.
        sysclock::setNow(QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
        // gateway points into servidores and does not own it. TearDown resets servidores, which
        // stops both servers and removes the configuration it wrote in dir.
        servidores = std::make_unique<SmsGateway>(dir.path(), kAceito);
        gateway = &servidores->gateway();
        // prepareUnion must come first, because setUnion only writes into the union's existing
        // row.
        prepareUnion();
        // TipoEnvioSMS 1 is the web gateway here; tests switch to 2 for the modem and 3 for an
        // invalid setting. PortaModem3G is the fake modem's pseudo-terminal.
        setUnion({{QStringLiteral("TipoEnvioSMS"), 1},
                  {QStringLiteral("Usuario_SMS"), QStringLiteral("sindicato")},
                  {QStringLiteral("Senha_SMS"), QStringLiteral("s3nha")},
                  {QStringLiteral("SMSPadraoDentista"), QStringLiteral("Consulta dia <DATA> as <HORA>. <NOME>, confirme.")},
                  {QStringLiteral("PortaModem3G"), modem.porta()},
                  {QStringLiteral("VelocidadeModem3G"), QStringLiteral("115200")}});

        using namespace dentaltest;
        dentista(1, QStringLiteral("Dra. Ana"));
        dentista(2, QStringLiteral("Dr. Beto"));
        turno(1, QStringLiteral("Manhã"));
        horario(1, 5, 1, QStringLiteral("2026-01-01"));
        // This assignment ended on 28 February, so "Dr. Beto" is absent from lcbDentista in
        // WhoIsListed.
        horario(2, 5, 1, QStringLiteral("2026-01-01"), QStringLiteral("2026-02-28")); // no longer in force
        socio(0, 1, QStringLiteral("Maria da Silva"));
        socio(0, 2, QStringLiteral("Bruno Lima"));
        socio(0, 3, QStringLiteral("Carla Dias"));
        socio(0, 4, QStringLiteral("Davi Rocha"));
        socio(0, 5, QStringLiteral("Eva Prado"));
        dependente(0, 1, 1, QStringLiteral("Júlia Souza"));
        consulta(QStringLiteral("2026-03-05 08:30"), 1, 1, 0, 1, {}, QStringLiteral("(87) 99999-0001"));
        consulta(QStringLiteral("2026-03-05 09:00"), 1, 1, 0, 2, {}, QStringLiteral("87 99999-0002"));
        consulta(QStringLiteral("2026-03-05 09:30"), 1, 1, 0, 3, {}, QStringLiteral("87999990003"));
        // Ten digits and the placeholder number below are both left out of the list in every test.
        consulta(QStringLiteral("2026-03-05 10:00"), 1, 1, 0, 4, {}, QStringLiteral("(87) 3456-7890"));  // 10 digits
        consulta(QStringLiteral("2026-03-05 10:30"), 1, 1, 0, 5, {}, QStringLiteral("(87) 00000-0000")); // placeholder
        // The dependant argument makes Júlia Souza the listed patient instead of the member.
        consulta(QStringLiteral("2026-03-05 11:00"), 1, 1, 0, 1, 1, QStringLiteral("87999990011"));      // the dependant
        // This appointment already carries an SMS identifier ("77"). It is the reminded one,
        // hidden while ckNaoMostrar is ticked and shown in red otherwise.
        consulta(QStringLiteral("2026-03-05 08:30"), 2, 1, 0, 5, {}, QStringLiteral("87999990005"), QStringLiteral("77"));
        // Only listed once dtAte reaches 6 March, as at the end of WhoIsListed.
        consulta(QStringLiteral("2026-03-06 08:30"), 1, 1, 0, 3, {}, QStringLiteral("87999990006")); // next day
    }
    void TearDown() override
    {
        // form is null when no form was opened or a test already deleted it; deleting null does
        // nothing.
        delete form;
        servidores.reset();
        sysclock::setNow({});
    }

    // Builds a fresh form with a 400 ms modem limit, sets the date range and loads the list. Tests
    // that call it more than once delete the form and null the pointer between calls, because
    // TearDown deletes only the last one.
    TfrmEnviaSMSDentista* abre(const QDate& de = QDate(2026, 3, 5), const QDate& ate = QDate(2026, 3, 5))
    {
        form = forms::make<TfrmEnviaSMSDentista>();
        // Silent and late modem answers give up after this limit, which keeps
        // ModemSilenceAndALateAnswerStopTheRun short.
        form->tempoLimiteModemMs = 400;
        child<QDateEdit>(form, "dtDe")->setDate(de);
        child<QDateEdit>(form, "dtAte")->setDate(ate);
        form->CarregaLista();
        return form;
    }
    QStringList pacientes() const
    {
        QStringList out;
        // Column 3 holds the patient's name. WhoIsListed shows the date in 0, the time in 1, the
        // dentist in 2 and the phone in 4.
        for (int i = 0; i < child<dbui::CheckList>(form, "lvAgendamentos")->topLevelItemCount(); ++i)
            out << child<dbui::CheckList>(form, "lvAgendamentos")->topLevelItem(i)->text(3);
        return out;
    }
    QStringList marcados() const
    {
        QStringList out;
        for (QTreeWidgetItem* i : child<dbui::CheckList>(form, "lvAgendamentos")->checkedRows())
            out << i->text(3);
        return out;
    }
    void marca(const QStringList& nomes)
    {
        for (int i = 0; i < child<dbui::CheckList>(form, "lvAgendamentos")->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = child<dbui::CheckList>(form, "lvAgendamentos")->topLevelItem(i);
            // Every row is set, so rows not named are unticked rather than left as they were.
            item->setCheckState(0, nomes.contains(item->text(3)) ? Qt::Checked : Qt::Unchecked);
        }
    }
    // The numbers and texts the gateway received, in order.
    QStringList enviados() const
    {
        QStringList out;
        // Each logged request keeps its body base64-encoded in "body_b64". The decoded JSON's
        // first Destinatarios entry gives the number, which is sent as digits only ("87
        // 99999-0002" goes out as 87999990002).
        for (const QJsonObject& r : gateway->received()) {
            const QJsonObject body =
                QJsonDocument::fromJson(QByteArray::fromBase64(r.value(QStringLiteral("body_b64")).toString().toLatin1()))
                    .object();
            const QJsonObject d = body.value(QStringLiteral("Destinatarios")).toArray().first().toObject();
            out << d.value(QStringLiteral("Celular")).toString() + u' ' + d.value(QStringLiteral("Mensagem")).toString();
        }
        return out;
    }
    static QString idSms(const char* quando, int dentista = 1)
    {
        // DataHora is stored with seconds, so "2026-03-05 08:30" is looked up as "2026-03-05
        // 08:30:00".
        return db::scalar(QStringLiteral("SELECT ID_SMS FROM Agenda WHERE DataHora = ? AND DentistaID = ?"),
                          {QString::fromLatin1(quando) + QStringLiteral(":00"), dentista})
            .toString();
    }
    static QStringList marcas()
    {
        QStringList out;
        // Only dentist 1's rows with an identifier are read, in time order. mid(11, 5) takes
        // "HH:mm" from the stored value: "2026-03-05 08:30:00" gives "08:30", so an entry reads
        // "08:30=900".
        QSqlQuery q = db::exec(QStringLiteral("SELECT DataHora, ID_SMS FROM Agenda WHERE ID_SMS IS NOT NULL AND DentistaID = 1 "
                                              "ORDER BY DataHora"));
        while (q.next())
            out << q.value(0).toString().mid(11, 5) + u'=' + q.value(1).toString();
        return out;
    }

    // Declared first, so the database outlives every member declared after it.
    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
    QTemporaryDir dir;
    std::unique_ptr<SmsGateway> servidores;
    PyServer* gateway = nullptr;
    FakeModem modem;
    TfrmEnviaSMSDentista* form = nullptr;
};

TEST_F(SmsDentista, WhoIsListed)
{
    abre();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Envio de SMS"));
    // Ticked by default, which hides the already reminded.
    EXPECT_TRUE(child<QCheckBox>(form, "ckNaoMostrar")->isChecked());
    // By dentist, then time; 10-digit phones, the placeholder and the reminded are left out.
    EXPECT_EQ(pacientes(), QStringList({"Maria da Silva", "Bruno Lima", "Carla Dias", "Júlia Souza"}));
    QTreeWidgetItem* primeira = child<dbui::CheckList>(form, "lvAgendamentos")->topLevelItem(0);
    EXPECT_EQ(primeira->text(0), QStringLiteral("05/03/2026"));
    EXPECT_EQ(primeira->text(1), QStringLiteral("08:30"));
    EXPECT_EQ(primeira->text(2), QStringLiteral("Dra. Ana"));
    EXPECT_EQ(primeira->text(4), QStringLiteral("(87) 99999-0001"));

    // Unticking reloads the list by itself, without btnCarregar. The reminded row comes back
    // first, in red, while the next row keeps its normal colour.
    child<QCheckBox>(form, "ckNaoMostrar")->setChecked(false); // reloads
    EXPECT_EQ(pacientes(), QStringList({"Eva Prado", "Maria da Silva", "Bruno Lima", "Carla Dias", "Júlia Souza"}));
    EXPECT_EQ(child<dbui::CheckList>(form, "lvAgendamentos")->topLevelItem(0)->foreground(3).color(), QColor(Qt::red));
    EXPECT_NE(child<dbui::CheckList>(form, "lvAgendamentos")->topLevelItem(1)->foreground(3).color(), QColor(Qt::red));

    // The dentists offered: those with an assignment in force on "Até".
    QStringList dentistas;
    for (int i = 0; i < child<LookupCombo>(form, "lcbDentista")->count(); ++i)
        dentistas << child<LookupCombo>(form, "lcbDentista")->itemText(i);
    EXPECT_EQ(dentistas, QStringList({"Dra. Ana"}));
    // Every listed appointment is with dentist 1, so filtering by that dentist leaves the list
    // unchanged.
    child<LookupCombo>(form, "lcbDentista")->setKey(1);
    EXPECT_EQ(pacientes(), QStringList({"Maria da Silva", "Bruno Lima", "Carla Dias", "Júlia Souza"}));

    child<QDateEdit>(form, "dtAte")->setDate(QDate(2026, 3, 6));
    child<QPushButton>(form, "btnCarregar")->click();
    EXPECT_EQ(pacientes().size(), 5); // both days whole
}

TEST_F(SmsDentista, WebGatewayOneFailingNumberDoesNotStopTheRun)
{
    // Only Bruno's request body holds 87999990002, so only he gets Status "2"; the others still
    // get kAceito. Sending goes on after his failure.
    gateway->routeWhen(QStringLiteral("/sms/envioPersonalizado"), "87999990002", R"({"Status":"2"})", 200,
                       QStringLiteral("application/json"));
    abre();
    child<QCheckBox>(form, "ckTodos")->click();
    child<QToolButton>(form, "btnEnviar")->click();
    EXPECT_EQ(enviados(),
              QStringList({"87999990001 Consulta dia 05/03 as 08:30. Maria, confirme.",
                           "87999990002 Consulta dia 05/03 as 09:00. Bruno, confirme.",
                           "87999990003 Consulta dia 05/03 as 09:30. Carla, confirme.",
                           "87999990011 Consulta dia 05/03 as 11:00. Júlia, confirme."}));
    // ASSERT, so lastText() below is the one summary of numbers not reached.
    ASSERT_EQ(prompter.shown().size(), 1) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(prompter.lastText(),
              QStringLiteral("O SMS não foi enviado para:\n"
                             "Bruno Lima (87 99999-0002, 05/03 09:00): Celular com números insuficientes."));
    // Bruno gets no identifier; the three accepted appointments store 900 from kAceito.
    EXPECT_EQ(marcas(), QStringList({"08:30=900", "09:30=900", "11:00=900"}));
    // The reloaded list hides the reminded; the one not reached stays ticked for a retry.
    EXPECT_EQ(pacientes(), QStringList({"Bruno Lima"}));
    EXPECT_EQ(marcados(), QStringList({"Bruno Lima"}));
    // The row not reached has its time cell painted grey (192, 192, 192).
    EXPECT_EQ(child<dbui::CheckList>(form, "lvAgendamentos")->topLevelItem(0)->background(1).color(), QColor(192, 192, 192));

    // The new default answer now reaches Bruno too. The retry sends only to him, so the total
    // becomes five requests, his being the last.
    gateway->route(QStringLiteral("/sms/envioPersonalizado"),
                   R"({"Status":"1","Destinatarios":[{"Celular":"x","Sequencia":"901"}]})", 200,
                   QStringLiteral("application/json"));
    prompter.clear();
    child<QToolButton>(form, "btnEnviar")->click();
    EXPECT_EQ(enviados().size(), 5);
    EXPECT_TRUE(enviados().last().startsWith(QStringLiteral("87999990002 ")));
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
    EXPECT_TRUE(pacientes().isEmpty());

    // Reminding again keeps the first identifier.
    child<QCheckBox>(form, "ckNaoMostrar")->setChecked(false);
    marca({"Maria da Silva"});
    child<QToolButton>(form, "btnEnviar")->click();
    EXPECT_EQ(idSms("2026-03-05 08:30"), QStringLiteral("900|901"));
}

// Each case answers Bruno with a failure of the account or channel, and the run stops there. Only
// Maria's and Bruno's requests are made and only Maria is marked. The first prompt, titled "Erro",
// gives the reason. The second lists Carla and Júlia as interrupted, and all three stay ticked.
TEST_F(SmsDentista, WebGatewayAccountFailuresStopAtOnce)
{
    struct Case {
        const char* name;
        QByteArray resposta;
        int status;
        QString erro;
    };
    const Case cases[] = {
        {"credits", R"({"Status":"5"})", 200, QStringLiteral("Créditos Insuficientes para enviar a mensagem.")},
        {"a status the service does not list", R"({"Status":"9"})", 200, QString()},
        {"credentials refused", "negado", 401, QStringLiteral("O serviço de SMS recusou o envio (HTTP 401).")},
        {"a reply that cannot be read", "<html>manutenção</html>", 200,
         QStringLiteral("Não foi possível ler a resposta do serviço de SMS: o envio não foi confirmado.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the marks and restores the default route, to which routeWhen adds this case's
        // answer for Bruno, so each case starts with all four unreminded.
        db::exec(QStringLiteral("UPDATE Agenda SET ID_SMS = NULL WHERE DentistaID = 1"));
        gateway->route(QStringLiteral("/sms/envioPersonalizado"), kAceito, 200, QStringLiteral("application/json"));
        gateway->routeWhen(QStringLiteral("/sms/envioPersonalizado"), "87999990002", c.resposta, c.status,
                           QStringLiteral("application/json"));
        prompter.clear();
        abre();
        child<QCheckBox>(form, "ckTodos")->click();
        // The log keeps the earlier passes' requests, so only the requests added by this click are
        // counted.
        const int antes = int(gateway->received().size());
        child<QToolButton>(form, "btnEnviar")->click();
        // Maria went; the run stopped at Bruno; Carla and Júlia were never tried.
        EXPECT_EQ(gateway->received().size() - antes, 2);
        EXPECT_EQ(marcas(), QStringList({"08:30=900"}));
        ASSERT_EQ(prompter.shown().size(), 2) << prompter.texts().join(u'|').toStdString();
        EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Erro"));
        // A status the service does not list has no fixed message; only the "Erro" title is
        // checked for it.
        if (!c.erro.isEmpty())
            EXPECT_EQ(prompter.shown()[0].text, c.erro);
        EXPECT_TRUE(prompter.lastText().endsWith(QStringLiteral("\nCarla Dias (87999990003, 05/03 09:30): envio interrompido.\n"
                                                                "Júlia Souza (87999990011, 05/03 11:00): envio interrompido.")))
            << prompter.lastText().toStdString();
        EXPECT_EQ(marcados(), QStringList({"Bruno Lima", "Carla Dias", "Júlia Souza"}));
        // Deleted and nulled here, so the next abre and TearDown never delete the same form twice.
        delete form;
        form = nullptr;
    }
}

TEST_F(SmsDentista, ASettingNeitherWebNorModemStops)
{
    // Neither 1 nor 2: nothing reaches the gateway or the modem and nothing is marked. An error
    // prompt comes first, then the summary.
    setUnion({{QStringLiteral("TipoEnvioSMS"), 3}});
    abre();
    marca({"Maria da Silva", "Bruno Lima"});
    child<QToolButton>(form, "btnEnviar")->click();
    EXPECT_TRUE(gateway->received().isEmpty());
    EXPECT_TRUE(modem.mensagens().isEmpty());
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown()[0].text,
              QStringLiteral("O tipo de envio de SMS do cadastro do Sindicato não é válido: escolha o serviço web ou o modem."));
    EXPECT_TRUE(marcas().isEmpty());
}

TEST_F(SmsDentista, ModemSendsAndStoresTheReference)
{
    // The template has CR LF and accents. The modem text must be unaccented ("Olá" gives "Ola",
    // "Júlia" gives "Julia") and use a bare LF.
    setUnion({{QStringLiteral("TipoEnvioSMS"), 2},
              {QStringLiteral("SMSPadraoDentista"), QStringLiteral("Olá <NOME>,\r\nconsulta às <HORA> de <DATA>.")}});
    // Numbers reach the modem in the +55 form. Bruno gets "+CMS ERROR: 500" and Carla a plain
    // "ERROR". Each fails only its own message, and the run goes on to Júlia.
    modem.responde(QStringLiteral("+5587999990002"), FakeModem::Resposta::ErroCms);
    modem.responde(QStringLiteral("+5587999990003"), FakeModem::Resposta::Erro);
    abre();
    child<QCheckBox>(form, "ckTodos")->click();
    child<QToolButton>(form, "btnEnviar")->click();
    const QList<FakeModem::Mensagem> m = modem.mensagens();
    // The modem logs all four attempts, the refused ones included, so m[3] is Júlia's.
    ASSERT_EQ(m.size(), 4);
    EXPECT_EQ(m[0].numero, QStringLiteral("+5587999990001"));
    EXPECT_EQ(m[0].texto, QByteArray("Ola Maria,\nconsulta as 08:30 de 05/03."));
    EXPECT_EQ(m[3].texto, QByteArray("Ola Julia,\nconsulta as 11:00 de 05/03."));
    // "ERROR" and "+CMS ERROR" are failures of their message only.
    EXPECT_EQ(marcas(), QStringList({"08:30=" + m[0].referencia, "11:00=" + m[3].referencia}));
    ASSERT_EQ(prompter.shown().size(), 1) << prompter.texts().join(u'|').toStdString();
    EXPECT_TRUE(
        prompter.lastText().startsWith(QStringLiteral("O SMS não foi enviado para:\nBruno Lima (87 99999-0002, 05/03 09:00): ")));
    EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("+CMS ERROR: 500")));
    EXPECT_TRUE(
        prompter.lastText().contains(QStringLiteral("Carla Dias (87999990003, 05/03 09:30): O modem recusou a mensagem: ERROR")));
    EXPECT_EQ(marcados(), QStringList({"Bruno Lima", "Carla Dias"}));
    // Text mode must be set with AT+CMGF=1 before sending.
    EXPECT_TRUE(modem.comandos().contains(QStringLiteral("AT+CMGF=1")));
}

TEST_F(SmsDentista, ModemSilenceAndALateAnswerStopTheRun)
{
    setUnion({{QStringLiteral("TipoEnvioSMS"), 2}});
    // For both a silent modem and an answer arriving after the 400 ms limit, the run stops at
    // Bruno. Two messages are tried, only Maria is marked, the first prompt reports the timeout,
    // and Bruno, Carla and Júlia stay ticked.
    for (FakeModem::Resposta r : {FakeModem::Resposta::Silencio, FakeModem::Resposta::Atrasada}) {
        // The enum is printed as its number, since it has no printer of its own.
        SCOPED_TRACE(int(r));
        db::exec(QStringLiteral("UPDATE Agenda SET ID_SMS = NULL WHERE DentistaID = 1"));
        modem.responde(QStringLiteral("+5587999990002"), r);
        prompter.clear();
        abre();
        child<QCheckBox>(form, "ckTodos")->click();
        const qsizetype antes = modem.mensagens().size();
        child<QToolButton>(form, "btnEnviar")->click();
        EXPECT_EQ(modem.mensagens().size() - antes, 2); // nothing after the silent one
        EXPECT_EQ(marcas().size(), 1);
        EXPECT_TRUE(marcas().first().startsWith(QStringLiteral("08:30=")));
        ASSERT_EQ(prompter.shown().size(), 2);
        EXPECT_TRUE(prompter.shown()[0].text.startsWith(QStringLiteral("O modem não respondeu a tempo")))
            << prompter.shown()[0].text.toStdString();
        EXPECT_EQ(marcados(), QStringList({"Bruno Lima", "Carla Dias", "Júlia Souza"}));
        delete form;
        form = nullptr;
    }
    // The late answer arrives once the run gave up on it, while nobody listens; the retry is not
    // confused by it.
    modem.soltaAtrasadas();
    modem.responde(QStringLiteral("+5587999990002"), FakeModem::Resposta::Aceita);
    prompter.clear();
    abre();
    marca({"Bruno Lima"});
    child<QToolButton>(form, "btnEnviar")->click();
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
    // The stored identifier must match the reference of the last message the modem logged, the
    // retry to Bruno.
    EXPECT_EQ(idSms("2026-03-05 09:00"), modem.mensagens().last().referencia);
}

// Each case fails before any message goes out: a missing device, an empty port, a speed that is
// not a number, or a modem refusing text mode. There are two prompts, the first starting with the
// reason and the summary listing Bruno as interrupted, with no marks and no messages.
TEST_F(SmsDentista, ModemPortAndSetUpFailuresStopAtOnce)
{
    struct Case {
        const char* name;
        QString porta;
        QString velocidade;
        bool recusaTexto;
        QString inicio;
    };
    const Case cases[] = {
        {"no such port", QStringLiteral("/dev/ttyNAOEXISTE9"), QStringLiteral("115200"), false,
         QStringLiteral("Não foi possível abrir a porta do modem /dev/ttyNAOEXISTE9")},
        {"no port", QString(), QStringLiteral("115200"), false,
         QStringLiteral("A porta do modem não foi informada no cadastro do Sindicato.")},
        {"speed not a number", modem.porta(), QStringLiteral("rapido"), false,
         QStringLiteral("A velocidade do modem informada no cadastro do Sindicato não é válida.")},
        {"text mode refused", modem.porta(), QStringLiteral("115200"), true,
         QStringLiteral("O modem recusou o comando AT+CMGF=1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUnion({{QStringLiteral("TipoEnvioSMS"), 2},
                  {QStringLiteral("PortaModem3G"), c.porta},
                  {QStringLiteral("VelocidadeModem3G"), c.velocidade}});
        // Set on every pass, so the value from one case never carries into the next.
        modem.setRecusaModoTexto(c.recusaTexto);
        prompter.clear();
        abre();
        marca({"Maria da Silva", "Bruno Lima"});
        child<QToolButton>(form, "btnEnviar")->click();
        ASSERT_EQ(prompter.shown().size(), 2);
        EXPECT_TRUE(prompter.shown()[0].text.startsWith(c.inicio)) << prompter.shown()[0].text.toStdString();
        EXPECT_TRUE(prompter.lastText().contains(QStringLiteral("Bruno Lima (87 99999-0002, 05/03 09:00): envio interrompido.")));
        EXPECT_TRUE(marcas().isEmpty());
        EXPECT_TRUE(modem.mensagens().isEmpty());
        delete form;
        form = nullptr;
    }
}

// With two SIM trays, both messages must go through tray 0 with no error prompt, and both
// appointments are marked.
TEST_F(SmsDentista, ModemWithTwoTraysSendsThroughTheFirst)
{
    setUnion({{QStringLiteral("TipoEnvioSMS"), 2}});
    modem.setDoisChips(true);
    abre();
    marca({"Maria da Silva", "Bruno Lima"});
    child<QToolButton>(form, "btnEnviar")->click();
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(modem.bandejas(), QList<int>({0, 0}));
    EXPECT_EQ(marcas().size(), 2);
}

} // namespace
