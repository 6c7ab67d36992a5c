// What a clerk sees of a few editors: captions on their fields, code boxes wide enough for
// their digits beside long lists, and list titles shown whole.
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/dbui/DBGrid.h"
#include "registries/employers/CadPatronal.h"
#include "registries/employers/PesqPatronal.h"
#include "registries/listings/GeraArquivos.h"
#include "registries/members/CadSocio.h"
#include "registries_helpers.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace registries_testing;
using testing_support::child;

namespace {

class ScreenLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        session().NivelUsuario = 9;
        garanteColunasBusca();
        tabelasDeApoio();
        inserePatronal({10, QStringLiteral("Alfa Comércio"), true, QStringLiteral("11.222.333/0001-81")});
    }
    static void mostra(QWidget* w)
    {
        w->show();
        QApplication::processEvents();
    }
    // The width of `digits` zeros in the box's font.
    static int digitos(const QWidget* w, int n) { return w->fontMetrics().horizontalAdvance(QString(n, u'0')); }

    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
};

} // namespace

TEST_F(ScreenLayout, CodeBoxesBesideLongListsKeepRoomForTheirDigits)
{
    // The activity codes a new database carries have names of more than 150 characters.
    QPointer<TformCadPatronal> patronal = forms::create<TformCadPatronal>();
    patronal->resize(900, 640);
    mostra(patronal);
    EXPECT_GE(child<dbui::DBEdit>(patronal, "DBEdit19")->width(), digitos(child<dbui::DBEdit>(patronal, "DBEdit19"), 4));
    delete patronal.data();

    auto* arquivo = forms::make<TformGeraArqSocios>();
    mostra(arquivo);
    EXPECT_GE(child<QLineEdit>(arquivo, "txtCodEmp")->width(), digitos(child<QLineEdit>(arquivo, "txtCodEmp"), 5));
    arquivo->close();
}

TEST_F(ScreenLayout, TheMemberEditorsCaptionsSitOnTheirFields)
{
    auto* form = forms::make<TformCadSocio>(nullptr, 0);
    form->resize(1000, 700);
    mostra(form);
    for (QWidget* campo : {static_cast<QWidget*>(child<dbui::DBDateEdit>(form, "dtCadastro")),
                           static_cast<QWidget*>(child<dbui::DBLookupCombo>(form, "lcbCargos"))}) {
        QLabel* rotulo = nullptr;
        for (QLabel* l : form->findChildren<QLabel*>())
            if (l->buddy() == campo)
                rotulo = l;
        ASSERT_NE(rotulo, nullptr) << campo->objectName().toStdString();
        // The caption's text is drawn in the middle of its label: that middle stays within one
        // line of the field, however tall the row's other controls are.
        const int meioDoRotulo = rotulo->mapTo(form, QPoint(0, rotulo->height() / 2)).y();
        const int topoDoCampo = campo->mapTo(form, QPoint(0, 0)).y();
        EXPECT_GT(topoDoCampo, meioDoRotulo) << rotulo->text().toStdString();
        EXPECT_LE(topoDoCampo - meioDoRotulo, rotulo->sizeHint().height()) << rotulo->text().toStdString();
    }
    form->close();
}

TEST_F(ScreenLayout, TheEmployerPickerShowsItsTitlesWhole)
{
    QPointer<TFormPesqPatronal> picker = forms::create<TFormPesqPatronal>(nullptr);
    mostra(picker);
    QHeaderView* titulos = child<dbui::DBGrid>(picker, "DBGrid1")->horizontalHeader();
    for (const char* titulo : {"Confederativa", "Negocial", "Sindical", "Setor"}) {
        int coluna = -1;
        for (int i = 0; i < child<dbui::DBGrid>(picker, "DBGrid1")->model()->columnCount(); ++i)
            if (child<dbui::DBGrid>(picker, "DBGrid1")->model()->headerData(i, Qt::Horizontal).toString()
                == QLatin1String(titulo))
                coluna = i;
        ASSERT_GE(coluna, 0) << titulo;
        EXPECT_GE(child<dbui::DBGrid>(picker, "DBGrid1")->columnWidth(coluna),
                  titulos->fontMetrics().horizontalAdvance(QLatin1String(titulo)))
            << titulo;
    }
    delete picker.data();
}
