// The six remittance writers against their layouts: for each bank and layout, a first send (a
// payer with a street number, one without, a payer the bank cannot register held back) and the
// same file generated again, compared record by record with records assembled here from the
// banks' field tables, position by position.
#include "banking/remittance/Remessa.h"
#include "platform/db/Database.h"
#include "remessa_helpers.h"
#include "support/TempDatabase.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace remessa_testing;
using testing_support::TempDatabase;

namespace {

// The writers print this day and time as "12032024" and "143005", and in six-digit dates as
// "120324".
const QDate kHoje(2024, 3, 12);
const QTime kAgora(14, 30, 5);
// NomeAbrv from preparaSindicato, cut to its first 30 characters, where "DE" ends exactly at
// character 30.
const QString kNome30 = QStringLiteral("SINDICATO DOS TRABALHADORES DE");
const QString kCnpj = QStringLiteral("11222333000181");

// A payer as every writer is expected to print it, with digits only in documents and CEPs and
// without accents or apostrophes.
struct Pagador {
    QString tipo; // CNAB 240 document type
    QString cod;  // CNAB 400 document code
    QString doc;
    QString nome;
    QString endereco;
    QString bairro;
    QString cep;
    QString cidade;
    QString uf;
};

// Employer 15 as printed: the apostrophe and accents are dropped, the street and its number are
// joined with ", ", and the CEP loses its hyphen.
const Pagador kPadaria{QStringLiteral("2"),
                       QStringLiteral("02"),
                       QStringLiteral("12345678000195"),
                       QStringLiteral("Padaria DAvila Sao Joao Ltda"),
                       QStringLiteral("Rua das Flores, 120"),
                       QStringLiteral("Centro Historico da Cidade"),
                       QStringLiteral("01310100"),
                       QStringLiteral("Sao Paulo"),
                       QStringLiteral("SP")};
// Member 7 has a NULL number, so the address is the street alone. The codes "1"/"01" mark a CPF,
// against "2"/"02" for the bakery's CNPJ.
const Pagador kJose{
    QStringLiteral("1"),          QStringLiteral("01"),     QStringLiteral("12345678909"), QStringLiteral("Jose da Silva"),
    QStringLiteral("Av. Brasil"), QStringLiteral("Jardim"), QStringLiteral("13010000"),    QStringLiteral("Campinas"),
    QStringLiteral("SP")};

// One boleto as the writers print it: its number as stored, its due date in eight and in six
// digits, its value, and its instructions already cut for the two CNAB 400 layouts that carry
// them.
struct Bol {
    QString nn; // as stored
    QString venc8;
    QString venc6;
    qint64 valor;
    QString instr30; // Caixa 400 instructions
    QString instr40; // Banco do Brasil 400 instructions
    Pagador p;
};

// The two boletos of the first send, in the order of their numbers.
std::vector<Bol> boletos(bool santander)
{
    // Santander numbers are 7 digits long and the others 8, the same widths n() gives in the test.
    const QString n1 = santander ? QStringLiteral("0000001") : QStringLiteral("00000001");
    const QString n2 = santander ? QStringLiteral("0000002") : QStringLiteral("00000002");
    // The instructions replace <dtCompetencia> with the period 01/03/2024, join the two sentences
    // with nothing where the CR LF stood, and drop accents. Cut to 30, that gives 5 + 10 + 15
    // characters, ending at "apo". The second boleto has no observations, so its null texts pad to
    // blanks.
    return {{n1, QStringLiteral("10042024"), QStringLiteral("100424"), 1000, QStringLiteral("Ref. 01/03/2024Nao receber apo"),
             QStringLiteral("Ref. 01/03/2024Nao receber apos 01/03/20"), kPadaria},
            {n2, QStringLiteral("15042024"), QStringLiteral("150424"), 2550, QString(), QString(), kJose}};
}

using Records = std::vector<std::pair<QString, std::vector<Fld>>>;

// This builds positions 1-209 of segment Q, which the three CNAB 240 writers share. de210 supplies
// positions 210-240, which differ by bank, and k is the record's number within the lot.
std::vector<Fld> q240(const char* banco, int k, const Pagador& p, std::vector<Fld> de210)
{
    std::vector<Fld> r{{1, 3, QString::fromLatin1(banco)},
                       {4, 7, QStringLiteral("0001")},
                       {8, 8, QStringLiteral("3")},
                       {9, 13, num(k, 5)},
                       {14, 14, QStringLiteral("Q")},
                       {15, 15, sp(1)},
                       {16, 17, QStringLiteral("01")},
                       {18, 18, p.tipo},
                       {19, 33, num(p.doc, 15)},
                       {34, 73, pad(p.nome, 40)},
                       {74, 113, pad(p.endereco, 40)},
                       {114, 128, pad(p.bairro, 15)},
                       {129, 136, p.cep},
                       {137, 151, pad(p.cidade, 15)},
                       {152, 153, p.uf},
                       {154, 154, QStringLiteral("0")},
                       {155, 169, z(15)},
                       {170, 209, sp(40)}};
    // de210 is appended after position 209, so its first field must start at 210 or registro
    // reports a gap.
    r.insert(r.end(), de210.begin(), de210.end());
    return r;
}

// Segment Y has the same fixed text in every CNAB 240 file that carries it; only the bank and the
// record's number change.
std::vector<Fld> y240(const char* banco, int k)
{
    return {{1, 3, QString::fromLatin1(banco)},
            {4, 7, QStringLiteral("0001")},
            {8, 8, QStringLiteral("3")},
            {9, 13, num(k, 5)},
            {14, 14, QStringLiteral("Y")},
            {15, 15, sp(1)},
            {16, 17, QStringLiteral("01")},
            {18, 19, QStringLiteral("53")},
            {20, 21, QStringLiteral("01")},
            {22, 23, QStringLiteral("01")},
            {24, 24, QStringLiteral("2")},
            {25, 39, z(15)},
            {40, 40, QStringLiteral("2")},
            {41, 55, z(15)},
            {56, 240, sp(185)}};
}

// S is the account's count of files printed in both headers. The records run as file header, lot
// header, segments P, Q and Y for each boleto, lot trailer and file trailer.
Records caixa240(qint64 S, const std::vector<Bol>& bs)
{
    Records r;
    r.push_back({"file header",
                 {{1, 3, "104"},
                  {4, 7, "0000"},
                  {8, 8, "0"},
                  {9, 17, sp(9)},
                  {18, 18, "2"},
                  {19, 32, kCnpj},
                  {33, 52, z(20)},
                  {53, 57, "01234"},
                  {58, 58, "5"},
                  {59, 64, "123456"},
                  {65, 71, z(7)},
                  {72, 72, "0"},
                  {73, 102, kNome30},
                  {103, 132, pad("CAIXA ECONOMICA FEDERAL", 30)},
                  {133, 142, sp(10)},
                  {143, 143, "1"},
                  {144, 151, "12032024"},
                  {152, 157, "143005"},
                  {158, 163, num(S, 6)},
                  {164, 166, "101"},
                  {167, 171, z(5)},
                  {172, 191, sp(20)},
                  {192, 211, pad("REMESSA-PRODUCAO", 20)},
                  {212, 240, sp(29)}}});
    r.push_back({"lot header",
                 {{1, 3, "104"},          {4, 7, "0001"},   {8, 8, "1"},        {9, 9, "R"},        {10, 11, "01"},
                  {12, 13, "00"},         {14, 16, "060"},  {17, 17, " "},      {18, 18, "2"},      {19, 33, num(kCnpj, 15)},
                  {34, 39, "123456"},     {40, 53, z(14)},  {54, 58, "01234"},  {59, 59, "5"},      {60, 65, "123456"},
                  {66, 72, z(7)},         {73, 73, "0"},    {74, 103, kNome30}, {104, 183, sp(80)}, {184, 191, num(S, 8)},
                  {192, 199, "12032024"}, {200, 207, z(8)}, {208, 240, sp(33)}}});
    // k numbers every segment in the lot: for two boletos, P, Q and Y get 1, 2 and 3, then 4, 5
    // and 6. soma adds the values for the lot trailer.
    int k = 0;
    qint64 soma = 0;
    for (const Bol& b : bs) {
        soma += b.valor;
        r.push_back({"segment P " + b.nn,
                     {{1, 3, "104"},
                      {4, 7, "0001"},
                      {8, 8, "3"},
                      {9, 13, num(++k, 5)},
                      {14, 14, "P"},
                      {15, 15, " "},
                      {16, 17, "01"},
                      {18, 22, "01234"},
                      {23, 23, "5"},
                      {24, 29, "123456"},
                      {30, 37, z(8)},
                      {38, 40, "000"},
                      {41, 42, "14"},
                      {43, 57, num(b.nn, 15)},
                      {58, 58, "1"},
                      {59, 59, "1"},
                      {60, 60, "2"},
                      {61, 61, "2"},
                      {62, 62, "0"},
                      {63, 73, pad(b.nn, 11)},
                      {74, 77, sp(4)},
                      {78, 85, b.venc8},
                      {86, 100, num(b.valor, 15)},
                      {101, 105, z(5)},
                      {106, 106, "0"},
                      {107, 108, "02"},
                      {109, 109, "N"},
                      {110, 117, "10032024"},
                      {118, 118, "3"},
                      {119, 126, z(8)},
                      {127, 141, z(15)},
                      {142, 142, "0"},
                      {143, 150, z(8)},
                      {151, 165, z(15)},
                      {166, 180, z(15)},
                      {181, 195, z(15)},
                      {196, 220, pad(b.nn, 25)},
                      {221, 221, "3"},
                      {222, 223, "00"},
                      {224, 224, "1"},
                      {225, 227, "005"},
                      {228, 229, "09"},
                      {230, 239, z(10)},
                      {240, 240, " "}}});
        r.push_back({"segment Q " + b.nn, q240("104", ++k, b.p, {{210, 212, "000"}, {213, 240, sp(28)}})});
        r.push_back({"segment Y " + b.nn, y240("104", ++k)});
    }
    // The lot count 3B + 2 is the lot header, three segments per boleto and the lot trailer, which
    // makes 8 for two boletos. The file count 3B + 4 also adds the file header and trailer, which
    // makes 10.
    const qint64 B = qint64(bs.size());
    r.push_back({"lot trailer",
                 {{1, 3, "104"},
                  {4, 7, "0001"},
                  {8, 8, "5"},
                  {9, 17, sp(9)},
                  {18, 23, num(3 * B + 2, 6)},
                  {24, 29, num(B, 6)},
                  {30, 46, num(soma, 17)},
                  {47, 52, z(6)},
                  {53, 69, z(17)},
                  {70, 75, z(6)},
                  {76, 92, z(17)},
                  {93, 240, sp(148)}}});
    r.push_back({"file trailer",
                 {{1, 3, "104"},
                  {4, 7, "9999"},
                  {8, 8, "9"},
                  {9, 17, sp(9)},
                  {18, 23, "000001"},
                  {24, 29, num(3 * B + 4, 6)},
                  {30, 240, sp(211)}}});
    return r;
}

// Santander's number with its check digit (modulo 11, weights 2 to 9, remainders 0 and 1 give 0),
// worked out by hand for the fixture's numbers.
QString nnSantander(const QString& nn)
{
    // Any other number adds a failure and returns an empty text, which then also fails the width
    // check of its field.
    if (nn == QLatin1String("0000001"))
        return QStringLiteral("00000019"); // 1 x 2 = 2, 11 - 2 = 9
    if (nn == QLatin1String("0000002"))
        return QStringLiteral("00000027"); // 2 x 2 = 4, 11 - 4 = 7
    ADD_FAILURE() << "no check digit worked out for " << nn.toStdString();
    return {};
}

// The transmission code is agency 3456 followed by agreement 1234567 zero-padded to 11.
// Santander's file has no segment Y, so the lot counts 2B + 2 and the file 2B + 4, which makes 6
// and 8 for two boletos.
Records santander240(qint64 S, const std::vector<Bol>& bs)
{
    const QString transmissao = QStringLiteral("345600001234567");
    Records r;
    r.push_back({"file header",
                 {{1, 3, "033"},
                  {4, 7, "0000"},
                  {8, 8, "0"},
                  {9, 16, sp(8)},
                  {17, 17, "2"},
                  {18, 32, num(kCnpj, 15)},
                  {33, 47, transmissao},
                  {48, 72, sp(25)},
                  {73, 102, kNome30},
                  {103, 132, pad("BANCO SANTANDER", 30)},
                  {133, 142, sp(10)},
                  {143, 143, "1"},
                  {144, 151, "12032024"},
                  {152, 157, sp(6)},
                  {158, 163, num(S, 6)},
                  {164, 166, "040"},
                  {167, 240, sp(74)}}});
    r.push_back({"lot header",
                 {{1, 3, "033"},
                  {4, 7, "0001"},
                  {8, 8, "1"},
                  {9, 9, "R"},
                  {10, 11, "01"},
                  {12, 13, sp(2)},
                  {14, 16, "030"},
                  {17, 17, " "},
                  {18, 18, "2"},
                  {19, 33, num(kCnpj, 15)},
                  {34, 53, sp(20)},
                  {54, 68, transmissao},
                  {69, 73, sp(5)},
                  {74, 103, kNome30},
                  {104, 183, sp(80)},
                  {184, 191, num(S, 8)},
                  {192, 199, "12032024"},
                  {200, 240, sp(41)}}});
    int k = 0;
    for (const Bol& b : bs) {
        r.push_back({"segment P " + b.nn,
                     {{1, 3, "033"},
                      {4, 7, "0001"},
                      {8, 8, "3"},
                      {9, 13, num(++k, 5)},
                      {14, 14, "P"},
                      {15, 15, " "},
                      {16, 17, "01"},
                      {18, 21, "3456"},
                      {22, 22, "7"},
                      {23, 31, "013000123"},
                      {32, 32, "4"},
                      {33, 41, "013000123"},
                      {42, 42, "4"},
                      {43, 44, sp(2)},
                      {45, 57, num(nnSantander(b.nn), 13)},
                      {58, 58, "5"},
                      {59, 59, "1"},
                      {60, 60, "1"},
                      {61, 62, sp(2)},
                      {63, 77, pad(b.nn, 15)},
                      {78, 85, b.venc8},
                      {86, 100, num(b.valor, 15)},
                      {101, 105, z(5)},
                      {106, 106, " "},
                      {107, 108, "02"},
                      {109, 109, "N"},
                      {110, 117, "10032024"},
                      {118, 118, "3"},
                      {119, 126, z(8)},
                      {127, 141, z(15)},
                      {142, 142, "0"},
                      {143, 150, z(8)},
                      {151, 165, z(15)},
                      {166, 180, z(15)},
                      {181, 195, z(15)},
                      {196, 220, pad(b.nn, 25)},
                      {221, 221, "0"},
                      {222, 223, "00"},
                      {224, 224, "1"},
                      {225, 225, "0"},
                      {226, 227, "99"},
                      {228, 229, "00"},
                      {230, 240, sp(11)}}});
        r.push_back({"segment Q " + b.nn,
                     q240("033", ++k, b.p,
                          {{210, 212, "000"}, {213, 215, "000"}, {216, 218, "000"}, {219, 221, "000"}, {222, 240, sp(19)}})});
    }
    const qint64 B = qint64(bs.size());
    r.push_back({"lot trailer",
                 {{1, 3, "033"}, {4, 7, "0001"}, {8, 8, "5"}, {9, 17, sp(9)}, {18, 23, num(2 * B + 2, 6)}, {24, 240, sp(217)}}});
    r.push_back({"file trailer",
                 {{1, 3, "033"},
                  {4, 7, "9999"},
                  {8, 8, "9"},
                  {9, 17, sp(9)},
                  {18, 23, "000001"},
                  {24, 29, num(2 * B + 4, 6)},
                  {30, 240, sp(211)}}});
    return r;
}

// The agency digit "x" of the account is expected in upper case as "X". The account is zero-padded
// to 12 and the agreement to 9, and portfolio 17 and variation 019 are printed as they stand.
Records bb240(qint64 S, const std::vector<Bol>& bs)
{
    Records r;
    r.push_back({"file header",
                 {{1, 3, "001"},
                  {4, 7, "0000"},
                  {8, 8, "0"},
                  {9, 17, sp(9)},
                  {18, 18, "2"},
                  {19, 32, kCnpj},
                  {33, 41, "001234567"},
                  {42, 45, "0014"},
                  {46, 47, "17"},
                  {48, 50, "019"},
                  {51, 52, sp(2)},
                  {53, 57, "01234"},
                  {58, 58, "X"},
                  {59, 70, "000000098765"},
                  {71, 71, "0"},
                  {72, 72, "0"},
                  {73, 102, kNome30},
                  {103, 132, pad("BANCO DO BRASIL S.A.", 30)},
                  {133, 142, sp(10)},
                  {143, 143, "1"},
                  {144, 151, "12032024"},
                  {152, 157, "143005"},
                  {158, 163, num(S, 6)},
                  {164, 166, "080"},
                  {167, 171, z(5)},
                  {172, 240, sp(69)}}});
    r.push_back({"lot header", {{1, 3, "001"},      {4, 7, "0001"},           {8, 8, "1"},           {9, 9, "R"},
                                {10, 11, "01"},     {12, 13, sp(2)},          {14, 16, "040"},       {17, 17, " "},
                                {18, 18, "2"},      {19, 33, num(kCnpj, 15)}, {34, 42, "001234567"}, {43, 46, "0014"},
                                {47, 48, "17"},     {49, 51, "019"},          {52, 53, sp(2)},       {54, 58, "01234"},
                                {59, 59, "X"},      {60, 71, "000000098765"}, {72, 72, "0"},         {73, 73, "0"},
                                {74, 103, kNome30}, {104, 183, sp(80)},       {184, 191, num(S, 8)}, {192, 199, "12032024"},
                                {200, 207, z(8)},   {208, 240, sp(33)}}});
    int k = 0;
    for (const Bol& b : bs) {
        r.push_back({"segment P " + b.nn,
                     {{1, 3, "001"},
                      {4, 7, "0001"},
                      {8, 8, "3"},
                      {9, 13, num(++k, 5)},
                      {14, 14, "P"},
                      {15, 15, " "},
                      {16, 17, "01"},
                      {18, 22, "01234"},
                      {23, 23, "X"},
                      {24, 35, "000000098765"},
                      {36, 36, "0"},
                      {37, 37, "0"},
                      {38, 57, pad("1234567" + num(b.nn, 10), 20)},
                      {58, 58, "7"},
                      {59, 60, sp(2)},
                      {61, 61, "2"},
                      {62, 62, "2"},
                      {63, 73, pad(b.nn, 11)},
                      {74, 77, sp(4)},
                      {78, 85, b.venc8},
                      {86, 100, num(b.valor, 15)},
                      {101, 105, z(5)},
                      {106, 106, " "},
                      {107, 108, "02"},
                      {109, 109, "N"},
                      {110, 117, "10032024"},
                      {118, 118, "3"},
                      {119, 126, z(8)},
                      {127, 141, z(15)},
                      {142, 142, "0"},
                      {143, 150, z(8)},
                      {151, 165, z(15)},
                      {166, 180, z(15)},
                      {181, 195, z(15)},
                      {196, 220, pad(b.nn, 25)},
                      {221, 221, "3"},
                      {222, 223, "00"},
                      {224, 224, "0"},
                      {225, 227, "000"},
                      {228, 229, "09"},
                      {230, 239, z(10)},
                      {240, 240, " "}}});
        r.push_back({"segment Q " + b.nn, q240("001", ++k, b.p, {{210, 212, "000"}, {213, 240, sp(28)}})});
        r.push_back({"segment Y " + b.nn, y240("001", ++k)});
    }
    // Banco do Brasil also writes segment Y, so its counts match Caixa's: 3B + 2 and 3B + 4.
    const qint64 B = qint64(bs.size());
    r.push_back({"lot trailer",
                 {{1, 3, "001"}, {4, 7, "0001"}, {8, 8, "5"}, {9, 17, sp(9)}, {18, 23, num(3 * B + 2, 6)}, {24, 240, sp(217)}}});
    r.push_back({"file trailer",
                 {{1, 3, "001"},
                  {4, 7, "9999"},
                  {8, 8, "9"},
                  {9, 17, sp(9)},
                  {18, 23, "000001"},
                  {24, 29, num(3 * B + 4, 6)},
                  {30, 240, sp(211)}}});
    return r;
}

// Positions 161-351 of the three CNAB 400 details.
std::vector<Fld> pagador400(const Pagador& p, const QString& outroCodigo)
{
    Q_UNUSED(outroCodigo);
    return {{161, 173, z(13)},
            {174, 179, z(6)},
            {180, 192, z(13)},
            {193, 205, z(13)},
            {206, 218, z(13)},
            {219, 220, p.cod},
            {221, 234, num(p.doc, 14)},
            {235, 271, pad(p.nome, 37)},
            {272, 274, sp(3)},
            {275, 314, pad(p.endereco, 40)},
            {315, 326, pad(p.bairro, 12)},
            {327, 334, p.cep},
            {335, 349, pad(p.cidade, 15)},
            {350, 351, p.uf}};
}

// The three lists are joined in order, so a must end where b begins and b where c begins.
std::vector<Fld> junta(std::vector<Fld> a, const std::vector<Fld>& b, const std::vector<Fld>& c)
{
    a.insert(a.end(), b.begin(), b.end());
    a.insert(a.end(), c.begin(), c.end());
    return a;
}

// L numbers every record from the header's 1: for two boletos the details get 2 and 3 and the
// trailer gets 4. S is printed in five digits at 390-394.
Records caixa400(qint64 S, const std::vector<Bol>& bs)
{
    Records r;
    r.push_back({"header",
                 {{1, 1, "0"},
                  {2, 2, "1"},
                  {3, 9, "REMESSA"},
                  {10, 11, "01"},
                  {12, 19, "COBRANCA"},
                  {20, 26, sp(7)},
                  {27, 30, "1234"},
                  {31, 36, "123456"},
                  {37, 46, sp(10)},
                  {47, 76, kNome30},
                  {77, 79, "104"},
                  {80, 93, "C ECON FEDERAL"},
                  {94, 94, " "},
                  {95, 100, "120324"},
                  {101, 389, sp(289)},
                  {390, 394, num(S, 5)},
                  {395, 400, "000001"}}});
    int L = 1;
    for (const Bol& b : bs) {
        r.push_back({"detail " + b.nn,
                     junta({{1, 1, "1"},
                            {2, 3, "02"},
                            {4, 17, kCnpj},
                            {18, 21, "1234"},
                            {22, 27, "123456"},
                            {28, 28, "2"},
                            {29, 29, "0"},
                            {30, 31, "00"},
                            {32, 56, pad(b.nn, 25)},
                            {57, 58, "14"},
                            {59, 73, num(b.nn, 15)},
                            {74, 76, sp(3)},
                            {77, 106, pad(b.instr30, 30)},
                            {107, 108, "01"},
                            {109, 110, "01"},
                            {111, 120, pad("24" + b.nn, 10)},
                            {121, 126, b.venc6},
                            {127, 139, num(b.valor, 13)},
                            {140, 142, "104"},
                            {143, 147, z(5)},
                            {148, 149, "01"},
                            {150, 150, "N"},
                            {151, 156, "100324"},
                            {157, 158, "02"},
                            {159, 160, "00"}},
                           pagador400(b.p, sp(2)),
                           {{352, 357, z(6)},
                            {358, 367, z(10)},
                            {368, 389, sp(22)},
                            {390, 391, "00"},
                            {392, 393, "00"},
                            {394, 394, "1"},
                            {395, 400, num(++L, 6)}})});
    }
    r.push_back({"trailer", {{1, 1, "9"}, {2, 394, sp(393)}, {395, 400, num(++L, 6)}}});
    return r;
}

// Santander's trailer carries the number of details and the sum of their values, 2 and 1000 + 2550
// = 3550. The header keeps only three digits of S.
Records santander400(qint64 S, const std::vector<Bol>& bs)
{
    Records r;
    r.push_back({"header",
                 {{1, 1, "0"},
                  {2, 2, "1"},
                  {3, 9, "REMESSA"},
                  {10, 11, "01"},
                  {12, 19, "COBRANCA"},
                  {20, 26, sp(7)},
                  {27, 46, "34560123456701300012"},
                  {47, 76, kNome30},
                  {77, 79, "033"},
                  {80, 94, pad("SANTANDER", 15)},
                  {95, 100, "120324"},
                  {101, 116, z(16)},
                  {117, 391, sp(275)},
                  {392, 394, num(S, 3)},
                  {395, 400, "000001"}}});
    int L = 1;
    qint64 soma = 0;
    for (const Bol& b : bs) {
        soma += b.valor;
        r.push_back({"detail " + b.nn,
                     junta({{1, 1, "1"},
                            {2, 3, "02"},
                            {4, 17, kCnpj},
                            {18, 21, "3456"},
                            {22, 29, "01234567"},
                            {30, 37, "01300012"},
                            {38, 62, sp(25)},
                            {63, 70, nnSantander(b.nn)},
                            {71, 76, z(6)},
                            {77, 77, " "},
                            {78, 78, "0"},
                            {79, 82, z(4)},
                            {83, 84, "00"},
                            {85, 97, z(13)},
                            {98, 101, sp(4)},
                            {102, 107, z(6)},
                            {108, 108, "5"},
                            {109, 110, "01"},
                            {111, 120, pad(b.nn, 10)},
                            {121, 126, b.venc6},
                            {127, 139, num(b.valor, 13)},
                            {140, 142, "033"},
                            {143, 147, z(5)},
                            {148, 149, "01"},
                            {150, 150, "N"},
                            {151, 156, "100324"},
                            {157, 158, "07"},
                            {159, 160, "00"}},
                           pagador400(b.p, sp(2)),
                           {{352, 382, sp(31)},
                            {383, 383, "I"},
                            {384, 385, "34"},
                            {386, 391, sp(6)},
                            {392, 393, "00"},
                            {394, 394, " "},
                            {395, 400, num(++L, 6)}})});
    }
    r.push_back(
        {"trailer",
         {{1, 1, "9"}, {2, 7, num(qint64(bs.size()), 6)}, {8, 20, num(soma, 13)}, {21, 394, z(374)}, {395, 400, num(++L, 6)}}});
    return r;
}

// Each Banco do Brasil detail starts with "7". Its 64-80 field is the agreement followed by the
// number to 10 digits, which is 7 + 10 = 17 characters.
Records bb400(qint64 S, const std::vector<Bol>& bs)
{
    Records r;
    r.push_back({"header",
                 {{1, 1, "0"},
                  {2, 2, "1"},
                  {3, 9, "REMESSA"},
                  {10, 11, "01"},
                  {12, 19, "COBRANCA"},
                  {20, 26, sp(7)},
                  {27, 30, "1234"},
                  {31, 31, "X"},
                  {32, 39, "00098765"},
                  {40, 40, "0"},
                  {41, 46, z(6)},
                  {47, 76, kNome30},
                  {77, 92, "001BANCODOBRASIL"},
                  {93, 94, sp(2)},
                  {95, 100, "120324"},
                  {101, 107, num(S, 7)},
                  {108, 129, sp(22)},
                  {130, 136, "1234567"},
                  {137, 394, sp(258)},
                  {395, 400, "000001"}}});
    int L = 1;
    for (const Bol& b : bs) {
        r.push_back({"detail " + b.nn,
                     junta({{1, 1, "7"},         {2, 3, "02"},
                            {4, 17, kCnpj},      {18, 21, "1234"},
                            {22, 22, "X"},       {23, 30, "00098765"},
                            {31, 31, "0"},       {32, 38, "1234567"},
                            {39, 63, sp(25)},    {64, 80, "1234567" + num(b.nn, 10)},
                            {81, 82, "00"},      {83, 84, "00"},
                            {85, 91, sp(7)},     {92, 94, "019"},
                            {95, 95, "0"},       {96, 101, z(6)},
                            {102, 106, sp(5)},   {107, 108, "17"},
                            {109, 110, "01"},    {111, 120, "24" + b.nn},
                            {121, 126, b.venc6}, {127, 139, num(b.valor, 13)},
                            {140, 142, "001"},   {143, 146, z(4)},
                            {147, 147, " "},     {148, 149, "01"},
                            {150, 150, "N"},     {151, 156, "100324"},
                            {157, 158, "07"},    {159, 160, "00"}},
                           pagador400(b.p, QStringLiteral("00")),
                           {{352, 391, pad(b.instr40, 40)}, {392, 393, "00"}, {394, 394, " "}, {395, 400, num(++L, 6)}})});
    }
    r.push_back({"trailer", {{1, 1, "9"}, {2, 394, sp(393)}, {395, 400, num(++L, 6)}}});
    return r;
}

// One writer under test: a name for the trace, the account to insert (its folder set by the test),
// the record width, whether numbers have 7 digits, and the function that builds its expected
// records from S and the boletos.
struct Writer {
    const char* nome;
    Conta conta;
    int tamanho;
    bool santander;
    std::function<Records(qint64, const std::vector<Bol>&)> esperado;
};

std::vector<Writer> writers()
{
    // Caixa's empty account fields are stored as empty texts, not NULLs. The Banco do Brasil
    // agency digit is the lowercase "x" the files print as "X".
    const Conta caixa{1, "104", "240", "1234", "5", "", "", "123456", "RG", "", "SIGCB", "txt", {}};
    const Conta santander{1, "033", "240", "3456", "7", "13000123", "4", "1234567", "5", "", "", "txt", {}};
    const Conta bb{1, "001", "240", "1234", "x", "98765", "0", "1234567", "17", "019", "", "txt", {}};
    // The account is taken by value, so each 400 writer gets a copy with only tipoRemessa changed.
    auto em400 = [](Conta c) {
        c.tipoRemessa = "400";
        return c;
    };
    return {{"Caixa 240", caixa, 240, false, caixa240},
            {"Santander 240", santander, 240, true, santander240},
            {"Banco do Brasil 240", bb, 240, false, bb240},
            {"Caixa 400", em400(caixa), 400, false, caixa400},
            {"Santander 400", em400(santander), 400, true, santander400},
            {"Banco do Brasil 400", em400(bb), 400, false, bb400}};
}

// The line count is asserted first so that the indexed reads below stay in range. The file is then
// rebuilt from the expected records with CR LF after each one and compared byte for byte, line
// ends included.
void confereArquivo(const QByteArray& bytes, const Records& esperado, int tamanho, const QString& caso)
{
    const QStringList linhas = linhasDe(bytes);
    ASSERT_EQ(linhas.size(), qsizetype(esperado.size())) << caso.toStdString();
    QByteArray todo;
    for (size_t i = 0; i < esperado.size(); ++i) {
        confere(linhas.at(qsizetype(i)), tamanho, esperado[i].second, caso + QStringLiteral(", ") + esperado[i].first);
        todo += registro(tamanho, esperado[i].second, "record").toLatin1() + "\r\n";
    }
    EXPECT_EQ(bytes, todo) << caso.toStdString();
}

} // namespace

TEST(RemessaLayouts, EveryWriterMatchesItsBanksLayoutOnAFirstSendAndWhenGeneratedAgain)
{
    // The Writer is copied on each pass, so setting its folder leaves writers() unchanged. Each
    // writer gets a fresh database and folder.
    for (Writer w : writers()) {
        SCOPED_TRACE(w.nome);
        TempDatabase database;
        QTemporaryDir pasta;
        w.conta.pasta = pasta.path();
        preparaSindicato();
        preparaPagadores();
        insereConta(w.conta);
        // Account 2, a Banco do Brasil account writing into the same folder, only carries the
        // other account's earlier file.
        insereConta({2, "001", "240", "1234", "x", "98765", "0", "1234567", "17", "019", "", "txt", pasta.path()});
        auto n = [&](int i) { return QString::number(i).rightJustified(w.santander ? 7 : 8, u'0'); };
        // Earlier files: number 1 of the other account, number 2 of this one.
        insereBoleto(2, n(1), 3, 15, QDate(2024, 2, 10), 700, {}, 1);
        // Numbered 2 in this account's own file count, so the first send must print S = 2 even
        // though the file is number 3.
        insereBoleto(1, n(9), 3, 15, QDate(2024, 2, 10), 700, {}, 2);
        // The placeholder and CR LF are what boletos() expects turned into instr30 and instr40.
        insereBoleto(1, n(1), 3, 15, QDate(2024, 4, 10), 1000,
                     QStringLiteral("Ref. <dtCompetencia>\r\nNão receber após <dtCompetencia>"));
        insereBoleto(1, n(2), 1, 7, QDate(2024, 4, 15), 2550);
        insereBoleto(1, n(3), 3, 16, QDate(2024, 4, 20), 500); // a CEI: the bank cannot register it

        // First send: file 3 of all, the second of this account.
        const QString arquivo3 = pasta.filePath(QStringLiteral("Remessa 3.txt"));
        const remessa::Resultado r = remessa::gera(db::connection(), 1, arquivo3, 3, kHoje, kAgora);
        // On any other state, the problems joined with "|" explain why.
        ASSERT_EQ(r.estado, remessa::Resultado::Gravado) << r.problemas.join(u'|').toStdString();
        EXPECT_EQ(r.numero, 3);
        EXPECT_EQ(r.arquivo, arquivo3);
        // Two are written because the CEI boleto is held back.
        EXPECT_EQ(r.gravados, 2);
        ASSERT_EQ(r.retidos.size(), 1);
        EXPECT_EQ(r.retidos.at(0).nossoNumero, n(3));
        EXPECT_EQ(r.retidos.at(0).pagador, QStringLiteral("Obra Particular"));
        EXPECT_TRUE(r.retidos.at(0).motivo.contains(QStringLiteral("CPF/CNPJ"))) << r.retidos.at(0).motivo.toStdString();
        const QByteArray primeiro = leArquivo(arquivo3);
        confereArquivo(primeiro, w.esperado(2, boletos(w.santander)), w.tamanho, QStringLiteral("first send"));
        // Both written boletos carry file 3 and today's date. The subquery's order makes
        // group_concat list them by number.
        EXPECT_EQ(db::scalar(QStringLiteral("SELECT group_concat(NossoNumero || ':' || SeqRemessa || ':' || DataArqRemessa, ' ') "
                                            "FROM (SELECT * FROM Boletos WHERE ContaBancaria_ID = 1 "
                                            "AND SeqRemessa = 3 ORDER BY NossoNumero)"))
                      .toString(),
                  n(1) + QStringLiteral(":3:2024-03-12 ") + n(2) + QStringLiteral(":3:2024-03-12"));
        // The held-back boleto keeps a null SeqRemessa, so it stays unsent.
        EXPECT_TRUE(
            db::scalar(QStringLiteral("SELECT SeqRemessa FROM Boletos WHERE NossoNumero = ? AND ContaBancaria_ID = 1"), {n(3)})
                .isNull());

        // A later file carries the account's third number.
        insereBoleto(1, n(4), 3, 15, QDate(2024, 5, 10), 900);
        const QString arquivo4 = pasta.filePath(QStringLiteral("Remessa 4.txt"));
        ASSERT_EQ(remessa::gera(db::connection(), 1, arquivo4, 4, kHoje, kAgora).estado, remessa::Resultado::Gravado);
        const QStringList quarto = linhasDe(leArquivo(arquivo4));
        ASSERT_FALSE(quarto.isEmpty());
        // Only the file header is compared, where S = 3 shows that the account's count moved on
        // after file 3.
        const Records cabecalho4 = w.esperado(3, {});
        confere(quarto.first(), w.tamanho, cabecalho4.front().second, QStringLiteral("header of file 4"));

        // Generating file 3 again gives the same bytes, with the count it first carried.
        const QString outra = pasta.filePath(QStringLiteral("de novo.txt"));
        // The file is written again under another name, so the first file stays in place and its
        // bytes can be compared.
        const remessa::Resultado d = remessa::geraNovamente(db::connection(), 1, 3, outra, kHoje, kAgora);
        ASSERT_EQ(d.estado, remessa::Resultado::Gravado);
        EXPECT_EQ(leArquivo(outra), primeiro);
    }
}

namespace {

// Builds a remittance in memory for geraArquivo, without a database. Its one boleto has a
// 45-character name, and the agreement has 6 digits for Caixa and 7 for the other banks.
remessa::Remessa umaRemessa(const char* banco, const char* tipo)
{
    remessa::Remessa r;
    r.cnpjSindicato = QStringLiteral("11.222.333/0001-81");
    r.nomeSindicato = QStringLiteral("SINDICATO");
    r.conta.Banco_ID = QString::fromLatin1(banco);
    r.conta.Agencia = QStringLiteral("1234");
    r.conta.DigitoAgencia = QStringLiteral("5");
    r.conta.Conta = QStringLiteral("98765");
    r.conta.DigitoConta = QStringLiteral("0");
    r.conta.Convenio = QString::fromLatin1(banco) == QLatin1String("104") ? QStringLiteral("123456") : QStringLiteral("1234567");
    r.conta.Carteira = QStringLiteral("17");
    r.conta.VariacaoCarteira = QStringLiteral("019");
    r.conta.TipoCobranca = QStringLiteral("SIGCB");
    r.tipoRemessa = QString::fromLatin1(tipo);
    r.hoje = kHoje;
    r.agora = kAgora;
    remessa::Titulo t;
    t.NossoNumero = QStringLiteral("0000006");
    t.Guia = 3;
    t.Periodo = QDate(2024, 3, 1);
    t.Emissao = QDate(2024, 3, 10);
    t.Vencimento = QDate(2024, 4, 10);
    t.Valor = 1000;
    t.Documento = QStringLiteral("12.345.678/0001-95");
    t.Nome = QStringLiteral("Comércio de Alimentos e Bebidas Nordeste Ltda"); // 45 characters
    t.Endereco = QStringLiteral("Rua A, 1");
    t.Bairro = QStringLiteral("Centro");
    t.CEP = QStringLiteral("01310-100");
    t.Cidade = QStringLiteral("São Paulo");
    t.UF = QStringLiteral("SP");
    r.titulos << t;
    return r;
}

} // namespace

TEST(RemessaLayouts, WorkedCasesOfSingleFields)
{
    struct Case {
        const char* name;
        const char* banco;
        const char* tipo;
        std::function<void(remessa::Remessa&)> muda;
        int linha; // from 1
        int ini;
        int fim;
        QString esperado;
    } cases[] = {
        {"a long name is cut to 40", "104", "240", {}, 4, 34, 73, pad("Comercio de Alimentos e Bebidas Nordeste", 40)},
        {"a long name is cut to 37", "104", "400", {}, 2, 235, 271, pad("Comercio de Alimentos e Bebidas Norde", 37)},
        {"Santander check digit of remainder 1 is 0", "033", "400", {}, 2, 63, 70, "00000060"},
        {"Santander check digit of remainder 0 is 0", "033", "400",
         [](remessa::Remessa& r) { r.titulos[0].NossoNumero = QStringLiteral("0000031"); }, 2, 63, 70, "00000310"},
        {"Santander 240 carries the same digit", "033", "240", {}, 3, 45, 57, "0000000000060"},
        {"Banco do Brasil agreement with a trailing blank", "001", "400",
         [](remessa::Remessa& r) { r.conta.Convenio = QStringLiteral("1234567 "); }, 2, 32, 80,
         "1234567" + sp(25) + "12345670000000006"},
        {"Banco do Brasil portfolio other than 17", "001", "240",
         [](remessa::Remessa& r) { r.conta.Carteira = QStringLiteral("18"); }, 3, 58, 58, "1"},
        {"Banco do Brasil portfolio 017 reads as 17", "001", "240",
         [](remessa::Remessa& r) { r.conta.Carteira = QStringLiteral("017"); }, 3, 58, 58, "7"},
        {"Santander account's last digit and its check digit", "033", "400",
         [](remessa::Remessa& r) {
             // Detail positions 384-385 carry the account's last digit followed by its check
             // digit: 13000123 and 4 give "34".
             r.conta.Conta = QStringLiteral("13000123");
             r.conta.DigitoConta = QStringLiteral("4");
         },
         2, 384, 385, "34"},
        {"a file count wider than its field keeps its last digits", "033", "400", [](remessa::Remessa& r) { r.sequencia = 1234; },
         1, 392, 394, "234"},
        {"control characters in a name become blanks", "104", "240",
         [](remessa::Remessa& r) { r.titulos[0].Nome = QStringLiteral("Ana\r\nMaria"); }, 4, 34, 45, "Ana Maria   "},
    };
    // Each case starts from a fresh remittance, so a change made by one case never reaches
    // another.
    for (const Case& c : cases) {
        remessa::Remessa r = umaRemessa(c.banco, c.tipo);
        if (c.muda)
            c.muda(r);
        const remessa::Arquivo a = remessa::geraArquivo(r);
        ASSERT_TRUE(a.ok()) << c.name << ": " << a.problemasConta.join(u'|').toStdString();
        const QStringList linhas = linhasDe(a.bytes);
        // The ASSERT stops the whole test at the first case with too few lines, before at() could
        // read past the end.
        ASSERT_GE(linhas.size(), c.linha) << c.name;
        EXPECT_EQ(linhas.at(c.linha - 1).mid(c.ini - 1, c.fim - c.ini + 1), c.esperado) << c.name;
    }
}

// Santander's CNAB 400 collection account: the first seven characters of the account zero-padded
// to eight, in the header's transmission code (agency in 4, agreement in 8, account in 8) and in
// each detail; an agency or agreement longer than its place is refused, never cut.
TEST(RemessaLayouts, SantanderCnab400AccountInTheTransmissionCodeAndTheDetail)
{
    struct Case {
        const char* agencia;
        const char* convenio;
        const char* conta;
        const char* transmissao; // header 27-46
        const char* contaDetalhe; // detail 30-37
    } cases[] = {
        {"1234", "1234567", "1300286", "12340123456701300286", "01300286"},
        {"1234", "1234567", "13002862", "12340123456701300286", "01300286"},
        {"1234", "1234567", " 1300286 ", "12340123456701300286", "01300286"},
        {"12", "89", "12345", "00120000008900012345", "00012345"},
        {"0033", "12345678", "9", "00331234567800000009", "00000009"},
    };
    // For "1300286", the account is zero-padded to "01300286". For "13002862", only the first
    // seven characters "1300286" count, which gives the same result. The blanks around " 1300286 "
    // do not count either. For agency 12, agreement 89 and account 12345, the padding gives
    // "0012", "00000089" and "00012345".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conta);
        remessa::Remessa r = umaRemessa("033", "400");
        r.conta.Agencia = QString::fromLatin1(c.agencia);
        r.conta.Convenio = QString::fromLatin1(c.convenio);
        r.conta.Conta = QString::fromLatin1(c.conta);
        const remessa::Arquivo a = remessa::geraArquivo(r);
        ASSERT_TRUE(a.ok()) << a.problemasConta.join(u'|').toStdString();
        const QStringList linhas = linhasDe(a.bytes);
        // The file holds three lines: the header, one detail and the trailer.
        ASSERT_EQ(linhas.size(), 3);
        // mid() is 0-based, so mid(26, 20) is header positions 27-46 and mid(29, 8) is detail
        // positions 30-37.
        EXPECT_EQ(linhas.at(0).mid(26, 20), QString::fromLatin1(c.transmissao));
        EXPECT_EQ(linhas.at(1).mid(29, 8), QString::fromLatin1(c.contaDetalhe));
    }

    struct Recusa {
        const char* agencia;
        const char* convenio;
        const char* mensagem;
    } recusas[] = {
        {"12345", "1234567", "agência do Santander deve ter no máximo 4 dígitos"},
        {"1234", "123456789", "convênio do Santander deve ter no máximo 8 dígitos"},
    };
    // A refused account gives no bytes at all, only the message naming the field that is too long.
    for (const Recusa& c : recusas) {
        SCOPED_TRACE(c.convenio);
        remessa::Remessa r = umaRemessa("033", "400");
        r.conta.Agencia = QString::fromLatin1(c.agencia);
        r.conta.Convenio = QString::fromLatin1(c.convenio);
        r.conta.Conta = QStringLiteral("1300286");
        const remessa::Arquivo a = remessa::geraArquivo(r);
        EXPECT_FALSE(a.ok());
        EXPECT_TRUE(a.bytes.isEmpty());
        EXPECT_TRUE(a.problemasConta.join(u'|').contains(QString::fromUtf8(c.mensagem))) << a.problemasConta.join(u'|').toStdString();
    }
}

// Every text field of every writer: a control character becomes a blank (a tab or a line break
// would split or shift the record at the bank), in the union's name, the payer's texts and the
// instructions.
TEST(RemessaLayouts, ControlCharactersBecomeBlanksInEveryTextField)
{
    struct Campo {
        int linha; // from 1
        int ini;
        int fim;
        QString esperado;
    };
    // The tab and the \x01 each become one blank, so "SIND DOS TRAB" keeps its length.
    const QString sind = pad("SIND DOS TRAB", 30);
    auto q240 = [&](int linhaQ) {
        return std::vector<Campo>{{1, 73, 102, sind},
                                  {linhaQ, 34, 73, pad("Ana Maria", 40)},
                                  {linhaQ, 74, 113, pad("Rua A, 1", 40)},
                                  {linhaQ, 114, 128, pad("Vila Nova", 15)},
                                  {linhaQ, 137, 151, pad("Sao Paulo", 15)},
                                  {linhaQ, 152, 153, "S "}};
    };
    // Santander 400 prints no instructions, so its extra list is empty. Caixa prints them at
    // 77-106 and Banco do Brasil at 352-391.
    auto d400 = [&](std::vector<Campo> mais) {
        std::vector<Campo> c{{1, 47, 76, sind},
                             {2, 235, 271, pad("Ana Maria", 37)},
                             {2, 275, 314, pad("Rua A, 1", 40)},
                             {2, 315, 326, pad("Vila Nova", 12)},
                             {2, 335, 349, pad("Sao Paulo", 15)},
                             {2, 350, 351, "S "}};
        c.insert(c.end(), mais.begin(), mais.end());
        return c;
    };
    struct Case {
        const char* banco;
        const char* tipo;
        std::vector<Campo> campos;
    } cases[] = {
        {"104", "240", q240(4)},
        {"033", "240", q240(4)},
        {"001", "240", q240(4)},
        {"104", "400", d400({{2, 77, 106, pad("Nao receber apos", 30)}})},
        {"033", "400", d400({})},
        {"001", "400", d400({{2, 352, 391, pad("Nao receber apos", 40)}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.banco) + " " + c.tipo);
        remessa::Remessa r = umaRemessa(c.banco, c.tipo);
        r.nomeSindicato = QStringLiteral("SIND\tDOS\x01TRAB");
        remessa::Titulo& t = r.titulos[0];
        t.Nome = QStringLiteral("Ana\tMaria");
        // The literal is split after \x01 so that "A" is not read as another hexadecimal digit of
        // the escape. The same split after \x1F keeps "a" of "apos" out of its escape.
        t.Endereco = QStringLiteral("Rua\x01" "A, 1");
        t.Bairro = QStringLiteral("Vila\x7FNova");
        t.Cidade = QStringLiteral("Sao\x0BPaulo");
        t.UF = QStringLiteral("S\x02");
        t.Observacoes = QStringLiteral("Nao\treceber\x1F" "apos");
        const remessa::Arquivo a = remessa::geraArquivo(r);
        ASSERT_TRUE(a.ok()) << a.problemasConta.join(u'|').toStdString();
        const QStringList linhas = linhasDe(a.bytes);
        for (const Campo& f : c.campos) {
            // The line count is checked before each read, so a short file fails here instead of
            // reading past the end.
            ASSERT_GE(linhas.size(), f.linha);
            EXPECT_EQ(linhas.at(f.linha - 1).mid(f.ini - 1, f.fim - f.ini + 1), f.esperado) << f.linha << ":" << f.ini;
        }
    }
}
