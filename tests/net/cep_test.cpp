// Postal-code lookup against a local postal-code service.
#include "net_helpers.h"

#include "core/config/Settings.h"
#include "core/online/FuncoesRede.h"
#include "core/online/VerificaInternet.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"

#include <QDialog>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace nettest;

namespace {

// A CepTarget kept in a map, so tests can read back what ConsultaCEP wrote, whether it called edit
// and which column it gave focus to.
struct MapRecord : CepTarget {
    QMap<QString, QVariant> values;
    bool edited = false;
    QString focused;
    // A column that was never set comes back as a null QVariant, because QMap::value returns a
    // default-constructed value for a missing key.
    QVariant value(const QString& c) const override { return values.value(c); }
    void setValue(const QString& c, const QVariant& v) override { values[c] = v; }
    void edit() override { edited = true; }
    void focus(const QString& c) override { focused = c; }
};

// Each test gets its own settings file, a temporary database, a fake prompter, a local HTTP server
// and a fresh record. The server's URL is stored as the CEP/Endereco setting, so every lookup goes
// to this server.
struct CepLookup : ::testing::Test {
    QTemporaryDir dir;
    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
    std::unique_ptr<PyServer> server;
    MapRecord record;

    void SetUp() override
    {
        // The settings file lives in the temporary directory, so values a test sets don't carry
        // over to other tests. TearDown clears the file path afterwards.
        settings::setFile(dir.filePath(QStringLiteral("Vorso.conf")));
        prepareUnion();
        // BuscaCep set to 1 turns the lookup on; DoesNothingWhenItMustNotRun sets it to 0 to check
        // that nothing runs.
        setUnion({{QStringLiteral("BuscaCep"), 1}});
        server = std::make_unique<PyServer>(QStringLiteral("http"));
        settings::setValue(QStringLiteral("CEP"), QStringLiteral("Endereco"), server->url());
        // Endereco and Bairro start as "antigo", so a test can tell whether the lookup overwrote
        // them or left them alone.
        record.values[QStringLiteral("Endereco")] = QStringLiteral("antigo");
        record.values[QStringLiteral("Bairro")] = QStringLiteral("antigo");
    }
    void TearDown() override { settings::setFile({}); }

    // The connectivity dialog runs for real.
    void expectCheck()
    {
        // The dialog's exec result is returned as its outcome, so the connectivity check decides
        // for itself whether the lookup goes on.
        prompter.onDialog([](QDialog* d) { return d->exec(); });
    }
    void reply(const QByteArray& body, int status = 200)
    {
        // Lookups always request this path; the server answers it with the given body and HTTP
        // status.
        server->route(QStringLiteral("/site/webservice.php/ws/cep"), body, status);
    }
    void lookup(const QString& cep)
    {
        // ConsultaCEP reads the code from the record, under the column name passed as its first
        // field argument.
        record.values[QStringLiteral("CEP")] = cep;
        ConsultaCEP(record, QStringLiteral("CEP"), QStringLiteral("Municipio_ID"), QStringLiteral("Endereco"),
                    QStringLiteral("Bairro"), QStringLiteral("Numero"));
    }
};

// The reply has an "OK|" prefix and five comma-separated parts. The town name and state are
// matched against the row that addMunicipio inserted, and that row's id goes into Municipio_ID.
TEST_F(CepLookup, FillsStreetDistrictAndMunicipalityFromTheMaskedCode)
{
    const int campinas = addMunicipio(QStringLiteral("São João da Boa Vista"), QStringLiteral("SP"));
    expectCheck();
    reply(QString(QStringLiteral("OK|Rua São Benedito, Vila Nova , São João da Boa Vista, SP, 1")).toLatin1());
    lookup(QStringLiteral("12345-678"));

    EXPECT_EQ(record.values[QStringLiteral("Endereco")].toString(), QStringLiteral("Rua São Benedito"));
    EXPECT_EQ(record.values[QStringLiteral("Bairro")].toString(), QStringLiteral("Vila Nova"));
    EXPECT_EQ(record.values[QStringLiteral("Municipio_ID")].toInt(), campinas);
    EXPECT_TRUE(record.edited);
    EXPECT_EQ(record.focused, QStringLiteral("Numero"));
    EXPECT_TRUE(prompter.shown().isEmpty());

    // The server logs each request as a JSON object with its path and headers, so this test
    // expects exactly one request.
    const QList<QJsonObject> got = server->received();
    ASSERT_EQ(got.size(), 1);
    const QString path = got[0].value(QStringLiteral("path")).toString();
    // The code is sent as typed, hyphen included, after the method name and before the account
    // pair used when no account is configured.
    EXPECT_EQ(path,
              QStringLiteral("/site/webservice.php/ws/cep?httpmethod=obterlogradouroauth&cep=12345-678"
                             "&usuario=halvo&senha=k7a3m9e2r8o4"));
    EXPECT_EQ(got[0].value(QStringLiteral("headers")).toObject().value(QStringLiteral("user-agent")).toString(),
              QStringLiteral("Halvorin Sistemas"));
}

TEST_F(CepLookup, WhatItSendsIsUrlEncoded)
{
    expectCheck();
    reply("OK|Rua A, Centro, Lugar Nenhum, XX, 1");
    // The characters &, = , space and # must be percent-encoded. Decoding the cep item gives back
    // the exact input, and senha keeps its configured value instead of the injected "x".
    lookup(QStringLiteral("12345678&senha=x #"));
    const QString path = server->received().value(0).value(QStringLiteral("path")).toString();
    const QUrlQuery query(path.section(u'?', 1));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("cep"), QUrl::FullyDecoded), QStringLiteral("12345678&senha=x #"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("senha")), QStringLiteral("k7a3m9e2r8o4"));
}

TEST_F(CepLookup, AccountAndAddressComeFromTheConfiguration)
{
    // Only the user is changed here. It has to show up in the query, which proves the account is
    // read from settings at lookup time.
    settings::setValue(QStringLiteral("CEP"), QStringLiteral("Usuario"), QStringLiteral("outro"));
    expectCheck();
    reply("OK|Rua A, Centro, Lugar, XX, 1");
    lookup(QStringLiteral("12345678"));
    EXPECT_TRUE(server->received().value(0).value(QStringLiteral("path")).toString().contains(QStringLiteral("&usuario=outro&")));
}

TEST_F(CepLookup, DoesNothingWhenItMustNotRun)
{
    // Each case must send no request, call no edit and leave Endereco as "antigo". The cases are a
    // code with seven digits, one with nine, an empty code, and a valid code with the lookup
    // switched off.
    struct Case {
        const char* name;
        QString cep;
        bool lookupOn;
    } cases[] = {{"seven digits", QStringLiteral("1234-567"), true},
                 {"nine digits", QStringLiteral("12345-6789"), true},
                 {"empty", QString(), true},
                 {"lookup off", QStringLiteral("12345-678"), false}};
    for (const Case& c : cases) {
        // The flag is set again on each pass because the cases differ in whether the lookup is on.
        setUnion({{QStringLiteral("BuscaCep"), c.lookupOn ? 1 : 0}});
        lookup(c.cep);
        EXPECT_TRUE(server->received().isEmpty()) << c.name;
        EXPECT_FALSE(record.edited) << c.name;
        EXPECT_EQ(record.values[QStringLiteral("Endereco")].toString(), QStringLiteral("antigo")) << c.name;
    }
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(CepLookup, UnknownTownFillsTheStreetAndLeavesTheMunicipalityNull)
{
    expectCheck();
    // Municipio_ID starts as 7, so setting it to null is visible.
    record.values[QStringLiteral("Municipio_ID")] = 7;
    reply("OK|Rua A, Centro, Cidade Inexistente, SP, 1");
    lookup(QStringLiteral("12345-678"));
    EXPECT_EQ(record.values[QStringLiteral("Endereco")].toString(), QStringLiteral("Rua A"));
    EXPECT_TRUE(record.values[QStringLiteral("Municipio_ID")].isNull());
}

TEST_F(CepLookup, AReplyOfOtherShapeFillsOnlyTheMunicipality)
{
    expectCheck();
    // This reply lacks the five-part shape. Street and district stay as they were, yet
    // Municipio_ID is still set to null, and no focus or message follows.
    reply("CEP nao encontrado");
    lookup(QStringLiteral("12345-678"));
    EXPECT_EQ(record.values[QStringLiteral("Endereco")].toString(), QStringLiteral("antigo"));
    EXPECT_EQ(record.values[QStringLiteral("Bairro")].toString(), QStringLiteral("antigo"));
    EXPECT_TRUE(record.values[QStringLiteral("Municipio_ID")].isNull());
    EXPECT_TRUE(record.focused.isEmpty());
    EXPECT_TRUE(prompter.shown().isEmpty());
}

TEST_F(CepLookup, ServiceFaultsShowTheServiceMessageAndChangeNothing)
{
    // The "hang" server accepts requests but never answers. TempoLimite of 1 limits how long the
    // lookup waits before it counts as a fault.
    PyServer hang(QStringLiteral("hang"));
    settings::setValue(QStringLiteral("Internet"), QStringLiteral("TempoLimite"), 1);
    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"server error", [&] { reply("falha", 500); }},
        {"no reply in time", [&] { settings::setValue(QStringLiteral("CEP"), QStringLiteral("Endereco"), hang.url()); }},
    };
    for (const Case& c : cases) {
        // The prompter is cleared on each pass, so shown() holds only this case's message.
        prompter.clear();
        c.arrange();
        expectCheck();
        lookup(QStringLiteral("12345-678"));
        ASSERT_EQ(prompter.shown().size(), 1) << c.name;
        EXPECT_EQ(prompter.shown()[0].text,
                  QStringLiteral("Ocorreu um erro no serviço de consultas de CEP. Tente novamente mais tarde."));
        EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Erro"));
        EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Error);
        EXPECT_FALSE(record.edited) << c.name;
        EXPECT_EQ(record.values[QStringLiteral("Endereco")].toString(), QStringLiteral("antigo"));
    }
}

TEST_F(CepLookup, AnUnreachableServiceIsSilent)
{
    // closedPort gives a port with nothing listening. A refused connection shows no message,
    // unlike the HTTP 500 and timeout cases.
    settings::setValue(QStringLiteral("CEP"), QStringLiteral("Endereco"),
                       QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    expectCheck();
    lookup(QStringLiteral("12345-678"));
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_FALSE(record.edited);
}

// The shape of a record editor's dataset, as the adapter uses it.
struct FakeDataset {
    enum State { Inactive, Browse, Edit, Insert };
    State current = Browse;
    QMap<QString, QVariant> row;
    State state() const { return current; }
    bool edit()
    {
        current = Edit;
        return true;
    }
    QVariant value(const QString& c) const { return row.value(c); }
    void setValue(const QString& c, const QVariant& v)
    {
        // Writing a field before edit() makes this expectation fail, which is how the next test
        // checks that the adapter puts the dataset into edit first.
        EXPECT_NE(current, Browse) << "written while browsing";
        row[c] = v;
    }
};

TEST_F(CepLookup, ADatasetIsPutIntoEditBeforeItIsFilled)
{
    expectCheck();
    reply("OK|Rua B, Centro, Lugar Nenhum, XX, 1");
    FakeDataset dataset;
    dataset.row[QStringLiteral("CEP")] = QStringLiteral("12345-678");
    QString focused;
    // The lambda receives the column the adapter asks to focus, standing in for an editor's focus
    // call.
    DatasetCepTarget<FakeDataset> target(dataset, [&](const QString& c) { focused = c; });
    ConsultaCEP(target, QStringLiteral("CEP"), QStringLiteral("Municipio_ID"), QStringLiteral("Endereco"),
                QStringLiteral("Bairro"), QStringLiteral("Numero"));
    EXPECT_EQ(dataset.current, FakeDataset::Edit);
    EXPECT_EQ(dataset.row[QStringLiteral("Endereco")].toString(), QStringLiteral("Rua B"));
    EXPECT_EQ(focused, QStringLiteral("Numero"));
}

TEST(CepReply, PartsAreTrimmedAndTheStatusDropped)
{
    // Text before '|' is dropped and each part is trimmed. So " 1|Rua A , B , C , D , E" gives the
    // street "Rua A" and the district "B".
    const EnderecoCep e = servicos::interpretaRespostaCep(QStringLiteral(" 1|Rua A , B , C , D , E"));
    EXPECT_TRUE(e.respondeu);
    EXPECT_EQ(e.logradouro, QStringLiteral("Rua A"));
    EXPECT_EQ(e.bairro, QStringLiteral("B"));
    EXPECT_EQ(e.cidade, QStringLiteral("C"));
    EXPECT_EQ(e.uf, QStringLiteral("D"));
    // Exactly five comma-separated parts are accepted; four or six give respondeu false.
    EXPECT_FALSE(servicos::interpretaRespostaCep(QStringLiteral("a,b,c,d")).respondeu);
    EXPECT_FALSE(servicos::interpretaRespostaCep(QStringLiteral("a,b,c,d,e,f")).respondeu);
    // A street of 300 characters comes back cut to 255.
    EXPECT_EQ(
        servicos::interpretaRespostaCep(QStringLiteral("1|") + QString(300, u'x') + QStringLiteral(",b,c,d,e")).logradouro.size(),
        255);
}

} // namespace
