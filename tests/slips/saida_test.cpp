// Where a run's slips go: instruction tags, file names per employer and office, and the grouping
// of ticked employers into files and e-mails.
#include "slips/SaidaGuias.h"
#include "slips/SubstituiTags.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>
#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print a QString in failure messages as quoted UTF-8 text instead of raw bytes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace slips;

// substituiTags takes the text and a lookup function and makes one pass from left to right: a tag
// whose lookup returns a value is replaced by it, a tag whose lookup returns nullopt is copied as
// written, and a value is never scanned again. In "<<dtVencimento>>" the outer brackets stay and
// only the inner tag becomes "10/04/2024".
TEST(Tags, OnePassLeftToRight)
{
    // The lookup has three outcomes: a value, an empty value, which removes the tag (as
    // "[<vazio>]" becomes "[]"), and nullopt for any other name, which leaves the tag as it is.
    const auto fonte = [](const QString& nome) -> std::optional<QString> {
        if (nome == QStringLiteral("dtVencimento"))
            return QStringLiteral("10/04/2024");
        if (nome == QStringLiteral("txtParcela"))
            return QStringLiteral("<txtParcela>"); // a value is never scanned again
        if (nome == QStringLiteral("vazio"))
            return QString();
        return std::nullopt;
    };
    struct Caso {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"Pagar até <dtVencimento>.", "Pagar até 10/04/2024."},
        {"<dtVencimento><dtVencimento>",
         "10/04/2024"
         "10/04/2024"},
        {"sem tags", "sem tags"},
        {"", ""},
        {"a < b e <dtVencimento>", "a < b e 10/04/2024"}, // a lone "<" before a tag stays
        {"x > y <dtVencimento>", "x > y 10/04/2024"},     // a lone ">" stays
        {"<desconhecida> fica", "<desconhecida> fica"},   // an unknown tag stays as it is
        {"termina com <aberta", "termina com <aberta"},
        {"<> vazio", "<> vazio"},
        {"<txtParcela> uma vez", "<txtParcela> uma vez"}, // no second pass over a value
        {"[<vazio>]", "[]"},
        {"<<dtVencimento>>", "<10/04/2024>"},
        {"Vencimento: <dtVencimento>\r\nMulta 2%", "Vencimento: 10/04/2024\r\nMulta 2%"},
    };
    // Streaming c.texto names the failing input, since every case shares one assertion.
    for (const Caso& c : casos)
        EXPECT_EQ(substituiTags(QString::fromUtf8(c.texto), fonte), QString::fromUtf8(c.esperado)) << c.texto;
}

// The form overload takes its values from child controls found by object name: a line edit gives
// its text, and a date edit gives its date in its display format.
TEST(Tags, FormControlsAsSources)
{
    // The controls are parented to form, so they are destroyed with it when the test ends.
    QWidget form;
    auto* edit = new QLineEdit(QStringLiteral("3"), &form);
    edit->setObjectName(QStringLiteral("txtParcela"));
    auto* venc = new QDateEdit(QDate(2024, 4, 10), &form);
    venc->setObjectName(QStringLiteral("dtVencimento"));
    venc->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto* comp = new QDateEdit(QDate(2024, 3, 1), &form);
    comp->setObjectName(QStringLiteral("dtCompetencia"));
    // The display format decides the text: 1 March 2024 becomes "03/2024", while the due date with
    // "dd/MM/yyyy" gives "10/04/2024".
    comp->setDisplayFormat(QStringLiteral("MM/yyyy"));
    auto* spin = new QSpinBox(&form);
    spin->setObjectName(QStringLiteral("spnQuantidade"));
    EXPECT_EQ(SubstituiTags(&form, QStringLiteral("Parcela <txtParcela> de <dtCompetencia>, vence <dtVencimento>")),
              QStringLiteral("Parcela 3 de 03/2024, vence 10/04/2024"));
    // A spin box (whose inner edit is not a plain edit of the form) is not a source.
    EXPECT_EQ(SubstituiTags(&form, QStringLiteral("<spnQuantidade> <lblNada>")), QStringLiteral("<spnQuantidade> <lblNada>"));
}

namespace {

// Builds one ticked employer. An office code of 0 with an empty name means the employer has no
// office, and the grouping tests expect such an employer in a batch of its own.
PatronalSelecionado pat(qint64 id, const char* nome, const char* cnpj, qint64 esc = 0, const char* nomeEsc = "",
                        const char* emailEsc = "", const char* email = "")
{
    PatronalSelecionado p;
    p.patronal = id;
    p.nome = QString::fromUtf8(nome);
    p.cnpj = QString::fromUtf8(cnpj);
    p.escritorio = esc;
    p.nomeEscritorio = QString::fromUtf8(nomeEsc);
    p.emailEscritorio = QString::fromUtf8(emailEsc);
    p.emailEmpresa = QString::fromUtf8(email);
    return p;
}

} // namespace

// Rule 1 gives the code, and so does any other rule number, as 0 shows. Rule 2 keeps only the
// digits of the registration, or "0" when none are left. Rule 3 takes the name with the characters
// / : * ? " < > | removed. When contrib is set, each result gets " - " and the label.
TEST(NomesArquivo, PerEmployer)
{
    struct Caso {
        int regra;
        bool contrib;
        PatronalSelecionado p;
        const char* esperado;
    } casos[] = {
        {1, false, pat(17, "Padaria Pão/Quente", "12.345.678/0001-90"), "17"},
        {1, true, pat(17, "Padaria", "12.345.678/0001-90"), "17 - Confederativa"},
        {2, false, pat(17, "Padaria", "12.345.678/0001-90"), "12345678000190"},
        {2, false, pat(18, "Sem Documento", ""), "0"},
        {2, true, pat(18, "Sem Documento", "--"), "0 - Confederativa"},
        {2, false, pat(19, "CEI", "12.345.67890/12"), "123456789012"},
        {3, false, pat(17, "Padaria Pão/Quente: \"Filial\" <1>?", "1"), "Padaria PãoQuente Filial 1"},
        {3, true, pat(17, "Açougue Bom*Preço|", "1"), "Açougue BomPreço - Confederativa"},
        {3, false, pat(20, "/:*?", "1"), "20"}, // nothing left of the name: the code
        {0, false, pat(21, "Outra regra", "1"), "21"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(nomeArquivoPatronal(c.regra, c.p, c.contrib, QStringLiteral("Confederativa")), QString::fromUtf8(c.esperado))
            << c.regra << " " << c.p.nome.toStdString();
    // An office file name has the same characters removed: "Contábil A/B: \"Centro\"" loses /, :
    // and the quotes.
    EXPECT_EQ(nomeArquivoEscritorio(QStringLiteral("Contábil A/B: \"Centro\"")), QStringLiteral("Contábil AB Centro"));
}

// lotesPorEscritorio gathers the employers of each office into one batch, placed where the office
// first appears, and named and addressed after the office. An employer without an office, which
// includes code 8888 named "SEM ESCRITÓRIO", gets its own batch named by the file rule and
// addressed to the employer. Names are compared without regard to case, and a clash adds " - " and
// the code.
TEST(NomesArquivo, GroupingPerOffice)
{
    struct Esperado {
        bool escritorio;
        qint64 codigo;
        const char* nome;
        const char* email;
        QList<qint64> patronais;
    };
    struct Caso {
        const char* nome;
        QList<PatronalSelecionado> selecao;
        QList<Esperado> lotes;
    } casos[] = {
        {"two offices in adjacent order",
         {pat(1, "A", "1", 10, "Contab X", "x@c"), pat(2, "B", "2", 10, "Contab X", "x@c"),
          pat(3, "C", "3", 11, "Contab Y", "y@c")},
         {{true, 10, "Contab X", "x@c", {1, 2}}, {true, 11, "Contab Y", "y@c", {3}}}},
        {"offices apart in the list make one batch each, in order of first appearance",
         {pat(1, "A", "1", 10, "Contab X", "x@c"), pat(2, "B", "2", 11, "Contab Y", "y@c"),
          pat(3, "C", "3", 10, "Contab X", "x@c")},
         {{true, 10, "Contab X", "x@c", {1, 3}}, {true, 11, "Contab Y", "y@c", {2}}}},
        {"employers without an office, before and after the first office, one by one with their own address",
         {pat(5, "Sem Esc", "1", 0, "", "", "sem@e"), pat(1, "A", "1", 10, "Contab X", "x@c"),
          pat(6, "Oito", "1", 8888, "SEM ESCRITÓRIO", "nao@c", "oito@e")},
         {{false, 5, "5", "sem@e", {5}}, {true, 10, "Contab X", "x@c", {1}}, {false, 6, "6", "oito@e", {6}}}},
        {"two offices of the same name",
         {pat(1, "A", "1", 10, "Contab", "x@c"), pat(2, "B", "2", 11, "contab", "y@c")},
         {{true, 10, "Contab", "x@c", {1}}, {true, 11, "contab - 11", "y@c", {2}}}},
        {"an office whose name has nothing left", {pat(1, "A", "1", 12, "///", "")}, {{true, 12, "12", "", {1}}}},
        {"an employer named like an office",
         {pat(1, "A", "1", 10, "5", "x@c"), pat(5, "Sem", "1")},
         {{true, 10, "5", "x@c", {1}}, {false, 5, "5 - 5", "", {5}}}},
    };
    for (const Caso& c : casos) {
        // Rule 1 with no contribution suffix, so an employer batch is named by its bare code, as
        // "5" shows.
        const QList<Lote> lotes = lotesPorEscritorio(c.selecao, 1, false, QStringLiteral("Confederativa"));
        // ASSERT rather than EXPECT, because the loop below indexes both lists by position and a
        // size mismatch would read past the shorter one.
        ASSERT_EQ(lotes.size(), c.lotes.size()) << c.nome;
        for (qsizetype i = 0; i < lotes.size(); ++i) {
            const Esperado& e = c.lotes.at(i);
            EXPECT_EQ(lotes.at(i).escritorio, e.escritorio) << c.nome << " #" << i;
            EXPECT_EQ(lotes.at(i).codigo, e.codigo) << c.nome << " #" << i;
            EXPECT_EQ(lotes.at(i).nome, QString::fromUtf8(e.nome)) << c.nome << " #" << i;
            EXPECT_EQ(lotes.at(i).email, QString::fromUtf8(e.email)) << c.nome << " #" << i;
            EXPECT_EQ(lotes.at(i).patronais, e.patronais) << c.nome << " #" << i;
        }
    }
}

// Under rule 3, "Mercado Central" and "MERCADO CENTRAL" count as the same name, so each later one
// gets " - " and its code. An empty name falls back to the code "4".
TEST(NomesArquivo, PerEmployerRepeatedNamesNeverReplaceEachOther)
{
    const QList<PatronalSelecionado> selecao{pat(1, "Mercado Central", "1"), pat(2, "Mercado Central", "2"),
                                             pat(3, "MERCADO CENTRAL", "3"), pat(4, "", "4")};
    const QList<Lote> lotes = lotesPorPatronal(selecao, 3, false, QStringLiteral("Confederativa"));
    QStringList nomes;
    for (const Lote& l : lotes)
        nomes << l.nome;
    EXPECT_EQ(nomes,
              (QStringList{QStringLiteral("Mercado Central"), QStringLiteral("Mercado Central - 2"),
                           QStringLiteral("MERCADO CENTRAL - 3"), QStringLiteral("4")}));
}
