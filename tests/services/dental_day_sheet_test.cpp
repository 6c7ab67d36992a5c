// The dental day sheet: both layouts as page text over a day with more squeeze-ins and
// emergencies than the ruled block holds, the hatching of dismissed patients, and the lists
// taken from the book's grids.
#include "core/config/Settings.h"
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "platform/db/Database.h"
#include "platform/ui/Clock.h"
#include "services/dental/AgendaDentista.h"
#include "services/dental/FolhaDia.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// The headings of each layout, as the sheet lays them out: the upper line, then the lower one.
const QStringList kCabecalhoPadrao = {QStringLiteral("DADOS PESSOAIS"),
                                      QStringLiteral("TELEFONE"),
                                      QStringLiteral("ASSIDUIDADE"),
                                      QStringLiteral("REST"),
                                      QStringLiteral("EXO"),
                                      QStringLiteral("Sq"),
                                      QStringLiteral("Hor."),
                                      QStringLiteral("Paciente"),
                                      QStringLiteral("Sócio"),
                                      QStringLiteral("T"),
                                      QStringLiteral("D"),
                                      QStringLiteral("De"),
                                      QStringLiteral("F"),
                                      QStringLiteral("A"),
                                      QStringLiteral("Am"),
                                      QStringLiteral("Res"),
                                      QStringLiteral("Per"),
                                      QStringLiteral("dec"),
                                      QStringLiteral("EC"),
                                      QStringLiteral("EM"),
                                      QStringLiteral("OU"),
                                      QStringLiteral("Alt"),
                                      QStringLiteral("Endo")};
// Headings of the alternative layout, which has no REST, EXO or attendance groups and no tooth
// columns, and adds the remarks and the Falta, Atraso and Desm. columns. The second test finds
// them right after the seven header texts.
const QStringList kCabecalhoAlternativo = {QStringLiteral("DADOS PESSOAIS"), QStringLiteral("TELEFONE"), QStringLiteral("Sq"),
                                           QStringLiteral("Hor."),           QStringLiteral("Paciente"), QStringLiteral("Sócio"),
                                           QStringLiteral("Observações"),    QStringLiteral("Falta"),    QStringLiteral("Atraso"),
                                           QStringLiteral("Desm.")};
// Legend texts in print order, each abbreviation followed by its meaning. Only the standard layout
// prints them: the alternative test expects "Canal" to be absent.
const QStringList kLegenda = {
    QStringLiteral("D."),   QStringLiteral("Dependente"),    QStringLiteral("T."),   QStringLiteral("Titular"),
    QStringLiteral("A."),   QStringLiteral("Atraso"),        QStringLiteral("F."),   QStringLiteral("Falta"),
    QStringLiteral("EC."),  QStringLiteral("Exame Clínico"), QStringLiteral("EM."),  QStringLiteral("Emergência"),
    QStringLiteral("De."),  QStringLiteral("Desmarcou"),     QStringLiteral("Per."), QStringLiteral("permanente"),
    QStringLiteral("De."),  QStringLiteral("Decíduo"),       QStringLiteral("Am."),  QStringLiteral("Amálgama"),
    QStringLiteral("Res."), QStringLiteral("Resina"),        QStringLiteral("ENDO"), QStringLiteral("Canal")};

// Cell info for a booked row. The member number is fixed at 7, and the dismissed flag is the one
// that makes the sheet hatch the row's box.
dental::TCellInfo info(bool demitido)
{
    dental::TCellInfo i;
    i.Socio = 7;
    i.Demitido = demitido;
    return i;
}

// Three slots (one booked by a dismissed member), seven squeeze-ins, twelve emergency rows
// of which two are booked.
dental::FolhaDia fixture()
{
    // Seven header texts come from these four fields plus their three labels. That is why the
    // alternative test skips seven entries before the headings.
    dental::FolhaDia f;
    f.sindicato = QStringLiteral("SINDMETAL");
    f.dia = QStringLiteral("10/03/2026");
    f.diaSemana = QStringLiteral("Terça-Feira");
    f.dentista = QStringLiteral("Dra. Ana");
    // Fields in order: sequence, hour, patient, member text, telephone, two unused fields and the
    // remark. The remark prints only in the alternative layout, where it comes before the
    // telephone.
    f.agenda.adiciona({QStringLiteral("1"),
                       QStringLiteral("08:00"),
                       QStringLiteral("Lia Souza"),
                       QStringLiteral("00007 - Carla Souza"),
                       QStringLiteral("(11) 98888-7777"),
                       {},
                       {},
                       QStringLiteral("dor")},
                      info(true));
    // An unbooked slot carries only its sequence and hour, with empty info, so it is neither
    // hatched nor filled.
    f.agenda.adiciona({QStringLiteral("2"), QStringLiteral("08:30")}, {});
    f.agenda.adiciona({QStringLiteral("3"), QStringLiteral("09:00")}, {});
    // Seven squeeze-ins, two more than the five ruled squeeze-in rows, with hours 10:00 to 10:06.
    // Their sequence is empty, so the sheet prints no number for them.
    for (int i = 0; i < 7; ++i)
        f.encaixes.adiciona({QString(),
                             QStringLiteral("10:0%1").arg(i),
                             QStringLiteral("Encaixe %1").arg(i),
                             QStringLiteral("0000%1 - Socio %1").arg(i),
                             {},
                             {},
                             {},
                             QStringLiteral("obs %1").arg(i)},
                            info(false));
    // Without this flag the emergency rows would not be part of what the sheet is asked to print.
    f.mostraEmergencias = true;
    // Twelve emergency rows, two beyond the ten ruled ones. Only rows 1 and 2 are booked, and row
    // 2 belongs to a dismissed member, so the fixture has two hatched rows in all.
    for (int i = 1; i <= 12; ++i) {
        if (i <= 2)
            f.emergencias.adiciona({QString::number(i),
                                    QStringLiteral("11:1%1").arg(i),
                                    QStringLiteral("Urgente %1").arg(i),
                                    QStringLiteral("0009%1 - Urgente %1").arg(i),
                                    QStringLiteral("(11) 3333-000%1").arg(i),
                                    {},
                                    {},
                                    QStringLiteral("dente %1").arg(i)},
                                   info(i == 2));
        else
            f.emergencias.adiciona({QString::number(i)}, {});
    }
    return f;
}

// Counts the hatched boxes on every page: boxes filled with the diagonal cross brush, which is how
// a dismissed patient's row is drawn.
int hachuras(const report::Document& d)
{
    int n = 0;
    for (const report::Page& p : d.pages)
        for (const report::BoxItem& b : p.itemsOf<report::BoxItem>())
            n += b.brush == Qt::DiagCrossPattern ? 1 : 0;
    return n;
}

} // namespace

TEST(DentalDaySheet, StandardLayoutGoldenText)
{
    // Passing false selects the standard layout.
    const report::Document d = dental::folhaDia(fixture(), false);
    EXPECT_EQ(d.name, QStringLiteral("Agenda do Dia para Dentista"));
    EXPECT_TRUE(d.setup.landscape);
    // Every row, including those past the ruled block, must land on one landscape page.
    ASSERT_EQ(d.pageCount(), 1);
    QStringList esperado = {QStringLiteral("SINDMETAL"), QStringLiteral("Data :"),      QStringLiteral("10/03/2026"),
                            QStringLiteral("Dia :"),     QStringLiteral("Terça-Feira"), QStringLiteral("Dr :"),
                            QStringLiteral("Dra. Ana")};
    esperado << kCabecalhoPadrao;
    // The telephone heading is an empty box (the upper line names it).
    esperado << QStringLiteral("1") << QStringLiteral("08:00") << QStringLiteral("Lia Souza")
             << QStringLiteral("00007 - Carla Souza") << QStringLiteral("(11) 98888-7777");
    // Slots 2 and 3 add only their number and hour, because their empty cells are removed from the
    // page text before comparing.
    esperado << QStringLiteral("2") << QStringLiteral("08:30") << QStringLiteral("3") << QStringLiteral("09:00");
    // The squeeze-in rows print hour, patient and member only. Neither a sequence nor the remark
    // appears in this layout.
    esperado << QStringLiteral("Encaixes");
    for (int i = 0; i < 7; ++i) // every squeeze-in, not only the first five
        esperado << QStringLiteral("10:0%1").arg(i) << QStringLiteral("Encaixe %1").arg(i)
                 << QStringLiteral("0000%1 - Socio %1").arg(i);
    esperado << QStringLiteral("Emergências");
    // Rows 3 to 12 are unbooked, so only their numbers reach the text.
    for (int i = 1; i <= 12; ++i) { // every emergency row, beyond the ten ruled ones
        esperado << QString::number(i);
        if (i <= 2)
            esperado << QStringLiteral("11:1%1").arg(i) << QStringLiteral("Urgente %1").arg(i)
                     << QStringLiteral("0009%1 - Urgente %1").arg(i) << QStringLiteral("(11) 3333-000%1").arg(i);
    }
    // The standard layout ends with the total line and then the legend.
    esperado << QStringLiteral("Total") << kLegenda;
    QStringList obtido = d.pages[0].texts();
    // Dropping empty strings removes blank cells and the empty telephone heading, so the
    // comparison covers only printed words.
    obtido.removeAll(QString());
    EXPECT_EQ(obtido, esperado);
    // The dismissed member's slot and the second emergency are hatched.
    EXPECT_EQ(hachuras(d), 2);
}

TEST(DentalDaySheet, AlternativeLayoutPrintsTheRemarks)
{
    // Passing true selects the alternative layout, which is given the same fixture.
    const report::Document d = dental::folhaDia(fixture(), true);
    ASSERT_EQ(d.pageCount(), 1);
    QStringList obtido = d.pages[0].texts();
    obtido.removeAll(QString());
    // Offset 7 skips the sindicate and the three label/value pairs of the header, as listed in the
    // standard test.
    EXPECT_EQ(obtido.mid(7, kCabecalhoAlternativo.size()), kCabecalhoAlternativo);
    // In this layout the remark comes between the member text and the telephone.
    const QStringList linha1 = {QStringLiteral("1"),         QStringLiteral("08:00"),
                                QStringLiteral("Lia Souza"), QStringLiteral("00007 - Carla Souza"),
                                QStringLiteral("dor"),       QStringLiteral("(11) 98888-7777")};
    EXPECT_EQ(obtido.mid(7 + kCabecalhoAlternativo.size(), linha1.size()), linha1);
    // The remark of a squeeze-in and of an emergency on its own row.
    const int encaixe = int(obtido.indexOf(QStringLiteral("Encaixe 6")));
    ASSERT_GE(encaixe, 0);
    EXPECT_EQ(obtido.mid(encaixe, 3),
              (QStringList{QStringLiteral("Encaixe 6"), QStringLiteral("00006 - Socio 6"), QStringLiteral("obs 6")}));
    const int emergencia = int(obtido.indexOf(QStringLiteral("Urgente 2")));
    ASSERT_GE(emergencia, 0);
    // The remark sits two places after the patient name, right after the member text, so the
    // telephone comes after the remark as in the first slot row.
    EXPECT_EQ(obtido.mid(emergencia + 2, 1), QStringList{QStringLiteral("dente 2")});
    EXPECT_FALSE(obtido.contains(QStringLiteral("Canal")));
    // No legend follows the total line in this layout.
    EXPECT_EQ(obtido.last(), QStringLiteral("Total"));
    // The hatched boxes are the same two as in the standard layout.
    EXPECT_EQ(hachuras(d), 2);
}

TEST(DentalDaySheet, EmptySheetKeepsTheRuledBlock)
{
    // No dentist chosen: the header, no detail, and the ruled block with its titles.
    dental::FolhaDia f;
    // Only the date is set: no dentist, no rows, and no emergency flag.
    f.dia = QStringLiteral("10/03/2026");
    const report::Document d = dental::folhaDia(f, false);
    ASSERT_EQ(d.pageCount(), 1);
    const QStringList t = d.pages[0].texts();
    EXPECT_TRUE(t.contains(QStringLiteral("Encaixes")));
    EXPECT_TRUE(t.contains(QStringLiteral("Emergências")));
    EXPECT_TRUE(t.contains(QStringLiteral("Total")));
    // 5 squeeze-in and 10 emergency rows of 19 ruled columns, plus the three titles.
    int linhas = 0;
    // A box 4.2 high is a ruled row cell or one of the block titles. Counting them shows the ruled
    // block is drawn even with no data.
    for (const report::BoxItem& b : d.pages[0].itemsOf<report::BoxItem>())
        linhas += qFuzzyCompare(b.rect.height(), 4.2) ? 1 : 0;
    // 5 squeeze-in rows plus 10 emergency rows make 15 rows. At 19 columns each that is 285 cells,
    // and the three titles bring the count to 288.
    EXPECT_EQ(linhas, 15 * 19 + 3);
    // The alternative layout belongs to the installation named in the configuration; none by default.
    QTemporaryDir dir;
    // Settings point at an empty file in a temporary directory, so no configured installation
    // applies and the first check is false.
    settings::setFile(dir.filePath(QStringLiteral("Vorso.conf")));
    EXPECT_FALSE(dental::usaFolhaAlternativa(QStringLiteral("02.915.471/0001-15")));
    settings::setValue(QStringLiteral("Instalacao"), QStringLiteral("CNPJFolhaDentista"), QStringLiteral("02.915.471/0001-15"));
    // The configured number has punctuation and the argument has digits only, yet they match, so
    // the comparison ignores the formatting.
    EXPECT_TRUE(dental::usaFolhaAlternativa(QStringLiteral("02915471000115")));
    EXPECT_FALSE(dental::usaFolhaAlternativa(QStringLiteral("11.222.333/0001-81")));
    // Resets the settings file so later tests do not write into a directory that is removed when
    // this test ends.
    settings::setFile(QString());
}

TEST(DentalDaySheet, ListsComeFromTheGrids)
{
    TempDatabase database;
    FakePrompter prompter;
    // The clock stands on the sheet's Tuesday before opening hours, so the book opens on that day.
    const QDate terca(2026, 3, 10);
    sysclock::setNow(QDateTime(terca, QTime(7, 0)));
    auto run = [](const char* sql) { db::exec(QString::fromUtf8(sql)); };
    // Sets the union row's squeeze-in flag, an emergency count of 10 and the short name that the
    // sheet header reads back.
    run("UPDATE Sindicato SET EncaixesDentista = 1, MaxEmergenciaDentista = 10, NomeAbrv = 'SINDMETAL'");
    run("INSERT INTO Dentistas (DentistaID, Nome, Sexo) VALUES (1, 'Dra. Ana', 0)");
    // A shift whose Emergencia column is 1, which is why the prepared sheet shows its emergency
    // list.
    run("INSERT INTO Turnos (TurnoID, Descricao, Emergencia) VALUES (1, 'Manhã', 1)");
    run("INSERT INTO HorariosTurno (TurnoID, Hora) VALUES (1, '08:00'), (1, '08:30')");
    // Weekday 3 is Tuesday in the numbering that starts with Sunday at 1.
    run("INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni) VALUES (1, 3, 1, '2026-01-01')");
    run("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome) VALUES (0, 7, 'Carla Souza')");
    // The dismissal date lies before the sheet's day, so member 7 counts as dismissed on every
    // row.
    run("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES"
        " (0, 7, 1, '2020-01-01', '2026-03-01')");
    // Seven squeeze-ins at 09:10 to 09:16, none at a slot hour.
    for (int i = 0; i < 7; ++i)
        db::exec(QStringLiteral("INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Tipo_ID, Socio_ID, Encaixe)"
                                " VALUES (?, 1, 1, 0, 7, 1)"),
                 {QStringLiteral("2026-03-10 09:%1:00").arg(10 + i)});
    // Twelve emergencies at 11:10 to 11:21, two more than the ten emergency places.
    for (int i = 0; i < 12; ++i)
        db::exec(QStringLiteral("INSERT INTO Agenda (DataHora, DentistaID, TurnoID, Tipo_ID, Socio_ID, Emergencia)"
                                " VALUES (?, 1, 1, 0, 7, 1)"),
                 {QStringLiteral("2026-03-10 11:%1:00").arg(10 + i)});
    // QPointer makes the final delete act on null if the form has already gone.
    QPointer<TformAgendaDentista> livro = forms::create<TformAgendaDentista>();
    livro->show();
    // Builds the sheet's data from the book's grids as they stand after the form has opened on the
    // fixed day.
    const dental::FolhaDia f = livro->PreparaListas();
    EXPECT_EQ(f.sindicato, QStringLiteral("SINDMETAL"));
    EXPECT_EQ(f.dentista, QStringLiteral("Dra. Ana"));
    // Only the two hours of the shift become slot rows. The squeeze-ins and emergencies go to
    // their own lists.
    EXPECT_EQ(f.agenda.Hora, (QStringList{QStringLiteral("08:00"), QStringLiteral("08:30")}));
    EXPECT_EQ(f.encaixes.count(), 7);
    // The grid marks a dismissed patient with "S".
    EXPECT_EQ(f.encaixes.Demitido.value(0), QStringLiteral("S"));
    EXPECT_TRUE(f.mostraEmergencias);
    EXPECT_EQ(f.emergencias.count(), 12);
    // Row index 11 is the twelfth emergency: 11 plus 10 minutes gives 11:21.
    EXPECT_EQ(f.emergencias.Hora.value(11), QStringLiteral("11:21"));
    // The sheet prints all of them.
    const QStringList t = dental::folhaDia(f, false).allTexts();
    // The patient has no dependant, so the patient cell holds the member's name: 7 squeeze-ins
    // plus 12 emergencies give 19 exact matches. The member-text cells carry a number prefix, so
    // they do not match.
    EXPECT_EQ(t.count(QStringLiteral("Carla Souza")), 19);
    // Deleting the form before resetting the clock keeps the clock fixed for anything the form
    // does while it closes.
    delete livro.data();
    sysclock::setNow({});
}
