// The user members' address labels: who gets one, and the dot-matrix page two across.
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "registries/labels/RelEtiqSoc.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::child;

namespace {

// Expected texts include accents, so literals are read as UTF-8.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// A line of the page: each text at its column (from 1).
QString at(std::initializer_list<std::pair<int, const char*>> parts)
{
    // Builds an expected page line by padding with spaces so each text starts at its 1-based
    // column. For {1,"Caio Nunes"},{63,"Helena Costa"}, the first text is 10 characters long, so
    // 52 spaces are added and Helena starts at column 63. A text that already reaches past the
    // next column gets no padding.
    QString line;
    for (const auto& [column, text] : parts) {
        if (line.size() < column - 1)
            line += QString(column - 1 - line.size(), u' ');
        line += S(text);
    }
    return line;
}

// Only trailing spaces are removed. Page lines may be padded on the right, but leading columns
// still count.
QString trimmedEnd(QString s)
{
    while (s.endsWith(u' '))
        s.chop(1);
    return s;
}

// Of the five members, only Tipo 1, active and not cancelled ones get labels: Caio and Helena.
// They are printed two across, with four lines each.
TEST(UserMemberLabels, ActiveUserMembersOnlyGoldenPage)
{
    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
    constexpr int arcoverde = 2601201;
    constexpr int recife = 2611606;
    const char* sql =
        "INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, Cancelado, Endereco, Numero, CEP, Bairro, Municipio_ID) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const QList<QVariantList> socios = {
        {1, 3, S("Helena Costa"), 1, 0, S("Rua Um"), S("15"), S("56500-000"), S("Centro"), arcoverde},
        {1, 1, S("Caio Nunes"), 1, 0, S("Av Dois"), QVariant(), S("50000-100"), S("Derby"), recife},
        {1, 2, S("Inês Parada"), 0, 0, S("Rua Três"), S("3"), S("50000-200"), S("Boa Vista"), recife}, // not active
        {1, 4, S("Jorge Saiu"), 1, 1, S("Rua Quatro"), S("4"), S("50000-300"), S("Graças"), recife},   // cancelled
        {0, 5, S("Kátia Empregada"), 1, 0, S("Rua Cinco"), S("5"), S("50000-400"), S("Espinheiro"), recife},
    };
    for (const QVariantList& s : socios)
        db::exec(S(sql), s);

    auto* form = forms::make<TformRelEtiqSocUsuario>();
    EXPECT_EQ(form->windowTitle(), S("Etiquetas dos Sócios/Usuários"));
    EXPECT_EQ(form->Tipo, 1);
    // Codes are shown zero-padded to six digits.
    ASSERT_EQ(child<dbui::CheckList>(form, "lvEtiq")->topLevelItemCount(), 2);
    EXPECT_EQ(child<dbui::CheckList>(form, "lvEtiq")->topLevelItem(0)->text(0), S("000001"));
    EXPECT_EQ(child<dbui::CheckList>(form, "lvEtiq")->topLevelItem(0)->text(1), S("Caio Nunes"));
    EXPECT_EQ(child<dbui::CheckList>(form, "lvEtiq")->topLevelItem(1)->text(1), S("Helena Costa"));
    EXPECT_TRUE(child<QRadioButton>(form, "ckMatricial")->isChecked());
    child<QCheckBox>(form, "CheckBox1")->click();
    child<QToolButton>(form, "ToolButton2")->click();
    const QList<textprint::TextPage>& pages = form->rpRelatorio.pages();
    ASSERT_EQ(pages.size(), 1);
    QStringList got;
    for (int i = 1; i <= 6; ++i)
        got << trimmedEnd(pages[0].line(i));
    const QStringList expected = {
        at({{1, "Caio Nunes"}, {63, "Helena Costa"}}),
        at({{1, "Av Dois"}, {63, "Rua Um, 15"}}),
        at({{1, "Recife - PE"}, {63, "Arcoverde - PE"}}),
        at({{1, "50000-100 - Bairro : Derby"}, {63, "56500-000 - Bairro : Centro"}}),
        QString(),
        QString(),
    };
    EXPECT_EQ(got, expected);
    // The form came from forms::make as a plain pointer and is deleted here.
    delete form;
}

} // namespace
