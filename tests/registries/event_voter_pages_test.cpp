// Whole pages of the member-event listings (cancelled, dismissed, birthdays, seniority) and of the
// voters lists on small databases, against golden files in pages/: the dot-matrix page as its
// character grid (with the spans printed in another style), the page report as the texts of its
// pages and, where the form writes or prints one, the PDF read back as text. Each fixture has
// several groups, enough rows for a page break and rows a filter of the form leaves out, so a
// column moved or a filter dropped on the way from the form to the query shows as a changed line.
//
// To look at a changed page: VORSO_GOLDEN_OUT=<folder> writes what the program printed there,
// one file per golden, to compare with the file kept here.
#include "listagens_helpers.h"

#include "core/forms/FormOpener.h"
#include "core/forms/Listagem.h"
#include "core/forms/LookupCombo.h"
#include "platform/dbui/CheckList.h"
#include "platform/ui/Clock.h"
#include "registries/listings/RelSocEventos.h"
#include "registries/listings/RelVotantes.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/GoldenPages.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using listagens::expectPages;
using listagens::run;
using listagens::runAll;
using testing_support::child;
using testing_support::pdfLines;
using testing_support::reportPages;
using testing_support::textPages;

constexpr int arcoverde = 2601201;
constexpr int recife = 2611606;

// The PDF of the last page report the fake printer took.
QString printedPdf(const testing_support::FakePrinters& printers)
{
    EXPECT_FALSE(printers.jobs().isEmpty());
    return printers.jobs().isEmpty() ? QString() : pdfLines(printers.jobs().last().pdfFile);
}

// ---------------------------------------------------------------- member events

class EventPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        sysclock::setNow(QDateTime(QDate(2026, 3, 20), QTime(10, 0)));
        run(QStringLiteral("UPDATE Sindicato SET NomeAbrv = 'SINTRAF'"));
        runAll(
            QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial) VALUES (?, ?)"),
            {{1, "Alfa Transportes Ltda"}, {2, "Beta Avícola S/A"}, {3, "Gama Comércio de Peças e Serviços Automotivos Ltda"}});
        QSqlDatabase::database().transaction(); // one write for the whole fixture
        // 90 members in three employers; every fourth not cancelled, every sixth inactive; births
        // in March but for every fourth; jobs ended in March but for every third (still working)
        // and every seventh (ended in April).
        for (int i = 1; i <= 90; ++i) {
            const QString nome = i == 11 ? QStringLiteral("Maria das Graças Albuquerque Cavalcanti de Souza Pereira")
                                         : QStringLiteral("Sócio Número %1").arg(i, 2, 10, QLatin1Char('0'));
            const QVariant nascimento = i == 13 ? QVariant(QStringLiteral("1899-12-30"))
                : i == 17                       ? QVariant()
                                                : QVariant(QStringLiteral("%1-%2-%3")
                                                               .arg(1960 + i % 40)
                                                               .arg(i % 4 == 0 ? 4 : 3, 2, 10, QLatin1Char('0'))
                                                               .arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
            run(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, Cancelado, DataCancelamento, "
                               "DataCadastro, DataNascimento) VALUES (0, ?, ?, ?, ?, ?, ?, ?)"),
                {i, nome, i % 6 == 0 ? 0 : 1, i % 4 == 0 ? 0 : 1,
                 i % 4 == 0 ? QVariant() : QVariant(QStringLiteral("2025-%1-10").arg(i % 12 + 1, 2, 10, QLatin1Char('0'))),
                 QStringLiteral("20%1-06-01").arg(10 + i % 10), nascimento});
            const int patronal = i <= 35 ? 1 : i <= 70 ? 2 : 3;
            const QVariant demissao = i % 7 == 0 ? QVariant(QStringLiteral("2026-04-02"))
                : i % 3 == 0                     ? QVariant()
                             : QVariant(QStringLiteral("2026-03-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')));
            run(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) "
                               "VALUES (0, ?, ?, ?, ?)"),
                {i, patronal, QStringLiteral("%1-03-%2").arg(2014 + i % 12).arg(i % 20 + 1, 2, 10, QLatin1Char('0')), demissao});
        }
        // A second employment of member 9, long ended: listed under both employers when cancelled,
        // and no longer at a single employer.
        run(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) "
                           "VALUES (0, 9, 3, '2005-01-01', '2009-12-31')"));
        // A user member with a cancelled record and a birthday in March: a person of the table.
        run(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, Cancelado, DataNascimento) "
                           "VALUES (1, 5, 'Usuária Cinco', 1, 0, '1970-03-05')"));
        QSqlDatabase::database().commit();
        prompter.onDialog([](QDialog*) { return int(QDialog::Accepted); });
    }
    void TearDown() override { sysclock::setNow(QDateTime()); }

    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
    testing_support::FakePrinters printers;
};

TEST_F(EventPages, CancelledByName)
{
    auto* form = forms::make<TformRelSocCancelados>();
    child<QComboBox>(form, "cbOrdem")->setCurrentIndex(1);
    child<QToolButton>(form, "ToolButton2")->click();
    expectPages(QStringLiteral("socios_cancelados.txt"), textPages(form->rpRelatorio.pages()));
    form->close();
}

TEST_F(EventPages, DismissedInAPeriod)
{
    auto* form = forms::make<TformRelSocDemitidos>();
    child<QDateEdit>(form, "dtIni")->setDate(QDate(2026, 3, 3));
    child<QDateEdit>(form, "dtFim")->setDate(QDate(2026, 3, 31));
    child<QToolButton>(form, "ToolButton2")->click();
    expectPages(QStringLiteral("socios_demitidos.txt"), textPages(form->rpRelatorio.pages()));

    const QString titulo = QStringLiteral("Relatório de Sócios Demitidos ordenado por Código");
    report::Listing l = ListagemSocDemitidos(titulo);
    AplicaNomeAbreviado(l, QStringLiteral("SINTRAF"));
    expectPages(QStringLiteral("socios_demitidos.pdf.txt"),
                reportPages(l.build(listagens::rows(ConsultaSocDemitidos(QDate(2026, 3, 3), QDate(2026, 3, 31), false)))));
    child<QRadioButton>(form, "ckJato")->setChecked(true);
    child<QToolButton>(form, "btnImprime")->click();
    expectPages(QStringLiteral("socios_demitidos.pdf.text"), printedPdf(printers));
    form->close();
}

TEST_F(EventPages, BirthdaysOfTheMonthWithEmployers)
{
    auto* form = forms::make<TformRelAniversariantes>();
    child<QCheckBox>(form, "ckMostraEmpresa")->setChecked(true);
    child<QToolButton>(form, "ToolButton2")->click();
    expectPages(QStringLiteral("aniversariantes.txt"), textPages(form->rpRelatorio.pages()));

    FiltroAniversariantes f;
    f.dia = QDate(2026, 3, 20);
    f.mostraEmpresa = true;
    report::Listing l = ListagemAniversariantes(QStringLiteral("Relatório de Aniversariantes do mês 03"), true);
    AplicaNomeAbreviado(l, QStringLiteral("SINTRAF"));
    expectPages(QStringLiteral("aniversariantes.pdf.txt"), reportPages(l.build(LinhasAniversariantes(f, sysclock::today()))));
    child<QRadioButton>(form, "ckJato")->setChecked(true);
    child<QToolButton>(form, "btnImprime")->click();
    expectPages(QStringLiteral("aniversariantes.pdf.text"), printedPdf(printers));

    // Of one day, without employers, the inactive too.
    child<QRadioButton>(form, "ckMatricial")->setChecked(true);
    child<QCheckBox>(form, "ckMostraEmpresa")->setChecked(false);
    child<QCheckBox>(form, "ckAtivos")->setChecked(false);
    child<QCheckBox>(form, "ckSomenteDia")->setChecked(true);
    child<QCalendarWidget>(form, "MonthCalendar1")->setSelectedDate(QDate(2026, 3, 8));
    child<QToolButton>(form, "ToolButton2")->click();
    expectPages(QStringLiteral("aniversariantes_dia.txt"), textPages(form->rpRelatorio.pages()));
    form->close();
}

TEST_F(EventPages, SeniorityByEmployer)
{
    auto* form = forms::make<TformRelSociosPeriodo>();
    child<QSpinBox>(form, "seAnos")->setValue(4);
    child<QComboBox>(form, "cbOrdem")->setCurrentIndex(1);
    child<QToolButton>(form, "ToolButton2")->click();
    expectPages(QStringLiteral("socios_periodo.txt"), textPages(form->rpRelatorio.pages()));
    form->close();
}

// ---------------------------------------------------------------- voters

class VoterPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        sysclock::setNow(QDateTime(QDate(2026, 3, 15), QTime(9, 30)));
        run(QStringLiteral("UPDATE Sindicato SET NomeAbrv = 'SINDTESTE', Nome = 'Sindicato dos Trabalhadores de Teste'"));
        run(QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Endereco, Numero, Complemento, Bairro, Telefone, "
                           "Municipio_ID, NaoPodeVotar) VALUES "
                           "(1, 'Alfa Transportes Rodoviários de Cargas e Passageiros S/A', 'Av. Central', '100', 'Sala 2', "
                           "'Centro', '3821-1111', ?, 0), "
                           "(2, 'Beta Avícola', 'Rua do Sol', '5', '', 'São José', '3821-2222', ?, 0), "
                           "(3, 'Gama Sem Voto', 'Rua X', '1', '', 'Centro', '', ?, 1)"),
            {arcoverde, recife, recife});
        QSqlDatabase::database().transaction(); // one write for the whole fixture
        // 31 voters at Alfa (two sheets, two roll-call pages), in two towns and none; members 1..31.
        for (int i = 1; i <= 31; ++i) {
            run(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro, Municipio_ID) "
                               "VALUES (0, ?, ?, 1, '2020-01-01', ?)"),
                {i,
                 i == 4 ? QStringLiteral("Maria das Graças Albuquerque Cavalcanti de Souza Pereira")
                        : QStringLiteral("Votante %1").arg(i, 2, 10, QChar(u'0')),
                 i == 8           ? QVariant()
                     : i % 3 == 0 ? QVariant(recife)
                                  : QVariant(arcoverde)});
            run(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao) "
                               "VALUES (0, ?, 1, '2020-01-01')"),
                {i});
        }
        // Member 32 works at Beta and at Alfa (two sheets); 33 at the barred employer; 34 dismissed;
        // 35 registered after the date limit; user member 36 at Alfa; 37 and 38 at Beta.
        run(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro, Municipio_ID) VALUES "
                           "(0, 32, 'Zeca Duplo', 1, '2019-01-01', ?), (0, 33, 'Sem Voto', 1, '2019-01-01', ?), "
                           "(0, 34, 'Demitido', 1, '2019-01-01', ?), (0, 35, 'Recente', 1, '2026-03-10', ?), "
                           "(1, 36, 'Usuário Votante', 1, '2019-01-01', ?), (0, 37, 'Ana Beta', 1, '2019-01-01', ?), "
                           "(0, 38, 'Caio Beta', 1, '2018-05-05', NULL), (1, 39, 'Usuária Sem Cidade', 1, '2019-01-01', NULL), "
                           "(1, 40, 'Usuário Recente', 1, '2026-03-12', ?)"),
            {recife, recife, recife, recife, arcoverde, recife, recife});
        run(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES "
                           "(0, 32, 2, '2020-01-01', NULL), (0, 32, 1, '2021-01-01', NULL), "
                           "(0, 33, 3, '2020-01-01', NULL), (0, 34, 2, '2020-01-01', '2021-01-01'), "
                           "(0, 35, 2, '2026-03-10', NULL), (1, 36, 1, '2020-01-01', NULL), "
                           "(0, 37, 2, '2020-01-01', NULL), (0, 38, 2, '2020-01-01', NULL)"));
        // 30 more voters at Beta, each in a town of their own: the municipality lists go on to a
        // second page.
        QSqlQuery towns;
        ASSERT_TRUE(towns.exec(QStringLiteral("SELECT Municipio_ID FROM Municipios ORDER BY Municipio_ID LIMIT 30 OFFSET 200")));
        for (int i = 41; towns.next(); ++i) {
            run(QStringLiteral("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, DataCadastro, Municipio_ID) "
                               "VALUES (0, ?, ?, 1, '2020-01-01', ?)"),
                {i, QStringLiteral("Votante Beta %1").arg(i), towns.value(0)});
            run(QStringLiteral("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao) "
                               "VALUES (0, ?, 2, '2020-01-01')"),
                {i});
        }
        QSqlDatabase::database().commit();
        prompter.onDialog([](QDialog*) { return int(QDialog::Accepted); });
    }
    void TearDown() override { sysclock::setNow(QDateTime()); }

    static TformRelVotantes* votantes(bool matricial)
    {
        auto* form = forms::make<TformRelVotantes>();
        child<QLineEdit>(form, "txtDataEleicao")->setText(QStringLiteral("12/04/2026"));
        child<QDateEdit>(form, "dtDataAssociacao")->setDate(QDate(2026, 3, 1));
        child<QCheckBox>(form, "ckListaCidades")->setChecked(true);
        (matricial ? child<QRadioButton>(form, "ckMatricial") : child<QRadioButton>(form, "ckJato"))->click();
        return form;
    }

    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
    testing_support::FakePrinters printers;
};

TEST_F(VoterPages, DotMatrixSheetsRollCallAndTowns)
{
    TformRelVotantes* form = votantes(true);
    child<QToolButton>(form, "ToolButton2")->click();
    expectPages(QStringLiteral("votantes.txt"), textPages(form->rpRelatorio.pages()));

    // By name, one employer, the voters list only.
    child<QComboBox>(form, "cbOrdem")->setCurrentIndex(1);
    child<LookupCombo>(form, "lcbPatronal")->setKey(2);
    child<QCheckBox>(form, "ckListaChamada")->setChecked(false);
    child<QCheckBox>(form, "ckListaCidades")->setChecked(false);
    child<QToolButton>(form, "ToolButton2")->click();
    expectPages(QStringLiteral("votantes_beta.txt"), textPages(form->rpRelatorio.pages()));

    // Blank sheets of one employer.
    child<QCheckBox>(form, "ckAvulsas")->click();
    child<QSpinBox>(form, "txtQtdPaginas")->setValue(2);
    child<QToolButton>(form, "ToolButton2")->click();
    expectPages(QStringLiteral("votantes_avulsas.txt"), textPages(form->rpRelatorio.pages()));
    form->close();
}

TEST_F(VoterPages, PageReportAndItsPdf)
{
    TformRelVotantes* form = votantes(false);
    QTemporaryDir dir;
    prompter.answerFile(dir.path());
    form->executa(TformRelatorioPagina::Pdf);
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("ListaVotantes.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));
    expectPages(QStringLiteral("votantes.pdf.text"), pdfLines(pdf));

    FiltroVotantes f;
    f.associadosAte = QDate(2026, 3, 1);
    f.porCidade = true;
    OpcoesVotantes o;
    o.listaCidades = true;
    o.dataEleicao = QStringLiteral("12/04/2026");
    o.nomeSindicato = QStringLiteral("Sindicato dos Trabalhadores de Teste");
    expectPages(QStringLiteral("votantes.pdf.txt"), reportPages(RelatorioVotantes(listagens::rows(ConsultaVotantes(f)), o)));
    form->close();
}

TEST_F(VoterPages, UserMembersSheet)
{
    auto* form = forms::make<TformRelVotantesSocUsuario>();
    child<QDateEdit>(form, "dtDataAssociacao")->setDate(QDate(2026, 3, 1));
    child<dbui::CheckList>(form, "lvMunicipios")->setAllChecked(true);
    child<QCheckBox>(form, "ckListaCidades")->setChecked(true);
    child<QRadioButton>(form, "ckMatricial")->click();
    child<QToolButton>(form, "ToolButton2")->click();
    expectPages(QStringLiteral("votantes_usuarios.txt"), textPages(form->rpRelatorio.pages()));
    child<QRadioButton>(form, "ckJato")->click();
    child<QToolButton>(form, "btnImprime")->click();
    expectPages(QStringLiteral("votantes_usuarios.pdf.text"), printedPdf(printers));
    form->close();
}

} // namespace
