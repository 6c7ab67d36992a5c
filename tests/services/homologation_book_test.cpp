// The homologation appointment book, driven as a clerk drives it: the day's grid, the booking
// dialog, squeeze-ins, Delete, the envelope, the day sheet, and two desks booking one hour.
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/HoraEdit.h"
#include "platform/dbui/StringGrid.h"
#include "platform/ui/Clock.h"
#include "registries/employers/PesqPatronal.h"
#include "services/homologation/AgendaFuncionarioHomologacao.h"
#include "services/homologation/AgendaHomologacao.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Typing.h"
#include "support/Widgets.h"
#include "support/report_helpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>

using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;
using Dialogo = TformAgendaFuncionarioHomologacao;

namespace {

// Name of a second connection to the same database file, used as another desk whose writes the
// form sees as another user's.
const QString kMesa2 = QStringLiteral("mesa2");
// The squeeze-in colour, compared exactly against the grid cells, the legend frame and the printed
// square.
const QColor kVerde(202, 255, 202);
// The clock is set to 9:00 on this day, so the book opens on it and its weekday text is known.
const QDate kDia(2026, 3, 10); // a Tuesday

// One appointment row. marca stores empty strings as NULL, socio and encaixe are 0 or 1, and
// encaixe 1 marks a squeeze-in.
struct Marcado {
    const char* dataHora;
    const char* empresa;
    const char* funcionario;
    int socio;
    const char* observacao;
    const char* agendadoPor;
    int encaixe;
    const char* email;
};

// The day of most cases: two booked hours of the ten, two squeeze-ins; one appointment on the
// next day.
const Marcado kMarcados[] = {
    {"2026-03-10 08:00:00", "Metalúrgica Alfa", "Bia", 1, "Trazer CTPS", "Carla", 0, "rh@alfa.com.br"},
    {"2026-03-10 14:00:00", "Padaria Sol", "Ana", 0, "", "João", 0, ""},
    {"2026-03-10 07:40:00", "Transportes Beta", "Leo", 1, "", "", 1, "a,b@beta.com"},
    {"2026-03-10 10:15:00", "", "Rui", 0, "", "", 1, ""},
    {"2026-03-11 08:00:00", "Outra", "Zé", 0, "", "", 0, ""},
};

class HomologationBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fixes "now", so the date picker opens on kDia in every test.
        sysclock::setNow(QDateTime(kDia, QTime(9, 0)));
        // Grants the booking right. One test turns it off to show the refusals.
        session().AgendaHomologacao = true;
        // EncaixesHomologacao = 1 shows the squeeze-in button and legend. The test that hides them
        // sets it back to 0.
        db::exec(QStringLiteral("UPDATE Sindicato SET NomeAbrv = 'SINTRA', EncaixesHomologacao = 1"));
        // The timetable starts on 2026-01-01, so a day in 2025 has no hours.
        db::exec(QStringLiteral("INSERT INTO HorariosHomologacao (HorarioHomologacao_ID, DataIni) VALUES (1, '2026-01-01')"));
        // These ten hours become grid rows 1 to 10, in this order.
        for (const char* h : {"08:00", "08:30", "09:00", "09:30", "10:00", "10:30", "11:00", "13:00", "14:00", "15:00"})
            db::exec(QStringLiteral("INSERT INTO HorasHomologacao (HorarioHomologacao_ID, Hora) VALUES (1, ?)"),
                     {QString::fromLatin1(h)});
        // The appointments are written through the main connection before the second desk opens.
        for (const Marcado& m : kMarcados)
            marca(db::connection(), m);
        // Opens the same file under kMesa2, so later writes through mesa2 come from outside the
        // form's own datasets.
        mesa2 = db::open(database.file(), kMesa2);
    }
    void TearDown() override
    {
        // The QPointer is null when no form was opened or the form is already gone, and deleting
        // null does nothing.
        delete form.data();
        // The last copy of the handle is dropped before db::close, so the named connection is not
        // removed while a QSqlDatabase still refers to it.
        mesa2 = QSqlDatabase();
        db::close(kMesa2);
        // The clock and the booking right are put back, so tests outside this fixture see the real
        // time and no right.
        sysclock::setNow(QDateTime());
        session().AgendaHomologacao = false;
    }
    static void marca(const QSqlDatabase& conexao, const Marcado& m)
    {
        // Empty strings become NULL values, so unset fields are stored as NULL and not as ''.
        auto texto = [](const char* t) { return *t ? QVariant(QString::fromUtf8(t)) : QVariant(); };
        db::exec(conexao,
                 QStringLiteral("INSERT INTO AgendaHomologacao (DataHora, Empresa, Funcionario, Socio, Observacao, "
                                "AgendadoPor, Encaixe, Email) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {QString::fromLatin1(m.dataHora), texto(m.empresa), texto(m.funcionario), m.socio, texto(m.observacao),
                  texto(m.agendadoPor), m.encaixe, texto(m.email)});
    }
    // The form is made the active window, so key clicks and focus reach the grid and its dialogs.
    // The wait's result is not checked.
    void abre()
    {
        form = forms::create<TformAgendaHomologacao>();
        form->show();
        QApplication::setActiveWindow(form);
        (void)QTest::qWaitForWindowActive(form);
    }
    dbui::StringGrid* grade() const { return child<dbui::StringGrid>(form, "grdAgenda"); }
    // Reads column c from row 1 down, skipping the title row.
    QStringList coluna(int c) const
    {
        QStringList out;
        for (int r = 1; r < grade()->rowCount(); ++r)
            out << grade()->cell(r, c);
        return out;
    }
    QStringList linha(int r) const
    {
        QStringList out;
        // Reads columns 0 to ColEmail, the seven data columns, leaving out the two narrow button
        // columns at the end.
        for (int c = 0; c <= TformAgendaHomologacao::ColEmail; ++c)
            out << grade()->cell(r, c);
        return out;
    }
    // Returns −1 when no row shows that hour.
    int linhaDa(const QString& hora) const
    {
        for (int r = 1; r < grade()->rowCount(); ++r)
            if (grade()->cell(r, 0) == hora)
                return r;
        return -1;
    }
    // A press and release with the mouse, as the clerk clicks a cell's button.
    void clica(int row, int column)
    {
        // If the cell is off the grid or has no area, the ASSERT stops only this helper, and the
        // caller's checks then fail.
        const QRect r = grade()->cellRect(row, column);
        ASSERT_FALSE(r.isEmpty());
        // The press and release land 3 pixels inside the cell's right edge, at mid-height, both at
        // the same point.
        const QPoint p(r.right() - 3, r.center().y());
        QTest::mousePress(grade()->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(grade()->viewport(), Qt::LeftButton, {}, p);
    }
    QVariant campo(const QString& dataHora, const QString& coluna) const
    {
        // Column names come from the tests' own literals.
        return db::scalar(QStringLiteral("SELECT %1 FROM AgendaHomologacao WHERE DataHora = ?").arg(coluna), {dataHora});
    }
    // A count of 0 means nothing was saved, 1 means one appointment, and more than 1 would be a
    // double booking.
    int quantos(const QString& dataHora) const
    {
        return db::scalar(QStringLiteral("SELECT COUNT(*) FROM AgendaHomologacao WHERE DataHora = ?"), {dataHora}).toInt();
    }

    TempDatabase database;
    FakePrompter prompter;
    QSqlDatabase mesa2;
    QPointer<TformAgendaHomologacao> form;
};

TEST_F(HomologationBook, TheDayShowsTheHoursThenTheSqueezeInsColoured)
{
    abre();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Agendamentos para Homologação"));
    EXPECT_EQ(child<QDateEdit>(form, "dtDia")->date(), kDia);
    EXPECT_EQ(child<QLineEdit>(form, "txtDiaSemana")->text(), QStringLiteral("terça-feira"));
    EXPECT_TRUE(prompter.shown().isEmpty()) << prompter.lastText().toStdString();
    // Visible because SetUp turned squeeze-ins on.
    EXPECT_FALSE(child<QPushButton>(form, "btnAdicionarEncaixe")->isHidden());
    EXPECT_FALSE(child<QGroupBox>(form, "gbLegenda")->isHidden());

    // Titles and widths of the nine columns.
    const struct {
        const char* titulo;
        int largura;
    } colunas[] = {{"Hora", 40},    {"Empresa", 175},   {"Funcionário", 175},
                   {"Sócio", 40},   {"Observação", 80}, {"Quem Agendou", 96},
                   {"E-mail", 100}, {"", 13},           {"", 13}};
    ASSERT_EQ(grade()->columnCount(), 9);
    EXPECT_EQ(grade()->fixedColumns(), 1);
    EXPECT_EQ(grade()->fixedRows(), 1);
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(grade()->cell(0, c), QString::fromUtf8(colunas[c].titulo)) << c;
        EXPECT_EQ(grade()->columnWidth(c), colunas[c].largura) << c;
    }

    // The ten timetable hours come first. The squeeze-ins follow in time order, so 07:40 comes
    // after 15:00 rather than before 08:00.
    EXPECT_EQ(coluna(0),
              (QStringList{"08:00", "08:30", "09:00", "09:30", "10:00", "10:30", "11:00", "13:00", "14:00", "15:00", "07:40",
                           "10:15"}));
    EXPECT_EQ(form->QTD_HORARIOS, 11);
    // A Socio of 1 is shown as "Sim" and 0 as "Não" when the grid is loaded.
    EXPECT_EQ(linha(1), (QStringList{"08:00", "Metalúrgica Alfa", "Bia", "Sim", "Trazer CTPS", "Carla", "rh@alfa.com.br"}));
    EXPECT_EQ(linha(9), (QStringList{"14:00", "Padaria Sol", "Ana", "Não", "", "João", ""}));
    // A free hour shows its time and empty cells.
    EXPECT_EQ(linha(2), (QStringList{"08:30", "", "", "", "", "", ""}));
    EXPECT_EQ(linha(11), (QStringList{"07:40", "Transportes Beta", "Leo", "Sim", "", "", "a,b@beta.com"}));
    // Rows 11 and 12 are squeeze-ins: light green in columns 0 to 6, no other row is.
    for (int r = 1; r < grade()->rowCount(); ++r)
        for (int c = 0; c <= 6; ++c)
            EXPECT_EQ(grade()->cellBackground(r, c) == kVerde, r >= 11) << r << "," << c;
    EXPECT_EQ(child<QFrame>(form, "shEncaixe")->palette().color(QPalette::Window), kVerde);

    // Another day, by the picker.
    child<QDateEdit>(form, "dtDia")->setDate(kDia.addDays(1));
    EXPECT_EQ(child<QLineEdit>(form, "txtDiaSemana")->text(), QStringLiteral("quarta-feira"));
    EXPECT_EQ(linha(1), (QStringList{"08:00", "Outra", "Zé", "Não", "", "", ""}));
    EXPECT_EQ(grade()->rowCount(), 11);
}

TEST_F(HomologationBook, WithoutATimetableTheDayWarnsAndListsItsSqueezeIns)
{
    // Dated before the timetable's start, so its day has a squeeze-in but no hours.
    marca(db::connection(), {"2025-12-01 09:00:00", "", "Leo", 0, "", "", 1, ""});
    abre();
    // Cleared after opening, so only the date change's messages are counted.
    prompter.clear();
    child<QDateEdit>(form, "dtDia")->setDate(QDate(2025, 12, 1));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("É necessário configurar o horário de homologação!"));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Error);
    EXPECT_EQ(coluna(0), QStringList{"09:00"});
    // The day has one squeeze-in, and the count reads 1.
    EXPECT_EQ(form->QTD_HORARIOS, 1);
    EXPECT_EQ(grade()->cellBackground(1, 0), kVerde);

    prompter.clear();
    // A day with neither hours nor squeeze-ins warns again and leaves only the title row, with its
    // headings still in place.
    child<QDateEdit>(form, "dtDia")->setDate(QDate(2025, 12, 2));
    EXPECT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(grade()->rowCount(), 1); // the title row alone
    EXPECT_EQ(grade()->cell(0, 1), QStringLiteral("Empresa"));
}

TEST_F(HomologationBook, WithSqueezeInsOffTheButtonAndLegendHideButSqueezeInsStayMarked)
{
    db::exec(QStringLiteral("UPDATE Sindicato SET EncaixesHomologacao = 0"));
    abre();
    // The button and legend hide, but the 10:15 squeeze-in is still listed at row 12 and still
    // coloured.
    EXPECT_TRUE(child<QPushButton>(form, "btnAdicionarEncaixe")->isHidden());
    EXPECT_TRUE(child<QGroupBox>(form, "gbLegenda")->isHidden());
    EXPECT_EQ(grade()->cell(12, 0), QStringLiteral("10:15"));
    EXPECT_EQ(grade()->cellBackground(12, 0), kVerde);
}

TEST_F(HomologationBook, AFreeHourIsBookedThroughTheDialogAndItsRowFilledInPlace)
{
    abre();
    // 08:30 is free and sits at row 2.
    const int row = linhaDa(QStringLiteral("08:30"));
    int dialogos = 0;
    // Runs when the form opens the booking dialog. The value returned is the dialog's answer to
    // the form.
    prompter.onDialog([&](QDialog* d) {
        ++dialogos;
        auto* dlg = qobject_cast<Dialogo*>(d);
        EXPECT_NE(dlg, nullptr);
        // Returning 0 when the cast fails avoids using a null dialog. The EXPECT above already
        // records the failure.
        if (!dlg)
            return 0;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Agendamento para Homologação"));
        EXPECT_EQ(child<QLineEdit>(dlg, "txtDia")->text(), QStringLiteral("10/03/2026"));
        EXPECT_EQ(child<QLineEdit>(dlg, "txtDiaSemana")->text(), QStringLiteral("terça-feira"));
        EXPECT_EQ(child<dbui::HoraEdit>(dlg, "dtHora")->text(), QStringLiteral("08:30"));
        EXPECT_TRUE(child<dbui::HoraEdit>(dlg, "dtHora")->isReadOnly());
        EXPECT_EQ(child<dbui::HoraEdit>(dlg, "dtHora")->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(child<QLineEdit>(dlg, "txtFuncionario")->text().isEmpty());
        EXPECT_EQ(child<QLineEdit>(dlg, "txtEmail")->maxLength(), 150);
        EXPECT_EQ(child<QLineEdit>(dlg, "txtEmpresa")->maxLength(), 150);
        EXPECT_EQ(child<QLineEdit>(dlg, "txtQuemAgendou")->maxLength(), 100);
        EXPECT_EQ(child<QLineEdit>(dlg, "txtObservacoes")->maxLength(), 255);
        // No worker: refused, the dialog stays with its row pending.
        child<QPushButton>(dlg, "btnGrava")->click();
        EXPECT_EQ(prompter.lastText(), QStringLiteral("É necessário digitar o nome do funcionário."));
        EXPECT_EQ(dlg->result(), 0);
        EXPECT_EQ(form->qrAgenda->state(), db::Dataset::Insert);
        child<QLineEdit>(dlg, "txtEmpresa")->setText(QStringLiteral("Cerâmica Gama"));
        child<QLineEdit>(dlg, "txtFuncionario")->setText(QStringLiteral("José"));
        child<QCheckBox>(dlg, "ckSocio")->setChecked(true);
        child<QLineEdit>(dlg, "txtObservacoes")->setText(QStringLiteral("Rescisão"));
        child<QLineEdit>(dlg, "txtEmail")->setText(QStringLiteral("dp@gama.com.br"));
        child<QLineEdit>(dlg, "txtQuemAgendou")->setText(QStringLiteral("Marta"));
        child<QLineEdit>(dlg, "txtQuemAgendou")->setFocus();
        // Enter in the last field saves and closes the dialog accepted.
        QTest::keyClick(child<QLineEdit>(dlg, "txtQuemAgendou"), Qt::Key_Return); // Enter saves
        return dlg->result();
    });
    // Clicking the edit column of a free hour opens the dialog for a new appointment at that hour.
    clica(row, TformAgendaHomologacao::ColEditar);
    EXPECT_EQ(dialogos, 1);
    const QString chave = QStringLiteral("2026-03-10 08:30:00");
    EXPECT_EQ(quantos(chave), 1);
    EXPECT_EQ(campo(chave, "Funcionario").toString(), QStringLiteral("José"));
    EXPECT_EQ(campo(chave, "Empresa").toString(), QStringLiteral("Cerâmica Gama"));
    EXPECT_EQ(campo(chave, "Socio").toInt(), 1);
    // Encaixe is 0 because 08:30 is a timetable hour, not a squeeze-in.
    EXPECT_EQ(campo(chave, "Encaixe").toInt(), 0);
    EXPECT_EQ(campo(chave, "AgendadoPor").toString(), QStringLiteral("Marta"));
    EXPECT_EQ(campo(chave, "Email").toString(), QStringLiteral("dp@gama.com.br"));
    // The row is written by the dialog itself, until the next rebuild.
    EXPECT_EQ(linha(row), (QStringList{"08:30", "Cerâmica Gama", "José", "SIM", "Rescisão", "Marta", "dp@gama.com.br"}));
    // After saving, the dataset is no longer editing, and the dialog no longer exists as a form
    // instance.
    EXPECT_FALSE(form->qrAgenda->isEditing());
    EXPECT_EQ(forms::instance<TformAgendaFuncionarioHomologacao>(), nullptr);

    // Opened again, the dialog reads the appointment; a change is saved over it.
    prompter.onDialog([&](QDialog* d) {
        auto* dlg = static_cast<Dialogo*>(d);
        EXPECT_EQ(child<QLineEdit>(dlg, "txtEmpresa")->text(), QStringLiteral("Cerâmica Gama"));
        EXPECT_EQ(child<QLineEdit>(dlg, "txtFuncionario")->text(), QStringLiteral("José"));
        EXPECT_TRUE(child<QCheckBox>(dlg, "ckSocio")->isChecked());
        EXPECT_EQ(child<QLineEdit>(dlg, "txtObservacoes")->text(), QStringLiteral("Rescisão"));
        EXPECT_EQ(child<QLineEdit>(dlg, "txtQuemAgendou")->text(), QStringLiteral("Marta"));
        EXPECT_EQ(child<QLineEdit>(dlg, "txtEmail")->text(), QStringLiteral("dp@gama.com.br"));
        child<QCheckBox>(dlg, "ckSocio")->setChecked(false);
        child<QPushButton>(dlg, "btnGrava")->click();
        return dlg->result();
    });
    // A second click on the same row edits the stored appointment instead of adding another.
    clica(row, TformAgendaHomologacao::ColEditar);
    EXPECT_EQ(campo(chave, "Socio").toInt(), 0);
    // The dialog writes "NÃO" in capitals. Switching the day away and back rebuilds the grid,
    // which shows its own "Não".
    EXPECT_EQ(grade()->cell(row, TformAgendaHomologacao::ColSocio), QStringLiteral("NÃO"));
    child<QDateEdit>(form, "dtDia")->setDate(kDia.addDays(1));
    child<QDateEdit>(form, "dtDia")->setDate(kDia);
    EXPECT_EQ(grade()->cell(row, TformAgendaHomologacao::ColSocio), QStringLiteral("Não"));

    // Cancelling leaves nothing behind.
    prompter.onDialog([&](QDialog* d) {
        auto* dlg = static_cast<Dialogo*>(d);
        child<QLineEdit>(dlg, "txtFuncionario")->setText(QStringLiteral("Ninguém"));
        child<QPushButton>(dlg, "btnCancela")->click();
        return dlg->result();
    });
    clica(linhaDa(QStringLiteral("09:00")), TformAgendaHomologacao::ColEditar);
    // Cancelling left no 09:00 row and no pending edit.
    EXPECT_EQ(quantos(QStringLiteral("2026-03-10 09:00:00")), 0);
    EXPECT_FALSE(form->qrAgenda->isEditing());
}

TEST_F(HomologationBook, F2FillsTheEmployerAndTheWorkerFromTheirSearches)
{
    // Member 12 is used for the worker search below.
    db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome) VALUES (0, 12, 'José Pereira')"));
    // Each legal name is also stored folded, so the search for "metal" finds "Metalúrgica Alfa"
    // but not "Mercado Beta".
    for (const auto& [codigo, nome] :
         {std::pair{5, QStringLiteral("Metalúrgica Alfa")}, std::pair{6, QStringLiteral("Mercado Beta")}})
        db::exec(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, RazaoSocialBusca) VALUES (?, ?, ?)"),
                 {codigo, nome, db::foldForSearch(nome)});
    abre();
    QStringList pesquisas;
    prompter.onDialog([&](QDialog* d) {
        auto* dlg = static_cast<Dialogo*>(d);
        // The typed texts show which fields a search replaces and which it leaves alone.
        child<QLineEdit>(dlg, "txtEmpresa")->setText(QStringLiteral("digitada"));
        child<QLineEdit>(dlg, "txtFuncionario")->setText(QStringLiteral("digitado"));
        // The employer search, in order of names, answers the legal name.
        prompter.onDialog([&](QDialog* p) {
            pesquisas << QString::fromLatin1(p->metaObject()->className()) + u' ' + static_cast<TFormPesqPatronal*>(p)->Ordem;
            return testing_support::typeAndChoose(p, "TxtNome", QStringLiteral("metal"));
        });
        QTest::keyClick(child<QLineEdit>(dlg, "txtEmpresa"), Qt::Key_F2);
        // Left without a choice: the text stays.
        prompter.onDialog([&](QDialog* p) {
            pesquisas << QString::fromLatin1(p->metaObject()->className());
            return int(QDialog::Rejected);
        });
        QTest::keyClick(child<QLineEdit>(dlg, "txtFuncionario"), Qt::Key_F2);
        EXPECT_EQ(child<QLineEdit>(dlg, "txtFuncionario")->text(), QStringLiteral("digitado"));
        // A member chosen: his name.
        prompter.onDialog([&](QDialog* p) {
            pesquisas << QString::fromLatin1(p->metaObject()->className());
            p->show();
            // Checked so the member with no employer is listed and can be chosen.
            child<QCheckBox>(p, "ckSemPatronais")->setChecked(true); // he has no employer
            return testing_support::typeAndChoose(p, "TxtCodigo", QStringLiteral("12"));
        });
        QTest::keyClick(child<QLineEdit>(dlg, "txtFuncionario"), Qt::Key_F2);
        // The employer keeps the name from the first search, since the chosen member has none to
        // set.
        EXPECT_EQ(child<QLineEdit>(dlg, "txtEmpresa")->text(), QStringLiteral("Metalúrgica Alfa"));
        EXPECT_EQ(child<QLineEdit>(dlg, "txtFuncionario")->text(), QStringLiteral("José Pereira"));
        child<QPushButton>(dlg, "btnCancela")->click();
        return dlg->result();
    });
    clica(linhaDa(QStringLiteral("09:00")), TformAgendaHomologacao::ColEditar);
    // The employer search opens in RazaoSocial order. Both F2 presses in the worker field open the
    // member search.
    EXPECT_EQ(pesquisas, (QStringList{"TFormPesqPatronal RazaoSocial", "TFormPesqSocios", "TFormPesqSocios"}));
}

TEST_F(HomologationBook, ASqueezeInNeedsAFreeValidTime)
{
    abre();
    const struct {
        const char* hora;
        QString mensagem;
    } recusas[] = {
        {"10:00", QStringLiteral("A Hora inválida, pois já deve ter sido utilizada!")}, // a free hour
        {"14:00", QStringLiteral("A Hora inválida, pois já deve ter sido utilizada!")}, // a booked hour
        {"07:40", QStringLiteral("A Hora inválida, pois já deve ter sido utilizada!")}, // a squeeze-in
        {"25:00", dbui::HoraEdit::invalidMessage()},
        {"", QStringLiteral("É necessário digitar a hora!")},
    };
    QStringList vistas;
    prompter.onDialog([&](QDialog* d) {
        auto* dlg = static_cast<Dialogo*>(d);
        // A squeeze-in opens with an empty, editable time and LinGrid 0, the title row, because no
        // grid row belongs to it.
        EXPECT_FALSE(child<dbui::HoraEdit>(dlg, "dtHora")->isReadOnly());
        EXPECT_TRUE(child<dbui::HoraEdit>(dlg, "dtHora")->isEmpty());
        EXPECT_EQ(dlg->LinGrid, 0);
        child<QLineEdit>(dlg, "txtFuncionario")->setText(QStringLiteral("Caio"));
        // Any time already in the grid is refused with one message, whether it is a free timetable
        // hour, a booked hour or a squeeze-in. "25:00" fails HoraEdit's own check, and an empty
        // time asks for one.
        for (const auto& r : recusas) {
            prompter.clear();
            child<dbui::HoraEdit>(dlg, "dtHora")->setText(QString::fromLatin1(r.hora));
            child<QPushButton>(dlg, "btnGrava")->click();
            vistas << prompter.lastText();
            // Each refusal keeps the dialog open, so the next time is tried in the same dialog.
            EXPECT_EQ(dlg->result(), 0);
        }
        // 12:05 is in no row, so it is accepted and saved as a squeeze-in.
        child<dbui::HoraEdit>(dlg, "dtHora")->setText(QStringLiteral("12:05"));
        child<QPushButton>(dlg, "btnGrava")->click();
        return dlg->result();
    });
    child<QPushButton>(form, "btnAdicionarEncaixe")->click();
    QStringList esperadas;
    for (const auto& r : recusas)
        esperadas << r.mensagem;
    EXPECT_EQ(vistas, esperadas);
    EXPECT_EQ(campo(QStringLiteral("2026-03-10 12:05:00"), "Encaixe").toInt(), 1);
    // The refused tries wrote nothing over the 10:00 and 14:00 rows.
    for (const auto& r : {"10:00:00", "14:00:00"})
        EXPECT_NE(campo(QStringLiteral("2026-03-10 ") + QString::fromLatin1(r), "Funcionario").toString(),
                  QStringLiteral("Caio"));
    // Rebuilt: the new squeeze-in among the others, by time, coloured.
    EXPECT_EQ(coluna(0).mid(10), (QStringList{"07:40", "10:15", "12:05"}));
    EXPECT_EQ(grade()->cell(13, TformAgendaHomologacao::ColFuncionario), QStringLiteral("Caio"));
    EXPECT_EQ(grade()->cellBackground(13, 0), kVerde);
}

TEST_F(HomologationBook, BookingAndDeletingNeedTheRightTheEnvelopeDoesNot)
{
    // Turned off before opening, so each of the three actions below must refuse.
    session().AgendaHomologacao = false;
    testing_support::CapturingProcesses processos;
    abre();
    int dialogos = 0;
    // Counts any dialog that opens and returns 0 for it. None should open.
    prompter.onDialog([&](QDialog*) { return ++dialogos, 0; });
    // Checks that exactly one warning was shown, then clears it, so each action is judged alone. A
    // failed ASSERT returns from this lambda only.
    const auto semAcesso = [&] {
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Sem acesso para agendar homologação!"));
        EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atenção"));
        EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Warning);
        prompter.clear();
    };
    clica(linhaDa(QStringLiteral("08:30")), TformAgendaHomologacao::ColEditar);
    semAcesso();
    child<QPushButton>(form, "btnAdicionarEncaixe")->click();
    semAcesso();
    grade()->setFocus();
    // Row 1 is the 08:00 appointment, which must survive the refused Delete.
    grade()->setCurrentRow(1);
    QTest::keyClick(grade(), Qt::Key_Delete);
    semAcesso();
    EXPECT_EQ(dialogos, 0);
    EXPECT_EQ(quantos(QStringLiteral("2026-03-10 08:00:00")), 1);

    // The envelope needs no right. It runs xdg-email for row 1's address, passed as a blind copy.
    clica(1, TformAgendaHomologacao::ColEnvelope);
    EXPECT_TRUE(prompter.shown().isEmpty());
    ASSERT_EQ(processos.runs().size(), 1);
    EXPECT_EQ(processos.runs()[0].program, QStringLiteral("xdg-email"));
    EXPECT_EQ(processos.runs()[0].arguments, (QStringList{"--utf8", "--bcc", "rh@alfa.com.br"}));
}

TEST_F(HomologationBook, TheEnvelopeOpensTheMailProgramOnlyForAPlainAddress)
{
    testing_support::CapturingProcesses processos;
    abre();
    // An empty address and a free hour open nothing and say nothing.
    clica(linhaDa(QStringLiteral("14:00")), TformAgendaHomologacao::ColEnvelope); // no address
    clica(linhaDa(QStringLiteral("08:30")), TformAgendaHomologacao::ColEnvelope); // a free hour
    EXPECT_TRUE(processos.runs().isEmpty());
    EXPECT_TRUE(prompter.shown().isEmpty());
    clica(linhaDa(QStringLiteral("07:40")), TformAgendaHomologacao::ColEnvelope); // "a,b@beta.com"
    EXPECT_TRUE(processos.runs().isEmpty());
    EXPECT_EQ(prompter.lastText(), TformAgendaHomologacao::textoEmailInvalido());
}

TEST_F(HomologationBook, DeleteAsksNamingTheWorkerAndTheTime)
{
    abre();
    grade()->setFocus();
    // A free hour has nothing to delete, so nothing is asked.
    grade()->setCurrentRow(linhaDa(QStringLiteral("08:30"))); // free: nothing to ask
    QTest::keyClick(grade(), Qt::Key_Delete);
    EXPECT_TRUE(prompter.shown().isEmpty());

    grade()->setCurrentRow(1);
    prompter.answer(ui::No);
    QTest::keyClick(grade(), Qt::Key_Delete);
    ASSERT_EQ(prompter.shown().size(), 1);
    // The question names the worker and the hour. Answering No keeps the 08:00 appointment.
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Deseja remover o funcionário Bia do horário das 08:00 ?"));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(prompter.shown()[0].icon, ui::Icon::Question);
    EXPECT_EQ(quantos(QStringLiteral("2026-03-10 08:00:00")), 1);

    prompter.answer(ui::Yes);
    // With Yes, deleting the 10:15 squeeze-in removes it, and the rebuilt grid keeps 07:40 as the
    // only squeeze-in.
    grade()->setCurrentRow(12); // the 10:15 squeeze-in
    QTest::keyClick(grade(), Qt::Key_Delete);
    EXPECT_EQ(quantos(QStringLiteral("2026-03-10 10:15:00")), 0);
    EXPECT_EQ(coluna(0).mid(10), QStringList{"07:40"});
}

// Page text: the texts of each line of the page (items with the same top), left to right,
// blank ones left out.
QStringList textoDaPagina(const report::Page& page)
{
    // Tops and lefts are multiplied by 10 and rounded, so positions within 0.05 share a key.
    // std::map sorts the lines top to bottom and each line's texts left to right. Two texts at the
    // same key keep the later one.
    std::map<int, std::map<int, QString>> linhas;
    for (const auto& t : page.itemsOf<report::TextItem>())
        if (!t.text.isEmpty())
            linhas[qRound(t.rect.top() * 10)][qRound(t.rect.left() * 10)] = t.text;
    QStringList out;
    for (const auto& [y, textos] : linhas) {
        QStringList l;
        for (const auto& [x, texto] : textos)
            l << texto;
        out << l.join(QStringLiteral(" | "));
    }
    return out;
}

TEST_F(HomologationBook, TheDaySheetListsEveryRowAndMarksTheSqueezeIns)
{
    abre();
    int previas = 0;
    prompter.onDialog([&](QDialog*) { return ++previas, 0; });
    // Printing opens the preview once. The handler returns 0 to close it.
    child<QToolButton>(form, "btnImprime")->click();
    EXPECT_EQ(previas, 1); // shown in the preview

    // The same day sheet is built directly, to read its texts and boxes.
    const report::Document doc = form->relatorioDoDia();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(doc.setup.landscape);
    EXPECT_EQ(doc.setup.paperName, QStringLiteral("A4"));
    // Empty fields disappear from their lines. For example, the 10:15 squeeze-in prints "10:15 |
    // Rui | Não" with no company.
    const QStringList esperado = {
        "SINTRA",
        "Data : | 10/03/2026 | Dia : | terça-feira",
        "Horário | Empresa | Funcionário | Sócio ou Não | Observação | Quem Agendou",
        "08:00 | Metalúrgica Alfa | Bia | Sim | Trazer CTPS | Carla",
        "08:30",
        "09:00",
        "09:30",
        "10:00",
        "10:30",
        "11:00",
        "13:00",
        "14:00 | Padaria Sol | Ana | Não | João",
        "15:00",
        "07:40 | Transportes Beta | Leo | Sim",
        "10:15 | Rui | Não",
        "Página 1 de 1",
    };
    EXPECT_EQ(textoDaPagina(doc.pages[0]), esperado);
    EXPECT_FALSE(doc.pages[0].hasText(QStringLiteral("rh@alfa.com.br"))); // the e-mail is not printed

    // The squeeze-in square stands on lines 11 and 12 only, in the legend's colour.
    QList<double> marcas;
    // Only squares with a fill are counted as squeeze-in marks, and each must be the legend's
    // green.
    for (const auto& b : doc.pages[0].itemsOf<report::BoxItem>())
        if (b.fill.isValid()) {
            EXPECT_EQ(b.fill, kVerde);
            marcas << b.rect.center().y();
        }
    ASSERT_EQ(marcas.size(), 2);
    // A mark belongs to a time when its centre lies between the top and bottom of that time's
    // text.
    auto dentro = [&](double y, const QString& hora) {
        for (const auto& t : doc.pages[0].itemsOf<report::TextItem>())
            if (t.text == hora)
                return y > t.rect.top() && y < t.rect.bottom();
        return false;
    };
    EXPECT_TRUE(dentro(marcas[0], QStringLiteral("07:40")));
    EXPECT_TRUE(dentro(marcas[1], QStringLiteral("10:15")));
}

// Two desks book one hour: the first post wins, the other desk reads why and sees the winner.
TEST_F(HomologationBook, TwoDesksBookingOneHourOneWinsTheOtherIsTold)
{
    abre();
    const QString chave = QStringLiteral("2026-03-10 09:30:00");
    const int row = linhaDa(QStringLiteral("09:30"));
    // The dialog is open on 09:30 when the second desk books the same hour, through a Dataset
    // prepared as the book prepares its own.
    prompter.onDialog([&](QDialog* d) {
        auto* dlg = static_cast<Dialogo*>(d);
        child<QLineEdit>(dlg, "txtFuncionario")->setText(QStringLiteral("Primeiro da mesa 1"));
        // Meanwhile the other desk books the same hour through its own book.
        db::Dataset outra;
        outra.setConnectionName(kMesa2);
        homologacao::preparaAgenda(outra);
        homologacao::abreDia(outra, kDia);
        EXPECT_TRUE(outra.append());
        outra.setValue(QStringLiteral("DataHora"), chave);
        outra.setValue(QStringLiteral("Funcionario"), QStringLiteral("Mesa 2"));
        EXPECT_TRUE(outra.post());
        prompter.clear();
        // Saving after the other desk has posted is refused with one message. Exactly one row
        // stays, holding the other desk's worker, and the grid shows it.
        child<QPushButton>(dlg, "btnGrava")->click();
        return dlg->result();
    });
    clica(row, TformAgendaHomologacao::ColEditar);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Este horário já foi agendado!"));
    EXPECT_EQ(prompter.shown()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(quantos(chave), 1);
    EXPECT_EQ(campo(chave, "Funcionario").toString(), QStringLiteral("Mesa 2"));
    EXPECT_FALSE(form->qrAgenda->isEditing());
    EXPECT_EQ(grade()->cell(linhaDa(QStringLiteral("09:30")), TformAgendaHomologacao::ColFuncionario), QStringLiteral("Mesa 2"));

    // A squeeze-in whose time the other desk took meanwhile: told, and the dialog stays open with
    // its time editable, so the clerk picks another.
    QStringList textos;
    prompter.onDialog([&](QDialog* d) {
        auto* dlg = static_cast<Dialogo*>(d);
        child<QLineEdit>(dlg, "txtFuncionario")->setText(QStringLiteral("Encaixe da mesa 1"));
        child<dbui::HoraEdit>(dlg, "dtHora")->setText(QStringLiteral("16:00"));
        // The other desk takes 16:00 with a plain insert while the squeeze-in dialog is open.
        db::exec(mesa2,
                 QStringLiteral("INSERT INTO AgendaHomologacao (DataHora, Funcionario, Encaixe) "
                                "VALUES ('2026-03-10 16:00:00', 'Encaixe da mesa 2', 1)"));
        prompter.clear();
        child<QPushButton>(dlg, "btnGrava")->click();
        textos << prompter.texts();
        // The dialog stays open with result 0, so another time can be typed. 16:10 is then saved.
        EXPECT_EQ(dlg->result(), 0);
        child<dbui::HoraEdit>(dlg, "dtHora")->setText(QStringLiteral("16:10"));
        child<QPushButton>(dlg, "btnGrava")->click();
        return dlg->result();
    });
    child<QPushButton>(form, "btnAdicionarEncaixe")->click();
    EXPECT_EQ(textos, QStringList{"Este horário já foi agendado!"});
    EXPECT_EQ(campo(QStringLiteral("2026-03-10 16:00:00"), "Funcionario").toString(), QStringLiteral("Encaixe da mesa 2"));
    EXPECT_EQ(campo(QStringLiteral("2026-03-10 16:10:00"), "Funcionario").toString(), QStringLiteral("Encaixe da mesa 1"));
    // Both squeeze-ins appear after the earlier two, in time order.
    EXPECT_EQ(coluna(0).mid(10), (QStringList{"07:40", "10:15", "16:00", "16:10"}));

    // The hour now shown booked is opened for editing; a change made meanwhile by the other desk
    // is not overwritten.
    prompter.onDialog([&](QDialog* d) {
        auto* dlg = static_cast<Dialogo*>(d);
        EXPECT_EQ(child<QLineEdit>(dlg, "txtFuncionario")->text(), QStringLiteral("Mesa 2"));
        // The other desk changes the observation after the dialog has loaded the appointment.
        db::exec(mesa2, QStringLiteral("UPDATE AgendaHomologacao SET Observacao = 'da mesa 2' WHERE DataHora = ?"), {chave});
        child<QLineEdit>(dlg, "txtObservacoes")->setText(QStringLiteral("da mesa 1"));
        prompter.clear();
        child<QPushButton>(dlg, "btnGrava")->click();
        return dlg->result();
    });
    clica(linhaDa(QStringLiteral("09:30")), TformAgendaHomologacao::ColEditar);
    // Saving reports the other user's change. The stored and shown observation remain the other
    // desk's.
    EXPECT_EQ(prompter.lastText(), QStringLiteral("O agendamento foi alterado por outro usuário."));
    EXPECT_EQ(campo(chave, "Observacao").toString(), QStringLiteral("da mesa 2"));
    EXPECT_EQ(grade()->cell(linhaDa(QStringLiteral("09:30")), TformAgendaHomologacao::ColObservacao),
              QStringLiteral("da mesa 2"));

    // An hour the other desk booked after this grid was built opens with its appointment.
    db::exec(mesa2,
             QStringLiteral("INSERT INTO AgendaHomologacao (DataHora, Funcionario) VALUES ('2026-03-10 10:30:00', 'Tardio')"));
    prompter.onDialog([&](QDialog* d) {
        auto* dlg = static_cast<Dialogo*>(d);
        EXPECT_EQ(child<QLineEdit>(dlg, "txtFuncionario")->text(), QStringLiteral("Tardio"));
        child<QPushButton>(dlg, "btnCancela")->click();
        return dlg->result();
    });
    clica(linhaDa(QStringLiteral("10:30")), TformAgendaHomologacao::ColEditar);

    // An appointment the other desk removed: said, and the grid read again; no dialog.
    db::exec(mesa2, QStringLiteral("DELETE FROM AgendaHomologacao WHERE DataHora = '2026-03-10 14:00:00'"));
    int dialogos = 0;
    prompter.onDialog([&](QDialog*) { return ++dialogos, 0; });
    prompter.clear();
    clica(linhaDa(QStringLiteral("14:00")), TformAgendaHomologacao::ColEditar);
    EXPECT_EQ(dialogos, 0);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Registro não encontrado!"));
    EXPECT_EQ(grade()->cell(linhaDa(QStringLiteral("14:00")), TformAgendaHomologacao::ColFuncionario), QString());
}

} // namespace
