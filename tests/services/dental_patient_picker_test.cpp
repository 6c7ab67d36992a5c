// The patient field of the booking dialogs: who it offers, in which order, a page at a time,
// through the folded name's index; and the field as the clerk types into it.
#include "platform/db/Database.h"
#include "services/dental/PacienteEdit.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// Runs a statement whose result is not needed; the text is read as UTF-8.
void run(const char* sql, const QVariantList& params = {})
{
    db::exec(QString::fromUtf8(sql), params);
}

// Each test gets a fresh TempDatabase, which exists before SetUp runs because members are built
// first, seeded with eight Socios rows and four employment rows.
class DentalPatientPicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Names with their folded search column, as the member editor keeps it.
        const struct {
            // The expected keys pair Tipo_ID and Socio_ID, so tipo 1 and socio 4 appear as
            // "100004" and tipo 2 and socio 6 as "200006".
            int tipo;
            int socio;
            const char* nome;
            int cancelado;
            int podeAgendar;
        } socios[] = {
            {0, 1, "José Álvares", 0, 0},    {0, 2, "Joana Dias", 0, 0},    {0, 3, "João Demitido", 0, 0},
            {1, 4, "Josué Usuário", 0, 1},   {1, 5, "Jorge Usuário", 0, 0}, {2, 6, "Joel Funcionário", 0, 0},
            {2, 7, "Jonas Cancelado", 1, 0}, {0, 8, "Maria Souza", 0, 0},
        };
        // NomeBusca holds the folded name the picker searches and sorts on. The mobile number is
        // built from Socio_ID, so socio 1 gets "(11) 90001-0000", the value checked after choosing
        // José.
        for (const auto& s : socios)
            db::exec(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, NomeBusca, Cancelado, PodeAgendarDentista,"
                                    " TelefoneCelular) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {s.tipo, s.socio, QString::fromUtf8(s.nome), db::foldForSearch(QString::fromUtf8(s.nome)), s.cancelado,
                      s.podeAgendar, QStringLiteral("(11) 9000%1-0000").arg(s.socio)});
        // Only tipo 0 people get employment rows. Socio 3 has a dismissal date, so João Demitido
        // is offered only when dismissed people are shown.
        run("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES"
            " (0, 1, 1, '2020-01-01', NULL), (0, 2, 1, '2020-01-01', NULL), (0, 3, 1, '2020-01-01', '2025-01-01'),"
            " (0, 8, 1, '2020-01-01', NULL)");
    }
    // Runs one page of the picker's SQL and returns column 0 of each row as a key. The default
    // limit of 50 exceeds the eight seeded rows, so a call with defaults sees the whole list.
    static QStringList ids(const dental::PatientQuery& q, int limit = 50, int offset = 0)
    {
        const members::SqlPart p = dental::patientPage(q, limit, offset);
        QSqlQuery r = db::exec(p.sql, p.params);
        QStringList out;
        while (r.next())
            out << r.value(0).toString();
        return out;
    }
    TempDatabase database;
    FakePrompter prompter;
};

} // namespace

TEST_F(DentalPatientPicker, OffersTheBookablePeopleWhoseNameBeginsWithWhatWasTyped)
{
    using D = dental::Dialog;
    struct Caso {
        const char* nome;
        dental::PatientQuery q;
        QStringList esperado; // in name order (accents ignored)
    };
    // Tracing the first case with "jo": Jonas is left out as cancelled, João as dismissed, and
    // Jorge because PodeAgendarDentista is 0 and user members are not all allowed. Maria does not
    // begin with "jo". The folded names joana, joel, jose and josue give the expected order.
    const Caso casos[] = {
        {"booking: members employed, staff, user members allowed one by one",
         {D::Booking, {false, false}, false, QStringLiteral("jo")},
         {"000002", "200006", "000001", "100004"}},
        {"typed with other accents and case", {D::Booking, {false, false}, false, QStringLiteral("JOSE")}, {"000001"}},
        {"dismissed shown",
         {D::Booking, {false, false}, true, QStringLiteral("jo")},
         {"000002", "000003", "200006", "000001", "100004"}},
        {"every user member",
         {D::Booking, {true, false}, false, QStringLiteral("jo")},
         {"000002", "200006", "100005", "000001", "100004"}},
        {"emergency without user members",
         {D::Emergency, {true, false}, false, QStringLiteral("jo")},
         {"000002", "200006", "000001"}},
        {"nothing typed: everyone bookable",
         {D::Booking, {false, false}, false, QString()},
         {"000002", "200006", "000001", "100004", "000008"}},
        {"a beginning nobody has", {D::Booking, {false, false}, false, QStringLiteral("xy")}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(ids(c.q), c.esperado);
    }
    // Pages follow one another without gaps or repeats.
    const dental::PatientQuery todos{D::Booking, {true, false}, true, QStringLiteral("jo")};
    // Three pages of two, at offsets 0, 2 and 4, must join into the unpaged list. That also holds
    // this query's result to six keys.
    EXPECT_EQ(ids(todos, 2, 0) + ids(todos, 2, 2) + ids(todos, 2, 4), ids(todos));
}

TEST_F(DentalPatientPicker, PagesAreReadThroughTheNameIndex)
{
    // Both the empty text and a typed prefix must be served by the index.
    for (const QString& nome : {QString(), QStringLiteral("jo")}) {
        const members::SqlPart p = dental::patientPage({dental::Dialog::Booking, {false, false}, false, nome}, 100, 0);
        QSqlQuery q = db::exec(QStringLiteral("EXPLAIN QUERY PLAN ") + p.sql, p.params);
        QStringList plano;
        while (q.next())
            plano << q.value(3).toString();
        SCOPED_TRACE(plano.join(QLatin1Char('\n')).toStdString());
        EXPECT_TRUE(plano.join(QLatin1Char('\n')).contains(QStringLiteral("Socios_NomeBusca")));
        for (const QString& linha : plano) {
            // A TEMP B-TREE step means a separate sort. Without one, the name order has to come
            // from the index.
            EXPECT_FALSE(linha.contains(QStringLiteral("TEMP B-TREE")));
            // A scan of S is allowed only when it walks an index. Any scan of E fails.
            EXPECT_FALSE(linha.startsWith(QStringLiteral("SCAN S")) && !linha.contains(QStringLiteral("INDEX")));
            EXPECT_FALSE(linha.contains(QStringLiteral("SCAN E")));
        }
    }
}

TEST_F(DentalPatientPicker, TypingChoosingAndKeys)
{
    dental::PacienteEdit edit;
    edit.setConsulta(dental::Dialog::Booking, {false, false}, false);
    edit.show();
    // The wait makes the window active so the simulated keys reach it; its result is ignored.
    QApplication::setActiveWindow(&edit);
    (void)QTest::qWaitForWindowActive(&edit);
    QSignalSpy escolhido(&edit, &dental::PacienteEdit::pacienteEscolhido);
    QTest::keyClicks(&edit, QStringLiteral("jo"));
    // After "jo" the list holds the same four people as the first booking case.
    ASSERT_EQ(edit.lista()->rowCount(), 4);
    EXPECT_EQ(edit.lista()->value(0, QStringLiteral("Nome")).toString(), QStringLiteral("Joana Dias"));
    EXPECT_TRUE(edit.lista_completer()->popup()->isVisible());
    // "jos" leaves José Álvares and Josué Usuário.
    QTest::keyClicks(&edit, QStringLiteral("s"));
    ASSERT_EQ(edit.lista()->rowCount(), 2);
    // Down and Enter choose the first of the list, as a click does.
    QTest::keyClick(edit.lista_completer()->popup(), Qt::Key_Down);
    QTest::keyClick(edit.lista_completer()->popup(), Qt::Key_Return);
    EXPECT_EQ(edit.chave(), QStringLiteral("000001"));
    EXPECT_EQ(edit.text(), QStringLiteral("José Álvares"));
    EXPECT_EQ(edit.telefoneCelular(), QStringLiteral("(11) 90001-0000"));
    ASSERT_FALSE(escolhido.isEmpty());
    EXPECT_EQ(escolhido.last().at(0).toString(), QStringLiteral("000001"));

    // Typing again drops the choice until another is made.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_TRUE(edit.chave().isEmpty());

    // A key set by the book shows the patient; one that names nobody shows nothing.
    EXPECT_TRUE(edit.setChave(QStringLiteral("100004")));
    EXPECT_EQ(edit.text(), QStringLiteral("Josué Usuário"));
    // A key that names nobody returns false and leaves the key empty. Text that is not a key also
    // returns false.
    EXPECT_FALSE(edit.setChave(QStringLiteral("100099")));
    EXPECT_TRUE(edit.chave().isEmpty());
    EXPECT_FALSE(edit.setChave(QStringLiteral("abc")));
}
