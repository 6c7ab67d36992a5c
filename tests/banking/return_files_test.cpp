// Bank return files: synthetic files built here from tables of records (fields placed at the
// positions the banks' layouts give), read and posted on a real database, with the report and
// the move to "Baixados" checked.
#include "banking/returns/LeitorRetorno.h"
#include "banking/returns/TrataRetorno.h"
#include "core/data/Session.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

using namespace retornos;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

QString S(const char* text)
{
    return QString::fromUtf8(text);
}

struct Campo {
    int pos; // 1-based
    const char* texto;
};

// A record of `width` blanks with each field written at its position.
QString rec(int width, std::initializer_list<Campo> campos)
{
    QString l(width, u' ');
    for (const Campo& c : campos) {
        const QString t = S(c.texto);
        l.replace(c.pos - 1, t.size(), t);
    }
    return l;
}

// CNAB 240 records (file header dated 01/06/2026; agreement where each bank puts it).
QString header240(const char* banco, Campo convenio)
{
    return rec(240, {{1, banco}, {4, "0000"}, {8, "0"}, convenio, {143, "2"}, {144, "01062026"}});
}
QString lote240(const char* banco, const char* tipo)
{
    return rec(240, {{1, banco}, {4, "0001"}, {8, tipo}});
}
QString u240(const char* banco, const char* movimento, const char* valor)
{
    // Banco do Brasil gives the amount paid at 78-92; the others at 93-107 plus 123-137.
    if (S(banco) == S("001"))
        return rec(240, {{1, banco}, {4, "0001"}, {8, "3"}, {14, "U"}, {16, movimento}, {78, valor}});
    return rec(240, {{1, banco}, {4, "0001"}, {8, "3"}, {14, "U"}, {16, movimento}, {93, valor}, {123, "000000000000000"}});
}

void escreve(const QString& arquivo, const QStringList& linhas, const char* fim = "\n")
{
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const QString& l : linhas)
        f.write(l.toLatin1() + fim);
}

class Returns : public ::testing::Test {
protected:
    void SetUp() override
    {
        sysclock::setNow(QDateTime(QDate(2026, 6, 10), QTime(9, 30)));
        session().NivelUsuario = 9;
        db::exec(S("UPDATE Sindicato SET Boletos = 1, PreImpresso = 0, SindicalAberta = 0"));
        db::exec(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial, \"CNPJ/CEI\") VALUES "
                   "(42, 'Padaria Central', '11.222.333/0001-81'), (43, 'Mercado Sul', '99.888.777/0001-00')"));
        db::exec(S("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome) VALUES (1, 7, 'Maria Souza')"));
        db::exec(S("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Convenio, BoletoRegistrado, TipoCobranca) "
                   "VALUES (1, '104', '123456', 0, 'SINCO'), (2, '033', '12345', 0, ''), "
                   "(3, '001', '1234567', 1, ''), (4, '001', '7654321', 0, '')"));
        db::exec(S("INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia, Periodo, Patronal_ID, Socio_ID, Tipo_ID) "
                   "VALUES (3, '00001234', 1, '2026-05-01', NULL, 7, 1), "
                   "(3, '00001235', 6, '2026-04-01', 42, NULL, NULL)"));
        db::exec(S("INSERT INTO GuiasAcordo (GuiaAcordo_ID, Patronal_ID, Cancelado) VALUES (15, 42, 0), (17, 43, 0)"));
        // The same number on another account belongs to another agreement.
        db::exec(S("INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, Valor, ContaBancaria_ID, NossoNumero) VALUES "
                   "(15, 1, 5000, 3, '99999'), (15, 2, 5000, 3, '0000001235'), (17, 1, 5000, 4, '1235')"));
        retorno.abreRelatorio();
    }
    void TearDown() override { sysclock::setNow({}); }

    QString arquivo(const QString& nome, const QStringList& linhas, const char* fim = "\n")
    {
        const QString caminho = pasta.filePath(nome);
        escreve(caminho, linhas, fim);
        return caminho;
    }
    qint64 count(const char* table, const char* where = "1")
    {
        return db::scalar(S("SELECT COUNT(*) FROM ") + S(table) + S(" WHERE ") + S(where)).toLongLong();
    }
    // Every printed line of the report below the page header, trailing blanks dropped.
    QStringList linhas()
    {
        QStringList out;
        for (const textprint::TextPage& p : retorno.RDprint1.pages())
            for (int n = 6; n <= 60; ++n) {
                const QString l = p.line(n).trimmed().isEmpty() ? QString() : p.line(n);
                if (!l.isEmpty()) {
                    QString t = l;
                    while (t.endsWith(u' '))
                        t.chop(1);
                    out << t;
                }
            }
        return out;
    }

    TempDatabase database;
    FakePrompter prompter;
    QTemporaryDir pasta;
    RetornoBancario retorno;
};

// The Caixa file of the cases: an unregistered Confederativa of 03/2015 for employer 0042 paid
// ("06"), an entry confirmation ("02"), a "17", and union tax of a CNPJ that no employer has.
QStringList arquivoCaixa()
{
    return {
        header240("104", {59, "123456"}),
        lote240("104", "1"),
        rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {40, "24"}, {47, "0033150042"}}),
        u240("104", "06", "000000000010000"),
        rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {40, "24"}, {47, "0041150042"}}),
        u240("104", "02", "000000000020000"),
        rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {39, "9"}, {47, "0021260043"}}),
        u240("104", "17", "000000000003000"),
        rec(240,
            {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {38, "1"}, {39, "9"}, {76, "05"}, {80, "26"}, {137, "555666777000"}}),
        u240("104", "06", "000000000000700"),
        lote240("104", "5"),
        rec(240, {{1, "104"}, {4, "9999"}, {8, "9"}}),
    };
}

} // namespace

TEST(ReturnLayout, RecognisedFromTheFirstLinesContent)
{
    struct Case {
        QString line;
        Layout layout;
    };
    const Case cases[] = {
        {header240("104", {59, "123456"}), Layout::Cnab240},
        {header240("104", {59, "123456"}) + S("\r"), Layout::Cnab240},
        // Trailing blanks cut by a mail program: padded again.
        {header240("033", {53, "000012345"}).left(151), Layout::Cnab240},
        // A remittance (position 143 "1") is not a return.
        {rec(240, {{1, "104"}, {4, "0000"}, {8, "0"}, {143, "1"}}), Layout::Nenhum},
        {header240("104", {59, "123456"}) + S("X"), Layout::Nenhum},
        {header240("104", {59, "123456"}) + S("   "), Layout::Cnab240},
        {rec(400, {{1, "02RETORNO"}, {77, "033"}}), Layout::Cnab400},
        {rec(400, {{1, "01REMESSA"}, {77, "033"}}), Layout::Nenhum},
        {rec(150, {{1, "A"}, {148, "ECT"}}), Layout::Guia150},
        {rec(150, {{1, "A"}, {140, "ECT"}}), Layout::Guia150},
        {rec(151, {{1, "A"}, {149, "ECT"}}), Layout::Nenhum},
        {QString(), Layout::Nenhum},
        {S("Relatório mensal de vendas"), Layout::Nenhum},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reconheceLayout(c.line), c.layout) << c.line.toStdString();
    EXPECT_EQ(decodificaWindows1252(QByteArray("\x80 \xe7\xe3o \x93x\x94")), S("€ ção “x”"));
}

TEST_F(Returns, CaixaFilePostsWhatItShouldOnceAndTotalsOnlyPostingCodes)
{
    const QString f = arquivo(S("caixa.ret"), arquivoCaixa());
    ASSERT_EQ(retorno.TrataRetorno(f, false), RetornoBancario::Lido);
    EXPECT_EQ(count("Recebimentos", "Patronal_ID = 42 AND Guia = 3 AND Periodo = '2015-03-01' AND Valor = 10000"), 1);
    // Caixa "17" posts: Negocial of 01/2026 for employer 43.
    EXPECT_EQ(count("Recebimentos", "Patronal_ID = 43 AND Guia = 2 AND Periodo = '2026-01-01' AND Valor = 3000"), 1);
    // "02" posts nothing; the union tax of an unknown CNPJ neither.
    EXPECT_EQ(count("Recebimentos"), 2);
    // Totals: 100,00 + 30,00 + 7,00 (the refused union tax is a posting code); not the 200,00.
    EXPECT_EQ(retorno.totalRetornos, 13700);
    EXPECT_TRUE(QFile::exists(f));

    // The report lines, as the clerk reads them.
    const QString ok42 = S("       42| Padaria Central") + QString(35, u' ') + S("| 01/03/2015 | Confederativa | ")
        + QString(9, u' ') + S("100,00| OK");
    const QString ok43 = S("       43| Mercado Sul") + QString(39, u' ') + S("| 01/01/2026 | Negocial      | ")
        + QString(10, u' ') + S("30,00| OK");
    const QString cnpj = S("CODIGO DO PATRONAL INVALIDO. CNPJ : 55.566.677/7000-") + QString(22, u' ') + S("| Sindical      | ")
        + QString(11, u' ') + S("7,00| NAO BAIXADO");
    QStringList l = linhas();
    ASSERT_EQ(l.size(), 3) << l.join(u'\n').toStdString();
    EXPECT_EQ(l[0], ok42);
    EXPECT_EQ(l[1], ok43);
    EXPECT_TRUE(l[2].startsWith(S("CODIGO DO PATRONAL INVALIDO. CNPJ : 55.566.677/7000-"))) << l[2].toStdString();
    EXPECT_EQ(l[2].mid(74), cnpj.mid(74));
    const textprint::TextPage& p = retorno.RDprint1.pages().first();
    EXPECT_EQ(p.line(2).trimmed(), S("RELATORIO DE BAIXAS POR ARQUIVO MAGNETICO"));
    EXPECT_EQ(p.line(3).trimmed(), S("Gerado em : 10/06/2026 às  09:30"));

    // Read again: nothing written, every posting says so.
    ASSERT_EQ(retorno.TrataRetorno(f, false), RetornoBancario::Lido);
    EXPECT_EQ(count("Recebimentos"), 2);
    l = linhas();
    ASSERT_EQ(l.size(), 6);
    EXPECT_TRUE(l[3].endsWith(S("100,00| BAIXA EFETUADA ANTERIORMENTE"))) << l[3].toStdString();
    EXPECT_TRUE(l[4].endsWith(S("30,00| BAIXA EFETUADA ANTERIORMENTE")));
}

TEST_F(Returns, UnionTaxFindsTheEmployerByItsDocument)
{
    db::exec(S("UPDATE Sindicato SET SindicalAberta = 1"));
    const QString f = arquivo(
        S("sindical.ret"),
        {header240("104", {59, "123456"}),
         rec(240,
             {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {38, "1"}, {39, "9"}, {76, "05"}, {80, "26"}, {137, "112223330001"}}),
         u240("104", "06", "000000000004500")});
    ASSERT_EQ(retorno.TrataRetorno(f, false), RetornoBancario::Lido);
    // The month the file names, one month back while the union tax is due every month.
    EXPECT_EQ(count("Recebimentos", "Patronal_ID = 42 AND Guia = 1 AND Periodo = '2026-04-01' AND Valor = 4500"), 1);

    // Two employers with that document: not posted on a guess.
    db::exec(S("INSERT INTO Patronais (Patronal_ID, RazaoSocial, \"CNPJ/CEI\") VALUES (44, 'Filial', '112223330001')"));
    const QString g = arquivo(
        S("sindical2.ret"),
        {header240("104", {59, "123456"}),
         rec(240,
             {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {38, "1"}, {39, "9"}, {76, "07"}, {80, "26"}, {137, "112223330001"}}),
         u240("104", "06", "000000000004500")});
    ASSERT_EQ(retorno.TrataRetorno(g, false), RetornoBancario::Lido);
    EXPECT_EQ(count("Recebimentos"), 1);
    EXPECT_TRUE(linhas().last().contains(S("NAO BAIXADO")));
}

TEST_F(Returns, SantanderAndBancoDoBrasilFiles)
{
    // Santander 240: "17" posts; the one-digit year 6 read in 2026 is 2026.
    const QString s240 =
        arquivo(S("santander.ret"),
                {header240("033", {53, "000012345"}), rec(240, {{1, "033"}, {4, "0001"}, {8, "3"}, {14, "T"}, {46, "3160042"}}),
                 u240("033", "17", "000000000012345")});
    ASSERT_EQ(retorno.TrataRetorno(s240, false), RetornoBancario::Lido);
    EXPECT_EQ(count("Recebimentos", "Patronal_ID = 42 AND Guia = 3 AND Periodo = '2026-01-01' AND Valor = 12345"), 1);

    // Banco do Brasil 240 on a registering account: a fee boleto posts to RecSocUsuario, a
    // kind-6 boleto writes off that account's instalment only, an unknown number is reported.
    const QString b240 = arquivo(
        S("brasil.ret"),
        {header240("001", {33, "001234567"}), rec(240, {{1, "001"}, {4, "0001"}, {8, "3"}, {14, "T"}, {45, "0000001234"}}),
         u240("001", "06", "000000000002500"), rec(240, {{1, "001"}, {4, "0001"}, {8, "3"}, {14, "T"}, {45, "0000001235"}}),
         u240("001", "06", "000000000005000"), rec(240, {{1, "001"}, {4, "0001"}, {8, "3"}, {14, "T"}, {45, "0033150042"}}),
         u240("001", "06", "000000000001000")});
    ASSERT_EQ(retorno.TrataRetorno(b240, false), RetornoBancario::Lido);
    EXPECT_EQ(count("RecSocUsuario", "Socio_ID = 7 AND Tipo_ID = 1 AND Periodo = '2026-05-01' AND Valor = 2500"), 1);
    EXPECT_EQ(count("ParcGuiasAcordo", "Parcela = 2 AND ValorRecebido = 5000 AND DataRecebimento = '2026-06-10'"), 1);
    EXPECT_EQ(count("ParcGuiasAcordo", "Parcela = 1 AND DataRecebimento IS NULL"), 2);
    EXPECT_EQ(count("Recebimentos", "Guia = 6"), 0);
    // A registering account's unknown number is never decoded as an unregistered slip.
    EXPECT_EQ(count("Recebimentos", "Periodo = '2015-03-01'"), 0);
    const QStringList l = linhas();
    EXPECT_TRUE(l.contains(S("BOLETO NAO ENCONTRADO. Nosso Numero : 0033150042") + QString(54, u' ') + S("10,00  NAO BAIXADO")))
        << l.join(u'\n').toStdString();
    EXPECT_EQ(retorno.totalRetornos, 12345 + 2500 + 5000 + 1000);

    // CNAB 400: Santander "06" posts and "07" is reported, not posted nor totalled; Banco do
    // Brasil "05" posts and "08" is reported.
    const QString s400 = arquivo(S("santander400.ret"),
                                 {rec(400, {{1, "02RETORNO"}, {77, "033"}, {95, "010626"}, {111, "0012345"}}),
                                  rec(400, {{1, "1"}, {109, "06"}, {127, "4160042"}, {254, "0000000015000"}}),
                                  rec(400, {{1, "1"}, {109, "07"}, {127, "4260042"}, {254, "0000000016000"}}),
                                  rec(400, {{1, "2"}, {109, "06"}}), rec(400, {{1, "9"}})});
    const QString b400 =
        arquivo(S("brasil400.ret"),
                {rec(400, {{1, "02RETORNO"}, {77, "001"}, {95, "010626"}}),
                 rec(400, {{1, "7"}, {32, "7654321"}, {71, "0021150042"}, {109, "05"}, {254, "0000000017000"}}),
                 rec(400, {{1, "7"}, {32, "7654321"}, {71, "0022150042"}, {109, "08"}, {254, "0000000018000"}})});
    retorno.totalRetornos = 0;
    ASSERT_EQ(retorno.TrataRetorno(s400, false), RetornoBancario::Lido);
    ASSERT_EQ(retorno.TrataRetorno(b400, false), RetornoBancario::Lido);
    EXPECT_EQ(count("Recebimentos", "Patronal_ID = 42 AND Guia = 4 AND Periodo = '2026-01-01' AND Valor = 15000"), 1);
    EXPECT_EQ(count("Recebimentos", "Patronal_ID = 42 AND Guia = 2 AND Periodo = '2015-01-01' AND Valor = 17000"), 1);
    EXPECT_EQ(count("Recebimentos", "Valor IN (16000, 18000)"), 0);
    EXPECT_EQ(retorno.totalRetornos, 15000 + 17000);
    const QStringList l2 = linhas();
    EXPECT_TRUE(l2.contains(S("OCORRENCIA 07 NAO BAIXADA. Nosso Numero : 4260042") + QString(52, u' ') + S("160,00")))
        << l2.join(u'\n').toStdString();
    EXPECT_TRUE(l2.contains(S("OCORRENCIA 08 NAO BAIXADA. Nosso Numero : 0022150042") + QString(49, u' ') + S("180,00")));
}

TEST_F(Returns, BadItemsGetTheirLineAndTheRestPosts)
{
    // CR LF line ends and trailing blanks cut, letters in an amount, a T without its U, a U
    // without its T, an unknown employer, a month 00, an agreement instalment received twice.
    QStringList linhas240 = {
        header240("104", {59, "123456"}).left(151),
        rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {40, "24"}, {47, "0033150042"}}).left(60),
        u240("104", "06", "0000000001A0000"),
        rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {40, "24"}, {47, "0034150042"}}),
        rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {40, "24"}, {47, "0035150042"}}),
        u240("104", "06", "000000000001100"),
        u240("104", "06", "000000000001200"),
        rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {40, "24"}, {47, "0036159999"}}),
        u240("104", "06", "000000000001300"),
        rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {40, "24"}, {47, "0030150042"}}),
        u240("104", "06", "000000000001400"),
        rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {40, "24"}, {47, "0099001501"}}),
        u240("104", "06", "000000000005000"),
        rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {40, "24"}, {47, "0099001501"}}),
        u240("104", "06", "000000000005000"),
        rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {40, "24"}, {47, "0037150042"}}),
        u240("104", "06", "000000000000000"),
    };
    const QString f = arquivo(S("ruim.ret"), linhas240, "\r\n");
    ASSERT_EQ(retorno.TrataRetorno(f, false), RetornoBancario::Lido);
    EXPECT_EQ(count("Recebimentos"), 1); // only 05/2015
    EXPECT_EQ(count("Recebimentos", "Periodo = '2015-05-01' AND Valor = 1100"), 1);
    EXPECT_EQ(count("ParcGuiasAcordo", "GuiaAcordo_ID = 15 AND Parcela = 1 AND ValorRecebido = 5000"), 1);
    const QStringList l = linhas();
    const QStringList esperadas = {
        S("VALOR INVALIDO. Nosso Numero : 0033150042"),
        S("SEGMENTO T SEM SEGMENTO U. Nosso Numero : 0034150042"),
        S("       42| Padaria Central"),
        S("SEGMENTO U SEM SEGMENTO T"),
        S("CODIGO DO PATRONAL INVALIDO. PATRONAL : 9999"),
        S("NOSSO NUMERO INVALIDO. Nosso Numero : 0030150042"),
        S("       42| Padaria Central"),
        S("       42| Padaria Central"),
        S("VALOR INVALIDO. Nosso Numero : 0037150042"),
    };
    ASSERT_EQ(l.size(), esperadas.size()) << l.join(u'\n').toStdString();
    for (int i = 0; i < l.size(); ++i)
        EXPECT_TRUE(l[i].startsWith(esperadas[i])) << i << ": " << l[i].toStdString();
    EXPECT_TRUE(l[6].contains(S("Parc.:1")) && l[6].contains(S("Acordo: 15")) && l[6].endsWith(S("| OK")));
    EXPECT_TRUE(l[7].endsWith(S("BAIXA EFETUADA ANTERIORMENTE")));
}

TEST_F(Returns, FilesThatAreNotReturnsOrCannotBeRead)
{
    // Empty, text, binary, a 300 MB file without line ends, a remittance: nothing read, nothing moved.
    const QString vazio = arquivo(S("vazio.ret"), {});
    const QString texto = arquivo(S("notas.txt"), {S("Lista de compras"), S("pão")});
    QFile bin(pasta.filePath(S("foto.jpg")));
    ASSERT_TRUE(bin.open(QIODevice::WriteOnly));
    bin.write(QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11) + QByteArray(5000, '\x01'));
    bin.close();
    QFile grande(pasta.filePath(S("grande.ret")));
    ASSERT_TRUE(grande.open(QIODevice::WriteOnly));
    ASSERT_TRUE(grande.resize(300LL * 1024 * 1024));
    grande.close();
    const QString remessa =
        arquivo(S("remessa.rem"), {rec(240, {{1, "104"}, {4, "0000"}, {8, "0"}, {143, "1"}}), lote240("104", "1")});
    for (const QString& f : {vazio, texto, bin.fileName(), grande.fileName(), remessa}) {
        EXPECT_EQ(retorno.TrataRetorno(f, true), RetornoBancario::Invalido) << f.toStdString();
        EXPECT_TRUE(QFile::exists(f));
    }
    // A valid first line followed by a longer line: not a return file either, nothing posted.
    QStringList longa = arquivoCaixa();
    longa.insert(4, longa[2] + S("EXTRA"));
    EXPECT_EQ(retorno.TrataRetorno(arquivo(S("longa.ret"), longa), true), RetornoBancario::Invalido);
    EXPECT_EQ(count("Recebimentos"), 0);
    EXPECT_FALSE(QDir(pasta.filePath(S("Baixados"))).exists());
    EXPECT_TRUE(linhas().isEmpty());
}

TEST_F(Returns, StopsAndRefusalsSayWhy)
{
    struct Case {
        const char* nome;
        QStringList linhas;
        const char* mensagem;
    };
    const char* aviso = "Entre em contato com a Halvorin Sistemas para desenvolvimento deste módulo.";
    const Case cases[] = {
        // A segment T of a bank without a reader.
        {"itau.ret",
         {header240("341", {59, "123456"}), rec(240, {{1, "341"}, {4, "0001"}, {8, "3"}, {14, "T"}}),
          u240("341", "06", "000000000001000")},
         aviso},
        // A CNAB 400 file of a bank without a reader.
        {"caixa400.ret", {rec(400, {{1, "02RETORNO"}, {77, "104"}}), rec(400, {{1, "1"}, {109, "06"}})}, aviso},
        // Banco do Brasil 400 type "1" details (agreements that are not of 7 digits).
        {"bb400.ret",
         {rec(400, {{1, "02RETORNO"}, {77, "001"}}), rec(400, {{1, "1"}, {109, "06"}, {254, "0000000001000"}})},
         aviso},
    };
    for (const Case& c : cases) {
        prompter.clear();
        const QString f = arquivo(S(c.nome), c.linhas);
        EXPECT_EQ(retorno.TrataRetorno(f, true), RetornoBancario::NaoLido) << c.nome;
        EXPECT_EQ(prompter.lastText(), S(c.mensagem)) << c.nome;
        EXPECT_TRUE(QFile::exists(f));
    }
    db::exec(S("UPDATE Sindicato SET Boletos = 0"));
    prompter.clear();
    const QString f = arquivo(S("caixa.ret"), arquivoCaixa());
    EXPECT_EQ(retorno.TrataRetorno(f, true), RetornoBancario::NaoLido);
    EXPECT_EQ(prompter.lastText(), S("Os boletos bancários não estão habilitados no cadastro do Sindicato."));
    EXPECT_EQ(count("Recebimentos"), 0);
    EXPECT_TRUE(QFile::exists(f));
    EXPECT_EQ(retorno.naoImportados.size(), 4);
}

TEST_F(Returns, AFailureInTheMiddleRollsTheWholeFileBack)
{
    // The second posting of the file fails for a reason that is not a uniqueness refusal.
    db::exec(S("CREATE TRIGGER falha BEFORE INSERT ON Recebimentos WHEN NEW.Patronal_ID = 43 "
               "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"));
    const QString f = arquivo(S("caixa.ret"), arquivoCaixa());
    EXPECT_EQ(retorno.TrataRetorno(f, true), RetornoBancario::NaoLido);
    EXPECT_EQ(count("Recebimentos"), 0);
    EXPECT_TRUE(QFile::exists(f));
    EXPECT_EQ(retorno.totalRetornos, 0);
    const QStringList l = linhas();
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l[0].startsWith(S("ARQUIVO NAO IMPORTADO: caixa.ret - "))) << l[0].toStdString();
    EXPECT_TRUE(l[0].contains(S("disco cheio")));
    EXPECT_EQ(retorno.naoImportados, QStringList({S("caixa.ret")}));

    db::exec(S("DROP TRIGGER falha"));
    EXPECT_EQ(retorno.TrataRetorno(f, true), RetornoBancario::Lido);
    EXPECT_EQ(count("Recebimentos"), 2);
    EXPECT_FALSE(QFile::exists(f));
    EXPECT_TRUE(QFile::exists(pasta.filePath(S("Baixados/caixa.ret"))));
}

TEST_F(Returns, MovedOnlyAfterTheCommitAndNeverOverAFile)
{
    ASSERT_TRUE(QDir(pasta.path()).mkpath(S("Baixados")));
    escreve(pasta.filePath(S("Baixados/caixa.ret")), {S("antigo")});
    const QString f = arquivo(S("caixa.ret"), arquivoCaixa());
    EXPECT_EQ(retorno.TrataRetorno(f, true), RetornoBancario::Lido);
    EXPECT_EQ(count("Recebimentos"), 2);
    EXPECT_TRUE(QFile::exists(f));
    QFile antigo(pasta.filePath(S("Baixados/caixa.ret")));
    ASSERT_TRUE(antigo.open(QIODevice::ReadOnly));
    EXPECT_EQ(antigo.readAll(), QByteArray("antigo\n"));
    EXPECT_EQ(retorno.naoMovidos, QStringList({S("caixa.ret")}));
    EXPECT_TRUE(retorno.avisoArquivos().contains(S("caixa.ret")));
}

TEST_F(Returns, CollectionGuideReturn)
{
    const QString f =
        arquivo(S("guias.ret"),
                {rec(150, {{1, "A"}, {140, "ECT"}}),
                 // Confederativa due 04/2026: the month before; Negocial: the due month; other slips;
                 // an unknown employer; an unknown contribution digit; an empty guide.
                 rec(150, {{1, "G"}, {61, "2026"}, {65, "04"}, {69, "1"}, {78, "0042"}, {82, "000000010000"}, {94, "0000150"}}),
                 rec(150, {{1, "G"}, {61, "2026"}, {65, "04"}, {69, "2"}, {78, "0042"}, {82, "000000020000"}, {94, "0000150"}}),
                 rec(150, {{1, "G"}, {61, "2026"}, {65, "04"}, {69, "5"}, {78, "0043"}, {82, "000000030000"}, {94, "0000150"}}),
                 rec(150, {{1, "G"}, {61, "2026"}, {65, "04"}, {69, "1"}, {78, "0077"}, {82, "000000040000"}, {94, "0000150"}}),
                 rec(150, {{1, "G"}, {61, "2026"}, {65, "04"}, {69, "9"}, {78, "0042"}, {82, "000000050000"}, {94, "0000150"}}),
                 rec(150, {{1, "G"}, {61, "2026"}, {65, "04"}, {69, "3"}, {78, "0042"}, {82, "000000000000"}, {94, "0000000"}}),
                 rec(150, {{1, "Z"}})});
    ASSERT_EQ(retorno.TrataRetorno(f, true), RetornoBancario::Lido);
    EXPECT_EQ(count("Recebimentos", "Patronal_ID = 42 AND Guia = 3 AND Periodo = '2026-03-01' AND Tarifa = 150"), 1);
    EXPECT_EQ(count("Recebimentos", "Patronal_ID = 42 AND Guia = 2 AND Periodo = '2026-04-01'"), 1);
    EXPECT_EQ(count("Recebimentos", "Patronal_ID = 43 AND Guia = 5 AND Periodo = '2026-04-01'"), 1);
    EXPECT_EQ(count("Recebimentos"), 3);
    EXPECT_TRUE(QFile::exists(pasta.filePath(S("Baixados/guias.ret"))));
    EXPECT_EQ(retorno.totalRetornos, 150000);
    const QStringList l = linhas();
    ASSERT_EQ(l.size(), 7) << l.join(u'\n').toStdString();
    EXPECT_TRUE(l[0].endsWith(S("100,00| BAIXA EFETUADA COM SUCESSO")));
    EXPECT_EQ(l[3], S("PATRONAL NAO ENCONTRADO. CODIGO : 0077") + QString(63, u' ') + S("400,00"));
    EXPECT_TRUE(l[4].startsWith(S("CONTRIBUICAO NAO IDENTIFICADA. CODIGO : 0042")));
    EXPECT_EQ(l[5].trimmed(), S("VALOR TOTAL :") + QString(10, u' ') + S("1.500,00"));
    EXPECT_EQ(l[6].trimmed(), S("VALOR TARIFA :") + QString(13, u' ') + S("7,50"));
}

// A child process posting a file is killed in the middle of the posting: the database holds
// none of that file's rows and the file stays where it was.
TEST(ReturnKill, ChildPostsAndIsKilled)
{
    const QByteArray banco = qgetenv("VORSO_RETORNO_BANCO");
    if (banco.isEmpty())
        GTEST_SKIP() << "run by ReturnKill.KilledMidFileLeavesAllOrNothing";
    db::open(QString::fromLocal8Bit(banco));
    RetornoBancario r;
    r.aposItem = [](int item) {
        if (item == 1)
            std::raise(SIGKILL);
    };
    r.TrataRetorno(QString::fromLocal8Bit(qgetenv("VORSO_RETORNO_ARQUIVO")), true);
    FAIL() << "the child was not killed";
}

TEST_F(Returns, KilledMidFileLeavesAllOrNothing)
{
    const QString f = arquivo(S("caixa.ret"), arquivoCaixa());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(S("VORSO_RETORNO_BANCO"), database.file());
    env.insert(S("VORSO_RETORNO_ARQUIVO"), f);
    env.insert(S("QT_QPA_PLATFORM"), S("offscreen"));
    // The child runs its one test whatever shard this run is.
    env.remove(S("GTEST_TOTAL_SHARDS"));
    env.remove(S("GTEST_SHARD_INDEX"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {S("--gtest_filter=ReturnKill.ChildPostsAndIsKilled")});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();
    EXPECT_EQ(count("Recebimentos"), 0);
    EXPECT_TRUE(QFile::exists(f));
    EXPECT_FALSE(QFile::exists(pasta.filePath(S("Baixados/caixa.ret"))));
    // The database is sound and the file posts whole afterwards.
    EXPECT_EQ(db::scalar(S("PRAGMA integrity_check")).toString(), S("ok"));
    EXPECT_EQ(retorno.TrataRetorno(f, true), RetornoBancario::Lido);
    EXPECT_EQ(count("Recebimentos"), 2);
}

TEST_F(Returns, CaixaSigcbNumbersAreReportedAsOnTheSlip)
{
    // Confederativa is collected through a SIGCB account, Negocial through SINCO: only the
    // first reports its number as positions 40-41 and the coded number's last eight digits.
    db::exec(S("INSERT INTO ContasBancarias (ContaBancaria_ID, Banco_ID, Convenio, BoletoRegistrado, TipoCobranca) "
               "VALUES (5, '104', '654321', 0, 'SIGCB')"));
    db::exec(S("UPDATE Sindicato SET ContaConfederativa_ID = 5, ContaNegocial_ID = 1"));
    const QString f = arquivo(S("sigcb.ret"),
                              {
                                  header240("104", {59, "123456"}),
                                  rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {40, "24"}, {47, "0033150042"}}),
                                  u240("104", "06", "000000000000000"),
                                  rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {40, "24"}, {47, "0023150042"}}),
                                  u240("104", "06", "000000000000000"),
                                  rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {39, "9"}, {47, "0033150042"}}),
                                  u240("104", "06", "000000000000000"),
                              });
    ASSERT_EQ(retorno.TrataRetorno(f, false), RetornoBancario::Lido);
    const QStringList l = linhas();
    const QStringList esperadas = {
        S("VALOR INVALIDO. Nosso Numero : 2433150042"),
        S("VALOR INVALIDO. Nosso Numero : 0023150042"),
        S("VALOR INVALIDO. Nosso Numero :   33150042"),
    };
    ASSERT_EQ(l.size(), esperadas.size()) << l.join(u'\n').toStdString();
    for (int i = 0; i < l.size(); ++i)
        EXPECT_TRUE(l[i].startsWith(esperadas[i])) << i << ": " << l[i].toStdString();
    EXPECT_EQ(count("Recebimentos"), 0);
}

// Caixa's unregistered slips whose number reads September of 2003 were issued for January of
// 2005 and are posted there; every other month, bank or registered boleto keeps its own.
TEST_F(Returns, CaixaSlipsOfSeptember2003ArePostedToJanuary2005)
{
    db::exec(S("INSERT INTO Boletos (ContaBancaria_ID, NossoNumero, Guia, Periodo, Patronal_ID) "
               "VALUES (1, '00390300', 3, '2003-09-01', 42)"));
    // A Caixa segment T of an unregistered slip (positions 40-41 "24") with its coded number.
    auto caixaT = [](const char* numero) {
        return rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {40, "24"}, {47, numero}});
    };
    const QString caixa = header240("104", {59, "123456"});
    const QString u = u240("104", "06", "000000000001000");
    struct Case {
        const char* nome;
        QStringList linhas;
        int guia;
        const char* periodo;
    } cases[] = {
        {"Caixa Confederativa 09/03", {caixa, caixaT("0039030042"), u}, 3, "2005-01-01"},
        {"Caixa Negocial 09/03 flagged at 39",
         {caixa, rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {39, "9"}, {47, "0029030042"}}), u},
         2,
         "2005-01-01"},
        {"Caixa 08/03", {caixa, caixaT("0038030042"), u}, 3, "2003-08-01"},
        {"Caixa 09/04", {caixa, caixaT("0039040042"), u}, 3, "2004-09-01"},
        {"Caixa registered boleto of 09/2003",
         {caixa, rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {39, "1"}, {42, "000000000390300"}}), u},
         3,
         "2003-09-01"},
        {"Banco do Brasil 09/03",
         {header240("001", {33, "007654321"}), rec(240, {{1, "001"}, {4, "0001"}, {8, "3"}, {14, "T"}, {45, "0039030042"}}),
          u240("001", "06", "000000000001000")},
         3,
         "2003-09-01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        db::exec(S("DELETE FROM Recebimentos"));
        ASSERT_EQ(retorno.TrataRetorno(arquivo(S("set03.ret"), c.linhas), false), RetornoBancario::Lido);
        EXPECT_EQ(count("Recebimentos"), 1) << linhas().join(u'\n').toStdString();
        EXPECT_EQ(db::scalar(S("SELECT Periodo || ':' || Guia FROM Recebimentos WHERE Patronal_ID = 42")).toString(),
                  S(c.periodo) + u':' + QString::number(c.guia));
    }
}

// A segment U without its T is a refused item: its amount counts in the file's total when its
// movement posts ("06", "17"), not when it is an entry confirmation.
TEST_F(Returns, ASegmentUWithoutItsTCountsInTheTotalWhenItsMovementPosts)
{
    const QString f = arquivo(S("sem-t.ret"), {header240("104", {59, "123456"}), lote240("104", "1"),
                                                 u240("104", "06", "000000000001000"), u240("104", "17", "000000000000200"),
                                                 u240("104", "02", "000000000000030"),
                                                 rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {40, "24"}, {47, "0033150042"}}),
                                                 u240("104", "06", "000000000000004")});
    ASSERT_EQ(retorno.TrataRetorno(f, false), RetornoBancario::Lido);
    EXPECT_EQ(retorno.totalRetornos, 1000 + 200 + 4);
    EXPECT_EQ(count("Recebimentos"), 1);
    const QStringList l = linhas();
    ASSERT_EQ(l.size(), 4) << l.join(u'\n').toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(l[i].startsWith(S("SEGMENTO U SEM SEGMENTO T"))) << l[i].toStdString();
    EXPECT_TRUE(l[0].endsWith(S("10,00  NAO BAIXADO"))) << l[0].toStdString();
}

// A CNAB 240 segment U carries, besides the amount, interest and fines, discounts, rebates,
// tax, other expenses and other credits. Banco do Brasil writes off the amount paid (78-92);
// the other banks the amount credited (93-107) plus the other credits (123-137), and the file
// total adds the same.
TEST_F(Returns, ACnab240AmountIsTheCreditedAmountPlusOtherCredits)
{
    struct Case {
        const char* banco;
        QString cabecalho;
        QString t;
        const char* onde; // the row written off
        qint64 valor;
    };
    const Case cases[] = {
        {"104", header240("104", {59, "123456"}),
         rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {40, "24"}, {47, "0033150042"}}),
         "Recebimentos WHERE Patronal_ID = 42 AND Guia = 3 AND Periodo = '2015-03-01'", 15200},
        {"033", header240("033", {53, "000012345"}), rec(240, {{1, "033"}, {4, "0001"}, {8, "3"}, {14, "T"}, {46, "3160042"}}),
         "Recebimentos WHERE Patronal_ID = 42 AND Guia = 3 AND Periodo = '2026-01-01'", 15200},
        {"001", header240("001", {33, "001234567"}), rec(240, {{1, "001"}, {4, "0001"}, {8, "3"}, {14, "T"}, {45, "0000001234"}}),
         "RecSocUsuario WHERE Socio_ID = 7 AND Tipo_ID = 1 AND Periodo = '2026-05-01'", 15700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banco);
        db::exec(S("DELETE FROM Recebimentos"));
        db::exec(S("DELETE FROM RecSocUsuario"));
        retorno.totalRetornos = 0;
        // Interest and fines 5,00, discount 1,00, rebate 0,70, tax 0,30, paid 157,00, credited
        // 150,00, other expenses 3,00, other credits 2,00.
        const QString u = rec(240,
                              {{1, c.banco},
                               {4, "0001"},
                               {8, "3"},
                               {14, "U"},
                               {16, "06"},
                               {18, "000000000000500"},
                               {33, "000000000000100"},
                               {48, "000000000000070"},
                               {63, "000000000000030"},
                               {78, "000000000015700"},
                               {93, "000000000015000"},
                               {108, "000000000000300"},
                               {123, "000000000000200"}});
        const QString f = arquivo(S("juros%1.ret").arg(S(c.banco)), {c.cabecalho, lote240(c.banco, "1"), c.t, u});
        ASSERT_EQ(retorno.TrataRetorno(f, false), RetornoBancario::Lido);
        EXPECT_EQ(db::scalar(S("SELECT group_concat(Valor) FROM ") + S(c.onde)).toString(), QString::number(c.valor));
        EXPECT_EQ(retorno.totalRetornos, c.valor);
    }
}

// Totals that do not fit in 64 bits: the file is not a valid return file and nothing of it is
// posted; a file whose total would carry the run's total past that is refused the same way.
TEST_F(Returns, ATotalThatDoesNotFitMakesTheFileInvalidAndPostsNothing)
{
    const QString nove15(15, u'9');
    auto arquivoDe = [&](const char* nome, int itens, const char* pagador) {
        QStringList l = {header240("104", {59, "123456"}), lote240("104", "1")};
        const QString t = rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {40, "24"}, {47, "003315"}, {53, pagador}});
        QString u = u240("104", "06", "");
        u.replace(92, 15, nove15);
        u.replace(122, 15, nove15);
        for (int i = 0; i < itens; ++i)
            l << t << u;
        return arquivo(S(nome), l);
    };
    // 4,612 items of 1,999,999,999,999,999.98 pass the largest total of 64 bits.
    const QString grande = arquivoDe("grande.ret", 4612, "0042");
    EXPECT_EQ(retorno.TrataRetorno(grande, true), RetornoBancario::Invalido);
    EXPECT_EQ(count("Recebimentos"), 0);
    EXPECT_TRUE(QFile::exists(grande));
    EXPECT_EQ(retorno.totalRetornos, 0);
    EXPECT_TRUE(retorno.motivo.contains(S("total do arquivo"))) << retorno.motivo.toStdString();
    EXPECT_EQ(retorno.invalidos.size(), 1);
    EXPECT_TRUE(retorno.invalidos.value(0).startsWith(S("grande.ret ("))) << retorno.invalidos.value(0).toStdString();

    // Two files that fit alone but not together: the second posts nothing.
    const QString a = arquivoDe("a.ret", 3000, "0042");
    const QString b = arquivoDe("b.ret", 3000, "0043");
    EXPECT_EQ(retorno.TrataRetorno(a, false), RetornoBancario::Lido);
    EXPECT_EQ(retorno.TrataRetorno(b, false), RetornoBancario::Invalido);
    EXPECT_EQ(count("Recebimentos", "Patronal_ID = 42"), 1);
    EXPECT_EQ(count("Recebimentos", "Patronal_ID = 43"), 0);
    EXPECT_EQ(retorno.totalRetornos, 3000 * 1999999999999998LL);
    EXPECT_TRUE(retorno.avisoArquivos().contains(S("b.ret ("))) << retorno.avisoArquivos().toStdString();
}

// Blanks after a line's last character are dropped before it is measured, on every line of
// every layout; a longer line is still refused.
TEST_F(Returns, TrailingBlanksAreDroppedBeforeALineIsMeasured)
{
    const QString brancos(30, u' ');
    struct Case {
        const char* nome;
        QStringList linhas;
        const char* onde;
    } cases[] = {
        {"cnab240.ret",
         {header240("104", {59, "123456"}) + brancos,
          rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {40, "24"}, {47, "0033150042"}}) + brancos,
          u240("104", "06", "000000000001000") + brancos},
         "Patronal_ID = 42 AND Guia = 3 AND Periodo = '2015-03-01' AND Valor = 1000"},
        {"cnab400.ret",
         {rec(400, {{1, "02RETORNO"}, {77, "033"}, {95, "010626"}, {111, "0012345"}}) + brancos,
          rec(400, {{1, "1"}, {109, "06"}, {127, "4160042"}, {254, "0000000015000"}}) + brancos},
         "Patronal_ID = 42 AND Guia = 4 AND Periodo = '2026-01-01' AND Valor = 15000"},
        {"guias.ret",
         {rec(150, {{1, "A"}, {140, "ECT"}}) + brancos,
          rec(150, {{1, "G"}, {61, "2026"}, {65, "04"}, {69, "2"}, {78, "0042"}, {82, "000000020000"}, {94, "0000150"}})
              + brancos},
         "Patronal_ID = 42 AND Guia = 2 AND Periodo = '2026-04-01' AND Valor = 20000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        db::exec(S("DELETE FROM Recebimentos"));
        EXPECT_EQ(retorno.TrataRetorno(arquivo(S(c.nome), c.linhas), false), RetornoBancario::Lido);
        EXPECT_EQ(count("Recebimentos", c.onde), 1);
        // The same lines with a character after the blanks are too long.
        QStringList longa = c.linhas;
        longa.last() += S("X");
        db::exec(S("DELETE FROM Recebimentos"));
        EXPECT_EQ(retorno.TrataRetorno(arquivo(S("longa-") + S(c.nome), longa), false), RetornoBancario::Invalido);
        EXPECT_EQ(count("Recebimentos"), 0);
    }
}

// A segment T that no U of its lot follows prints its line and adds nothing, wherever it stands.
TEST_F(Returns, ASegmentTWithoutItsUPrintsItsLine)
{
    const QString t = rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {40, "24"}, {47, "0033150042"}});
    const QString outroT = rec(240, {{1, "104"}, {4, "0001"}, {8, "3"}, {14, "T"}, {40, "24"}, {47, "0034150042"}});
    const QString uOutroLote =
        rec(240, {{1, "104"}, {4, "0002"}, {8, "3"}, {14, "U"}, {16, "06"}, {93, "000000000000500"}, {123, "000000000000000"}});
    struct Case {
        const char* nome;
        QStringList depois; // what follows the T
        int linhas;         // report lines
        qint64 total;
    } cases[] = {
        {"followed by another T and its U", {outroT, u240("104", "06", "000000000001000")}, 2, 1000},
        {"followed by the lot trailer", {lote240("104", "5")}, 1, 0},
        {"at the end of the file", {}, 1, 0},
        {"followed by a U of another lot", {uOutroLote}, 2, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        retorno.abreRelatorio();
        db::exec(S("DELETE FROM Recebimentos"));
        const QStringList l = QStringList{header240("104", {59, "123456"}), lote240("104", "1"), t} + c.depois;
        ASSERT_EQ(retorno.TrataRetorno(arquivo(S("t.ret"), l), false), RetornoBancario::Lido);
        const QStringList r = linhas();
        ASSERT_EQ(r.size(), c.linhas) << r.join(u'\n').toStdString();
        EXPECT_EQ(r[0], S("SEGMENTO T SEM SEGMENTO U. Nosso Numero : 0033150042") + QString(57, u' ') + S("NAO BAIXADO"));
        EXPECT_EQ(retorno.totalRetornos, c.total);
        EXPECT_EQ(count("Recebimentos", "Periodo = '2015-03-01'"), 0);
    }
}

// A file that vanished before it was read (another desk's batch moved it): not imported, its
// line in the report says why in Portuguese.
TEST_F(Returns, AFileThatVanishedIsNotImportedAndSaysWhy)
{
    EXPECT_EQ(retorno.TrataRetorno(pasta.filePath(S("sumiu.ret")), true), RetornoBancario::NaoLido);
    EXPECT_EQ(retorno.naoImportados, QStringList{S("sumiu.ret")});
    EXPECT_EQ(retorno.motivo, S("o arquivo não existe mais (foi movido ou excluído)"));
    EXPECT_EQ(linhas(), QStringList{S("ARQUIVO NAO IMPORTADO: sumiu.ret - o arquivo não existe mais (foi movido ou excluído)")});
}
