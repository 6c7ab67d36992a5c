// The associative contribution: the members' values of a month (dependants, leave, the dental
// plan, admissions and dismissals on the last day, members matched on both keys), the employers
// listed, the member-fee receipt in two copies, the bank boleto with its member list, and the
// amount of the boleto rows.
#include "slips_helpers.h"

#include "core/config/Settings.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/report/Output.h"
#include "platform/ui/Clock.h"
#include "slips/Boletos.h"
#include "slips/LayoutsAssociativa.h"
#include "slips/RelAssociativa.h"
#include "slips/engine/Boleto.h"
#include "slips/engine/Codigos.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace slips;
using testing_support::child;
using testing_support::FakePrompter;

namespace {

// Stored in settings under Guia/BlocoFixo and passed to the engine's union-guide code, so both
// sides derive the same bar codes.
const QString kBloco = QStringLiteral("0000000000012345678");

class Associativa : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings go to a file in the temporary dir so the test never writes the real
        // configuration.
        settings::setFile(dir.filePath(QStringLiteral("Vorso.conf")));
        // With the clock in early April the form proposes March as the competence month, and the
        // due date is then set to 10 April.
        sysclock::setNow(QDateTime(QDate(2025, 4, 2), QTime(9, 30)));
        // Account 1 is the one the union's ContaAssociativa_ID points to in the next statement.
        db::exec(QStringLiteral(
            "INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Agencia, Conta, Operacao, Carteira, DescCarteira, "
            "Convenio, TipoCobranca, BoletoRegistrado) VALUES (1, '104', '1234', '00012345-6', '003', '82', 'SR', '', '', 0)"));
        // R$ 10,00 a member, R$ 5,00 a charged dependant, dental plan R$ 20,00 and R$ 15,00.
        uniao(QStringLiteral("ContaAssociativa_ID = 1, Boletos = 0, PreImpresso = 0, NomeArquivo = '1', NomeContribArq = 1, "
                             "ValorAssociativa = 1000, ValorAdicionalAssociativa = 500, CobrarPlanoOdontologico = 1, "
                             "VrPlOdontSocio = 2000, VrPlOdontDependente = 1500, NomeAbrv = 'SINDEXEMPLO', "
                             "CNPJ = '12.345.678/0001-95', email = 'sind@exemplo.test', Fones = 'Fones : (11) 5555-0000', "
                             "LocalPgtoAssociativa = 'Pagável em qualquer banco'"));
        // Kinship 901 is charged a monthly fee and 902 is not.
        db::exec(QStringLiteral("INSERT INTO Parentescos (Parentesco_ID, Descricao, CobrarMensalidade) VALUES "
                                "(901, 'Filho cobrado', 1), (902, 'Cônjuge sem cobrança', 0)"));
        // Each employer gets a distinct CNPJ built from its code and the same address.
        for (int p : {17, 18, 19, 20})
            db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, \"CNPJ/CEI\", Endereco, Numero, CEP) "
                                    "VALUES (?, ?, ?, 'Rua A', '1', '01000-000')"),
                     {p, QStringLiteral("Empresa %1").arg(p), QStringLiteral("11.222.333/0001-%1").arg(p)});
        // One row per member: kind, number, name, active and leave flags, dental plan, employer
        // and the employment dates.
        struct S {
            int tipo, socio;
            const char* nome;
            int ativo, afastado, plano;
            int patronal;
            QVariant admissao, demissao;
        } ss[] = {
            {0, 1, "Ana", 1, 0, 1, 17, QStringLiteral("2020-01-01"), QVariant()},
            {0, 2, "Bruno", 1, 1, 0, 17, QStringLiteral("2019-05-01"), QVariant()},
            {0, 3, "Carla", 1, 0, 0, 18, QStringLiteral("2025-03-31"), QVariant()},
            {0, 4, "Davi", 1, 0, 0, 18, QStringLiteral("2018-01-01"), QStringLiteral("2025-03-31")},
            {0, 6, "Eva", 0, 0, 0, 18, QStringLiteral("2018-01-01"), QVariant()},
            // A user member with Ana's number, employed at 18: neither she nor her dependants count there.
            {1, 1, "Usuária", 1, 0, 1, 18, QStringLiteral("2018-01-01"), QVariant()},
            {0, 7, "Gil", 1, 0, 0, 19, QStringLiteral("2018-01-01"), QStringLiteral("2024-12-31")},
            {0, 8, "Hugo", 0, 0, 0, 20, QStringLiteral("2018-01-01"), QVariant()},
        };
        // Each member gets one PatronalSocio row tying it to its only employer, with NULL dates
        // where the table has none.
        for (const S& s : ss) {
            db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, Afastado, PossuiPlanoOdontologico) "
                                    "VALUES (?, ?, ?, ?, ?, ?)"),
                     {s.tipo, s.socio, QString::fromUtf8(s.nome), s.ativo, s.afastado, s.plano});
            db::exec(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) "
                                    "VALUES (?, ?, ?, ?, ?)"),
                     {s.tipo, s.socio, s.patronal, s.admissao, s.demissao});
        }
        // Dependants are keyed by the member's kind and number, so the kind-1 dependant belongs
        // only to the kind-1 member.
        struct D {
            int tipo, socio, dep;
            QVariant parentesco;
            int plano;
        } ds[] = {
            {0, 1, 1, 901, 1}, {0, 1, 2, 901, 0},        // Ana: two charged, one with the plan
            {0, 2, 1, 901, 1}, {0, 2, 2, 901, 1},        // Bruno is on leave
            {0, 3, 1, 902, 1}, {0, 3, 2, QVariant(), 1}, // Carla: plan on an uncharged kinship; none without one
            {1, 1, 1, 901, 1},                           // the user member's
        };
        for (const D& d : ds)
            db::exec(QStringLiteral("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, Parentesco_ID, "
                                    "PossuiPlanoOdontologico) VALUES (?, ?, ?, 'Dep', ?, ?)"),
                     {d.tipo, d.socio, d.dep, d.parentesco, d.plano});
    }
    void TearDown() override
    {
        // Both the clock and the settings file are reset so nothing carries into later tests.
        sysclock::setNow(QDateTime());
        settings::setFile(QString());
    }
    // Appends the given assignments to an UPDATE of the union row, e.g. uniao("Boletos = 1").
    void uniao(const QString& sets) { db::exec(QStringLiteral("UPDATE Sindicato SET ") + sets); }

    std::unique_ptr<TformRelAssociativa> abre()
    {
        // The unique_ptr owns the form, so it is destroyed when the test's variable goes out of
        // scope.
        std::unique_ptr<TformRelAssociativa> f(forms::make<TformRelAssociativa>());
        // The due date is fixed before show, so every output in the tests uses 10 April.
        child<QDateEdit>(f, "dtVencimento")->setDate(QDate(2025, 4, 10));
        f->show();
        return f;
    }
    // Checks exactly the employers whose zero-padded code, such as "0017", is in the list and
    // unchecks all others.
    static void marca(TformRelAssociativa& f, const QStringList& codigos)
    {
        for (int i = 0; i < child<QTreeWidget>(&f, "lvPatronal")->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = child<QTreeWidget>(&f, "lvPatronal")->topLevelItem(i);
            // Column 0 holds the employer code as the tree shows it.
            it->setCheckState(0, codigos.contains(it->text(0)) ? Qt::Checked : Qt::Unchecked);
        }
    }

    QTemporaryDir dir;
    testing_support::TempDatabase database;
};

// Builds "code - name=cents" per member, adding " (afastado)" for one on leave, so a member on
// leave reads "... (afastado)=0".
QStringList resumo(const ValoresAssociativa& v)
{
    QStringList out;
    for (const SocioAssociativa& s : v.socios)
        out << QStringLiteral("%1%2=%3").arg(s.Socio, s.Afastado ? QStringLiteral(" (afastado)") : QString()).arg(s.valor);
    return out;
}

} // namespace

TEST_F(Associativa, MembersValuesOfTheMonth)
{
    const QSqlDatabase c = db::connection();
    const QDate marco(2025, 3, 15);
    // The worked example: 10 + 2 x 5 + 20 + 15 = 55,00; the member on leave shows 0,00.
    const ValoresAssociativa v17 = ValoresSocios(c, 17, marco);
    EXPECT_EQ(resumo(v17), (QStringList{QStringLiteral("0001 - Ana=5500"), QStringLiteral("0002 - Bruno (afastado)=0")}));
    EXPECT_EQ(v17.total, 5500);
    // totalSemPlano keeps only the fee part, the 2000 of member 1.
    EXPECT_EQ(v17.totalSemPlano, 2000);
    // Called with 1 the result is 5500, with 2 it is 0, and with 0 after the plan is turned off it
    // is 2000.
    EXPECT_EQ(CalculaValorSocios(c, 17, 1, marco), 5500);
    EXPECT_EQ(CalculaValorSocios(c, 17, 2, marco), 0);
    EXPECT_EQ(CalculaValorAssociativa(c, 17, 0, marco), 2000);
    // Admitted on the 31st counts for March, dismissed on the 31st does not; inactive members and the
    // user member sharing Ana's number stay out; the plan of a dependant without a kinship is not charged.
    const ValoresAssociativa v18 = ValoresSocios(c, 18, marco);
    // Member 3: 1000 fee + 1500 plan of the dependant on kinship 902 = 2500; the fee part alone is
    // 1000.
    EXPECT_EQ(resumo(v18), QStringList{QStringLiteral("0003 - Carla=2500")});
    EXPECT_EQ(v18.total, 2500);
    EXPECT_EQ(v18.totalSemPlano, 1000);
    // In February member 4, dismissed only in March, still counts, while member 3, admitted on 31
    // March, does not yet appear.
    const ValoresAssociativa fevereiro = ValoresSocios(c, 18, QDate(2025, 2, 1));
    EXPECT_EQ(resumo(fevereiro), QStringList{QStringLiteral("0004 - Davi=1000")});
    // Without the union charging the plan.
    db::exec(QStringLiteral("UPDATE Sindicato SET CobrarPlanoOdontologico = 0"));
    // With the plan off only the fee parts remain: 2000 for employer 17 and 1000 for 18.
    EXPECT_EQ(CalculaValorSocios(c, 17, 0, marco), 2000);
    EXPECT_EQ(CalculaValorSocios(c, 18, 0, marco), 1000);
}

TEST_F(Associativa, BoletoRowsCarryThePrintedTotal)
{
    // With the total printed on the boleto, the stored row value follows the members' total.
    uniao(QStringLiteral("ImprimirValorAssociativaBoleto = 1"));
    // Employer 19 has only a member dismissed before March, so no member counts, yet the stored
    // value is expected to be 1.
    for (auto [patronal, esperado] : {std::pair<qint64, qint64>{17, 5500}, {18, 2500}, {19, 1}}) {
        PedidoBoleto p;
        p.guia = 4;
        p.patronal = patronal;
        p.vencimento = QDate(2025, 4, 10);
        p.emissao = QDate(2025, 4, 2);
        p.competencia = QDate(2025, 3, 1);
        // GeraBoleto returns the NossoNumero, used to find the row it wrote.
        const QString numero = GeraBoleto(db::connection(), p);
        EXPECT_EQ(db::scalar(QStringLiteral("SELECT Valor FROM Boletos WHERE NossoNumero = ?"), {numero}).toLongLong(), esperado)
            << patronal;
    }
}

TEST_F(Associativa, EmployersWithActiveMembersAndThePrePrintedRefusal)
{
    FakePrompter prompter;
    auto f = abre();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Impressão de Guias Associativas"));
    EXPECT_EQ(f->objectName(), QStringLiteral("formRelAssociativa"));
    EXPECT_TRUE(child<QCheckBox>(f, "ckMostraAssociados")->isChecked());
    // The competence month defaults to the first day of the month before the clock's.
    EXPECT_EQ(child<QDateEdit>(f, "dtCompetencia")->date(), QDate(2025, 3, 1));
    // 17 and 18 (even through the user member alone); 19 has only a dismissed member, 20 an inactive one.
    QStringList codigos;
    for (int i = 0; i < child<QTreeWidget>(f, "lvPatronal")->topLevelItemCount(); ++i)
        codigos << child<QTreeWidget>(f, "lvPatronal")->topLevelItem(i)->text(0);
    EXPECT_EQ(codigos, (QStringList{QStringLiteral("0017"), QStringLiteral("0018")}));

    // Pre-printed boletos are switched on only after the list is read, so the listing itself is
    // not affected.
    uniao(QStringLiteral("Boletos = 1, PreImpresso = 1"));
    testing_support::FakePrinters printers;
    child<QCheckBox>(f, "ckTodos")->click();
    // Print and preview each show the development notice once and nothing else.
    for (auto a : {TformRelConfederativa::Acao::Imprimir, TformRelConfederativa::Acao::Visualizar}) {
        prompter.clear();
        f->executa(a);
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown().first().text, QStringLiteral("Em fase de desenvolvimento."));
        EXPECT_EQ(prompter.shown().first().title, QStringLiteral("Atenção"));
    }
    // Saving to files is refused for pre-printed boletos, and no print job is created by any of
    // the three actions.
    f->executa(TformRelConfederativa::Acao::PdfPatronal);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Impossível gerar arquivos de boletos pré-impressos."));
    EXPECT_TRUE(printers.jobs().isEmpty());
}

TEST_F(Associativa, ReceiptPrintedInTwoCopiesAndSavedInOne)
{
    settings::setValue(QStringLiteral("Guia"), QStringLiteral("BlocoFixo"), kBloco);
    // Each employer gets its own address so the e-mail action has somewhere to send.
    db::exec(QStringLiteral("UPDATE Patronais SET email = 'e' || Patronal_ID || '@x.test'"));
    uniao(QStringLiteral("TipoEnvio_Email = 0"));
    FakePrompter prompter;
    testing_support::FakePrinters printers;
    auto f = abre();
    child<QCheckBox>(f, "ckTodos")->click();
    f->executa(TformRelConfederativa::Acao::Imprimir);
    ASSERT_EQ(printers.jobs().size(), 1);
    const QString impresso = printers.jobs().first().pdfFile;
    // The expected codes are computed with the same guide kind, block, due date and employer as
    // the form uses.
    const QString c17 = engine::codigoGuiaSindicato(4, kBloco, QDate(2025, 4, 10), 17).codigoBarras;
    const QString c18 = engine::codigoGuiaSindicato(4, kBloco, QDate(2025, 4, 10), 18).codigoBarras;
    EXPECT_EQ(c17.mid(31, 9), QStringLiteral("300000000")); // the kind's block
    // Two employers, two copies each, in employer order.
    EXPECT_EQ(slips_testing::pdfPages(impresso), 4);
    EXPECT_EQ(slips_testing::barCodes(impresso), (QStringList{c17, c17, c18, c18}));
    const QString texto = slips_testing::simplified(slips_testing::pdfText(impresso));
    for (const char* t : {"RECIBO DE MENSALIDADE SOCIAL", "R$ 10,00 P/ FUNCIONÁRIO", "ref. ao mês de MARÇO de 2025", "0001 - Ana",
                          "R$ 55,00", "0002 - Bruno", "R$ 0,00", "0003 - Carla", "R$ 25,00",
                          "Favor informar os funcionários DEMITIDOS ou AFASTADOS pelo e-mail sind@exemplo.test ou "
                          "fone/fax (11) 5555-0000",
                          "1ª VIA CONTRIBUINTE - 2ª VIA SINDICATO", "10/04/2025"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;

    // The chosen directory gets one PDF per employer, named by its code.
    QTemporaryDir saida;
    prompter.answerFile(saida.path());
    f->executa(TformRelConfederativa::Acao::PdfPatronal);
    EXPECT_EQ(QDir(saida.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("17 - Associativa.pdf"), QStringLiteral("18 - Associativa.pdf")}));
    const QString arquivo = QDir(saida.path()).filePath(QStringLiteral("17 - Associativa.pdf"));
    // The saved file holds a single copy, unlike the printed receipt.
    EXPECT_EQ(slips_testing::pdfPages(arquivo), 1);
    EXPECT_EQ(slips_testing::barCodes(arquivo), QStringList{c17});

    // Mailed through the mail program: one copy, the guide's own document name.
    QStringList documentos, assuntos;
    QList<int> paginas;
    // The hook stands in for sending: it records each request and returns true, and is cleared
    // right after the action.
    report::setMailHook([&](const report::MailRequest& m) {
        documentos << m.documentName;
        assuntos << m.subject;
        paginas << slips_testing::pdfPages(m.attachment);
        return true;
    });
    f->executa(TformRelConfederativa::Acao::EmailPatronal);
    report::setMailHook({});
    EXPECT_EQ(documentos, (QStringList{QStringLiteral("Guia Associativa"), QStringLiteral("Guia Associativa")}));
    EXPECT_EQ(assuntos.value(0), QStringLiteral("Contribuição Associativa ref. 03/2025"));
    // One mail per employer, each with a one-page attachment.
    EXPECT_EQ(paginas, (QList<int>{1, 1}));
}

TEST_F(Associativa, LongMemberListContinuesWithoutFooter)
{
    // Forty members at employer 18 with numbers 100 to 139 and no employment dates, plus member 3
    // from SetUp, make 41.
    for (int i = 0; i < 40; ++i) {
        db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo) VALUES (0, ?, ?, 1)"),
                 {100 + i, QStringLiteral("Zeca %1").arg(i, 2, 10, QChar(u'0'))});
        db::exec(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID) VALUES (0, ?, 18)"), {100 + i});
    }
    const ValoresAssociativa v = ValoresSocios(db::connection(), 18, QDate(2025, 3, 1));
    ASSERT_EQ(v.socios.size(), 41);
    LinhaImpressao l;
    l.Patronal_ID = 18;
    l.Empresa = QStringLiteral("0018 - Empresa 18");
    TextosRecibo t;
    t.competencia = QDate(2025, 3, 1);
    t.vencimento = QDate(2025, 4, 10);
    const QList<report::Page> paginas =
        paginasReciboAssociativa(DadosSindicato{}, l, v, engine::codigoGuiaSindicato(4, kBloco, t.vencimento, 18), t);
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_EQ(paginas.at(0).itemsOf<report::BarcodeItem>().size(), 1);
    EXPECT_TRUE(paginas.at(1).itemsOf<report::BarcodeItem>().isEmpty());
    // Every member once, numbered 1 to 41 over both pages.
    int nomes = 0;
    for (const report::Page& p : paginas)
        for (const QString& s : p.texts())
            nomes += s.startsWith(QStringLiteral("01")) && s.contains(QStringLiteral(" - Zeca ")) ? 1 : 0;
    EXPECT_EQ(nomes, 40);
    // The 41st row number appears on the second page, which carries neither bar code nor the
    // copies footer.
    EXPECT_TRUE(paginas.at(1).hasText(QStringLiteral("41")));
    EXPECT_FALSE(paginas.at(1).hasText(QStringLiteral("1ª VIA CONTRIBUINTE   -   2ª VIA SINDICATO")));
}

TEST_F(Associativa, BankBoletoWithTheTotalAndTheMemberList)
{
    uniao(QStringLiteral("Boletos = 1, ImprimirValorAssociativaBoleto = 1"));
    FakePrompter prompter;
    testing_support::FakePrinters printers;
    auto f = abre();
    // Only employer 17 is marked, so one boleto with its total of 5500 is expected.
    marca(*f, {QStringLiteral("0017")});
    f->executa(TformRelConfederativa::Acao::Imprimir);
    ASSERT_EQ(printers.jobs().size(), 1);
    const QString pdf = printers.jobs().first().pdfFile;
    // The engine input repeats the account fields of SetUp, so the expected bar code matches only
    // if the form used the same account, value and dates.
    engine::EntradaBoleto e;
    e.guia = 4;
    e.conta.Banco_ID = QStringLiteral("104");
    e.conta.Agencia = QStringLiteral("1234");
    e.conta.Conta = QStringLiteral("00012345-6");
    e.conta.Operacao = QStringLiteral("003");
    e.conta.Carteira = QStringLiteral("82");
    e.conta.DescCarteira = QStringLiteral("SR");
    e.pagador = 17;
    e.vencimento = QDate(2025, 4, 10);
    e.competencia = QDate(2025, 3, 1);
    e.valor = 5500; // the members' total, dental plan included
    const QString esperado = engine::calculaBoleto(e).codigoBarras;
    ASSERT_FALSE(esperado.isEmpty());
    EXPECT_EQ(slips_testing::barCodes(pdf), QStringList{esperado});
    // Characters 10 to 19 of the bar code are the amount field, zero-padded cents.
    EXPECT_EQ(esperado.mid(9, 10), QStringLiteral("0000005500"));
    EXPECT_EQ(slips_testing::pdfPages(pdf), 2); // the boleto, then its member list
    const QString texto = slips_testing::simplified(slips_testing::pdfText(pdf));
    for (const char* t :
         {"Relação de Associados do Sindicato no período 03/2025", "0001 - Ana", "Total à ser pago :", "R$ 55,00", "55,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
    // Caixa's list carries the message only for the one installation that asked for it.
    EXPECT_FALSE(texto.contains(QStringLiteral("Favor informar")));

    // Without the member list the same boleto prints on a single page.
    child<QCheckBox>(f, "ckMostraAssociados")->setChecked(false);
    f->executa(TformRelConfederativa::Acao::Imprimir);
    ASSERT_EQ(printers.jobs().size(), 2);
    EXPECT_EQ(slips_testing::pdfPages(printers.jobs().last().pdfFile), 1);
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

// Every bank layout of the associative boleto: the bar code read back is the engine's for the
// members' total, and the member list follows with the bank's own footer.
TEST_F(Associativa, BankLayoutsReadBackWithTheirMemberLists)
{
    // Three more accounts for other banks; each case points the union at one of them in turn.
    db::exec(QStringLiteral(
        "INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Agencia, DigitoAgencia, Conta, DigitoConta, Carteira, "
        "DescCarteira, Convenio, Operacao, TipoCobranca, BoletoRegistrado) VALUES "
        "(2, '001', '1234', '5', '98765', 'X', '18', '17-019', ' 1234567 ', '', '', 0),"
        "(3, '033', '123', '', '45678901', '', '18', 'COB', '', '', '', 0),"
        "(4, '399', '0987', '', '00012345-6', '6', '18', 'CSB', '1234567', '', '', 0)"));
    uniao(QStringLiteral("Boletos = 1, ImprimirValorAssociativaBoleto = 1"));
    struct Caso {
        int conta;
        const char* banco;
        QStringList presentes;
        QStringList ausentes;
    } casos[] = {
        {2, "001", {QStringLiteral("17-019"), QStringLiteral("Favor informar")}, {}},
        {3, "033", {QStringLiteral("COB")}, {QStringLiteral("Favor informar")}},
        {4, "399", {QStringLiteral("Sacado"), QStringLiteral("Pagador"), QStringLiteral("Favor informar")}, {}},
    };
    // Each round gets its own prompter, printers and form, so jobs and messages never mix between
    // banks.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco);
        uniao(QStringLiteral("ContaAssociativa_ID = %1").arg(c.conta));
        FakePrompter prompter;
        testing_support::FakePrinters printers;
        auto f = abre();
        marca(*f, {QStringLiteral("0017")});
        f->executa(TformRelConfederativa::Acao::Imprimir);
        ASSERT_EQ(printers.jobs().size(), 1) << prompter.texts().join(u'|').toStdString();
        const QString pdf = printers.jobs().first().pdfFile;
        engine::EntradaBoleto e;
        e.guia = 4;
        // The expected code is built from the stored account row, so it reflects the fields
        // exactly as the form reads them.
        QSqlQuery q = db::exec(QStringLiteral("SELECT Banco_ID, Agencia, DigitoAgencia, Conta, DigitoConta, Carteira, "
                                              "DescCarteira, Convenio FROM ContasBancarias WHERE ContaBancaria_ID = ?"),
                               {c.conta});
        ASSERT_TRUE(q.next());
        e.conta.Banco_ID = q.value(0).toString();
        e.conta.Agencia = q.value(1).toString();
        e.conta.DigitoAgencia = q.value(2).toString();
        e.conta.Conta = q.value(3).toString();
        e.conta.DigitoConta = q.value(4).toString();
        e.conta.Carteira = q.value(5).toString();
        e.conta.DescCarteira = q.value(6).toString();
        e.conta.Convenio = q.value(7).toString();
        e.pagador = 17;
        e.vencimento = QDate(2025, 4, 10);
        e.competencia = QDate(2025, 3, 1);
        e.valor = 5500;
        const engine::CodigoBoleto esperado = engine::calculaBoleto(e);
        // On a refused calculation the engine's message is printed, making a bad account row
        // visible.
        ASSERT_TRUE(esperado.ok()) << esperado.recusa.mensagem.toStdString();
        EXPECT_EQ(slips_testing::barCodes(pdf), QStringList{esperado.codigoBarras});
        EXPECT_EQ(slips_testing::pdfPages(pdf), 2);
        const QString texto = slips_testing::simplified(slips_testing::pdfText(pdf));
        // Every bank's member list ends with the same total line for the 5500 cents of employer
        // 17.
        EXPECT_TRUE(texto.contains(QStringLiteral("Total à ser pago : R$ 55,00")));
        for (const QString& t : c.presentes)
            EXPECT_TRUE(texto.contains(t)) << t.toStdString();
        for (const QString& t : c.ausentes)
            EXPECT_FALSE(texto.contains(t)) << t.toStdString();
    }
}
