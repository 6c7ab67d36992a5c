// Every wired item of the main menu opens the form the menu table names for it, the way it names
// (a child window or a modal dialog). The expected forms come from menu_forms.tsv, a transcription
// of the menu table kept apart from the code's wiring, so an item wired to the wrong form fails
// here even when that form opens without complaint.
#include "mainwindow_helpers.h"

#include "app/FormWiring.h"
#include "banking/MenuForms.h"
#include "core/MenuForms.h"
#include "core/forms/Cadastro.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/Prompter.h"
#include "registries/MenuForms.h"
#include "services/MenuForms.h"
#include "slips/MenuForms.h"
#include "support/DateBoxes.h"
#include "support/Typing.h"
#include "support/Widgets.h"

#include <QAbstractButton>
#include <QDateTimeEdit>
#include <QDialog>
#include <QHash>
#include <QPlainTextEdit>
#include <QSet>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <functional>
#include <typeinfo>

using testing_support::child;
using testing_support::DateEntry;
using testing_support::dateFormat;
using testing_support::dateHeld;
using testing_support::dateLine;
using testing_support::describe;
using testing_support::showDate;
using testing_support::turnWheel;
using testing_support::typeDate;

using namespace mainwindow_testing;

namespace {

struct Expected {
    QString form;
    bool modal = false;
};

QHash<QString, Expected> transcription()
{
    QHash<QString, Expected> rows;
    for (const QStringList& cells : readTranscription(QStringLiteral(VORSO_TEST_DATA "/app/menu_forms.tsv"), 3))
        rows.insert(cells[0], {cells[1], cells[2] == QLatin1String("modal")});
    return rows;
}

// The class of a form as it stands in the menu table: the most derived C++ class, without the
// namespace the code keeps it in.
QString formClass(const QWidget* form)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*form).name(), nullptr, nullptr, &status);
    QString out = QString::fromLatin1(status == 0 && name ? name : typeid(*form).name());
    std::free(name);
    return out.mid(out.lastIndexOf(QLatin1String("::")) + (out.contains(QLatin1String("::")) ? 2 : 0));
}

// Items whose work is not opening a form of their own.
const QStringList kOwnWork = {
    QStringLiteral("Sair1"),
    QStringLiteral("Efetuarlogof1"),
    QStringLiteral("ExcluiSciosinativos1"),
    QStringLiteral("Backup1"),
    QStringLiteral("RestaurarBackup1"),
    QStringLiteral("Reparararquivos1"),
    QStringLiteral("Checarnovasverses1"),
    QStringLiteral("SuporteOnLineviaChat1"),
};

// A class name as the transcription writes it: without the namespace the code keeps it in.
QString plainClass(const QString& name)
{
    const qsizetype at = name.lastIndexOf(QLatin1String("::"));
    return at < 0 ? name : name.mid(at + 2);
}

struct MenuForms : MainWindowFixture {
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        app::wireForms();
        // The union-tax guide opens only once the union has its entity code and agency.
        db::exec(QStringLiteral("UPDATE Sindicato SET Codigo = '123.456.78901-2', AgenciaSindical = '0987'"));
        dm->abreSindicato();
        // The homologation book asks for a timetable when the day has none.
        db::exec(QStringLiteral("INSERT INTO HorariosHomologacao (HorarioHomologacao_ID, DataIni) VALUES (1, '2000-01-01')"));
        db::exec(QStringLiteral("INSERT INTO HorasHomologacao (HorarioHomologacao_ID, Hora) VALUES (1, '08:00')"));
        // The dental book warns on a day without dentists: one works every day.
        db::exec(QStringLiteral("INSERT INTO Dentistas (DentistaID, Nome, Sexo) VALUES (1, 'Dra. Ana', 0)"));
        db::exec(QStringLiteral("INSERT INTO Turnos (TurnoID, Descricao, Emergencia) VALUES (1, 'Manhã', 0)"));
        for (int dia = 1; dia <= 7; ++dia)
            db::exec(QStringLiteral(
                         "INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni) VALUES (1, ?, 1, '2000-01-01')"),
                     {dia});
        // A user of the office (the password change needs one), with every right.
        addUser(QStringLiteral("ana"), QStringLiteral("segredo-da-ana"), 9);
        openAs(QStringLiteral("ana"), QStringLiteral("segredo-da-ana"));
    }
    QWidget* activeChild() const
    {
        QMdiSubWindow* sub = child<QMdiArea>(window, "mdiArea")->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }
    // Opens every form of the menu in turn, as its item opens it, and hands it shown to `percorre`
    // with the item's name (a modal dialog while it runs); what `percorre` left in a record editor
    // is cancelled.
    void cadaFormulario(const std::function<void(const QString& item, QWidget* janela)>& percorre)
    {
        testing_support::showActive(window.get());
        const auto ve = [&](const QString& item, QWidget* janela) {
            percorre(item, janela);
            if (auto* editor = dynamic_cast<TformCadastro*>(janela); editor && editor->tbCadastro->isEditing())
                editor->tbCadastro->cancel();
        };
        const QHash<QString, Expected> expected = transcription();
        for (const MenuItemDef& def : TfrmPrincipal::menuDefs()) {
            const QString name = QString::fromLatin1(def.name);
            if (def.submenu || !menu_registry::has(name) || kOwnWork.contains(name))
                continue;
            prompter.clear();
            const bool modal = expected.value(name).modal;
            if (modal)
                prompter.onDialog([&](QDialog* d) {
                    testing_support::showActive(d);
                    ve(name, d);
                    return int(QDialog::Rejected);
                });
            window->clica(name);
            if (!modal)
                if (QWidget* filho = activeChild())
                    ve(name, filho);
            child<QMdiArea>(window, "mdiArea")->closeAllSubWindows();
            flushDeletes();
        }
    }
};

} // namespace

// The layers' tables name, in each item's row, the form the transcription gives the item and
// open it the way the transcription says; every item of the transcription has its row, once.
// Nothing is opened here (the quick round): the case below opens every form.
TEST(MenuFormTables, EveryItemNamesTheFormItOpens)
{
    const QHash<QString, Expected> expected = transcription();
    ASSERT_FALSE(expected.isEmpty()) << "menu_forms.tsv could not be read";
    QSet<QString> wired;
    for (const forms::MenuForms& table :
         {menu_forms::core(), menu_forms::registries(), menu_forms::slips(), menu_forms::banking(), menu_forms::services()})
        for (const forms::MenuForm& row : table) {
            const QString name = QString::fromLatin1(row.item);
            SCOPED_TRACE(name.toStdString());
            EXPECT_FALSE(wired.contains(name)) << "wired twice";
            wired.insert(name);
            EXPECT_TRUE(row.open) << "no work behind the item";
            if (kOwnWork.contains(name)) {
                EXPECT_EQ(row.form, nullptr) << "work of its own names a form";
                continue;
            }
            ASSERT_TRUE(expected.contains(name)) << "wired, but the menu table opens no form from it";
            ASSERT_NE(row.form, nullptr) << "the row does not name the form it opens";
            EXPECT_EQ(plainClass(QString::fromLatin1(row.form)).toStdString(), expected.value(name).form.toStdString());
            EXPECT_EQ(row.modal, expected.value(name).modal);
        }
    // The password change and the users' editor are the main window's own (there before the
    // layers' tables are wired): opened by the case below.
    const QStringList daJanela = {QStringLiteral("TrocaSenha"), QStringLiteral("UsuriosdoSistema1")};
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_TRUE(wired.contains(it.key()) != daJanela.contains(it.key())) << it.key().toStdString() << " opens no form";
}

TEST_F(MenuForms, EveryWiredItemOpensItsOwnForm)
{
    const QHash<QString, Expected> expected = transcription();
    ASSERT_FALSE(expected.isEmpty()) << "menu_forms.tsv could not be read";
    int opened = 0;
    for (const MenuItemDef& def : TfrmPrincipal::menuDefs()) {
        const QString name = QString::fromLatin1(def.name);
        if (def.submenu || !menu_registry::has(name) || kOwnWork.contains(name))
            continue;
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(expected.contains(name)) << "wired, but the menu table opens no form from it";
        const Expected& want = expected.value(name);
        QString dialogClass;
        if (want.modal)
            prompter.onDialog([&dialogClass](QDialog* d) {
                dialogClass = formClass(d);
                return int(QDialog::Rejected);
            });
        prompter.clear();
        window->clica(name);
        if (want.modal) {
            EXPECT_EQ(dialogClass.toStdString(), want.form.toStdString());
        } else {
            QWidget* child = activeChild();
            ASSERT_NE(child, nullptr) << "no child window opened";
            EXPECT_EQ(formClass(child).toStdString(), want.form.toStdString());
        }
        EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
        child<QMdiArea>(window, "mdiArea")->closeAllSubWindows();
        flushDeletes();
        ++opened;
    }
    // The wiring is not empty: the forms of the registries, the slips and the tools are on it.
    EXPECT_GT(opened, 60);
}

namespace {

// The frame each form's description gives it, transcribed from those descriptions (not from the
// code): menu item, form class, and whether the frame is fixed with the system menu and minimise
// only. The fixed rows are the forms described with a fixed single border, the member editor
// family, and forms the descriptions build on the base record editor or the base text report
// (both of which have that border); the sizeable rows are forms described with no border of
// their own, which keep the usual frame.
struct FrameRow {
    const char* item;
    const char* form;
    bool fixed;
};

const FrameRow kFrames[] = {
    // Described with a fixed single border, minimise only.
    {"Processarboletos2", "TformGeraRemessa", true},
    {"CartadeCobrana1", "TformRelCartaCobranca", true},
    {"Agenda1", "TformAgendaDentista", true},
    {"Caixa2", "TformCaixa", true},
    {"BaixarRecebimentosSciosUsurios1", "TformRecSocioUsuario", true},
    {"ConsultarRecebimentosSciosUsurios1", "TformRecSocioUsuario", true},
    {"GuiaMensalidadeScioUsurio1", "TformRelSocioUsuario", true},
    // A fixed single border (the boleto viewer).
    {"Boletos1", "TfrmBoletos", true},
    // The member editor and the two editors built on it.
    {"Scios1", "TformCadSocio", true},
    {"SciosUsurios1", "TformCadSocioUsuarios", true},
    {"mnuFuncionarios", "TformCadFuncionarios", true},
    // Built on the base record editor.
    {"Associaes1", "TformCadAssociacoes", true},
    {"Escritrios1", "TformCadEscrit", true},
    {"Dentista2", "TformCadDentistas", true},
    {"urnos1", "TformCadTurnos", true},
    {"Convites1", "TformConvites", true},
    // Built on the base text report.
    {"Dentista3", "TformRelAtendDentista", true},
    {"Sciosqueforaaodentista1", "TformRelEtiqSocDentista", true},
    // No border of their own: the usual sizeable frame.
    {"Recebimentos1", "TformRecebimentos", false},
    {"OutrasGuias1", "TformRelOutrasGuias", false},
    {"GeraArquivoparaoClube1", "TformClube", false},
};

} // namespace

// Each form opens from its menu item in the frame its description gives it: a fixed frame offers
// the system menu, minimise and close but no maximise, and no edge resizes it; the others keep
// maximise and can be resized.
TEST_F(MenuForms, ChildFramesOfferOnlyWhatTheirFormAllows)
{
    for (const FrameRow& row : kFrames) {
        SCOPED_TRACE(row.item);
        prompter.clear();
        window->clica(QString::fromLatin1(row.item));
        QMdiSubWindow* sub = child<QMdiArea>(window, "mdiArea")->activeSubWindow();
        ASSERT_NE(sub, nullptr) << "no child window opened";
        ASSERT_EQ(formClass(sub->widget()).toStdString(), std::string(row.form));
        const Qt::WindowFlags flags = sub->windowFlags();
        EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
        EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_EQ(bool(flags & Qt::WindowMaximizeButtonHint), !row.fixed);
        const QSize opened = sub->size();
        EXPECT_EQ(sub->minimumSize() == sub->maximumSize(), row.fixed);
        sub->resize(opened + QSize(40, 30));
        EXPECT_EQ(sub->size() == opened, row.fixed) << "a drag on the edge resizes only a sizeable frame";
        // A fixed frame still minimises; back to normal, it has its own size again.
        if (row.fixed) {
            sub->showMinimized();
            EXPECT_TRUE(sub->isMinimized());
            sub->showNormal();
            EXPECT_EQ(sub->size(), opened);
        }
        EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
        child<QMdiArea>(window, "mdiArea")->closeAllSubWindows();
        flushDeletes();
    }
}

// A fixed frame opened beside other children lies wholly inside the area: it cannot be made
// smaller to show what the area would cut.
TEST_F(MenuForms, FixedFrameOpensInsideTheArea)
{
    window->resize(1280, 900);
    window->clica(QStringLiteral("Scios1"));
    window->clica(QStringLiteral("Agenda1"));
    QMdiSubWindow* book = child<QMdiArea>(window, "mdiArea")->activeSubWindow();
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(formClass(book->widget()).toStdString(), "TformAgendaDentista");
    const QRect area = child<QMdiArea>(window, "mdiArea")->viewport()->rect();
    EXPECT_TRUE(area.contains(book->geometry()))
        << book->geometry().x() << "," << book->geometry().y() << " in " << area.width() << "x" << area.height();
}

// Every frame opens wholly inside the area, also when the area placed it beside other windows
// before it took its form's own size (the colony slip form, larger than a frame the area makes
// for a form of no size of its own, opened after three other windows), and when the form is
// wider than the area (its frame is no wider than the area then, its title bar all in view).
TEST_F(MenuForms, FramesOpenWhollyInsideTheArea)
{
    struct Case {
        const char* what;
        QStringList before; // the menu items opened first
        const char* item;
    } cases[] = {
        {"the colony slip form after three other windows",
         {QStringLiteral("Cargos1"), QStringLiteral("Setores1"), QStringLiteral("Escolaridade1")},
         "GuiadaColniadePesca1"},
        {"the receipts screen, whose grids make it wider than the area", {}, "Recebimentos1"},
    };
    auto* area = child<QMdiArea>(window, "mdiArea");
    window->resize(1024, 740);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& item : c.before)
            window->clica(item);
        window->clica(QString::fromLatin1(c.item));
        QApplication::processEvents();
        QMdiSubWindow* sub = area->activeSubWindow();
        ASSERT_NE(sub, nullptr);
        ASSERT_EQ(area->subWindowList().size(), c.before.size() + 1);
        ASSERT_TRUE(sub->isVisible());
        const QRect inside = area->viewport()->rect();
        EXPECT_TRUE(inside.contains(sub->geometry()))
            << sub->geometry().x() << "," << sub->geometry().y() << " " << sub->width() << "x" << sub->height() << " in "
            << inside.width() << "x" << inside.height();
        EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
        area->closeAllSubWindows();
        flushDeletes();
    }
}

// While a sizeable child is maximised, a fixed one still opens at its own size, not maximised,
// and keeps its fixed frame.
TEST_F(MenuForms, FixedFrameOpensNormalBesideAMaximisedChild)
{
    window->clica(QStringLiteral("Recebimentos1"));
    QMdiSubWindow* receipts = child<QMdiArea>(window, "mdiArea")->activeSubWindow();
    ASSERT_NE(receipts, nullptr);
    receipts->showMaximized();
    ASSERT_TRUE(receipts->isMaximized());
    window->clica(QStringLiteral("Processarboletos2"));
    QMdiSubWindow* remittance = child<QMdiArea>(window, "mdiArea")->activeSubWindow();
    ASSERT_NE(remittance, nullptr);
    ASSERT_EQ(formClass(remittance->widget()).toStdString(), "TformGeraRemessa");
    EXPECT_FALSE(remittance->isMaximized());
    EXPECT_FALSE(remittance->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(remittance->minimumSize(), remittance->maximumSize());
    EXPECT_LE(remittance->width(), child<QMdiArea>(window, "mdiArea")->viewport()->width());
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
}

namespace {

// The forms whose descriptions place their window at the top-left corner of the main window's
// work area, transcribed from those descriptions: menu item and form class.
struct CornerRow {
    const char* item;
    const char* form;
};

const CornerRow kTopLeft[] = {
    {"Recebimentos1", "TformRecebimentos"},
    {"BaixarBoletosNossoNmero1", "TfrmBaixaBoletos"},
    {"Processarboletos2", "TformGeraRemessa"},
    {"Caixa2", "TformCaixa"},
    {"Boletos1", "TfrmBoletos"},
    {"CartadeCobrana1", "TformRelCartaCobranca"},
    {"BaixarRecebimentosSciosUsurios1", "TformRecSocioUsuario"},
    {"BaixarGuiasAcordo1", "TformRecGuiaAcordo"},
    {"GuiaMensalidadeScioUsurio1", "TformRelSocioUsuario"},
    {"Rocas1", "TfrmTrocaPeriodos"},
    {"Agenda1", "TformAgendaDentista"},
    {"AgendaHomologao1", "TformAgendaHomologacao"},
    {"GeraArquivoparaoClube1", "TformClube"},
    {"otalAtivos1", "TFormTotalAtivos"},
};

} // namespace

// Each of those windows opens with its frame at the top-left corner of the area, also when
// another window already stands there (the area alone would open it beside that one).
TEST_F(MenuForms, WindowsPlacedAtTheTopLeftOpenThere)
{
    auto* area = child<QMdiArea>(window, "mdiArea");
    for (const CornerRow& row : kTopLeft) {
        SCOPED_TRACE(row.item);
        QMdiSubWindow* outra = area->addSubWindow(new QWidget);
        outra->resize(240, 160);
        outra->show();
        prompter.clear();
        window->clica(QString::fromLatin1(row.item));
        QMdiSubWindow* sub = area->activeSubWindow();
        ASSERT_NE(sub, nullptr) << "no child window opened";
        ASSERT_NE(sub, outra);
        ASSERT_EQ(formClass(sub->widget()).toStdString(), std::string(row.form));
        EXPECT_EQ(sub->pos(), QPoint(0, 0));
        EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
        area->closeAllSubWindows();
        flushDeletes();
    }
}

// A form of the menu that saves by a button of its own saves by that button's Alt shortcut from a
// field the clerk typed in, inside the main window: the union record's "&Salva" though the main
// toolbar has "&Sócios" and "&Sair", a record editor's "&Gravar".
TEST_F(MenuForms, EachSaveSavesByItsAltShortcutInTheMainWindow)
{
    testing_support::showActive(window.get());
    const auto digita = [](QWidget* form, const char* campo, const QString& texto) {
        auto* e = child<QLineEdit>(form, QString::fromLatin1(campo));
        QTest::mouseClick(e, Qt::LeftButton);
        e->selectAll();
        testing_support::typeText(e, texto);
    };
    const struct {
        const char* item; // the menu item that opens the form
        std::function<void(QWidget*)> altera;
        const char* botao;
        const char* leitura;
        const char* gravado;
    } casos[] = {
        {"Sindicato1", [&](QWidget* f) { digita(f, "txtNomeAbrv", QStringLiteral("SIND NOVO")); }, "btnSalvar",
         "SELECT NomeAbrv FROM Sindicato", "SIND NOVO"},
        {"Setores1",
         [&](QWidget* f) {
             child<QAbstractButton>(f, "btnNovo")->click();
             digita(f, "DBEdit1", QStringLiteral("Serviços Gerais"));
         },
         "btnGrava", "SELECT COUNT(*) FROM Setores WHERE Descricao = 'Serviços Gerais'", "1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.item);
        prompter.clear();
        window->clica(QString::fromLatin1(c.item));
        QWidget* form = activeChild();
        ASSERT_NE(form, nullptr);
        c.altera(form);
        auto* botao = child<QAbstractButton>(form, QString::fromLatin1(c.botao));
        const QKeyCombination atalho = QKeySequence::mnemonic(botao->text())[0];
        ASSERT_EQ(atalho.keyboardModifiers(), Qt::AltModifier);
        QSignalSpy clicou(botao, &QAbstractButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), atalho.key(), Qt::AltModifier);
        // A shortcut clicks its button once the press has been shown on it.
        QTimer limite;
        limite.setSingleShot(true);
        limite.start(3000);
        while (clicou.isEmpty() && limite.isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        EXPECT_EQ(clicou.size(), 1);
        EXPECT_EQ(db::scalar(QString::fromUtf8(c.leitura)).toString().toStdString(), c.gravado);
        EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.texts().join(u'|').toStdString();
        child<QMdiArea>(window, "mdiArea")->closeAllSubWindows();
        flushDeletes();
    }
}

namespace {

// The date boxes of a window the clerk can type into, shown and enabled: the date edits with
// their sections and the masked date boxes.
QList<QWidget*> caixasDeData(const QWidget* janela)
{
    QList<QWidget*> out;
    for (QDateTimeEdit* d : janela->findChildren<QDateTimeEdit*>())
        if (d->isVisible() && d->isEnabled() && !d->isReadOnly())
            out << d;
    for (dbui::DBDateEdit* d : janela->findChildren<dbui::DBDateEdit*>())
        if (d->isVisible() && d->isEnabled() && !d->isReadOnly())
            out << d;
    return out;
}

} // namespace

// Every date box of every form the menu opens: a new date typed after a click just after the
// day's digits, after a click at the start, after a click and Ctrl+A, or into the box left empty,
// is the date the box shows and holds, never a mix of the typed digits and the date it showed.
TEST_F(MenuForms, EveryDateBoxTakesTheDateTypedAfterAClick)
{
    const QDate antes(2026, 12, 15);
    const QDate nova(2027, 1, 20);
    QStringList vistas;
    cadaFormulario([&](const QString& item, QWidget* janela) {
        for (QWidget* caixa : caixasDeData(janela)) {
            vistas << item + u'/' + caixa->objectName();
            auto* secoes = qobject_cast<QDateTimeEdit*>(caixa);
            QList<DateEntry> entradas{DateEntry::AfterFirstPart, DateEntry::AtStart, DateEntry::ClickCtrlA};
            if (secoes && !secoes->specialValueText().isEmpty())
                entradas << DateEntry::Empty;
            for (DateEntry entrada : entradas) {
                SCOPED_TRACE(item.toStdString() + ", " + caixa->objectName().toStdString() + ", " + describe(entrada));
                showDate(caixa, entrada == DateEntry::Empty ? QDate() : antes);
                typeDate(caixa, entrada, nova);
                const QString esperada = nova.toString(dateFormat(caixa));
                EXPECT_EQ(dateLine(caixa)->displayText().toStdString(), esperada.toStdString());
                const QString guardada = dateHeld(caixa);
                if (!guardada.isEmpty())
                    EXPECT_EQ(guardada.toStdString(), esperada.toStdString());
            }
        }
    });
    qWarning("VISTAS %d: %s", int(vistas.size()), qPrintable(vistas.join(u' ')));
    // The boxes the clerk found mixing the dates: the fee slip's and the associative slip's due dates.
    EXPECT_TRUE(vistas.contains(QStringLiteral("GuiaMensalidadeScioUsurio1/dtVencimento"))) << vistas.join(u' ').toStdString();
    EXPECT_TRUE(vistas.contains(QStringLiteral("GuiaAssociativa1/dtVencimento"))) << vistas.join(u' ').toStdString();
}

namespace {

// A click and keys after the clerk typed 20/01/2027 (or 01/2027, 2027) over 15/12/2026 (or
// 12/2026, 2026) in a date box with the layout `formato`.
struct Emenda {
    const char* formato;
    const char* caso;
    int posicao;          // where the click puts the cursor
    const char* teclas;   // typed then
    const char* mostrado; // the box shows
    int bipes;            // keys refused
    const char* aviso;    // said when the clerk leaves the box
    const char* final;    // shown and held once left
};

const Emenda kEmendas[] = {
    {"dd/MM/yyyy", "23 at the start of the day", 0, "23", "23/01/2027", 0, "", "23/01/2027"},
    {"dd/MM/yyyy", "a whole date from the start of the day", 0, "25022028", "25/02/2028", 0, "", "25/02/2028"},
    {"dd/MM/yyyy", "a whole date after the day", 2, "22102027", "20/22/1020", 2, "\"20/22/1020\" não é uma data válida.",
     "20/01/2027"},
    {"dd/MM/yyyy", "a year before 1900 at the start of the year", 6, "1202", "20/01/1202", 0,
     "\"20/01/1202\" não é uma data válida: o ano deve estar entre 1900 e 2099.", "20/01/2027"},
    {"MM/yyyy", "03 at the start of the month", 0, "03", "03/2027", 0, "", "03/2027"},
    {"MM/yyyy", "a whole month from the start", 0, "022028", "02/2028", 0, "", "02/2028"},
    {"MM/yyyy", "a whole month after the month", 2, "102027", "01/1020", 2,
     "\"01/1020\" não é uma data válida: o ano deve estar entre 1900 e 2099.", "01/2027"},
    {"MM/yyyy", "a month that is none", 0, "13", "13/2027", 0, "\"13/2027\" não é uma data válida.", "01/2027"},
    {"yyyy", "a year typed over", 0, "2030", "2030", 0, "", "2030"},
    {"yyyy", "its last two digits", 2, "31", "2031", 0, "", "2031"},
    {"yyyy", "a digit past the end", 4, "5", "2027", 1, "", "2027"},
    {"yyyy", "a year before 1900", 0, "1899", "1899", 0, "\"1899\" não é uma data válida: o ano deve estar entre 1900 e 2099.",
     "2027"},
};

// The date a box holds, in its own layout (for a dialog's box that takes what is typed only when
// the clerk leaves it, too).
QString dataGuardada(const QWidget* caixa)
{
    if (const auto* d = qobject_cast<const QDateTimeEdit*>(caixa))
        return d->date().toString(d->displayFormat());
    return static_cast<const dbui::DBDateEdit*>(caixa)->date().toString(dateFormat(caixa));
}

} // namespace

// Every date box of every form the menu opens, the dialogs' and the record editors' alike: once
// the clerk has typed a date, a click puts the cursor where it falls and each digit typed lands
// there, over the digit there; a key with no digit to land on is refused with a beep, and a text
// that is no date (or a year outside 1900-2099) is refused with a word when the clerk leaves the
// box, which shows and holds again the date it showed before the click.
TEST_F(MenuForms, EveryDateBoxTakesEachDigitWhereTheCursorStands)
{
    QStringList vistas;
    QSet<QString> formatos;
    cadaFormulario([&](const QString& item, QWidget* janela) {
        for (QWidget* caixa : caixasDeData(janela)) {
            vistas << item + u'/' + caixa->objectName();
            const QString formato = dateFormat(caixa);
            formatos << formato;
            QLineEdit* linha = dateLine(caixa);
            for (const Emenda& c : kEmendas) {
                if (formato != QLatin1String(c.formato))
                    continue;
                SCOPED_TRACE(item.toStdString() + ", " + caixa->objectName().toStdString() + ", " + c.caso);
                showDate(caixa, QDate(2026, 12, 15));
                typeDate(caixa, DateEntry::AfterFirstPart, QDate(2027, 1, 20));
                ASSERT_EQ(linha->displayText().toStdString(), QDate(2027, 1, 20).toString(formato).toStdString());
                prompter.clear();
                const quint64 bipes = ui::beepsGiven();
                testing_support::typeAt(caixa, c.posicao, QString::fromLatin1(c.teclas));
                EXPECT_EQ(linha->displayText().toStdString(), c.mostrado);
                EXPECT_EQ(ui::beepsGiven() - bipes, quint64(c.bipes));
                QApplication::focusWidget()->clearFocus(); // the clerk leaves the box
                EXPECT_EQ(prompter.texts().join(u'|').toStdString(), c.aviso);
                EXPECT_EQ(linha->displayText().toStdString(), c.final);
                EXPECT_EQ(dataGuardada(caixa).toStdString(), c.final);
            }
        }
    });
    qWarning("VISTAS %d: %s", int(vistas.size()), qPrintable(vistas.join(u' ')));
    // The boxes the clerk found keeping their date or storing another: the fee slip's due date,
    // the dental book's purge, the dismissals' date; and every layout has its cases.
    for (const char* caixa :
         {"GuiaMensalidadeScioUsurio1/dtVencimento", "ExcluirAgendadentista1/dtData", "Desligamentos1/dtDataCancelamento"})
        EXPECT_TRUE(vistas.contains(QString::fromLatin1(caixa))) << vistas.join(u' ').toStdString();
    for (const QString& formato : formatos)
        EXPECT_TRUE(std::any_of(std::begin(kEmendas), std::end(kEmendas), [&](const Emenda& c) {
            return formato == QLatin1String(c.formato);
        })) << formato.toStdString();
}

namespace {

// A step the clerk takes in a date box: a key, a turn of the wheel over it, a click on a spin
// button; `sentido` is +1 up, -1 down.
struct Passo {
    const char* nome;
    int sentido;
    std::function<void(QDateTimeEdit*)> da;
};

void botao(QDateTimeEdit* caixa, QStyle::SubControl qual)
{
    QStyleOptionSpinBox opcao;
    opcao.initFrom(caixa);
    opcao.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
    opcao.buttonSymbols = caixa->buttonSymbols();
    opcao.frame = caixa->hasFrame();
    opcao.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect onde = caixa->style()->subControlRect(QStyle::CC_SpinBox, &opcao, qual, caixa);
    QTest::mouseClick(caixa, Qt::LeftButton, Qt::NoModifier, onde.center());
}

// `data` with its part `secao` stepped by `sentido`.
QDate passada(const QDate& data, QDateTimeEdit::Section secao, int sentido)
{
    switch (secao) {
    case QDateTimeEdit::DaySection:
        return data.addDays(sentido);
    case QDateTimeEdit::MonthSection:
        return data.addMonths(sentido);
    case QDateTimeEdit::YearSection:
        return data.addYears(sentido);
    default:
        return {};
    }
}

} // namespace

// Every date box with parts (day, month, year) of every form the menu opens: after a click inside
// any part of its date, the arrow keys, the wheel and the spin buttons step that part, as in a
// plain date box (the click selects the whole date for typing only).
TEST_F(MenuForms, EveryDateBoxStepsThePartOfTheDateUnderAClick)
{
    const QDate antes(2026, 6, 15);
    const Passo passos[] = {
        {"Up", +1, [](QDateTimeEdit*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up); }},
        {"Down", -1, [](QDateTimeEdit*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); }},
        {"the wheel turned up", +1, [](QDateTimeEdit* c) { turnWheel(c, +1); }},
        {"the wheel turned down", -1, [](QDateTimeEdit* c) { turnWheel(c, -1); }},
        {"the upper spin button", +1, [](QDateTimeEdit* c) { botao(c, QStyle::SC_SpinBoxUp); }},
        {"the lower spin button", -1, [](QDateTimeEdit* c) { botao(c, QStyle::SC_SpinBoxDown); }},
    };
    QStringList vistas;
    cadaFormulario([&](const QString& item, QWidget* janela) {
        for (QDateTimeEdit* caixa : janela->findChildren<QDateTimeEdit*>()) {
            if (!caixa->isVisible() || !caixa->isEnabled() || caixa->isReadOnly())
                continue;
            vistas << item + u'/' + caixa->objectName();
            const bool botoes = !caixa->calendarPopup() && caixa->buttonSymbols() != QAbstractSpinBox::NoButtons;
            for (int parte = 0; parte < caixa->sectionCount(); ++parte) {
                for (const Passo& passo : passos) {
                    if (!botoes && QByteArray(passo.nome).contains("button"))
                        continue;
                    SCOPED_TRACE(item.toStdString() + ", " + caixa->objectName().toStdString() + ", a click inside part "
                                 + std::to_string(parte + 1) + ", then " + passo.nome);
                    showDate(caixa, antes);
                    QLineEdit* linha = dateLine(caixa);
                    // Between the first two digits of the part.
                    const QStringList partes = linha->displayText().split(u'/');
                    qsizetype inicio = 0;
                    for (int antes = 0; antes < parte; ++antes)
                        inicio += partes.at(antes).size() + 1;
                    QTest::mouseClick(linha, Qt::LeftButton, Qt::NoModifier, testing_support::pointAt(linha, inicio + 1));
                    passo.da(caixa);
                    const QDate esperada = passada(antes, caixa->sectionAt(parte), passo.sentido);
                    EXPECT_EQ(caixa->date().toString(Qt::ISODate).toStdString(), esperada.toString(Qt::ISODate).toStdString());
                }
            }
        }
    });
    qWarning("VISTAS %d: %s", int(vistas.size()), qPrintable(vistas.join(u' ')));
    for (const char* caixa :
         {"GuiaMensalidadeScioUsurio1/dtVencimento", "GuiaAssociativa1/dtVencimento", "GuiaAssociativa1/dtCompetencia"})
        EXPECT_TRUE(vistas.contains(QString::fromLatin1(caixa))) << vistas.join(u' ').toStdString();
}

namespace {

// A record in each table whose editor the sweeps below take through a record: the editors whose
// start of an edit moves the focus, and those whose date the clerk found changed after a save.
void umRegistroPorEditor()
{
    for (const char* sql :
         {"INSERT INTO Desligamentos (Desligamento_ID, Funcionario, Empresa, DataDesligamento) "
          "VALUES (1, 'FUNC UM', 'EMPRESA UM', '2026-12-15')",
          "INSERT INTO ParamNegocial (Ano, PeriodoIni, PeriodoFim) VALUES (2026, '2026-01-01', '2026-12-01')",
          "INSERT INTO Cargos (Cargo_ID, Descricao) VALUES (1, 'AUXILIAR')",
          "INSERT INTO Patronais (Patronal_ID, RazaoSocial, RazaoSocialBusca, InicioAtividade) "
          "VALUES (42, 'Padaria Central', 'padaria central', '2026-12-15')",
          "INSERT INTO GuiasAcordo (GuiaAcordo_ID, Patronal_ID, Data, Cancelado) VALUES (1, 42, '2026-12-15', 0)",
          "INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, NomeBusca, Ativo, DataCadastro) "
          "VALUES (0, 1, 'SOCIO UM', 'socio um', 1, '2026-12-15')"})
        db::exec(QString::fromUtf8(sql));
}

} // namespace

// Every date box of a record editor of the menu: a date typed after a click and saved, then
// corrected by a click just after the day and the new date typed, is the new date, shown and
// held: the save made the box the record's again, and the click takes the whole date.
TEST_F(MenuForms, EveryDateOfARecordIsTypedOverAgainOnceSaved)
{
    umRegistroPorEditor();
    const QDate primeira(2027, 1, 20);
    const QDate segunda(2027, 1, 21);
    QStringList vistas;
    cadaFormulario([&](const QString& item, QWidget* janela) {
        auto* editor = dynamic_cast<TformCadastro*>(janela);
        if (!editor || !editor->tbCadastro->isOpen() || editor->tbCadastro->isEmpty())
            return;
        for (auto* caixa : janela->findChildren<dbui::DBDateEdit*>()) {
            if (caixa->dataset() != editor->tbCadastro || !caixa->isVisible() || !caixa->isEnabled() || caixa->isReadOnly())
                continue;
            SCOPED_TRACE(item.toStdString() + ", " + caixa->objectName().toStdString());
            vistas << item + u'/' + caixa->objectName();
            typeDate(caixa, DateEntry::AfterFirstPart, primeira);
            ASSERT_TRUE(editor->tbCadastro->post()) << prompter.texts().join(u'|').toStdString();
            typeDate(caixa, DateEntry::AfterFirstPart, segunda);
            const QString esperada = segunda.toString(dateFormat(caixa));
            EXPECT_EQ(caixa->displayText().toStdString(), esperada.toStdString());
            EXPECT_EQ(dateHeld(caixa).toStdString(), esperada.toStdString());
        }
    });
    qWarning("VISTAS %d: %s", int(vistas.size()), qPrintable(vistas.join(u' ')));
    // The boxes the clerk found storing another date: the member's "Data Cadastro", the
    // agreement's "Data", the timetable's "Data de Início", the employer's "Início".
    for (const char* caixa :
         {"Scios1/dtCadastro", "GuiaAcordo1/RzDBDateTimeEdit1", "HorriodeHomologao1/dtDataIni", "Patronal1/DBEdit11"})
        EXPECT_TRUE(vistas.contains(QString::fromLatin1(caixa))) << vistas.join(u' ').toStdString();
}

namespace {

// The fields of a record editor bound to its table that take typed text, shown and open to the
// clerk's clicks, but its code.
QList<QWidget*> camposDeTexto(TformCadastro* editor)
{
    QList<QWidget*> out;
    for (QWidget* w : editor->findChildren<QWidget*>()) {
        const auto* campo = dynamic_cast<const dbui::DataControl*>(w);
        if (!campo || campo->dataset() != editor->tbCadastro || w == editor->campoCodigo() || !w->isVisible() || !w->isEnabled()
            || !(w->focusPolicy() & Qt::ClickFocus))
            continue;
        if (const auto* linha = qobject_cast<const QLineEdit*>(w); linha && !linha->isReadOnly())
            out << w;
        else if (const auto* memo = qobject_cast<const QPlainTextEdit*>(w); memo && !memo->isReadOnly())
            out << w;
    }
    return out;
}

QString textoDe(const QWidget* campo)
{
    if (const auto* linha = qobject_cast<const QLineEdit*>(campo))
        return linha->displayText();
    return static_cast<const QPlainTextEdit*>(campo)->toPlainText();
}

} // namespace

// Every record editor of the menu, on the record it shows or on an empty table: a click into a
// field, Ctrl+A and a text typed there start the edit (of that record, or of a new one), and the
// keys all stay in that field, the first one too, though the start of an edit takes the focus to
// another field in some editors (the name, the year).
TEST_F(MenuForms, EveryKeyTypedIntoABrowsingEditorStaysInItsField)
{
    umRegistroPorEditor();
    QStringList vistos;
    QStringList vazios;
    cadaFormulario([&](const QString& item, QWidget* janela) {
        auto* editor = dynamic_cast<TformCadastro*>(janela);
        if (!editor || !editor->tbCadastro->isOpen())
            return;
        (editor->tbCadastro->isEmpty() ? vazios : vistos) << item;
        for (QWidget* campo : camposDeTexto(editor)) {
            SCOPED_TRACE(item.toStdString() + ", " + campo->objectName().toStdString());
            if (editor->tbCadastro->isEditing())
                editor->tbCadastro->cancel();
            const QString antes = textoDe(campo);
            const bool data = dynamic_cast<dbui::DBDateEdit*>(campo) != nullptr;
            const QString dataDigitada = data ? QDate(2027, 1, 20).toString(dateFormat(campo)) : QString();
            QTest::mouseClick(campo, Qt::LeftButton, Qt::NoModifier, QPoint(4, campo->height() / 2));
            ASSERT_EQ(QApplication::focusWidget(), campo);
            QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
            testing_support::typeText(QApplication::focusWidget(),
                                      data ? QString(dataDigitada).remove(u'/') : QStringLiteral("12"));
            EXPECT_TRUE(editor->tbCadastro->isEditing());
            EXPECT_EQ(QApplication::focusWidget(), campo)
                << "the keys went to "
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
            const QString depois = textoDe(campo);
            // As much of "12" as the field holds (a check digit takes one).
            const auto* linha = qobject_cast<const QLineEdit*>(campo);
            const QString digitado = QStringLiteral("12").left(linha ? linha->maxLength() : 2);
            if (data)
                EXPECT_EQ(depois.toStdString(), dataDigitada.toStdString());
            else
                EXPECT_TRUE(depois.contains(digitado) && depois != antes) << depois.toStdString();
        }
    });
    qWarning("EDITORES %d: %s; SEM REGISTRO %d: %s", int(vistos.size()), qPrintable(vistos.join(u' ')), int(vazios.size()),
             qPrintable(vazios.join(u' ')));
    // The editors whose start of an edit moves the focus, on a record.
    for (const char* item :
         {"Desligamentos1", "ParmetrosAcordoNegocial1", "urnos1", "Dentista2", "HorriodeHomologao1", "Cargos1"})
        EXPECT_TRUE(vistos.contains(QString::fromLatin1(item))) << item;
    EXPECT_FALSE(vazios.isEmpty());
}
