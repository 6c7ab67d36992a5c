// The pages of the slips: the union's guide and each bank's boleto page. The model holds the
// texts and boxes; the PDF written from it carries a bar code that zbarimg reads back as the
// engine's 44 digits, and the typable line as text.
#include "slips_helpers.h"

#include "platform/report/Output.h"
#include "slips/LayoutsGuia.h"
#include "slips/engine/Boleto.h"
#include "slips/engine/Codigos.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace slips;
using namespace slips::engine;
using slips_testing::simplified;

namespace {

// Builds the single union record that every page in this file is drawn from. Several expected
// texts below are these fields joined. For example, NomeAbrv and CNPJ give "SINDEXEMPLO - CNPJ:
// 12.345.678/0001-95", and EndCompleto plus MunicipioUF gives the full address line of the Banco
// do Brasil case.
DadosSindicato sindicato()
{
    DadosSindicato s;
    s.Nome = QStringLiteral("Sindicato dos Trabalhadores no Comércio de Exemplo");
    s.NomeAbrv = QStringLiteral("SINDEXEMPLO");
    s.CNPJ = QStringLiteral("12.345.678/0001-95");
    s.DescCNPJ = QStringLiteral("CNPJ - 12.345.678/0001-95");
    s.EndCompleto = QStringLiteral("Rua das Flores, 100 - Centro - 01000-000");
    s.MunicipioUF = QStringLiteral("São Paulo - SP");
    s.Fones = QStringLiteral("(11) 3333-4444");
    // The negotiated guide test requires this percentage text to be absent, so it only shows on
    // the confederative guide.
    s.PercConfederativa = QStringLiteral("1% da folha de pagamento");
    return s;
}

// The employer name starts with the id zero-padded to four digits: 17 gives "0017 - Padaria Pão
// Quente Ltda" and 4321 gives "4321 - Padaria Pão Quente Ltda". Tests match those prefixes, and
// the PDF test reads the same id back from the bar code's last four digits.
LinhaImpressao linha(qint64 id = 17)
{
    LinhaImpressao l;
    l.Patronal_ID = id;
    l.Empresa = QStringLiteral("%1 - Padaria Pão Quente Ltda").arg(id, 4, 10, QChar(u'0'));
    l.Endereco = QStringLiteral("Av. Brasil, 55");
    l.EndBairro = QStringLiteral("Av. Brasil, 55 - Jardim");
    l.CEPCidadeUF = QStringLiteral("01111-000 - São Paulo - SP");
    l.Categoria = QStringLiteral("Panificação");
    l.Cidade = QStringLiteral("São Paulo");
    l.CNPJ = QStringLiteral("11.222.333/0001-81");
    l.Escritorio = QStringLiteral("0010 - Contábil Exemplo");
    return l;
}

// Builds a base account that each case then overrides. Banco_ID is the three-digit bank code as
// text. The Caixa case expects "1234.003.00012345-6", which is Agencia, Operacao and Conta joined
// by dots.
ContaBancaria conta(const char* banco)
{
    ContaBancaria c;
    c.Banco_ID = QString::fromLatin1(banco);
    c.Agencia = QStringLiteral("1234");
    c.DigitoAgencia = QStringLiteral("5");
    c.Conta = QStringLiteral("00012345-6");
    c.DigitoConta = QStringLiteral("6");
    c.Carteira = QStringLiteral("18");
    c.DescCarteira = QStringLiteral("SR");
    c.VariacaoCarteira = QStringLiteral("101");
    c.Operacao = QStringLiteral("003");
    return c;
}

// Describes one bank-page scenario. Note the two lists are matched differently. Each entry of
// presentes only has to be a substring of some text item, while each entry of ausentes fails only
// if it equals a whole text item.
struct CasoLayout {
    const char* nome;
    EntradaBoleto entrada;
    QStringList presentes; // texts the page must hold
    QStringList ausentes;  // texts it must not hold
};

// Returns eight scenarios covering banks 001, 033, 104 (plain, SIGCB and SICAP) and 399. Both
// bank-page tests loop over all of them, and the identification test expects exactly six to have
// layout 001, 033 or 104.
QList<CasoLayout> casos()
{
    const QDate venc(2025, 3, 10), comp(2025, 2, 1);
    // Every case starts as a Confederativa slip for payer 17. It is due 10/03/2025 with competence
    // 02/2025 unless a LinhaBoleto overrides the due date. The lambda captures the dates by
    // reference, which is fine because it only runs inside this function.
    auto entrada = [&](ContaBancaria c) {
        EntradaBoleto e;
        e.guia = Confederativa;
        e.conta = c;
        e.pagador = 17;
        e.vencimento = venc;
        e.competencia = comp;
        e.cnpjSindicato = QStringLiteral("12.345.678/0001-95");
        return e;
    };
    QList<CasoLayout> out;
    {
        ContaBancaria c = conta("001");
        c.Convenio = QStringLiteral("1234567");
        // With Agencia 1234, DigitoAgencia 5 and this Conta and digit, the page must show
        // "1234-5/98765-X". The old caption "Agência/Código do Cedente" must not appear here,
        // unlike the 399 layout.
        c.Conta = QStringLiteral("98765");
        c.DigitoConta = QStringLiteral("X");
        out.append(
            {"Banco do Brasil, unregistered",
             entrada(c),
             {QStringLiteral("001-9"), QStringLiteral("Banco do Brasil"), QStringLiteral("1234-5/98765-X"),
              QStringLiteral("SINDEXEMPLO - CNPJ: 12.345.678/0001-95"), QStringLiteral("Panificação"),
              QStringLiteral("0010 - Contábil Exemplo"), QStringLiteral("0017 - Padaria Pão Quente Ltda - 11.222.333/0001-81"),
              QStringLiteral("Rua das Flores, 100 - Centro - 01000-000 - São Paulo - SP"), QStringLiteral("18")},
             {QStringLiteral("Agência/Código do Cedente")}});
    }
    {
        ContaBancaria c = conta("001");
        c.Convenio = QStringLiteral("1234567");
        c.BoletoRegistrado = true;
        // A registered slip takes its number, due date and amount in centavos from LinhaBoleto:
        // 12345 prints as "123,45". The expected "12345670000000123" is Convenio 1234567 followed
        // by the number padded to ten digits. Because the due date becomes 15/04/2025, the entry's
        // 10/03/2025 must vanish.
        EntradaBoleto e = entrada(c);
        e.boleto = LinhaBoleto{QStringLiteral("00000123"), QDate(2025, 4, 15), 12345};
        e.mostrarValor = true;
        out.append({"Banco do Brasil, registered with its amount",
                    e,
                    {QStringLiteral("15/04/2025"), QStringLiteral("123,45"), QStringLiteral("00000123"),
                     QStringLiteral("12345670000000123")},
                    {QStringLiteral("10/03/2025")}});
    }
    {
        ContaBancaria c = conta("033");
        // Santander with a three-digit agency and its own carteira text. Unlike Banco do Brasil,
        // the category, the office and the union's CNPJ line must not be printed as whole items.
        c.Agencia = QStringLiteral("123");
        c.Conta = QStringLiteral("45678901");
        c.DescCarteira = QStringLiteral("COB");
        out.append({"Santander, unregistered",
                    entrada(c),
                    {QStringLiteral("033-7"), QStringLiteral("Santander"), QStringLiteral("COB"),
                     QStringLiteral("0017 - Padaria Pão Quente Ltda - 11.222.333/0001-81")},
                    {QStringLiteral("Panificação"), QStringLiteral("0010 - Contábil Exemplo"),
                     QStringLiteral("SINDEXEMPLO - CNPJ: 12.345.678/0001-95")}});
    }
    {
        ContaBancaria c = conta("033");
        c.Convenio = QStringLiteral("1234567");
        c.BoletoRegistrado = true;
        EntradaBoleto e = entrada(c);
        e.boleto = LinhaBoleto{QStringLiteral("0000042"), QDate(2025, 4, 15), 1}; // 1 centavo: no amount
        e.mostrarValor = true;
        out.append({"Santander, registered, amount filled in by the payer",
                    e,
                    {QStringLiteral("1234/1234567"), QStringLiteral("15/04/2025")},
                    {QStringLiteral("0,01")}});
    }
    {
        // Caixa with no Convenio. The page carries Caixa's customer-service line, and the union's
        // address appears at least without the city, since presence is only a substring check.
        ContaBancaria c = conta("104");
        c.Carteira = QStringLiteral("82");
        out.append({"Caixa without agreement",
                    entrada(c),
                    {QStringLiteral("104-0"), QStringLiteral("CAIXA"), QStringLiteral("1234.003.00012345-6"),
                     QStringLiteral("SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)"),
                     QStringLiteral("Rua das Flores, 100 - Centro - 01000-000")},
                    {}});
    }
    {
        ContaBancaria c = conta("104");
        c.Convenio = QStringLiteral("123456");
        c.TipoCobranca = QStringLiteral("SIGCB");
        c.BoletoRegistrado = true;
        // A registered SIGCB slip with amount 0. The expected "14000000000000123-" is "14"
        // followed by the number padded to fifteen digits and then a hyphen. A zero amount also
        // skips the amount count in the first test.
        EntradaBoleto e = entrada(c);
        e.boleto = LinhaBoleto{QStringLiteral("00000123"), QDate(2025, 4, 15), 0};
        out.append({"Caixa SIGCB registered", e, {QStringLiteral("14000000000000123-")}, {}});
    }
    {
        // The SICAP collection type turns the Caixa account into the guide-like layout. It prints
        // the lottery-outlet payment place.
        ContaBancaria c = conta("104");
        c.Convenio = QStringLiteral("654321");
        c.TipoCobranca = QStringLiteral("SICAP");
        out.append({"Caixa SICAP guide",
                    entrada(c),
                    {QStringLiteral("104-0"), QStringLiteral("Casas lotéricas, Agências da Caixa e Rede Bancária")},
                    {}});
    }
    {
        // Bank 399 keeps the older captions ("Cedente" rather than "Beneficiário"). It shows the
        // agency alone and the category. The combined employer-and-CNPJ text must not appear as a
        // whole item.
        ContaBancaria c = conta("399");
        c.Agencia = QStringLiteral("0987");
        c.Convenio = QStringLiteral("1234567");
        out.append({"bank 399",
                    entrada(c),
                    {QStringLiteral("399-9"), QStringLiteral("Agência/Código do Cedente"), QStringLiteral("Unidade Cedente"),
                     QStringLiteral("0987"), QStringLiteral("Panificação")},
                    {QStringLiteral("Agência/Código Beneficiário"),
                     QStringLiteral("0017 - Padaria Pão Quente Ltda - 11.222.333/0001-81")}});
    }
    return out;
}

} // namespace

TEST(BankPages, BoxesAndCaptionsPerLayout)
{
    for (const CasoLayout& c : casos()) {
        // Every scenario must be accepted by the engine. On a refusal, the case name and the
        // refusal message are printed before the loop stops.
        const CodigoBoleto codigo = calculaBoleto(c.entrada);
        ASSERT_TRUE(codigo.ok()) << c.nome << ": " << codigo.recusa.mensagem.toStdString();
        TextosBoleto t;
        t.localPagamento = QStringLiteral("Pagável em qualquer banco até o vencimento");
        t.instrucoes = QStringLiteral("Não receber após 30 dias");
        t.dataDocumento = QDate(2025, 3, 1);
        const report::Page page = paginaBoleto(sindicato(), linha(), codigo, t);
        const QStringList textos = page.texts();
        // Both parts carry the typable line, the due date, the number and the agency box.
        EXPECT_EQ(textos.count(codigo.linhaImpressa), 2) << c.nome;
        // Dates print as dd/MM/yyyy, so 2025-04-15 appears as "15/04/2025" on both the receipt and
        // the compensation part.
        EXPECT_EQ(textos.count(codigo.vencimento.toString(QStringLiteral("dd/MM/yyyy"))), 2) << c.nome;
        // The nosso número only needs one exact occurrence, while the other boxes here must appear
        // exactly twice.
        EXPECT_GE(textos.count(codigo.nossoNumero), 1) << c.nome;
        EXPECT_EQ(textos.count(codigo.agenciaCodigo), 2) << c.nome;
        EXPECT_EQ(textos.count(QStringLiteral("Não receber após 30 dias")), 2) << c.nome;
        for (const char* caption :
             {"Local de pagamento", "Vencimento", "Beneficiário", "Nosso Número", "Nº documento", "Data do documento",
              "Data processamento", "Espécie doc.", "Aceite", "Carteira", "(=) Valor documento", "(-) Desconto",
              "(+) Mora / Multa", "(=) Valor cobrado", "Instruções (Texto de responsabilidade do Beneficiário)", "Pagador",
              "Recibo do Pagador", "Corte na linha pontilhada"})
            EXPECT_TRUE(textos.contains(QString::fromUtf8(caption))) << c.nome << ": " << caption;
        // The amount is checked only when positive. With valor 12345 the text "123,45" must appear
        // twice; with valor 0 nothing is checked.
        const QString valor = codigo.valor > 0 ? valorImpresso(codigo.valor) : QString();
        if (!valor.isEmpty()) {
            EXPECT_EQ(textos.count(valor), 2) << c.nome;
        }
        for (const QString& p : c.presentes)
            EXPECT_TRUE(std::any_of(textos.cbegin(), textos.cend(), [&](const QString& t) { return t.contains(p); }))
                << c.nome << ": missing " << p.toStdString();
        for (const QString& a : c.ausentes)
            EXPECT_FALSE(textos.contains(a)) << c.nome << ": holds " << a.toStdString();
        // Each page holds exactly one bar code, carrying the engine's 44-digit code. The box
        // height is 15 for layout 001 and 13 otherwise. The narrow bar is 0.25 mm for 033 and 0.31
        // mm for every other layout.
        const QList<report::BarcodeItem> barras = page.itemsOf<report::BarcodeItem>();
        ASSERT_EQ(barras.size(), 1) << c.nome;
        EXPECT_EQ(barras.first().data, codigo.codigoBarras) << c.nome;
        EXPECT_DOUBLE_EQ(barras.first().rect.height(), codigo.layout == QStringLiteral("001") ? 15.0 : 13.0) << c.nome;
        EXPECT_DOUBLE_EQ(barras.first().options.narrowMm, codigo.layout == QStringLiteral("033") ? 0.25 : 0.31) << c.nome;
    }
}

// Writes every scenario as one page of a single A4 PDF, then reads the PDF back. The page count
// must equal the number of cases, and the decoded bar codes must come back in page order. Each
// typable line must be found in the extracted text once spacing on both sides is passed through
// simplified.
TEST(BankPages, PdfBarCodesAndTypableLinesReadBack)
{
    report::Document doc;
    doc.name = QStringLiteral("Boleto Confederativa");
    doc.setup = report::PageSetup::a4();
    QStringList codigos, linhas;
    for (const CasoLayout& c : casos()) {
        const CodigoBoleto codigo = calculaBoleto(c.entrada);
        ASSERT_TRUE(codigo.ok()) << c.nome;
        TextosBoleto t;
        t.dataDocumento = QDate(2025, 3, 1);
        doc.pages.append(paginaBoleto(sindicato(), linha(), codigo, t));
        codigos << codigo.codigoBarras;
        linhas << codigo.linhaImpressa;
    }
    // The temporary directory and the PDF inside it are removed when dir leaves scope, at the end
    // of the test.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("boletos.pdf"));
    ASSERT_TRUE(report::writePdf(doc, pdf).ok);
    EXPECT_EQ(slips_testing::pdfPages(pdf), codigos.size());
    EXPECT_EQ(slips_testing::barCodes(pdf), codigos);
    const QString texto = simplified(slips_testing::pdfText(pdf));
    for (const QString& l : linhas)
        EXPECT_TRUE(texto.contains(simplified(l))) << l.toStdString();
}

namespace {

// Modulo 10 with weights 2 and 1 from the right, products above 9 reduced by 9.
int mod10(const QString& digits)
{
    // For example, "867" is weighted from the right: 7×2=14 becomes 5, then 6×1=6, then 8×2=16
    // becomes 7. The sum is 18, the remainder 8, so the result is 2. An empty string gives 0.
    int sum = 0, weight = 2;
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        int p = digits.at(i).digitValue() * weight;
        sum += p > 9 ? p - 9 : p;
        weight = weight == 2 ? 1 : 2;
    }
    const int r = sum % 10;
    return r == 0 ? 0 : 10 - r;
}

} // namespace

TEST(GuidePage, CollectionCodeTextsAndPdf)
{
    // Kind 3 with these CNPJ digits, due 2024-03-05, for employer 17. The checks below lay out the
    // 44 digits: "867", a check digit, eleven zeros, the last eight CNPJ digits, yyyyMMdd, the
    // kind's field and the employer padded to four digits.
    const CodigoGuia c = codigoGuiaSindicato(3, QStringLiteral("0000000000012345678"), QDate(2024, 3, 5), 17);
    ASSERT_TRUE(c.ok());
    const QString& k = c.codigoBarras;
    ASSERT_EQ(k.size(), 44);
    EXPECT_EQ(k.left(3), QStringLiteral("867"));
    EXPECT_EQ(k.mid(4, 11), QStringLiteral("00000000000"));
    EXPECT_EQ(k.mid(15, 8), QStringLiteral("12345678"));
    EXPECT_EQ(k.mid(23, 8), QStringLiteral("20240305"));
    EXPECT_EQ(k.mid(31, 9), QStringLiteral("100000000"));
    EXPECT_EQ(k.mid(40, 4), QStringLiteral("0017"));
    // The check digit at index 3 is mod10 of the other 43 digits, taken in order with that
    // position removed.
    EXPECT_EQ(k.at(3).digitValue(), mod10(k.left(3) + k.mid(4)));
    QStringList blocos;
    // The guide prints the code as four eleven-digit blocks. Each block is followed by a space and
    // its own mod10 digit, for example "86700000000 " plus the block's digit.
    for (int i = 0; i < 4; ++i)
        blocos << k.mid(i * 11, 11) + u' ' + QString::number(mod10(k.mid(i * 11, 11)));

    const report::Page page = paginaGuia(sindicato(), linha(), c, QDate(2024, 3, 5), QDate(2024, 2, 1));
    const QStringList textos = page.texts();
    for (const QString& b : blocos)
        EXPECT_TRUE(textos.contains(b)) << b.toStdString();
    // The due date and the competence (February 2024 as "02/2024") are each printed once per copy,
    // on the taxpayer's and the union's copy.
    EXPECT_EQ(textos.count(QStringLiteral("05/03/2024")), 2);
    EXPECT_EQ(textos.count(QStringLiteral("02/2024")), 2);
    for (const char* t : {"CONTRIBUIÇÃO",
                          "CONFEDERATIVA",
                          "IDENTIFICAÇÃO DO CONTRIBUINTE",
                          "CÁLCULO DO VALOR A RECOLHER",
                          "INSTRUÇÕES PARA RECEBIMENTO",
                          "Via Contribuinte",
                          "Via Sindicato",
                          "Escritório:",
                          "- PAGÁVEL EM QUALQUER AGÊNCIA DOS CORREIOS OU NA SEDE DO SINDICATO",
                          "- Após o vencimento, multa de 5%",
                          "- Após 30 dias do vencimento, recolher no Sindicato",
                          "Nº DE EMPREGADOS: _______",
                          "TOTAL DA FOLHA :   R$ ____________",
                          "Valor Recolhido",
                          "Autenticação Mecânica",
                          "Contribuição ",
                          "Confederativa",
                          "0017 - Padaria Pão Quente Ltda",
                          "11.222.333/0001-81",
                          "CNPJ - 12.345.678/0001-95"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t;
    // Only the start and end of this line are fixed, so the padding between the caption and "R$"
    // may vary.
    EXPECT_TRUE(std::any_of(textos.cbegin(), textos.cend(), [](const QString& t) {
        return t.startsWith(QStringLiteral("VALOR ATÉ VENCIMENTO")) && t.endsWith(QStringLiteral(":   R$ ____________"));
    }));

    report::Document doc;
    doc.setup = report::PageSetup::a4();
    // A second page for employer 4321 checks that the reader returns codes in page order. The last
    // code must end with the new employer id.
    doc.pages << page
              << paginaGuia(sindicato(), linha(4321),
                            codigoGuiaSindicato(3, QStringLiteral("0000000000012345678"), QDate(2024, 3, 5), 4321),
                            QDate(2024, 3, 5), QDate(2024, 2, 1));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("guia.pdf"));
    ASSERT_TRUE(report::writePdf(doc, pdf).ok);
    const QStringList lidos = slips_testing::barCodes(pdf);
    ASSERT_EQ(lidos.size(), 2);
    EXPECT_EQ(lidos.first(), k);
    EXPECT_EQ(lidos.last().right(4), QStringLiteral("4321"));
    const QString texto = simplified(slips_testing::pdfText(pdf));
    for (const QString& b : blocos)
        EXPECT_TRUE(texto.contains(b)) << b.toStdString();
}

namespace {

// Matches a whole text item exactly, never a substring.
bool temTexto(const QStringList& textos, const QString& t)
{
    return textos.contains(t);
}

// Returns the boldness of the first text item equal to texto. When no item matches it returns
// false, so a missing text also fails a bold check.
bool negrito(const report::Page& page, const QString& texto)
{
    for (const report::TextItem& i : page.itemsOf<report::TextItem>())
        if (i.text == texto)
            return i.font.bold;
    return false;
}

} // namespace

// The negotiated guide: its titles, the "Desconto" text in the header box, its instruction lines
// with the year and instalment typed in the form, "Ano:"/"Parcela:" on the union's copy and no
// competence anywhere; empty free texts print nothing after their captions.
TEST(GuidePage, NegotiatedGuideWithItsFreeTexts)
{
    // Two cases: typed texts, and all three texts empty. In the empty one, the instruction line
    // keeps its captions with nothing after them, which leaves two spaces before "- Parcela" and
    // trailing spaces at the end.
    struct Caso {
        const char* nome;
        QString ano, parcela, desconto, linhaAno;
    } casos[] = {
        {"typed", QStringLiteral("2023/2024"), QStringLiteral("2/3"), QStringLiteral("Desconto de 2% do salário de março"),
         QStringLiteral("Coletivas - Ano Base: 2023/2024 - Parcela nº   2/3")},
        {"empty", QString(), QString(), QString(), QStringLiteral("Coletivas - Ano Base:  - Parcela nº   ")},
    };
    const CodigoGuia c = codigoGuiaSindicato(2, QStringLiteral("0000000000012345678"), QDate(2024, 3, 5), 17);
    ASSERT_TRUE(c.ok());
    // Kind 2 writes "200000000" where kind 3 wrote "100000000", and no other digit checked here
    // differs.
    EXPECT_EQ(c.codigoBarras.mid(31, 9), QStringLiteral("200000000"));
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // A competence of 2024-03-01 is passed, yet "03/2024" and "Ref." must be absent, because
        // the negotiated guide prints no competence.
        const report::Page page = paginaGuia(sindicato(), linha(), c, QDate(2024, 3, 5), QDate(2024, 3, 1),
                                             textosGuiaNegocial(k.ano, k.parcela, k.desconto));
        const QStringList textos = page.texts();
        for (const char* t : {"CONTRIBUIÇÃO",
                              "NEGOCIAL",
                              "Contribuição ",
                              "Negocial",
                              "IDENTIFICAÇÃO DO CONTRIBUINTE",
                              "CÁLCULO DO VALOR A RECOLHER",
                              "INSTRUÇÕES PARA RECEBIMENTO",
                              "PAGÁVEL EM QUALQUER AGÊNCIA DOS CORREIOS OU NA SEDE DO SINDICATO",
                              "Participação do Sindicato no Resultado: Renovação/Normas",
                              "Obs.:  Após  o  vencimento  multa  de  5%  (cinco  por  cento)",
                              "cumulativamente  por  mês  de  atraso,   mais   a   atualização",
                              "monetária pelos índices de correção dos débitos trabalhistas.",
                              "Nº DE EMPREGADOS: _______",
                              "TOTAL DA FOLHA :  R$ ____________",
                              "Vencimento",
                              "Valor Recolhido",
                              "Autenticação Mecânica",
                              "Ano:",
                              "Parcela:",
                              "Via Contribuinte",
                              "Via Sindicato"})
            EXPECT_TRUE(temTexto(textos, QString::fromUtf8(t))) << t;
        EXPECT_TRUE(temTexto(textos, k.linhaAno));
        EXPECT_TRUE(negrito(page, QStringLiteral("PAGÁVEL EM QUALQUER AGÊNCIA DOS CORREIOS OU NA SEDE DO SINDICATO")));
        for (const char* inicio : {"VALOR ATÉ VENCIMENTO", "MULTA APÓS O VENCIMENTO ( 5% )", "T O T A L  A  R E C O L H E R"})
            EXPECT_TRUE(std::any_of(textos.cbegin(), textos.cend(), [&](const QString& t) {
                return t.startsWith(QString::fromUtf8(inicio)) && t.endsWith(QStringLiteral(".:  R$ ____________"));
            })) << inicio;
        EXPECT_EQ(textos.count(QStringLiteral("05/03/2024")), 2);
        // The typed texts: the year and instalment after their captions, the discount in the header.
        EXPECT_EQ(textos.contains(QStringLiteral("2023/2024")), !k.ano.isEmpty());
        EXPECT_EQ(textos.contains(QStringLiteral("2/3")), !k.parcela.isEmpty());
        EXPECT_EQ(textos.contains(QStringLiteral("Desconto de 2% do salário de março")), !k.desconto.isEmpty());
        // These confederative-only texts (office, percentage, 30-day rule) must not leak onto the
        // negotiated guide.
        for (const char* t : {"Ref.", "03/2024", "Escritório:", "CONFEDERATIVA", "1% da folha de pagamento",
                              "- Após 30 dias do vencimento, recolher no Sindicato"})
            EXPECT_FALSE(temTexto(textos, QString::fromUtf8(t))) << t;
    }
}

// The Caixa SICAP slip of the negotiated kind: the negotiated guide whose instructions section
// holds the local of payment and the instructions, and whose code is the collection code built
// from the union's CNPJ, the due date, the kind's month code and the employer.
TEST(GuidePage, NegotiatedSicapSlip)
{
    // A negotiated SICAP entry has no competence set. The engine must still build the collection
    // code and report layout "104_SICAP".
    EntradaBoleto e;
    e.guia = Negocial;
    e.conta = conta("104");
    e.conta.Convenio = QStringLiteral("654321");
    e.conta.TipoCobranca = QStringLiteral("SICAP");
    e.pagador = 17;
    e.vencimento = QDate(2024, 3, 5);
    e.cnpjSindicato = QStringLiteral("12.345.678/0001-95");
    const CodigoBoleto codigo = calculaBoleto(e);
    ASSERT_TRUE(codigo.ok()) << codigo.recusa.mensagem.toStdString();
    ASSERT_EQ(codigo.layout, QStringLiteral("104_SICAP"));
    // 867, eleven zeros, the CNPJ root, 2024 03 05, 00000 with month code 23 and year 24, 0017.
    const QString d43 = QStringLiteral("867") + QStringLiteral("00000000000") + QStringLiteral("12345678")
        + QStringLiteral("20240305") + QStringLiteral("00000") + QStringLiteral("23") + QStringLiteral("24")
        + QStringLiteral("0017");
    // The existing comment lists the parts, which add up to 43 digits. The check digit is then
    // inserted after "867", exactly as on the guide code.
    ASSERT_EQ(d43.size(), 43);
    const QString k = d43.left(3) + QString::number(mod10(d43)) + d43.mid(3);
    EXPECT_EQ(codigo.codigoBarras, k);
    QStringList blocos;
    for (int i = 0; i < 4; ++i)
        blocos << k.mid(i * 11, 11) + u' ' + QString::number(mod10(k.mid(i * 11, 11)));

    const QString local = QStringLiteral("PAGÁVEL EM QUALQUER AGÊNCIA DOS CORREIOS OU NA SEDE DO SINDICATO");
    const QString instrucoes = QStringLiteral("Não receber após 30 dias do vencimento");
    // The page is drawn from the boleto converted by codigoGuiaDe. The bar code it carries must
    // therefore be the same k, which the PDF read-back confirms.
    const report::Page page = paginaGuia(
        sindicato(), linha(), codigoGuiaDe(codigo), codigo.vencimento, QDate(2024, 3, 1),
        textosGuiaSicap(QStringLiteral("2024"), QStringLiteral("1/2"), QStringLiteral("Desconto 1%"), local, instrucoes));
    const QStringList textos = page.texts();
    for (const QString& b : blocos)
        EXPECT_TRUE(textos.contains(b)) << b.toStdString();
    for (const QString& t : {local, instrucoes, QStringLiteral("2024"), QStringLiteral("1/2"), QStringLiteral("Desconto 1%"),
                             QStringLiteral("NEGOCIAL"), QStringLiteral("Ano:"), QStringLiteral("Parcela:"),
                             QStringLiteral("Via Contribuinte"), QStringLiteral("Via Sindicato")})
        EXPECT_TRUE(textos.contains(t)) << t.toStdString();
    // Both the place of payment and the instructions are bold, replacing the negotiated guide's
    // fixed participation line, which must be absent.
    EXPECT_TRUE(negrito(page, local));
    EXPECT_TRUE(negrito(page, instrucoes));
    EXPECT_EQ(textos.count(QStringLiteral("05/03/2024")), 2);
    // The lottery-outlet text of the boleto SICAP page must not appear on this guide form.
    for (const char* t : {"Participação do Sindicato no Resultado: Renovação/Normas", "Ref.",
                          "Casas lotéricas, Agências da Caixa e Rede Bancária"})
        EXPECT_FALSE(textos.contains(QString::fromUtf8(t))) << t;

    report::Document doc;
    doc.setup = report::PageSetup::a4();
    doc.pages << page;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sicap.pdf"));
    ASSERT_TRUE(report::writePdf(doc, pdf).ok);
    EXPECT_EQ(slips_testing::barCodes(pdf), QStringList{k});
    const QString texto = simplified(slips_testing::pdfText(pdf));
    for (const QString& b : blocos)
        EXPECT_TRUE(texto.contains(b)) << b.toStdString();
}

// The union may leave the bank's identification off the 001, 033 and 104 pages: no logo or
// bank name, no bank code, no typable line and no bar code; every other box still prints.
TEST(BankPages, BankIdentificationLeftOff)
{
    // The logo image is set while identificacaoBanco is false. The test requires no image item, so
    // the flag overrides a supplied logo.
    QStringList bancos;
    report::Document doc;
    doc.setup = report::PageSetup::a4();
    for (const CasoLayout& c : casos()) {
        const CodigoBoleto codigo = calculaBoleto(c.entrada);
        ASSERT_TRUE(codigo.ok()) << c.nome;
        if (codigo.layout != QStringLiteral("001") && codigo.layout != QStringLiteral("033")
            && codigo.layout != QStringLiteral("104"))
            continue;
        TextosBoleto t;
        t.instrucoes = QStringLiteral("Não receber após 30 dias");
        t.dataDocumento = QDate(2025, 3, 1);
        t.logoBanco = QImage(40, 9, QImage::Format_RGB32);
        t.identificacaoBanco = false;
        const report::Page page = paginaBoleto(sindicato(), linha(), codigo, t);
        const QStringList textos = page.texts();
        // The bank code, the bank name and the typable line must each be missing as whole items,
        // while the agency box and the instructions still appear on both parts.
        for (const QString& fora : {codigoBancoImpresso(codigo.layout), nomeBanco(codigo.layout), codigo.linhaImpressa})
            EXPECT_FALSE(textos.contains(fora)) << c.nome << ": " << fora.toStdString();
        EXPECT_TRUE(page.itemsOf<report::BarcodeItem>().isEmpty()) << c.nome;
        EXPECT_TRUE(page.itemsOf<report::ImageItem>().isEmpty()) << c.nome;
        for (const char* caption : {"Local de pagamento", "Vencimento", "Beneficiário", "Nosso Número", "Carteira",
                                    "(=) Valor documento", "Instruções (Texto de responsabilidade do Beneficiário)", "Pagador",
                                    "Recibo do Pagador", "Autenticação Mecânica - Ficha de Compensação"})
            EXPECT_TRUE(textos.contains(QString::fromUtf8(caption))) << c.nome << ": " << caption;
        EXPECT_EQ(textos.count(codigo.agenciaCodigo), 2) << c.nome;
        EXPECT_EQ(textos.count(QStringLiteral("Não receber após 30 dias")), 2) << c.nome;
        doc.pages << page;
        bancos << c.nome;
    }
    // Of the eight cases, only bank 399 and the SICAP guide are skipped, leaving six pages.
    EXPECT_EQ(bancos.size(), 6);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sem_codigo.pdf"));
    ASSERT_TRUE(report::writePdf(doc, pdf).ok);
    // With no bar code items on any page, the reader finds nothing in the whole PDF.
    EXPECT_TRUE(slips_testing::barCodes(pdf).isEmpty());
}
