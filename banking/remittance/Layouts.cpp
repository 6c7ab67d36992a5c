/*
 * Turns a remittance into the bytes of a bank's CNAB 240 or 400 file. Each Layout lists records of
 * fields (Campo): a column range, a shaping rule (Forma) and a value function (Fonte) that reads a
 * Ctx holding the remittance, the current boleto and running counters. escreveArquivo validates
 * the account and writes the opening records. It shapes once per file the parts of each boleto
 * record that no boleto changes (Pecas), then takes boletos from `proximo`, holds back through
 * `retido` those with problems, and ends with the closing records. Bytes reach the SaidaRegistros
 * only while the account has no problems. geraArquivo runs the same writer over an in-memory list.
 */
#include "banking/remittance/Layouts.h"

#include "banking/remittance/Gerador.h"
#include "core/helpers/DigitosVerificadores.h"
#include "core/helpers/FuncoesTexto.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace remessa {

namespace {

// What a field's value is computed from: the file, the current boleto and the counters.
struct Ctx {
    const Remessa* r = nullptr;
    // Null while opening and closing records are placed; only fontes used in porTitulo records
    // read it.
    const Titulo* t = nullptr;
    int k = 0;       // record number inside the lot (CNAB 240)
    int linha = 0;   // line number in the file
    int B = 0;       // boletos in the file
    qint64 soma = 0; // sum of the amounts, centavos
};

using Fonte = QString (*)(const Ctx&);

enum class Forma {
    Literal,  // the text given, then spaces
    Brancos,  // spaces
    Zeros,    // zeros
    Digitos,  // the value's digits, zeros in front; more significant digits than the width is an error
    Final,    // the value's last digits (file numbers), zeros in front
    Texto,    // alphanumeric shaping, then spaces
    ComoEsta, // the value, then spaces, cut at the field's end
};

struct Campo {
    // ini and fim are 1-based and inclusive: a field from 19 to 32 is 14 wide.
    int ini;
    int fim;
    Forma forma;
    Fonte fonte;
    const char* nome; // how a problem names the field
    QString fixo;     // the text of a literal, blank or zero field, ready at its width
};

using Registro = std::vector<Campo>;

Campo fixo(int i, int f, Forma forma, const QString& texto)
{
    // Accents are removed and the text cut or padded to the width when the layout is built; for
    // example, L(12, 19, "COBRANÇA") holds "COBRANCA", eight wide.
    return {i, f, forma, nullptr, nullptr, TirarAcentos(texto).leftJustified(f - i + 1, u' ', true)};
}
Campo L(int i, int f, const char* texto)
{
    return fixo(i, f, Forma::Literal, QString::fromUtf8(texto));
}
Campo B(int i, int f)
{
    return fixo(i, f, Forma::Brancos, QString());
}
Campo Z(int i, int f)
{
    return fixo(i, f, Forma::Zeros, QString(f - i + 1, u'0'));
}
Campo N(int i, int f, Fonte v, const char* nome)
{
    // Only Digitos fields carry a name, because only that form reports a value that does not fit.
    return {i, f, Forma::Digitos, v, nome, {}};
}
Campo F(int i, int f, Fonte v)
{
    // A Final field keeps the last digits: a sequence of 1234567 in a six-wide field gives
    // "234567", with no error.
    return {i, f, Forma::Final, v, nullptr, {}};
}
Campo A(int i, int f, Fonte v)
{
    return {i, f, Forma::Texto, v, nullptr, {}};
}
Campo S(int i, int f, Fonte v)
{
    return {i, f, Forma::ComoEsta, v, nullptr, {}};
}

// Control characters would break a record in two.
bool controle(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}
QString digitos(const QString& s)
{
    return ExtraiDigitos(s);
}
QString zeros(const QString& digitosTexto, int n)
{
    // FormataCampo 'N' keeps the leftmost n digits, so zeros("123456", 4) is "1234".
    return FormataCampo(digitosTexto, u'N', n);
}
// "ddMMyyyy" and "ddMMyy"; empty for no date.
QString data8(const QDate& d)
{
    // An invalid date gives empty text, which a ComoEsta field turns into spaces. Years outside 0
    // to 9999 take the slower formatting; the others are built digit by digit, so day 5 and month
    // 3 give "0503" followed by the four year digits.
    if (!d.isValid())
        return {};
    int ano = 0, mes = 0, dia = 0;
    d.getDate(&ano, &mes, &dia);
    if (ano < 0 || ano > 9999)
        return QStringLiteral("%1%2%3").arg(dia, 2, 10, QChar(u'0')).arg(mes, 2, 10, QChar(u'0')).arg(ano, 4, 10, QChar(u'0'));
    const char16_t texto[8] = {char16_t(u'0' + dia / 10),      char16_t(u'0' + dia % 10),   char16_t(u'0' + mes / 10),
                               char16_t(u'0' + mes % 10),      char16_t(u'0' + ano / 1000), char16_t(u'0' + ano / 100 % 10),
                               char16_t(u'0' + ano / 10 % 10), char16_t(u'0' + ano % 10)};
    return QString(reinterpret_cast<const QChar*>(texto), 8);
}
QString data6(const QDate& d)
{
    // Removes the first two year digits from "ddMMyyyy"; an empty text stays empty.
    return data8(d).remove(4, 2);
}
// Significant digits (no leading zeros) of a text.
QString significativos(const QString& s)
{
    // Digits with leading zeros dropped; "000" gives an empty text of size 0.
    QString d = digitos(s);
    qsizetype i = 0;
    while (i < d.size() && d.at(i) == u'0')
        ++i;
    return d.mid(i);
}

// The field's text at its width, made in `r` (whose room serves field after field).
void moldado(const Campo& c, const Ctx& x, QStringList* erros, QString& r)
{
    const int w = c.fim - c.ini + 1;
    switch (c.forma) {
    case Forma::Literal:
    case Forma::Brancos:
    case Forma::Zeros:
        r = c.fixo;
        return;
    case Forma::Digitos: {
        // The digits, right-aligned over zeros; more significant digits than the width is an error.
        const QString v = c.fonte(x);
        r.fill(u'0', w);
        QChar* d = r.data();
        int pos = w;
        int significativosDemais = 0;
        // Walks from the right so the last digits land at the right edge. Extra digits are an
        // error only when not zero: "0012345" in five positions gives "12345" silently, while
        // "123456" gives "23456" and "X não cabe em 5 dígitos". Non-ASCII digits, which isDigit
        // also accepts, are skipped.
        for (qsizetype i = v.size() - 1; i >= 0; --i) {
            const QChar ch = v.at(i);
            if (!ch.isDigit() || ch.unicode() > u'9')
                continue;
            if (pos > 0)
                d[--pos] = ch;
            else if (ch != u'0')
                significativosDemais = 1;
        }
        // erros may be null, as from pecasDe, which shapes without reporting.
        if (significativosDemais && erros)
            erros->append(QStringLiteral("%1 não cabe em %2 dígitos").arg(QString::fromUtf8(c.nome)).arg(w));
        return;
    }
    case Forma::Final:
        // No error is reported here; only the last w digits count.
        r = digitos(c.fonte(x)).right(w).rightJustified(w, u'0');
        return;
    case Forma::Texto: {
        // Control characters as spaces, then alphanumeric shaping (FormataCampo 'A'): no
        // apostrophes, no space after a space; cut at the width, spaces after.
        const QString v = c.fonte(x);
        r.resize(0);
        QChar anterior;
        for (qsizetype i = 0; i < v.size() && r.size() < w; ++i) {
            // anterior holds the character after control characters are mapped to spaces, so a
            // line break that follows a space counts as a repeated space and is dropped. Accents
            // stay; imp removes them when the field is placed.
            const QChar ch = controle(v.at(i)) ? QChar(u' ') : v.at(i);
            const bool salta = ch == u'\'' || (ch == u' ' && i > 0 && anterior == u' ');
            anterior = ch;
            if (!salta)
                r.append(ch);
        }
        r.resize(w, u' ');
        return;
    }
    case Forma::ComoEsta: {
        r = c.fonte(x);
        // Cut before control characters are replaced, so the scan covers at most w characters.
        r.resize(qMin(r.size(), qsizetype(w)));
        for (QChar& ch : r)
            if (controle(ch))
                ch = u' ';
        r.resize(w, u' ');
        return;
    }
    }
    // Reached only for a Forma value outside the enum; the field becomes spaces.
    r.fill(u' ', w);
}

QString moldado(const Campo& c, const Ctx& x, QStringList* erros)
{
    QString r;
    moldado(c, x, erros, r);
    return r;
}

// ------------------------------------------------------------------------------- values

const slips::engine::ContaBancaria& cb(const Ctx& x)
{
    return x.r->conta;
}
QString cnpj(const Ctx& x)
{
    return digitos(x.r->cnpjSindicato);
}
QString nomeSind(const Ctx& x)
{
    return x.r->nomeSindicato;
}
QString agencia(const Ctx& x)
{
    // Trimmed only. The N fields that show it drop non-digits, and escreveArquivo refuses an
    // agency that is not all digits.
    return cb(x).Agencia.trimmed();
}
QString dvAgencia(const Ctx& x)
{
    return cb(x).DigitoAgencia.trimmed().toUpper();
}
QString conta(const Ctx& x)
{
    return cb(x).Conta.trimmed();
}
QString dvConta(const Ctx& x)
{
    return cb(x).DigitoConta.trimmed().toUpper();
}
QString convenio(const Ctx& x)
{
    return cb(x).Convenio.trimmed();
}
QString carteira(const Ctx& x)
{
    return cb(x).Carteira.trimmed();
}
QString variacao(const Ctx& x)
{
    return cb(x).VariacaoCarteira.trimmed();
}
QString hoje8(const Ctx& x)
{
    return data8(x.r->hoje);
}
QString hoje6(const Ctx& x)
{
    return data6(x.r->hoje);
}
QString agora(const Ctx& x)
{
    // An invalid time gives empty text, which ComoEsta pads with spaces.
    return x.r->agora.toString(QStringLiteral("hhmmss"));
}
QString seq(const Ctx& x)
{
    return QString::number(x.r->sequencia);
}
QString k(const Ctx& x)
{
    // 1-based position of the record in the lot, set for each segment in escreveArquivo.
    return QString::number(x.k);
}
QString linha(const Ctx& x)
{
    return QString::number(x.linha);
}
QString quantidade(const Ctx& x)
{
    return QString::number(x.B);
}
QString soma(const Ctx& x)
{
    return QString::number(x.soma);
}
QString registros3B2(const Ctx& x)
{
    // Records counted by the trailers. With three segments per boleto, the lot holds its header,
    // 3B segments and its trailer (3B+2), and the file adds its own header and trailer (3B+4); two
    // boletos give 8 and 10. The 2B forms serve the layout with two segments.
    return QString::number(3 * x.B + 2);
}
QString registros3B4(const Ctx& x)
{
    return QString::number(3 * x.B + 4);
}
QString registros2B2(const Ctx& x)
{
    return QString::number(2 * x.B + 2);
}
QString registros2B4(const Ctx& x)
{
    return QString::number(2 * x.B + 4);
}

QString nn(const Ctx& x)
{
    return x.t->NossoNumero.trimmed();
}
QString venc8(const Ctx& x)
{
    return data8(x.t->Vencimento);
}
QString emis8(const Ctx& x)
{
    return data8(x.t->Emissao);
}
QString venc6(const Ctx& x)
{
    return data6(x.t->Vencimento);
}
QString emis6(const Ctx& x)
{
    return data6(x.t->Emissao);
}
QString valor(const Ctx& x)
{
    // Valor is in centavos, so R$ 123,45 is written as "12345".
    return QString::number(x.t->Valor);
}
QString documento(const Ctx& x)
{
    return digitos(x.t->Documento);
}
QString tipoDoc(const Ctx& x)
{
    const auto n = documento(x).size();
    // 11 digits give "1" and 14 give "2". problemasPagador holds back any other length, so the
    // blank appears only in the draft shaped from an empty boleto.
    return n == 11 ? QStringLiteral("1") : n == 14 ? QStringLiteral("2") : QStringLiteral(" ");
}
QString codDoc(const Ctx& x, const QString& outro)
{
    const auto n = documento(x).size();
    return n == 11 ? QStringLiteral("01") : n == 14 ? QStringLiteral("02") : outro;
}
QString codDocBrancos(const Ctx& x)
{
    return codDoc(x, QStringLiteral("  "));
}
QString codDocZeros(const Ctx& x)
{
    return codDoc(x, QStringLiteral("00"));
}
QString nome(const Ctx& x)
{
    return x.t->Nome;
}
QString endereco(const Ctx& x)
{
    return x.t->Endereco;
}
QString bairro(const Ctx& x)
{
    return x.t->Bairro;
}
QString cep(const Ctx& x)
{
    return x.t->CEP;
}
QString cidade(const Ctx& x)
{
    return x.t->Cidade;
}
QString uf(const Ctx& x)
{
    return x.t->UF;
}
QString seuNumero(const Ctx& x)
{
    // The period's two-digit year followed by the number, keeping the first ten characters. A year
    // ending in 24 and number "12345" give "2412345"; with no period, the number alone.
    const QString ano = x.t->Periodo.isValid() ? x.t->Periodo.toString(QStringLiteral("yy")) : QString();
    return (ano + nn(x)).left(10);
}
QString instr(const Ctx& x)
{
    return instrucoes(x.t->Observacoes, x.t->Periodo);
}

// Santander: the agency in four digits and the account of eight, split as the layout places it.
QString agencia4(const Ctx& x)
{
    // The leftmost four digits; escreveArquivo refuses a bank 033 agency longer than four.
    return zeros(digitos(agencia(x)), 4);
}
QString conta8(const Ctx& x)
{
    return zeros(digitos(conta(x)), 8);
}
QString transmissao240(const Ctx& x)
{
    // Four agency digits and eleven agreement digits fill the fifteen positions of the header
    // fields that carry this code.
    return agencia4(x) + zeros(digitos(convenio(x)), 11);
}
// The collection account of the CNAB 400 file: the first seven characters of the account as
// typed, zeros in front up to eight ("1300286" and "13002862" both give "01300286"). A shorter
// account is padded, never shifted inside its seven.
QString contaCobranca(const Ctx& x)
{
    return zeros(digitos(conta(x).left(7)), 8);
}
QString transmissao400(const Ctx& x)
{
    // 4 + 8 + 8 = 20 digits, the width of header field 27-46.
    return agencia4(x) + zeros(digitos(convenio(x)), 8) + contaCobranca(x);
}
QString finalConta(const Ctx& x)
{
    // The account's last digit and its check digit, for the two positions 384-385.
    return conta8(x).right(1) + dvConta(x);
}
QString nnSantander(const Ctx& x)
{
    const QString n = digitos(nn(x));
    // The number's digits followed by the digit Modulo11 gives. That makes the field one wider
    // than digitosNossoNumero: 13 positions for 12 digits in CNAB 240, 8 for 7 in CNAB 400.
    return n + QString::number(Modulo11(n));
}

// Banco do Brasil: the agreement followed by the number's ten digits.
QString nnBB(const Ctx& x)
{
    // Seven agreement digits (escreveArquivo requires exactly seven) and ten of the number make
    // 17, the width of the CNAB 400 field. The CNAB 240 field is 20 wide and is padded with
    // spaces.
    return convenio(x) + zeros(digitos(nn(x)), 10);
}
QString carteiraBB(const Ctx& x)
{
    // Compares significant digits, so "17" and "017" both give "7"; any other portfolio gives "1".
    return significativos(carteira(x)) == QLatin1String("17") ? QStringLiteral("7") : QStringLiteral("1");
}

// ------------------------------------------------------------------------------- layouts

struct Layout {
    const char* banco;
    const char* tipo;
    int tamanho;
    int digitosNossoNumero; // what the bank's number fields hold
    // Records written once before the boletos, once per boleto in this order, and once after them.
    std::vector<Registro> inicio;
    std::vector<Registro> porTitulo;
    std::vector<Registro> fim;
};

Registro junta(std::initializer_list<std::vector<Campo>> partes)
{
    Registro r;
    for (const auto& p : partes)
        r.insert(r.end(), p.begin(), p.end());
    return r;
}

// CNAB 240: the first fields of a lot record (bank, lot "0001", record type).
std::vector<Campo> lote(const char* banco, const char* tipo)
{
    // The lot number is fixed at "0001": each file has a single lot, matching the lot count
    // "000001" in fimArquivo.
    return {L(1, 3, banco), L(4, 7, "0001"), L(8, 8, tipo)};
}
// ... and of a segment (sequence number in the lot, segment letter, movement "01").
std::vector<Campo> segmento(const char* banco, const char* letra)
{
    // Record numbers come from Ctx::k, so a boleto's segments are numbered in sequence across the
    // lot.
    return junta({lote(banco, "3"), {N(9, 13, k, "Registro"), L(14, 14, letra), B(15, 15), L(16, 17, "01")}});
}

// Segment P from the due date to the number of the boleto for the payer (78-220), the same in
// the three banks but for position 106.
std::vector<Campo> pTitulo(const char* p106)
{
    return {S(78, 85, venc8),   N(86, 100, valor, "Valor"),
            Z(101, 105),        L(106, 106, p106),
            L(107, 108, "02"),  L(109, 109, "N"),
            S(110, 117, emis8), L(118, 118, "3"),
            Z(119, 126),        Z(127, 141),
            L(142, 142, "0"),   Z(143, 150),
            Z(151, 165),        Z(166, 180),
            Z(181, 195),        S(196, 220, nn)};
}

// Segment Q (payer) of the three banks; what follows position 209 varies.
Registro segmentoQ(const char* banco, std::vector<Campo> de210a240)
{
    return junta({segmento(banco, "Q"),
                  {S(18, 18, tipoDoc), N(19, 33, documento, "CPF/CNPJ do pagador"), A(34, 73, nome), A(74, 113, endereco),
                   A(114, 128, bairro), N(129, 136, cep, "CEP"), A(137, 151, cidade), A(152, 153, uf), L(154, 154, "0"),
                   Z(155, 169), B(170, 209)},
                  de210a240});
}

Registro segmentoY(const char* banco)
{
    return junta(
        {segmento(banco, "Y"),
         {L(18, 19, "53"), L(20, 21, "01"), L(22, 23, "01"), L(24, 24, "2"), Z(25, 39), L(40, 40, "2"), Z(41, 55), B(56, 240)}});
}

Registro fimLote(const char* banco, Fonte registros, std::vector<Campo> de24a240)
{
    // The record count comes from the layout's formula, which must agree with the number of
    // segments in porTitulo.
    return junta({lote(banco, "5"), {B(9, 17), N(18, 23, registros, "Registros do lote")}, de24a240});
}

Registro fimArquivo(const char* banco, Fonte registros)
{
    return {L(1, 3, banco), L(4, 7, "9999"),     L(8, 8, "9"),
            B(9, 17),       L(18, 23, "000001"), N(24, 29, registros, "Registros do arquivo"),
            B(30, 240)};
}

const Layout& caixa240()
{
    // Three segments per boleto (P, Q, Y), hence the 3B counts, and fifteen number digits to match
    // field 43-57. The lot trailer also carries the quantity and the sum of the boletos.
    static const Layout l{"104",
                          "240",
                          240,
                          15,
                          {// file header
                           {L(1, 3, "104"),
                            L(4, 7, "0000"),
                            L(8, 8, "0"),
                            B(9, 17),
                            L(18, 18, "2"),
                            N(19, 32, cnpj, "CNPJ do sindicato"),
                            Z(33, 52),
                            N(53, 57, agencia, "Agência"),
                            S(58, 58, dvAgencia),
                            N(59, 64, convenio, "Convênio"),
                            Z(65, 71),
                            L(72, 72, "0"),
                            S(73, 102, nomeSind),
                            L(103, 132, "CAIXA ECONOMICA FEDERAL"),
                            B(133, 142),
                            L(143, 143, "1"),
                            S(144, 151, hoje8),
                            S(152, 157, agora),
                            F(158, 163, seq),
                            L(164, 166, "101"),
                            Z(167, 171),
                            B(172, 191),
                            L(192, 211, "REMESSA-PRODUCAO"),
                            B(212, 240)},
                           // lot header
                           junta({lote("104", "1"),
                                  {L(9, 9, "R"),
                                   L(10, 11, "01"),
                                   L(12, 13, "00"),
                                   L(14, 16, "060"),
                                   B(17, 17),
                                   L(18, 18, "2"),
                                   N(19, 33, cnpj, "CNPJ do sindicato"),
                                   N(34, 39, convenio, "Convênio"),
                                   Z(40, 53),
                                   N(54, 58, agencia, "Agência"),
                                   S(59, 59, dvAgencia),
                                   N(60, 65, convenio, "Convênio"),
                                   Z(66, 72),
                                   L(73, 73, "0"),
                                   S(74, 103, nomeSind),
                                   B(104, 183),
                                   F(184, 191, seq),
                                   S(192, 199, hoje8),
                                   Z(200, 207),
                                   B(208, 240)}})},
                          {junta({segmento("104", "P"),
                                  {N(18, 22, agencia, "Agência"), S(23, 23, dvAgencia), N(24, 29, convenio, "Convênio"),
                                   Z(30, 37), Z(38, 40), L(41, 42, "14"), N(43, 57, nn, "Nosso Número"), L(58, 58, "1"),
                                   L(59, 59, "1"), L(60, 60, "2"), L(61, 61, "2"), L(62, 62, "0"), S(63, 73, nn), B(74, 77)},
                                  pTitulo("0"),
                                  {L(221, 221, "3"), L(222, 223, "00"), L(224, 224, "1"), L(225, 227, "005"), L(228, 229, "09"),
                                   Z(230, 239), B(240, 240)}}),
                           segmentoQ("104", {L(210, 212, "000"), B(213, 240)}), segmentoY("104")},
                          {fimLote("104", registros3B2,
                                   {N(24, 29, quantidade, "Quantidade de boletos"), N(30, 46, soma, "Soma dos valores"),
                                    Z(47, 52), Z(53, 69), Z(70, 75), Z(76, 92), B(93, 240)}),
                           fimArquivo("104", registros3B4)}};
    return l;
}

const Layout& santander240()
{
    // Two segments per boleto, P and Q, hence the 2B counts; the lot trailer gives only its record
    // count.
    static const Layout l{
        "033",
        "240",
        240,
        12,
        {// file header
         {L(1, 3, "033"), L(4, 7, "0000"), L(8, 8, "0"), B(9, 16), L(17, 17, "2"), N(18, 32, cnpj, "CNPJ do sindicato"),
          N(33, 47, transmissao240, "Código de transmissão"), B(48, 72), S(73, 102, nomeSind), L(103, 132, "BANCO SANTANDER"),
          B(133, 142), L(143, 143, "1"), S(144, 151, hoje8), B(152, 157), F(158, 163, seq), L(164, 166, "040"), B(167, 240)},
         // lot header
         junta({lote("033", "1"),
                {L(9, 9, "R"), L(10, 11, "01"), B(12, 13), L(14, 16, "030"), B(17, 17), L(18, 18, "2"),
                 N(19, 33, cnpj, "CNPJ do sindicato"), B(34, 53), N(54, 68, transmissao240, "Código de transmissão"), B(69, 73),
                 S(74, 103, nomeSind), B(104, 183), F(184, 191, seq), S(192, 199, hoje8), B(200, 240)}})},
        {junta({segmento("033", "P"),
                {N(18, 21, agencia, "Agência"), S(22, 22, dvAgencia), N(23, 31, conta, "Conta"), S(32, 32, dvConta),
                 N(33, 41, conta, "Conta"), S(42, 42, dvConta), B(43, 44), N(45, 57, nnSantander, "Nosso Número"),
                 S(58, 58, carteira), L(59, 59, "1"), L(60, 60, "1"), B(61, 62), S(63, 77, nn)},
                pTitulo(" "),
                {L(221, 221, "0"), L(222, 223, "00"), L(224, 224, "1"), L(225, 225, "0"), L(226, 227, "99"), L(228, 229, "00"),
                 B(230, 240)}}),
         segmentoQ("033", {L(210, 212, "000"), L(213, 215, "000"), L(216, 218, "000"), L(219, 221, "000"), B(222, 240)})},
        {fimLote("033", registros2B2, {B(24, 240)}), fimArquivo("033", registros2B4)}};
    return l;
}

// Banco do Brasil's agreement, portfolio, agency and account block of its two headers, 70 positions
// from `p` (file header 33-102, lot header 34-103).
std::vector<Campo> contaBB(int p)
{
    // The offsets fix the block at 70 positions: with p = 33 it ends at 102, just before the
    // bank's name at 103.
    return {N(p, p + 8, convenio, "Convênio"),
            L(p + 9, p + 12, "0014"),
            N(p + 13, p + 14, carteira, "Carteira"),
            N(p + 15, p + 17, variacao, "Variação da carteira"),
            B(p + 18, p + 19),
            N(p + 20, p + 24, agencia, "Agência"),
            S(p + 25, p + 25, dvAgencia),
            N(p + 26, p + 37, conta, "Conta"),
            S(p + 38, p + 38, dvConta),
            L(p + 39, p + 39, "0"),
            S(p + 40, p + 69, nomeSind)};
}

const Layout& bb240()
{
    // Three segments per boleto, like the bank 104 layout; the number is ten digits after the
    // seven-digit agreement (nnBB).
    static const Layout l{
        "001",
        "240",
        240,
        10,
        {// file header
         junta({{L(1, 3, "001"), L(4, 7, "0000"), L(8, 8, "0"), B(9, 17), L(18, 18, "2"), N(19, 32, cnpj, "CNPJ do sindicato")},
                contaBB(33),
                {L(103, 132, "BANCO DO BRASIL S.A."), B(133, 142), L(143, 143, "1"), S(144, 151, hoje8), S(152, 157, agora),
                 F(158, 163, seq), L(164, 166, "080"), Z(167, 171), B(172, 240)}}),
         // lot header
         junta({lote("001", "1"),
                {L(9, 9, "R"), L(10, 11, "01"), B(12, 13), L(14, 16, "040"), B(17, 17), L(18, 18, "2"),
                 N(19, 33, cnpj, "CNPJ do sindicato")},
                contaBB(34),
                {B(104, 183), F(184, 191, seq), S(192, 199, hoje8), Z(200, 207), B(208, 240)}})},
        {junta(
             {segmento("001", "P"),
              {N(18, 22, agencia, "Agência"), S(23, 23, dvAgencia), N(24, 35, conta, "Conta"), S(36, 36, dvConta), L(37, 37, "0"),
               A(38, 57, nnBB), S(58, 58, carteiraBB), B(59, 60), L(61, 61, "2"), L(62, 62, "2"), S(63, 73, nn), B(74, 77)},
              pTitulo(" "),
              {L(221, 221, "3"), L(222, 223, "00"), L(224, 224, "0"), L(225, 227, "000"), L(228, 229, "09"), Z(230, 239),
               B(240, 240)}}),
         segmentoQ("001", {L(210, 212, "000"), B(213, 240)}), segmentoY("001")},
        {fimLote("001", registros3B2, {B(24, 240)}), fimArquivo("001", registros3B4)}};
    return l;
}

// CNAB 400: the header's opening fields (1-26).
std::vector<Campo> cabecalho400()
{
    return {L(1, 1, "0"), L(2, 2, "1"), L(3, 9, "REMESSA"), L(10, 11, "01"), L(12, 19, "COBRANÇA"), B(20, 26)};
}

// The detail's fields from the amount to the payer's state (127-351), the same in the three
// banks but for the bank, positions 143-147, the kind of document and the code for a document
// that is neither CPF nor CNPJ.
std::vector<Campo> titulo400(const char* banco, std::vector<Campo> de143a147, const char* especie, Fonte codigoDocumento)
{
    return junta({{N(127, 139, valor, "Valor"), L(140, 142, banco)},
                  de143a147,
                  {L(148, 149, "01"), L(150, 150, "N"), S(151, 156, emis6), L(157, 158, especie), L(159, 160, "00"), Z(161, 173),
                   Z(174, 179), Z(180, 192), Z(193, 205), Z(206, 218), S(219, 220, codigoDocumento),
                   N(221, 234, documento, "CPF/CNPJ do pagador"), A(235, 271, nome), B(272, 274), A(275, 314, endereco),
                   A(315, 326, bairro), N(327, 334, cep, "CEP"), A(335, 349, cidade), A(350, 351, uf)}});
}

Registro trailer400()
{
    // The last record's number, placed in 395-400, is the file's line count.
    return {L(1, 1, "9"), B(2, 394), F(395, 400, linha)};
}

const Layout& caixa400()
{
    // One detail record per boleto; every record ends with its own line number in 395-400.
    static const Layout l{
        "104",
        "400",
        400,
        15,
        {junta({cabecalho400(),
                {N(27, 30, agencia, "Agência"), N(31, 36, convenio, "Convênio"), B(37, 46), S(47, 76, nomeSind), L(77, 79, "104"),
                 L(80, 93, "C ECON FEDERAL"), B(94, 94), S(95, 100, hoje6), B(101, 389), F(390, 394, seq), F(395, 400, linha)}})},
        {junta({{L(1, 1, "1"), L(2, 3, "02"), N(4, 17, cnpj, "CNPJ do sindicato"), N(18, 21, agencia, "Agência"),
                 N(22, 27, convenio, "Convênio"), L(28, 28, "2"), L(29, 29, "0"), L(30, 31, "00"), S(32, 56, nn), L(57, 58, "14"),
                 N(59, 73, nn, "Nosso Número"), B(74, 76), A(77, 106, instr), L(107, 108, "01"), L(109, 110, "01"),
                 S(111, 120, seuNumero), S(121, 126, venc6)},
                titulo400("104", {Z(143, 147)}, "02", codDocBrancos),
                {Z(352, 357), Z(358, 367), B(368, 389), L(390, 391, "00"), L(392, 393, "00"), L(394, 394, "1"),
                 F(395, 400, linha)}})},
        {trailer400()}};
    return l;
}

const Layout& santander400()
{
    // Seven number digits plus the check digit in 63-70. This trailer carries quantity and sum
    // instead of following trailer400.
    static const Layout l{
        "033",
        "400",
        400,
        7,
        {junta({cabecalho400(),
                {N(27, 46, transmissao400, "Código de transmissão"), S(47, 76, nomeSind), L(77, 79, "033"),
                 L(80, 94, "SANTANDER"), S(95, 100, hoje6), Z(101, 116), B(117, 391), F(392, 394, seq), F(395, 400, linha)}})},
        {junta({{L(1, 1, "1"),
                 L(2, 3, "02"),
                 N(4, 17, cnpj, "CNPJ do sindicato"),
                 N(18, 21, agencia, "Agência"),
                 N(22, 29, convenio, "Convênio"),
                 N(30, 37, contaCobranca, "Conta"),
                 B(38, 62),
                 N(63, 70, nnSantander, "Nosso Número"),
                 Z(71, 76),
                 B(77, 77),
                 L(78, 78, "0"),
                 Z(79, 82),
                 Z(83, 84),
                 Z(85, 97),
                 B(98, 101),
                 Z(102, 107),
                 S(108, 108, carteira),
                 L(109, 110, "01"),
                 S(111, 120, nn),
                 S(121, 126, venc6)},
                titulo400("033", {Z(143, 147)}, "07", codDocBrancos),
                {B(352, 382), L(383, 383, "I"), S(384, 385, finalConta), B(386, 391), L(392, 393, "00"), B(394, 394),
                 F(395, 400, linha)}})},
        {{L(1, 1, "9"), N(2, 7, quantidade, "Quantidade de boletos"), N(8, 20, soma, "Soma dos valores"), Z(21, 394),
          F(395, 400, linha)}}};
    return l;
}

const Layout& bb400()
{
    // Detail record type "7"; the number is the agreement plus ten digits, in 64-80.
    static const Layout l{
        "001",
        "400",
        400,
        10,
        {junta({cabecalho400(),
                {N(27, 30, agencia, "Agência"), S(31, 31, dvAgencia), N(32, 39, conta, "Conta"), S(40, 40, dvConta), Z(41, 46),
                 S(47, 76, nomeSind), L(77, 92, "001BANCODOBRASIL"), B(93, 94), S(95, 100, hoje6), F(101, 107, seq), B(108, 129),
                 N(130, 136, convenio, "Convênio"), B(137, 394), F(395, 400, linha)}})},
        {junta({{L(1, 1, "7"),
                 L(2, 3, "02"),
                 N(4, 17, cnpj, "CNPJ do sindicato"),
                 N(18, 21, agencia, "Agência"),
                 S(22, 22, dvAgencia),
                 N(23, 30, conta, "Conta"),
                 S(31, 31, dvConta),
                 N(32, 38, convenio, "Convênio"),
                 B(39, 63),
                 N(64, 80, nnBB, "Nosso Número"),
                 L(81, 82, "00"),
                 L(83, 84, "00"),
                 B(85, 91),
                 N(92, 94, variacao, "Variação da carteira"),
                 L(95, 95, "0"),
                 Z(96, 101),
                 B(102, 106),
                 N(107, 108, carteira, "Carteira"),
                 L(109, 110, "01"),
                 S(111, 120, seuNumero),
                 S(121, 126, venc6)},
                titulo400("001", {Z(143, 146), B(147, 147)}, "07", codDocZeros),
                {A(352, 391, instr), Z(392, 393), B(394, 394), F(395, 400, linha)}})},
        {trailer400()}};
    return l;
}

const Layout* layoutDe(const QString& banco, const QString& tipo)
{
    // Exact comparison of codes; escreveArquivo trims both values before calling.
    for (const Layout* l : {&caixa240(), &santander240(), &bb240(), &caixa400(), &santander400(), &bb400()})
        if (banco == QLatin1String(l->banco) && tipo == QLatin1String(l->tipo))
            return l;
    return nullptr;
}

// Places one record on its line; the record must come out at the layout's length.
// The values a whole file shares (the union, the account, the day and the file's count).
bool doArquivo(Fonte f)
{
    // Fontes that read only the remittance, not the boleto or the counters; pecasDe shapes the
    // fields that use them once per file. A new fonte that reads only the remittance can be added
    // here. One that reads the boleto, k, linha, B or soma must not be, or every boleto would
    // carry the value shaped from the empty boleto.
    static const Fonte kFontes[] = {cnpj,     nomeSind,   agencia,        dvAgencia,      conta,         dvConta,   convenio,
                                    carteira, variacao,   hoje8,          hoje6,          agora,         seq,       agencia4,
                                    conta8,   carteiraBB, transmissao240, transmissao400, contaCobranca, finalConta};
    return std::find(std::begin(kFontes), std::end(kFontes), f) != std::end(kFontes);
}

// A boleto record as placed in a file: the runs of fields that do not change from boleto to
// boleto, shaped once per file and joined, and between them the fields that do.
struct Peca {
    int ini;
    QString pronto; // a run of unchanging fields
    int campo = -1; // else the field, shaped for each boleto
};
using Pecas = std::vector<Peca>;

Pecas pecasDe(const Registro& reg, const Ctx& semTitulo)
{
    Pecas r;
    // Fields must be in ascending column order, as in every layout: runs are joined by appending
    // and placed where their first field starts.
    for (size_t i = 0; i < reg.size(); ++i) {
        const Campo& c = reg[i];
        const bool fixo = !c.fonte || doArquivo(c.fonte);
        if (!fixo) {
            r.push_back({c.ini, {}, int(i)});
            continue;
        }
        // Accents are removed now, once, because these runs are appended directly without imp.
        // Errors are not collected here; the draft coloca in escreveArquivo reports them once.
        const QString texto = TirarAcentos(moldado(c, semTitulo, nullptr));
        // Consecutive unchanging fields merge: the first three fields of a CNAB 240 segment become
        // one run of eight characters, and the record number after them stays a field.
        if (!r.empty() && r.back().campo < 0)
            r.back().pronto += texto;
        else
            r.push_back({c.ini, texto, -1});
    }
    return r;
}

// Records are placed one at a time on the builder's first line, which keeps its room from one
// record to the next, and go to the file's bytes as soon as they are whole.
void comeca(TGerador& g, int tamanho)
{
    if (g.slGerador.isEmpty())
        g.slGerador.append(QString());
    // truncate(0) empties the line but keeps its room for the next record.
    g.slGerador[0].truncate(0);
    g.slGerador[0].reserve(tamanho);
}

void fecha(const TGerador& g, int tamanho, QByteArray* saida)
{
    const QString& linha = g.slGerador.at(0);
    // imp cuts the line at each field's column, so the length is set by where the last field ends.
    // Any other length throws std::logic_error, and the record is not appended.
    if (linha.size() != tamanho)
        throw std::logic_error("registro de remessa fora do tamanho");
    // saida is null in the draft pass, which only checks the record.
    if (saida) {
        anexaWindows1252(*saida, linha);
        saida->append("\r\n", 2);
    }
}

void coloca(TGerador& g, const Registro& reg, const Ctx& x, int tamanho, QStringList* erros, QByteArray* saida)
{
    comeca(g, tamanho);
    // Each imp cuts the line at the field's column, so a field placed out of order would erase the
    // fields after it.
    for (const Campo& c : reg)
        g.imp(1, c.ini, moldado(c, x, erros));
    fecha(g, tamanho, saida);
}

// The same with the record's unchanging runs ready.
void coloca(TGerador& g, const Registro& reg, const Pecas& pecas, const Ctx& x, int tamanho, QStringList* erros,
            QByteArray* saida)
{
    comeca(g, tamanho);
    // thread_local keeps one buffer per thread for the varying fields, across records and calls.
    thread_local QString campo;
    for (const Peca& p : pecas) {
        if (p.campo < 0) {
            // A run shaped once per file, its accents already gone.
            QString& linha = g.slGerador[0];
            // The same pad-or-cut as imp, without TirarAcentos.
            linha.resize(p.ini - 1, u' ');
            linha.append(p.pronto);
            continue;
        }
        moldado(reg[size_t(p.campo)], x, erros, campo);
        g.imp(1, p.ini, campo);
    }
    fecha(g, tamanho, saida);
}

QStringList problemasPagador(const Titulo& t)
{
    // Every problem is listed, not just the first, so a held-back boleto's reason names them all.
    QStringList p;
    const auto doc = ExtraiDigitos(t.Documento).size();
    if (doc != 11 && doc != 14)
        p << QStringLiteral("CPF/CNPJ do pagador ausente ou inválido");
    if (t.Nome.trimmed().isEmpty())
        p << QStringLiteral("pagador sem nome");
    if (t.Endereco.trimmed().isEmpty())
        p << QStringLiteral("pagador sem endereço");
    if (t.Cidade.trimmed().isEmpty())
        p << QStringLiteral("pagador sem cidade");
    if (t.UF.trimmed().isEmpty())
        p << QStringLiteral("pagador sem UF");
    const QString c = ExtraiDigitos(t.CEP);
    // Eight digits that are not all zeros.
    if (c.size() != 8 || c == QLatin1String("00000000"))
        p << QStringLiteral("pagador sem CEP");
    if (!t.Vencimento.isValid())
        p << QStringLiteral("sem data de vencimento");
    if (!t.Emissao.isValid())
        p << QStringLiteral("sem data de emissão");
    // Valor is in centavos: 0 or less is refused, and 1 is refused for the reason below.
    if (t.Valor <= 0)
        p << QStringLiteral("valor zerado");
    else if (t.Valor == 1)
        // 1 centavo is the amount "filled in by the payer", which a registered boleto cannot carry.
        p << QStringLiteral("valor de R$ 0,01 (a preencher pelo pagador) não pode ser registrado");
    return p;
}

} // namespace

bool temEscritor(const QString& banco, const QString& tipoRemessa)
{
    return layoutDe(banco, tipoRemessa) != nullptr;
}

QString instrucoes(const QString& observacoes, const QDate& periodo)
{
    // CR and LF are dropped, joining the lines; other control characters become spaces. The
    // placeholder is then replaced with the first day of the period's month, as "01/MM/yyyy".
    // Without a valid period, the placeholder stays as typed.
    QString s;
    s.reserve(observacoes.size());
    for (const QChar c : observacoes) {
        if (c == u'\r' || c == u'\n')
            continue;
        s.append(c.unicode() < 0x20 || c.unicode() == 0x7F ? QChar(u' ') : c);
    }
    if (periodo.isValid())
        s.replace(QStringLiteral("<dtCompetencia>"), periodo.toString(QStringLiteral("01/MM/yyyy")));
    return s;
}

Escrita escreveArquivo(const Remessa& r, const ProximoTitulo& proximo, const TituloRetido& retido, SaidaRegistros& saida)
{
    Escrita e;
    Titulo t;
    // The first boleto is read before anything is written. With none, semTitulos is set and no
    // record is made.
    if (!proximo(t)) {
        e.semTitulos = true;
        return e;
    }
    const Layout* l = layoutDe(r.conta.Banco_ID.trimmed(), r.tipoRemessa.trimmed());
    if (!l) {
        // A 240 or 400 type with no layout means the bank has none; any other type is the
        // account's own error.
        e.problemasConta << (r.tipoRemessa.trimmed() == QLatin1String("240") || r.tipoRemessa.trimmed() == QLatin1String("400")
                                 ? QStringLiteral("Erro. Banco não implementado!")
                                 : QStringLiteral("Tipo de remessa da conta deve ser 240 ou 400."));
        return e;
    }
    const QString banco = QString::fromLatin1(l->banco);
    const auto& c = r.conta;
    // Account checks add problems but do not stop the writing. Records are still shaped so their
    // field errors join the list, and entrega hands nothing on while problems exist.
    if (ExtraiDigitos(r.cnpjSindicato).size() != 14)
        e.problemasConta << QStringLiteral("CNPJ do sindicato deve ter 14 dígitos.");
    if (banco == QLatin1String("001") && ExtraiDigitos(c.Convenio).size() != 7)
        e.problemasConta << QStringLiteral("O convênio de contas do Banco do Brasil deve ter 7 dígitos.");
    if (banco == QLatin1String("104")) {
        if (c.TipoCobranca.trimmed().toUpper() != QLatin1String("SIGCB"))
            e.problemasConta << QStringLiteral("Boletos registrados da Caixa exigem o tipo de cobrança SIGCB.");
        if (ExtraiDigitos(c.Convenio).size() != 6)
            e.problemasConta << QStringLiteral("O convênio da Caixa deve ter 6 dígitos.");
    }
    if (banco == QLatin1String("033")) {
        if (ExtraiDigitos(c.Agencia).size() > 4)
            e.problemasConta << QStringLiteral("A agência do Santander deve ter no máximo 4 dígitos.");
        if (significativos(c.Conta).size() > 8)
            e.problemasConta << QStringLiteral("A conta do Santander deve ter no máximo 8 dígitos.");
        // The transmission code holds the agreement in 11 digits (CNAB 240) or 8 (CNAB 400).
        const int convenio = l->tamanho == 240 ? 11 : 8;
        if (significativos(c.Convenio).size() > convenio)
            e.problemasConta << QStringLiteral("O convênio do Santander deve ter no máximo %1 dígitos.").arg(convenio);
    }
    // True when the trimmed value equals its own digits, so "1234-5" fails; an empty value is
    // caught by the separate isEmpty test.
    auto soDigitos = [](const QString& v) { return ExtraiDigitos(v.trimmed()) == v.trimmed(); };
    if (c.Agencia.trimmed().isEmpty() || !soDigitos(c.Agencia))
        e.problemasConta << QStringLiteral("A agência deve conter só dígitos (o dígito vai em campo próprio).");
    // The bank 104 layouts never place the account, so its form is not checked.
    if (banco != QLatin1String("104") && (c.Conta.trimmed().isEmpty() || !soDigitos(c.Conta)))
        e.problemasConta << QStringLiteral("A conta deve conter só dígitos (o dígito vai em campo próprio).");
    if (c.DigitoAgencia.trimmed().size() > 1 || c.DigitoConta.trimmed().size() > 1)
        e.problemasConta << QStringLiteral("Os dígitos da agência e da conta devem ter um caractere.");

    const int porTitulo = static_cast<int>(l->porTitulo.size());
    TGerador g;
    // The records not yet handed on: the opening ones, then one boleto's at a time (they go
    // only when the boleto can be registered), then the closing ones.
    QByteArray registros;
    // Room for the largest group handed on at once: the opening records, one boleto's records or
    // the closing ones, each tamanho bytes plus CR LF.
    registros.reserve(qsizetype(l->tamanho + 2) * qsizetype(std::max({l->inicio.size(), l->fim.size(), l->porTitulo.size()})));
    const auto entrega = [&] {
        // While the account has problems, the bytes are dropped. The buffer is cleared either way,
        // so each group starts empty.
        if (e.problemasConta.isEmpty())
            saida.acrescenta(registros);
        registros.resize(0);
    };
    Ctx x;
    x.r = &r;

    // Fields of the account and the union: the file's opening records, and a boleto record with
    // nothing of a boleto in it.
    QStringList erros;
    for (const Registro& reg : l->inicio) {
        // Line numbers start at 1 with the first opening record.
        ++x.linha;
        coloca(g, reg, x, l->tamanho, &erros, &registros);
    }
    std::vector<Pecas> pecas;
    {
        TGerador rascunho;
        // A copy holding an empty boleto. Its values are empty or zero and fit every field, so
        // errors found here belong to the account's and the union's fields and are reported once
        // as account problems.
        Ctx vazio = x;
        const Titulo nada;
        vazio.t = &nada;
        vazio.linha = 1;
        for (const Registro& reg : l->porTitulo) {
            rascunho.Abrir();
            // Also checks each boleto record's length once, before any boleto is written.
            coloca(rascunho, reg, vazio, l->tamanho, &erros, nullptr);
            pecas.push_back(pecasDe(reg, vazio));
        }
    }
    // The same field, such as the agreement, appears in several records.
    erros.removeDuplicates();
    e.problemasConta << erros;
    entrega();

    do {
        // A boleto's problems: payer data first, then the number's form, then any field that did
        // not fit while placing.
        QStringList p = problemasPagador(t);
        const QString n = t.NossoNumero.trimmed();
        if (n.isEmpty() || ExtraiDigitos(n) != n)
            p << QStringLiteral("Nosso Número não numérico");
        else if (significativos(n).size() > l->digitosNossoNumero)
            p << QStringLiteral("Nosso Número com mais de %1 dígitos").arg(l->digitosNossoNumero);
        x.t = &t;
        // Kept to roll the line count back if this boleto is held back.
        const int linha = x.linha;
        for (int j = 0; j < porTitulo; ++j) {
            ++x.linha;
            // x.B counts only accepted boletos. With three segments, the third accepted boleto's
            // records get 7, 8 and 9, and a held-back boleto leaves no gap.
            x.k = x.B * porTitulo + j + 1;
            // A Digitos field that does not fit adds to p, so this boleto is held back rather than
            // the file refused.
            coloca(g, l->porTitulo[j], pecas[size_t(j)], x, l->tamanho, &p, &registros);
        }
        if (!p.isEmpty()) {
            // Held back: its records go, and the next boleto takes its numbers.
            x.linha = linha;
            // Its records are discarded before they reach the output.
            registros.resize(0);
            p.removeDuplicates();
            // retido may be empty, in which case the boleto is skipped without a report.
            if (retido)
                retido(t, p);
            continue;
        }
        // Counted before entrega; soma feeds the trailers' total.
        ++x.B;
        x.soma += t.Valor;
        entrega();
    } while (proximo(t));
    x.t = nullptr;
    // Number of boletos written, held-back ones excluded.
    e.gravados = x.B;
    // With every boleto held back, no closing records are written and the buffer is not flushed
    // here.
    if (x.B == 0)
        return e;

    // The closing records use the final B, soma and linha.
    erros.clear();
    for (const Registro& reg : l->fim) {
        ++x.linha;
        coloca(g, reg, x, l->tamanho, &erros, &registros);
    }
    e.problemasConta << erros;
    entrega();
    // Flushed only when e.ok() holds, as defined with Escrita.
    if (e.ok())
        saida.esvazia(); // each record followed by CR LF: one CR LF after the last
    return e;
}

Arquivo geraArquivo(const Remessa& r)
{
    Arquivo a;
    QByteArray bytes;
    // Each chunk handed on is appended to a local byte array.
    SaidaRegistros saida([&bytes](const char* dados, qsizetype tamanho) { bytes.append(dados, tamanho); });
    int i = 0;
    // Walks r.titulos in order; i is advanced before the boleto is processed.
    const auto proximo = [&](Titulo& t) {
        if (i >= r.titulos.size())
            return false;
        t = r.titulos.at(i++);
        return true;
    };
    const Escrita e = escreveArquivo(
        r, proximo, [&](const Titulo&, const QStringList& p) { a.problemasTitulos.insert(i - 1, p); }, saida);
    a.problemasConta = e.problemasConta;
    // The bytes are kept only when both the file and the writer report no problem.
    if (a.ok() && e.ok())
        a.bytes = bytes;
    return a;
}

} // namespace remessa
