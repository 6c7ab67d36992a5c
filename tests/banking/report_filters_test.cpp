// Every filter of the listing and report forms, driven as a clerk would: each row of the table
// below opens a form, sets one of its controls (a combo, a check box, a radio button, a date, a
// code typed, a row of a list ticked) and runs the form's preview (or its file, or its list),
// then looks for the rows of one shared database that the filter must leave out and those it
// must keep. A control whose value is lost on its way to the query lists a row too many; one
// read the wrong way round loses a row it must keep. A second table runs each form as it opens
// (with the settings its rows start from) and checks that every row the filters leave out is
// there to be left out, so that no row passes for lack of data.
#include "banking/cashbook/Caixa.h"
#include "banking/fees/RelGuiasSocUsuario.h"
#include "banking/receivables/RelCartaCobranca.h"
#include "banking/receivables/RelGuiasReceber.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "core/forms/Relatorios.h"
#include "platform/db/Database.h"
#include "platform/dbui/CheckList.h"
#include "platform/report/Output.h"
#include "platform/report/PageModel.h"
#include "platform/textprint/TextReport.h"
#include "platform/ui/Clock.h"
#include "registries/listings/GeraArquivos.h"
#include "registries/listings/RelEmp.h"
#include "registries/listings/RelEmpCategoria.h"
#include "registries/listings/RelEmpCidades.h"
#include "registries/listings/RelEmpSoc.h"
#include "registries/listings/RelEmpSoc1.h"
#include "registries/listings/RelEsc.h"
#include "registries/listings/RelEscEmp.h"
#include "registries/listings/RelRecebimentos.h"
#include "registries/listings/RelSocContribuicoes.h"
#include "registries/listings/RelSocDep.h"
#include "registries/listings/RelSocDep2.h"
#include "registries/listings/RelSocDepMunEmp.h"
#include "registries/listings/RelSocEventos.h"
#include "registries/listings/RelSocInativoMunEmp.h"
#include "registries/listings/RelSocios.h"
#include "registries/listings/RelVotantes.h"
#include "support/FakePrinters.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"
#include "support/XlsxReader.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <vector>

using testing_support::child;
using testing_support::FakePrompter;

namespace {

// Reads the literal as UTF-8, so accented text such as 'Comércio' in the SQL and in the marks
// looked for reaches the database and the comparisons unchanged.
QString S(const char* text)
{
    return QString::fromUtf8(text);
}

// These codes serve as Municipio_ID for employers, offices and members, and the rows pick them in
// lookups and lists. The fixture's text names the first Arcoverde and the second Recife.
constexpr int kArcoverde = 2601201;
constexpr int kRecife = 2611606;
// ReportFilterRun sets the clock to this day, at half past nine. Ages, years of membership and the
// default months of the forms are measured from it; for example, Otavio, born 1 January 1990, is
// 36 on it.
const QDate kHoje(2026, 3, 15);

// ---------------------------------------------------------------- the shared database
//
// Employers (code, name): 1 Alfa (Arcoverde, sector 1, category 1, office 1), 2 Beta (Recife,
// sector 2, category 2, office 2), 3 Gama (inactive), 4 Delta (no town, sector 1, category 2),
// 5 Sigma and 6 Tau (debts of the dunning letter at either end of its range), 7 Kappa (owes the
// confederative months before March), 8 Omega (paid everything). Members of type 0: 1 Ana
// (Alfa), 2 Bruno (Beta, no CPF, already sent), 3 Carla (inactive, at Alfa), 4 Davi (left Alfa
// in February), 5 Elza (cancelled, left Beta in January), 6 Fabio (Beta, once at Alfa), 7 Gil
// (left Beta in March), 8 Hugo (Alfa, no registration date). User members (type 1): 101
// Ulisses, 102 Ursula, 103 Umberto, 104 Ubirajara, 105 Uriel (no town), 106 Ugo (no
// registration date).

void sql(const char* text, const QVariantList& values = {})
{
    // Runs one statement on the open connection. The values are bound in order to its '?'
    // placeholders.
    db::exec(S(text), values);
}

// Runs the same statement once per row, each row's values filling the placeholders in order. A
// QVariant() in a row binds NULL, which is how the fixture gives Delta no town and Hugo no
// registration date.
void linhas(const char* text, std::initializer_list<QVariantList> rows)
{
    for (const QVariantList& r : rows)
        db::exec(S(text), r);
}

// Builds the single fixture that every row of both tables reads. It needs an open connection and
// is called once, from arquivoBanco.
void preencheBanco()
{
    // Emptying both tables first leaves ids 1 and 2 as the only sectors and categories, whatever
    // rows the new file starts with. The filters choose sector 2 or category 2 and expect exactly
    // the employers below to answer.
    sql("DELETE FROM Setores");
    sql("DELETE FROM Categorias");
    sql("INSERT INTO Setores (Setor_ID, Descricao) VALUES (1, 'Comércio'), (2, 'Indústria')");
    sql("INSERT INTO Categorias (Categoria_ID, Descricao) VALUES (1, 'Rodoviários'), (2, 'Cargas')");
    sql("INSERT INTO Escritorios (Escritorio_ID, Nome, Municipio_ID) VALUES (1, 'Contabil Norte', ?), (2, 'Contabil Sul', ?)",
        {kArcoverde, kRecife});
    sql("INSERT INTO Associacoes (Associacao_ID, Nome) VALUES (1, 'Associacao Aurora'), (2, 'Associacao Boreal')");
    // The exclusion age of 21 is what the members-with-dependants rows depend on. Otavio, a son
    // aged 36, falls over it, while Fabiana, aged 10, stays under it.
    sql("UPDATE Sindicato SET IdadeExclusao = 21, IdadeExclusaoF = 0");

    // The last five flags mark the contributions each employer is charged, as the receivables rows
    // read them. Beta owes only Sindical and Associativa, and it paid its associative for January
    // to March, so clearing ckSindical drops Beta from that report. Tau and Omega owe only the
    // confederative.
    linhas("INSERT INTO Patronais (Patronal_ID, RazaoSocial, Municipio_ID, Setor_ID, Categoria_ID, Escritorio_ID, Ativo, "
           "InicioAtividade, Confederativa, Sindical, Negocial, Associativa, Orcamentaria) "
           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {
               {1, "Alfa Ltda", kArcoverde, 1, 1, 1, 1, "2001-01-01", 1, 0, 1, 1, 1},
               {2, "Beta Ltda", kRecife, 2, 2, 2, 1, "2001-01-01", 0, 1, 0, 1, 0},
               {3, "Gama Ltda", kArcoverde, 1, 1, 1, 0, "2001-01-01", 0, 0, 0, 0, 0},
               {4, "Delta Ltda", QVariant(), 1, 2, QVariant(), 1, "2001-01-01", 0, 0, 0, 0, 0},
               {5, "Sigma Ltda", kArcoverde, 1, 1, 1, 1, "2024-12-01", 1, 0, 0, 0, 0},
               {6, "Tau Ltda", kRecife, 2, 2, 2, 1, "2025-12-01", 1, 0, 0, 0, 0},
               {7, "Kappa Ltda", kArcoverde, 1, 1, 1, 1, "2025-01-01", 1, 0, 0, 0, 0},
               {8, "Omega Ltda", kArcoverde, 1, 1, 1, 1, "2025-12-01", 1, 0, 0, 0, 0},
           });

    // Type, number, name, active, cancelled, CPF, registered, born, town, business town, sector,
    // sent.
    linhas("INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, Ativo, Cancelado, CPF, DataCadastro, DataNascimento, Municipio_ID, "
           "MunicipioComercial_ID, Setor_ID, DataEnvioArq) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           {
               {0, 1, "Ana Alves", 1, 0, "111.111.111-11", "2020-01-10", "1980-03-15", kArcoverde, kArcoverde, QVariant(),
                QVariant()},
               {0, 2, "Bruno Borges", 1, 0, QVariant(), "2025-06-01", "1990-03-20", kRecife, kArcoverde, QVariant(),
                "2026-01-05"},
               {0, 3, "Carla Costa", 0, 0, "333.333.333-33", "2015-01-05", "1975-03-15", kArcoverde, QVariant(), QVariant(),
                QVariant()},
               {0, 4, "Davi Dias", 1, 0, "444.444.444-44", "2010-01-05", "1985-04-02", kArcoverde, QVariant(), QVariant(),
                QVariant()},
               {0, 5, "Elza Esteves", 0, 1, "555.555.555-55", "2019-01-05", QVariant(), kRecife, QVariant(), QVariant(),
                QVariant()},
               {0, 6, "Fabio Farias", 1, 0, "666.666.666-66", "2000-01-05", QVariant(), kRecife, kRecife, QVariant(),
                QVariant()},
               {0, 7, "Gil Gomes", 1, 0, "777.777.777-77", "2018-01-05", QVariant(), kRecife, QVariant(), QVariant(),
                QVariant()},
               {0, 8, "Hugo Hora", 1, 0, "888.888.888-88", QVariant(), QVariant(), kArcoverde, QVariant(), QVariant(),
                QVariant()},
               {1, 101, "Ulisses Uchoa", 1, 0, QVariant(), "2025-10-01", QVariant(), kArcoverde, QVariant(), 1, QVariant()},
               {1, 102, "Ursula Urbano", 1, 0, QVariant(), "2025-10-01", QVariant(), kRecife, QVariant(), 2, QVariant()},
               {1, 103, "Umberto Unger", 1, 0, QVariant(), "2026-01-10", QVariant(), kArcoverde, QVariant(), 1, QVariant()},
               {1, 104, "Ubirajara Ulhoa", 1, 0, QVariant(), "2025-10-01", QVariant(), kRecife, QVariant(), 1, QVariant()},
               {1, 105, "Uriel Uzeda", 1, 0, QVariant(), "2025-10-01", QVariant(), QVariant(), QVariant(), 1, QVariant()},
               {1, 106, "Ugo Ubaldo", 1, 0, QVariant(), QVariant(), QVariant(), kArcoverde, QVariant(), 1, QVariant()},
           });
    // Type, member, employer, admission, dismissal.
    linhas("INSERT INTO PatronalSocio (Tipo_ID, Socio_ID, Patronal_ID, DataAdmissao, DataDemissao) VALUES (?, ?, ?, ?, ?)",
           {
               {0, 1, 1, "2020-02-01", QVariant()},
               {0, 2, 2, "2024-06-01", QVariant()},
               {0, 3, 1, "2015-01-05", QVariant()},
               {0, 4, 1, "2010-01-05", "2026-02-10"},
               {0, 5, 2, "2019-01-05", "2026-01-20"},
               {0, 6, 1, "2000-01-05", "2005-12-31"},
               {0, 6, 2, "2006-01-02", QVariant()},
               {0, 7, 2, "2018-01-05", "2026-03-05"},
               {0, 8, 1, "2022-01-05", QVariant()},
           });
    // Kinships: 4 daughter, 11 son, 2 husband.
    linhas("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, Parentesco_ID, DataNascimento) "
           "VALUES (?, ?, ?, ?, ?, ?)",
           {
               {0, 1, 1, "Fabiana Alves", 4, "2015-05-05"},
               {0, 1, 2, "Otavio Alves", 11, "1990-01-01"},
               {0, 1, 3, "Heitor Alves", 2, "1978-01-01"},
               {1, 101, 1, "Dora Uchoa", 4, "2010-01-01"},
           });

    // Receipts (employer, month, kind, centavos). March is the month of the reports; a receipt
    // without an employer counts in the cash book whatever employers are left out.
    linhas("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES (?, ?, ?, ?)",
           {
               {1, "2026-03-01", 1, 10117},
               {1, "2026-03-01", 3, 30331},
               {1, "2026-03-01", 4, 40441},
               {1, "2026-03-01", 5, 50553},
               {1, "2026-02-01", 4, 4529},
               {2, "2026-03-01", 2, 20223},
               {2, "2026-03-01", 4, 4471},
               {2, "2026-02-01", 4, 4471},
               {2, "2026-01-01", 4, 4471},
               {4, "2026-03-01", 1, 2019},
               {4, "2026-03-01", 4, 913},
               {QVariant(), "2026-03-01", 1, 307},
               {7, "2026-03-01", 3, 3},
               {8, "2026-01-01", 3, 2},
               {8, "2026-02-01", 3, 2},
               {8, "2026-03-01", 3, 2},
           });
    // Sigma paid every confederative month from January 2025 to February 2026: it owes only
    // December 2024.
    for (QDate m(2025, 1, 1); m <= QDate(2026, 2, 1); m = m.addMonths(1))
        sql("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor) VALUES (5, ?, 3, 1)", {m.toString(Qt::ISODate)});
    // An agreement of Alfa: one instalment received in March, one due in February not received.
    sql("INSERT INTO GuiasAcordo (GuiaAcordo_ID, Patronal_ID, Data, Cancelado) VALUES (1, 1, '2026-01-10', 0)");
    // The first instalment was received for 60,67; the Recebimentos ckAcordo row looks for that
    // amount. The second was due in February and never received, so it is what the receivables
    // report lists under "Acordo".
    sql("INSERT INTO ParcGuiasAcordo (GuiaAcordo_ID, Parcela, Vencimento, Valor, DataRecebimento, ValorRecebido) VALUES "
        "(1, 1, '2026-03-05', 6000, '2026-03-05', 6067), (1, 2, '2026-02-10', 6000, NULL, NULL)");
    // The negotiated month of category 1 (January) and its other slips' month (February).
    sql("INSERT INTO Periodos (PeriodoRecebimento_ID, Periodo) VALUES (1, '2026-01-01')");
    // Only category 1 (Alfa, Gama, Sigma, Kappa, Omega) is tied to the negotiated month. Beta and
    // Tau, in category 2, have no negotiated slip to owe.
    sql("INSERT INTO CategoriasPeriodo (PeriodoRecebimento_ID, Categoria_ID) VALUES (1, 1)");
    // The budget period is February, tied to category 1 in the same way as the negotiated month
    // above.
    sql("INSERT INTO PeriodosOrcamentaria (PeriodoOrcamentaria_ID, Periodo) VALUES (1, '2026-02-01')");
    sql("INSERT INTO CategPeriodoOrcament (PeriodoOrcamentaria_ID, Categoria_ID) VALUES (1, 1)");

    // The members' contributions (member, kind, month, employer, centavos).
    linhas("INSERT INTO SocioContribuicao (Tipo_ID, Socio_ID, Contribuicao, Periodo, Patronal_ID, Valor) "
           "VALUES (0, ?, ?, ?, ?, ?)",
           {
               {1, "A", "2026-01-01", 1, 1111},
               {1, "C", "2026-01-01", 1, 2222},
               {1, "S", "2026-03-01", 1, 3107},
               {2, "A", "2026-02-01", 2, 4444},
               {1, "A", "2025-05-01", 1, 5555},
           });

    // The user members' fees: Ulisses paid November to March, Ubirajara January to March, Uriel
    // everything since he registered.
    for (QDate m(2025, 11, 1); m <= QDate(2026, 3, 1); m = m.addMonths(1)) {
        // Ulisses pays each month from November to March. He registered on 1 October 2025, so
        // October is the only month he owes from the form's October start.
        sql("INSERT INTO RecSocUsuario (Socio_ID, Tipo_ID, Periodo, Valor) VALUES (101, 1, ?, 2500)", {m.toString(Qt::ISODate)});
        // Uriel gets the same months as Ulisses. He is the no-town member the "without town"
        // voters row keeps.
        sql("INSERT INTO RecSocUsuario (Socio_ID, Tipo_ID, Periodo, Valor) VALUES (105, 1, ?, 2500)", {m.toString(Qt::ISODate)});
        // Ubirajara pays only from January, so he owes October to December. That is why moving
        // dtInicio to January drops him. Ursula never pays, and she stays in every receivables
        // row.
        if (m >= QDate(2026, 1, 1))
            sql("INSERT INTO RecSocUsuario (Socio_ID, Tipo_ID, Periodo, Valor) VALUES (104, 1, ?, 2500)",
                {m.toString(Qt::ISODate)});
    }
}

// The database is made once per test program and opened again by every case (other suites of
// the program may use databases of their own in between).
QString arquivoBanco()
{
    // The static folder outlives every test, so the database file remains on disk for each case
    // that reopens it. It is removed at program exit.
    static QTemporaryDir pasta;
    // The lambda runs on the first call only. It creates the file, fills it and closes the
    // connection, so that later suites which open databases of their own find no connection left
    // open.
    static const QString arquivo = [] {
        const QString f = testing_support::newDatabaseFile(pasta.path());
        db::open(f);
        preencheBanco();
        db::close();
        return f;
    }();
    return arquivo;
}

// ---------------------------------------------------------------- driving the forms

template <class W> W* controle(QWidget* form, const char* nome)
{
    // Finds the form's child of this object name as type W. Every helper below reaches controls by
    // the names the forms give them.
    return child<W>(form, QString::fromLatin1(nome));
}

void clica(QWidget* form, const char* nome)
{
    // click() emits clicked and, on checkable buttons, toggles the state. The form's slots
    // therefore run as they would for a clerk, which a plain setChecked would not trigger.
    controle<QAbstractButton>(form, nome)->click();
}

// Brings a check box or radio button to the wanted state from either starting state. When the box
// already matches, no click happens and no handler runs; a row that needs the handler to run uses
// clica instead.
void marca(QWidget* form, const char* nome, bool marcado)
{
    auto* b = controle<QAbstractButton>(form, nome);
    if (b->isChecked() != marcado)
        b->click();
}

// Selects the lookup entry by its key, not by its display text. The rows can therefore name a
// sector, category, town or employer by code.
void escolhe(QWidget* form, const char* combo, const QVariant& chave)
{
    controle<LookupCombo>(form, combo)->setKey(chave);
}

// Focusing the box, selecting all and deleting, then typing key by key leaves exactly the given
// text. The key events also fire any text-edit handlers, as a clerk's typing would.
void digita(QWidget* form, const char* caixa, const QString& texto)
{
    auto* e = controle<QLineEdit>(form, caixa);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
}

void data(QWidget* form, const char* campo, const QDate& dia)
{
    // setDate emits dateChanged, so any form that reacts to the date sees the change before the
    // preview runs.
    controle<QDateEdit>(form, campo)->setDate(dia);
}

// Ticks exactly the rows of these codes in a list (a check list, or a list keeping its code in
// the data of its first column).
void marcaSo(QWidget* form, const char* lista, const QVariantList& codigos)
{
    // Every top-level row is visited and set, so rows ticked before the call end unticked. This is
    // what makes the list hold exactly the given codes.
    auto* l = controle<QTreeWidget>(form, lista);
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = l->topLevelItem(i);
        // A check list keeps its code under CodeRole; other lists keep it under Qt::UserRole of
        // the first column. An invalid value under CodeRole means the code must be read from
        // UserRole.
        QVariant codigo = item->data(0, dbui::CheckList::CodeRole);
        if (!codigo.isValid())
            codigo = item->data(0, Qt::UserRole);
        bool marcar = false;
        for (const QVariant& c : codigos)
            marcar = marcar || (c.isNull() ? codigo.isNull() : !codigo.isNull() && codigo.toString() == c.toString());
        item->setCheckState(0, marcar ? Qt::Checked : Qt::Unchecked);
    }
}

// "Selecionar todos" ticked anew (the list was read again and its rows are clear).
void todos(QWidget* form)
{
    // Clearing the box first makes the click always end ticked and always run its handler. For
    // example, the ArquivoDePatronais rows choose a category before this so that the handler reads
    // the list again.
    marca(form, "ckTodos", false);
    clica(form, "ckTodos");
}

// What a form shows in its preview: the texts of a page report, or the lines of the text pages
// (read from the form's text job); with the messages it showed instead, if any.
QStringList visualiza(QWidget* form, FakePrompter& prompter, const char* botao = "ToolButton2")
{
    // Collects the texts of a page preview directly from its document. A text preview only sets a
    // flag, because its lines are read afterwards from the form's text job.
    QStringList textos;
    bool texto = false;
    // The prompter is given the handler before the click, because the preview opens modally inside
    // the click and is answered there.
    prompter.onDialog([&](QDialog* d) {
        if (auto* p = qobject_cast<report::PreviewDialog*>(d))
            for (const report::Page& page : p->document().pages)
                textos += page.texts();
        else if (qobject_cast<textprint::TextPreviewDialog*>(d))
            texto = true;
        // Rejecting closes the preview without printing, and control returns to the click.
        return int(QDialog::Rejected);
    });
    clica(form, botao);
    // A text preview is read from rpRelatorio, which requires a form that derives from
    // TformRelatorios whenever it shows a text preview.
    if (texto)
        for (const textprint::TextPage& page : static_cast<TformRelatorios*>(form)->rpRelatorio.pages())
            textos += page.grid();
    // The prompter's messages are appended after the report. A form that shows a warning instead
    // of a report therefore yields that warning, and failure output shows why a row was missing.
    return textos + prompter.texts();
}

// The cells of the spreadsheet a file form writes into a folder.
QStringList gravaArquivo(QWidget* form, FakePrompter& prompter, const QString& arquivo)
{
    // The folder lives only for this call, which ends after the spreadsheet has been read from it.
    QTemporaryDir pasta;
    // The form's folder chooser is answered with the temporary folder, so the file is written
    // where it can be read back by name.
    prompter.answerFile(pasta.path());
    // The answers are queued in the order the form asks its questions: first the saved-file
    // notice, then the members' stamp question.
    prompter.answer(ui::Ok); // "Arquivo salvo em"
    prompter.answer(ui::No); // the members' file: not stamped as sent
    clica(form, "btnGerar");
    QStringList celulas;
    // The rows of the sheet are flattened into one list of cells, so mostra looks for a name in
    // any cell of any row.
    for (const QStringList& linha : testing_support::readXlsx(QDir(pasta.path()).filePath(arquivo)))
        celulas += linha;
    return celulas + prompter.texts();
}

using Ajuste = std::function<void(QWidget* form, FakePrompter& prompter)>;
using Emissao = std::function<QStringList(QWidget* form, FakePrompter& prompter)>;

// One form of the table: how it is opened, what it produces, and the settings its rows start from.
struct Formulario {
    const char* nome;
    // Returns a new form. The caller owns it; roda wraps it in a unique_ptr so it is deleted after
    // emitting.
    std::function<QWidget*()> abre;
    // Runs the form's output: a preview or a written file. It returns every text shown, with any
    // messages.
    Emissao emite;
    Ajuste base;  // what every row of the form starts from (nothing: the form as it opens)
    Ajuste amplo; // added to the base, lets in every row that one of the form's filters leaves out
};

// Builds a table entry that opens the form of type T through forms::make.
template <class T> std::function<QWidget*()> abre()
{
    return [] { return forms::make<T>(); };
}

// Most report forms preview from ToolButton2; the cash book passes ToolButton4.
Emissao previa(const char* botao = "ToolButton2")
{
    return [botao](QWidget* f, FakePrompter& p) { return visualiza(f, p, botao); };
}

// Takes the file name the form writes into the chosen folder. gravaArquivo reads that exact name.
Emissao arquivo(const char* nome)
{
    return [nome](QWidget* f, FakePrompter& p) { return gravaArquivo(f, p, QString::fromLatin1(nome)); };
}

// The employers left out of the cash book's totals: ticked in its dialog of the month's
// employers.
Ajuste deixaDeFora(const QVariantList& patronais)
{
    // Returns a step that opens the cash book's employer dialog and ticks the given codes. The
    // ticked employers' receipts then leave the totals.
    return [patronais](QWidget* f, FakePrompter& p) {
        // The handler is registered before the click, because the dialog opens modally inside it.
        p.onDialog([patronais](QDialog* d) {
            auto* lista = child<QTreeWidget>(d, QStringLiteral("ListView1"));
            for (int i = 0; i < lista->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = lista->topLevelItem(i);
                // The code is read from the text of the first column. Rows whose code is not
                // listed are left as the dialog opened them.
                if (patronais.contains(item->text(0).toLongLong()))
                    item->setCheckState(0, Qt::Checked);
            }
            // Accepting applies the ticks, so the cash book recomputes without those employers.
            return int(QDialog::Accepted);
        });
        clica(f, "BitBtn1");
    };
}

// The order of this table matters. filtrosDe divides the filter rows into three suites at
// EmpresasComSocios, ContribuicoesDosSocios and CartaDeCobranca, so moving a form across one of
// these names moves its rows to another suite. The fourth field is the base and the fifth the
// widening, so a {} in fourth place means the form starts as it opens.
const Formulario kFormularios[] = {
    {"EmpresasComSocios", abre<TformRelEmpSoc>(), previa(), [](QWidget* f, FakePrompter&) { clica(f, "CheckBox1"); }},
    {"Patronais", abre<TformRelEmp>(), previa(), {}, [](QWidget* f, FakePrompter&) { marca(f, "ckAtivo", false); }},
    {"EmpresasPorCategoria", abre<TformRelEmpCategoria>(), previa(), {}},
    {"PatronaisPorCidade", abre<TformRelEmpCidades>(), previa(), [](QWidget* f, FakePrompter&) { clica(f, "CheckBox1"); }},
    {"EmpresasComSociosEnderecos", abre<TformRelEmpSoc1>(), previa(), {}},
    {"Escritorios", abre<TformRelEsc>(), previa(), {}},
    {"EscritoriosComEmpresas", abre<TformRelEscEmp>(), previa(), [](QWidget* f, FakePrompter&) { clica(f, "CheckBox1"); }},
    {"Recebimentos", abre<TformRelRecebimentos>(), previa(),
     [](QWidget* f, FakePrompter&) {
         // The receipts rows start from March 2026, the month whose amounts they name.
         data(f, "dtInicio", QDate(2026, 3, 1));
         // The widening moves only the start back to February, so Alfa's February associative
         // 45,29 appears, as the dtInicio row needs it to.
         data(f, "dtFim", QDate(2026, 3, 31));
     },
     [](QWidget* f, FakePrompter&) { data(f, "dtInicio", QDate(2026, 2, 1)); }},
    {"ConferenciaAssociativa", abre<TfrmRelConferenciaAssociativa>(), previa(), {}},
    {"ContribuicoesDosSocios", abre<TformRelSocContribuicoes>(), previa(), {}},
    {"SociosComDependentes", abre<TformRelSocDep>(), previa(), {},
     [](QWidget* f, FakePrompter&) {
         // ckTodos lets in Carla (inactive) and ckTodosSocios lets in Ulisses (a user member). The
         // ticked ckTodosDependentes keeps Otavio although he is over 21.
         clica(f, "ckTodos");
         clica(f, "ckTodosSocios");
         marca(f, "ckTodosDependentes", true);
     }},
    {"SociosEDependentes", abre<TformRelSocDep2>(), previa(), {},
     [](QWidget* f, FakePrompter&) {
         // These are the same two widenings as for members with dependants. This form's rows do
         // not test the dependants' age.
         clica(f, "ckTodos");
         clica(f, "ckTodosSocios");
     }},
    {"DependentesPorMunicipio", abre<TformRelSocDepMunEmp>(), previa(),
     [](QWidget* f, FakePrompter&) { clica(f, "CheckBox1"); }},
    {"InativosPorMunicipio", abre<TformRelSocInativoMunEmp>(), previa(), {}},
    {"Demitidos", abre<TformRelSocDemitidos>(), previa(),
     [](QWidget* f, FakePrompter&) {
         // January to March 2026 takes in every dismissal the rows test: Elza on 20 January, Davi
         // on 10 February and Gil on 5 March.
         data(f, "dtIni", QDate(2026, 1, 1));
         data(f, "dtFim", QDate(2026, 3, 31));
     }},
    {"Aniversariantes", abre<TformRelAniversariantes>(), previa(), {},
     [](QWidget* f, FakePrompter&) { marca(f, "ckAtivos", false); }},
    {"TempoDeFiliacao", abre<TformRelSociosPeriodo>(), previa(), {},
     [](QWidget* f, FakePrompter&) { marca(f, "ckEmpresaUnica", false); }},
    {"SociosPorEmpresa", abre<TformRelSocios>(), previa(), {}},
    {"SociosPorMunicipio", abre<TformRelSocMunEmp>(), previa(), {}},
    {"Votantes", abre<TformRelVotantes>(), previa(), {},
     [](QWidget* f, FakePrompter&) { marca(f, "ckDataAssociacao", false); }},
    {"VotantesUsuarios", abre<TformRelVotantesSocUsuario>(), previa(), [](QWidget* f, FakePrompter&) { clica(f, "CheckBox1"); },
     [](QWidget* f, FakePrompter&) { marca(f, "ckDataAssociacao", false); }},
    {"ArquivoDeSocios", abre<TformGeraArqSocios>(), arquivo("Socios.xlsx"), {},
     [](QWidget* f, FakePrompter&) { marca(f, "ckGerarTodos", true); }},
    {"ArquivoDePatronais", abre<TformGeraArqPatronais>(), arquivo("Patronais.xlsx"),
     [](QWidget* f, FakePrompter&) { clica(f, "ckTodos"); }},
    {"ArquivoDePatronaisEscritorio", abre<TformGeraArqPatronaisEscrit>(), arquivo("PatronaisEscritorio.xlsx"),
     [](QWidget* f, FakePrompter&) { clica(f, "ckTodos"); }},
    {"ArquivoDeAssociacoes", abre<TformGeraArqAssociacoes>(), arquivo("Associacoes.xlsx"),
     [](QWidget* f, FakePrompter&) { clica(f, "ckTodos"); }},
    {"CartaDeCobranca", abre<TformRelCartaCobranca>(), previa(),
     [](QWidget* f, FakePrompter&) {
         // The letter's rows end in February 2026. CheckBox1 is clicked as well, as in the rows
         // that tick only Tau.
         data(f, "dtFim", QDate(2026, 2, 1));
         clica(f, "CheckBox1");
     }},
    {"ContribuicoesAReceber", abre<TformRelGuiasReceber>(), previa(),
     [](QWidget* f, FakePrompter&) {
         // Both date pairs cover January to March. The dtInicio1 and dtFim1 rows show that the
         // second pair bounds the negotiated slips, since moving it drops "Negocial".
         for (const char* d : {"dtInicio", "dtInicio1"})
             data(f, d, QDate(2026, 1, 1));
         for (const char* d : {"dtFim", "dtFim1"})
             data(f, d, QDate(2026, 3, 1));
     },
     [](QWidget* f, FakePrompter&) { clica(f, "ckAmbas"); }},
    {"Caixa", abre<TformCaixa>(), previa("ToolButton4"), {}},
    {"MensalidadesAReceber", abre<TformRelGuiasSocUsuario>(), previa(),
     [](QWidget* f, FakePrompter&) { data(f, "dtInicio", QDate(2025, 10, 1)); },
     [](QWidget* f, FakePrompter&) { clica(f, "ckAmbas"); }},
};

// A linear search by name. An unknown name throws, and the table test turns that into a failure
// naming the row.
const Formulario& formulario(const char* nome)
{
    for (const Formulario& f : kFormularios)
        if (qstrcmp(f.nome, nome) == 0)
            return f;
    throw std::runtime_error(std::string("no form ") + nome);
}

// One filter: the form, the control(s) and value, and the texts (names of the fixture's rows,
// or amounts they add up to) that must be missing from what the form makes and those that must
// be there.
struct Filtro {
    // Names the table entry whose form this row drives. Only entries between the suite bounds of
    // filtrosDe run in that suite.
    const char* formulario;
    // Names the control for failure messages and the test name. A second row on the same control
    // needs a suffix such as " ticked", because parameterised names must be unique.
    const char* controle;
    Ajuste ajusta;
    // Each text here must be absent after the row's change. ReportFilterForms also checks that the
    // same text is present with the form opened wide, so an absence cannot come from missing data.
    std::vector<const char*> fora;
    std::vector<const char*> dentro;
};

// Marks are matched as substrings, so each must be specific enough not to appear inside other
// output. Amounts are printed with a decimal comma; for example, 10117 centavos shows as "101,17".
const Filtro kFiltros[] = {
    // ---- Employers with their members.
    {"EmpresasComSocios", "lcbCategoria", [](QWidget* f, FakePrompter&) { escolhe(f, "lcbCategoria", 2); },
     {"Alfa Ltda", "Ana Alves"}, {"Beta Ltda", "Bruno Borges"}},
    {"EmpresasComSocios", "lcbSetor", [](QWidget* f, FakePrompter&) { escolhe(f, "lcbSetor", 2); },
     {"Alfa Ltda", "Ana Alves"}, {"Beta Ltda", "Bruno Borges"}},
    {"EmpresasComSocios", "cbSociosSemCPF", [](QWidget* f, FakePrompter&) { marca(f, "cbSociosSemCPF", true); },
     {"Ana Alves", "Fabio Farias"}, {"Bruno Borges"}},
    {"EmpresasComSocios", "lvPatronal",
     [](QWidget* f, FakePrompter&) {
         // Ticking only employer 2 keeps Beta with Fabio and leaves out Alfa with Ana.
         clica(f, "CheckBox1");
         marcaSo(f, "lvPatronal", {2});
     },
     {"Alfa Ltda", "Ana Alves"}, {"Beta Ltda", "Fabio Farias"}},

    // ---- Employers by sector.
    {"Patronais", "lvSetores", [](QWidget* f, FakePrompter&) { marcaSo(f, "lvSetores", {1}); }, {"Beta Ltda", "Tau Ltda"},
     {"Alfa Ltda", "Delta Ltda"}},
    {"Patronais", "ckTodos",
     [](QWidget* f, FakePrompter&) {
         // Clicking ckTodos first hands the choice to the list; sector 2 then keeps Beta alone.
         clica(f, "ckTodos");
         marcaSo(f, "lvSetores", {2});
     },
     {"Alfa Ltda"}, {"Beta Ltda"}},
    {"Patronais", "ckAtivo", [](QWidget* f, FakePrompter&) { marca(f, "ckAtivo", false); }, {}, {"Gama Ltda", "Alfa Ltda"}},
    {"Patronais", "ckAtivo ticked", [](QWidget* f, FakePrompter&) { marca(f, "ckAtivo", true); }, {"Gama Ltda"},
     {"Alfa Ltda"}},

    // ---- Employers by category, by town, with members' addresses.
    {"EmpresasPorCategoria", "lcbCategoria", [](QWidget* f, FakePrompter&) { escolhe(f, "lcbCategoria", 2); },
     {"Alfa Ltda", "Sigma Ltda"}, {"Beta Ltda", "Delta Ltda"}},
    {"PatronaisPorCidade", "lvMunicipios",
     [](QWidget* f, FakePrompter&) {
         // Only Beta of these is in Recife. Alfa is in Arcoverde, and Delta has no town, so it is
         // not picked by a town's code.
         clica(f, "CheckBox1");
         marcaSo(f, "lvMunicipios", {kRecife});
     },
     {"Alfa Ltda", "Delta Ltda"}, {"Beta Ltda"}},
    {"PatronaisPorCidade", "lvMunicipios without town", [](QWidget* f, FakePrompter&) { marcaSo(f, "lvMunicipios", {QVariant()}); },
     {"Alfa Ltda", "Beta Ltda"}, {"Delta Ltda"}},
    {"PatronaisPorCidade", "ckAtivo",
     [](QWidget* f, FakePrompter&) {
         // Unticking CheckBox1 and then clicking it always ends ticked with its handler run. With
         // ckAtivo cleared as well, Gama appears.
         marca(f, "ckAtivo", false);
         marca(f, "CheckBox1", false);
         clica(f, "CheckBox1");
     },
     {}, {"Gama Ltda", "Alfa Ltda"}},
    {"EmpresasComSociosEnderecos", "lcbCategoria", [](QWidget* f, FakePrompter&) { escolhe(f, "lcbCategoria", 2); },
     {"Alfa Ltda"}, {"Beta Ltda"}},

    // ---- Offices.
    {"Escritorios", "lkMunicipio", [](QWidget* f, FakePrompter&) { escolhe(f, "lkMunicipio", kRecife); }, {"Contabil Norte"},
     {"Contabil Sul"}},
    {"Escritorios", "lvEscritorios",
     [](QWidget* f, FakePrompter&) {
         clica(f, "ckTodos");
         marcaSo(f, "lvEscritorios", {2});
     },
     {"Contabil Norte"}, {"Contabil Sul"}},
    {"EscritoriosComEmpresas", "lvEscritorios",
     [](QWidget* f, FakePrompter&) {
         clica(f, "CheckBox1");
         marcaSo(f, "lvEscritorios", {2});
     },
     {"Contabil Norte", "Alfa Ltda"}, {"Contabil Sul", "Beta Ltda"}},

    // ---- Receipts: March's receipts by kind; February's associative of Alfa is 45,29.
    {"Recebimentos", "dtInicio", [](QWidget* f, FakePrompter&) { data(f, "dtInicio", QDate(2026, 3, 1)); }, {"45,29"},
     {"101,17", "404,41"}},
    {"Recebimentos", "dtFim",
     [](QWidget* f, FakePrompter&) {
         // February alone keeps 45,29 and drops March's amounts.
         data(f, "dtInicio", QDate(2026, 2, 1));
         data(f, "dtFim", QDate(2026, 2, 28));
     },
     {"101,17", "404,41"}, {"45,29"}},
    {"Recebimentos", "ckSindical", [](QWidget* f, FakePrompter&) { marca(f, "ckSindical", false); }, {"101,17", "20,19"},
     {"404,41"}},
    {"Recebimentos", "ckNegocial", [](QWidget* f, FakePrompter&) { marca(f, "ckNegocial", false); }, {"202,23"},
     {"101,17"}},
    {"Recebimentos", "ckConfederativa", [](QWidget* f, FakePrompter&) { marca(f, "ckConfederativa", false); },
     {"303,31"}, {"101,17"}},
    {"Recebimentos", "ckAssociativa", [](QWidget* f, FakePrompter&) { marca(f, "ckAssociativa", false); },
     {"404,41", "9,13"}, {"101,17"}},
    {"Recebimentos", "ckOutrasGuias", [](QWidget* f, FakePrompter&) { marca(f, "ckOutrasGuias", false); }, {"505,53"},
     {"101,17"}},
    {"Recebimentos", "ckAcordo", [](QWidget* f, FakePrompter&) { marca(f, "ckAcordo", false); }, {"60,67"}, {"101,17"}},
    {"Recebimentos", "txtCodEmp", [](QWidget* f, FakePrompter&) { digita(f, "txtCodEmp", S("2")); },
     {"101,17", "60,67", "Alfa Ltda"}, {"202,23", "Beta Ltda"}},
    {"Recebimentos", "lcbSetor", [](QWidget* f, FakePrompter&) { escolhe(f, "lcbSetor", 2); }, {"101,17", "9,13"},
     {"202,23"}},
    {"Recebimentos", "lcbCategoria", [](QWidget* f, FakePrompter&) { escolhe(f, "lcbCategoria", 2); }, {"101,17"},
     {"202,23", "9,13"}},
    {"Recebimentos", "lcbMunicipio", [](QWidget* f, FakePrompter&) { escolhe(f, "lcbMunicipio", kRecife); },
     {"101,17", "9,13"}, {"202,23"}},
    {"ConferenciaAssociativa", "txtCodEmp", [](QWidget* f, FakePrompter&) { digita(f, "txtCodEmp", S("4")); },
     {"Alfa Ltda"}, {"Delta Ltda"}},
    {"ConferenciaAssociativa", "dtInicio", [](QWidget* f, FakePrompter&) { data(f, "dtInicio", QDate(2026, 2, 1)); },
     {"Delta Ltda"}, {"Alfa Ltda"}},

    // ---- The members' contributions of a year.
    {"ContribuicoesDosSocios", "dtAnoContribuicoes",
     [](QWidget* f, FakePrompter&) { data(f, "dtAnoContribuicoes", QDate(2025, 1, 1)); }, {"11,11", "44,44"}, {"55,55"}},
    {"ContribuicoesDosSocios", "ckAssociativa", [](QWidget* f, FakePrompter&) { marca(f, "ckAssociativa", false); },
     {"11,11", "44,44"}, {"22,22", "31,07"}},
    {"ContribuicoesDosSocios", "ckConfederativa", [](QWidget* f, FakePrompter&) { marca(f, "ckConfederativa", false); },
     {"22,22"}, {"11,11", "31,07"}},
    {"ContribuicoesDosSocios", "ckSindical", [](QWidget* f, FakePrompter&) { marca(f, "ckSindical", false); },
     {"31,07"}, {"11,11", "22,22"}},
    {"ContribuicoesDosSocios", "txtCodSoc", [](QWidget* f, FakePrompter&) { digita(f, "txtCodSoc", S("2")); },
     {"Ana Alves", "11,11"}, {"Bruno Borges", "44,44"}},
    {"ContribuicoesDosSocios", "lkPatronal", [](QWidget* f, FakePrompter&) { escolhe(f, "lkPatronal", 2); },
     {"Ana Alves", "11,11"}, {"Bruno Borges", "44,44"}},
    {"ContribuicoesDosSocios", "lkMunicipio", [](QWidget* f, FakePrompter&) { escolhe(f, "lkMunicipio", kRecife); },
     {"Ana Alves", "11,11"}, {"Bruno Borges", "44,44"}},

    // ---- Members with dependants (active members of type 0 as the form opens; sons over 21
    // left out).
    {"SociosComDependentes", "ckAtivos", [](QWidget* f, FakePrompter&) { clica(f, "ckAtivos"); }, {"Carla Costa"},
     {"Ana Alves"}},
    {"SociosComDependentes", "ckInativos", [](QWidget* f, FakePrompter&) { clica(f, "ckInativos"); }, {"Ana Alves"},
     {"Carla Costa"}},
    {"SociosComDependentes", "ckTodos", [](QWidget* f, FakePrompter&) { clica(f, "ckTodos"); }, {},
     {"Ana Alves", "Carla Costa"}},
    {"SociosComDependentes", "ckSocios", [](QWidget* f, FakePrompter&) { clica(f, "ckSocios"); }, {"Ulisses Uchoa"},
     {"Ana Alves"}},
    {"SociosComDependentes", "ckSociosUsuarios", [](QWidget* f, FakePrompter&) { clica(f, "ckSociosUsuarios"); },
     {"Ana Alves"}, {"Ulisses Uchoa", "Dora Uchoa"}},
    {"SociosComDependentes", "ckTodosSocios", [](QWidget* f, FakePrompter&) { clica(f, "ckTodosSocios"); }, {},
     {"Ana Alves", "Ulisses Uchoa"}},
    {"SociosComDependentes", "ckTodosDependentes", [](QWidget* f, FakePrompter&) { marca(f, "ckTodosDependentes", true); },
     {}, {"Otavio Alves", "Fabiana Alves"}},
    {"SociosComDependentes", "ckTodosDependentes cleared",
     [](QWidget* f, FakePrompter&) { marca(f, "ckTodosDependentes", false); }, {"Otavio Alves"}, {"Fabiana Alves"}},
    {"SociosEDependentes", "ckAtivos", [](QWidget* f, FakePrompter&) { clica(f, "ckAtivos"); }, {"Carla Costa"},
     {"Ana Alves"}},
    {"SociosEDependentes", "ckInativos", [](QWidget* f, FakePrompter&) { clica(f, "ckInativos"); }, {"Ana Alves"},
     {"Carla Costa"}},
    {"SociosEDependentes", "ckTodos", [](QWidget* f, FakePrompter&) { clica(f, "ckTodos"); }, {},
     {"Ana Alves", "Carla Costa"}},
    {"SociosEDependentes", "ckSocios", [](QWidget* f, FakePrompter&) { clica(f, "ckSocios"); },
     {"Ulisses Uchoa", "Dora Uchoa"}, {"Ana Alves", "Fabiana Alves"}},
    {"SociosEDependentes", "ckSociosUsuarios", [](QWidget* f, FakePrompter&) { clica(f, "ckSociosUsuarios"); },
     {"Ana Alves", "Fabiana Alves"}, {"Ulisses Uchoa", "Dora Uchoa"}},
    {"SociosEDependentes", "ckTodosSocios", [](QWidget* f, FakePrompter&) { clica(f, "ckTodosSocios"); }, {},
     {"Ana Alves", "Ulisses Uchoa"}},
    {"DependentesPorMunicipio", "lkMunicipio", [](QWidget* f, FakePrompter&) { escolhe(f, "lkMunicipio", kRecife); },
     {"Ana Alves"}, {"Bruno Borges"}},
    {"DependentesPorMunicipio", "lvParentesco",
     [](QWidget* f, FakePrompter&) {
         clica(f, "CheckBox1");
         marcaSo(f, "lvParentesco", {4});
     },
     {"Otavio Alves", "Heitor Alves"}, {"Fabiana Alves"}},
    {"InativosPorMunicipio", "lkMunicipio", [](QWidget* f, FakePrompter&) { escolhe(f, "lkMunicipio", kRecife); },
     {"Carla Costa"}, {"Elza Esteves"}},
    {"InativosPorMunicipio", "ckInativo", [](QWidget* f, FakePrompter&) { marca(f, "ckInativo", false); },
     {"Elza Esteves"}, {"Carla Costa"}},
    {"InativosPorMunicipio", "ckTrabalhandoInativo",
     [](QWidget* f, FakePrompter&) {
         marca(f, "ckInativo", false);
         marca(f, "ckTrabalhandoInativo", false);
     },
     {}, {"Ana Alves", "Carla Costa", "Elza Esteves"}},

    // ---- Members by an event of their record.
    {"Demitidos", "dtIni", [](QWidget* f, FakePrompter&) { data(f, "dtIni", QDate(2026, 2, 1)); }, {"Elza Esteves"},
     {"Davi Dias", "Gil Gomes"}},
    {"Demitidos", "dtFim", [](QWidget* f, FakePrompter&) { data(f, "dtFim", QDate(2026, 2, 28)); }, {"Gil Gomes"},
     {"Elza Esteves", "Davi Dias"}},
    {"Aniversariantes", "MonthCalendar1",
     [](QWidget* f, FakePrompter&) { controle<QCalendarWidget>(f, "MonthCalendar1")->setSelectedDate(QDate(2026, 4, 10)); },
     {"Ana Alves"}, {"Davi Dias"}},
    {"Aniversariantes", "ckSomenteDia", [](QWidget* f, FakePrompter&) { marca(f, "ckSomenteDia", true); },
     {"Bruno Borges"}, {"Ana Alves"}},
    {"Aniversariantes", "ckAtivos", [](QWidget* f, FakePrompter&) { marca(f, "ckAtivos", false); }, {},
     {"Carla Costa", "Ana Alves"}},
    {"Aniversariantes", "ckAtivos ticked", [](QWidget* f, FakePrompter&) { marca(f, "ckAtivos", true); }, {"Carla Costa"},
     {"Ana Alves"}},
    {"TempoDeFiliacao", "seAnos", [](QWidget* f, FakePrompter&) { controle<QSpinBox>(f, "seAnos")->setValue(10); },
     {"Ana Alves"}, {"Carla Costa"}},
    {"TempoDeFiliacao", "seAnos two years", [](QWidget* f, FakePrompter&) { controle<QSpinBox>(f, "seAnos")->setValue(2); },
     {"Bruno Borges"}, {"Ana Alves"}},
    {"TempoDeFiliacao", "ckEmpresaUnica", [](QWidget* f, FakePrompter&) { marca(f, "ckEmpresaUnica", false); }, {},
     {"Fabio Farias", "Ana Alves"}},
    {"TempoDeFiliacao", "ckEmpresaUnica ticked", [](QWidget* f, FakePrompter&) { marca(f, "ckEmpresaUnica", true); },
     {"Fabio Farias"}, {"Ana Alves"}},

    // ---- Members with their addresses.
    {"SociosPorEmpresa", "lkPatronal", [](QWidget* f, FakePrompter&) { escolhe(f, "lkPatronal", 2); }, {"Ana Alves"},
     {"Bruno Borges"}},
    {"SociosPorMunicipio", "lkMunicipio", [](QWidget* f, FakePrompter&) { escolhe(f, "lkMunicipio", kRecife); },
     {"Ana Alves"}, {"Bruno Borges", "Fabio Farias"}},
    {"SociosPorMunicipio", "rbComercial",
     [](QWidget* f, FakePrompter&) {
         // With the business town chosen, Bruno drops because his business town is Arcoverde.
         // Fabio's business town is Recife.
         escolhe(f, "lkMunicipio", kRecife);
         clica(f, "rbComercial");
     },
     {"Ana Alves", "Bruno Borges"}, {"Fabio Farias"}},
    {"SociosPorMunicipio", "dtDataAssociacao",
     [](QWidget* f, FakePrompter&) { data(f, "dtDataAssociacao", QDate(2024, 12, 31)); }, {"Bruno Borges"},
     {"Ana Alves"}},
    // Registered on the day itself: still listed.
    {"SociosPorMunicipio", "dtDataAssociacao on the day",
     [](QWidget* f, FakePrompter&) { data(f, "dtDataAssociacao", QDate(2020, 1, 10)); }, {"Bruno Borges"},
     {"Ana Alves"}},

    // ---- Voters.
    {"Votantes", "txtCodEmp", [](QWidget* f, FakePrompter&) { digita(f, "txtCodEmp", S("2")); }, {"Ana Alves"},
     {"Bruno Borges"}},
    {"Votantes", "dtDataAssociacao", [](QWidget* f, FakePrompter&) { data(f, "dtDataAssociacao", QDate(2024, 12, 31)); },
     {"Bruno Borges", "Hugo Hora"}, {"Ana Alves"}},
    {"Votantes", "ckDataAssociacao", [](QWidget* f, FakePrompter&) { marca(f, "ckDataAssociacao", false); }, {},
     {"Hugo Hora", "Ana Alves"}},
    {"VotantesUsuarios", "lvMunicipios",
     [](QWidget* f, FakePrompter&) {
         clica(f, "CheckBox1");
         marcaSo(f, "lvMunicipios", {kRecife});
     },
     {"Ulisses Uchoa", "Uriel Uzeda"}, {"Ursula Urbano"}},
    {"VotantesUsuarios", "lvMunicipios without town", [](QWidget* f, FakePrompter&) { marcaSo(f, "lvMunicipios", {QVariant()}); },
     {"Ulisses Uchoa", "Ursula Urbano"}, {"Uriel Uzeda"}},
    {"VotantesUsuarios", "dtDataAssociacao",
     [](QWidget* f, FakePrompter&) { data(f, "dtDataAssociacao", QDate(2025, 12, 31)); }, {"Umberto Unger", "Ugo Ubaldo"},
     {"Ulisses Uchoa"}},
    {"VotantesUsuarios", "ckDataAssociacao", [](QWidget* f, FakePrompter&) { marca(f, "ckDataAssociacao", false); }, {},
     {"Ugo Ubaldo", "Ulisses Uchoa"}},

    // ---- Files.
    {"ArquivoDeSocios", "ckGerarTodos", [](QWidget* f, FakePrompter&) { marca(f, "ckGerarTodos", true); }, {},
     {"Bruno Borges", "Ana Alves"}},
    {"ArquivoDeSocios", "ckGerarTodos cleared", [](QWidget* f, FakePrompter&) { marca(f, "ckGerarTodos", false); },
     {"Bruno Borges"}, {"Ana Alves"}},
    {"ArquivoDeSocios", "txtCodEmp", [](QWidget* f, FakePrompter&) { digita(f, "txtCodEmp", S("1")); },
     {"Ana Alves", "Hugo Hora"}, {"Fabio Farias"}},
    {"ArquivoDePatronais", "lcbCategoria",
     [](QWidget* f, FakePrompter&) {
         // The category is chosen before the list is read again, so only category 2 employers are
         // written.
         escolhe(f, "lcbCategoria", 2);
         todos(f);
     },
     {"Alfa Ltda"}, {"Beta Ltda", "Delta Ltda"}},
    {"ArquivoDePatronais", "lvPatronais",
     [](QWidget* f, FakePrompter&) {
         clica(f, "ckTodos");
         marcaSo(f, "lvPatronais", {2});
     },
     {"Alfa Ltda", "Delta Ltda"}, {"Beta Ltda"}},
    {"ArquivoDePatronaisEscritorio", "lcbCategoria",
     [](QWidget* f, FakePrompter&) {
         // Ticking 2 and 4 writes Beta and Delta, and Alfa is absent.
         clica(f, "ckTodos");
         escolhe(f, "lcbCategoria", 2);
         marcaSo(f, "lvPatronais", {2, 4});
     },
     {"Alfa Ltda"}, {"Beta Ltda", "Delta Ltda"}},
    // "Selecionar todos" writes every active employer, whatever the category.
    {"ArquivoDePatronaisEscritorio", "ckTodos",
     [](QWidget* f, FakePrompter&) {
         escolhe(f, "lcbCategoria", 2);
         todos(f);
     },
     {}, {"Alfa Ltda", "Beta Ltda", "Delta Ltda"}},
    {"ArquivoDePatronaisEscritorio", "lvPatronais",
     [](QWidget* f, FakePrompter&) {
         clica(f, "ckTodos");
         marcaSo(f, "lvPatronais", {2});
     },
     {"Alfa Ltda", "Delta Ltda"}, {"Beta Ltda"}},
    {"ArquivoDeAssociacoes", "lvAssociacoes",
     [](QWidget* f, FakePrompter&) {
         clica(f, "ckTodos");
         marcaSo(f, "lvAssociacoes", {2});
     },
     {"Associacao Aurora"}, {"Associacao Boreal"}},

    // ---- The dunning letter: Alfa and Kappa owe all along, Sigma only December 2024, Tau
    // from December 2025.
    {"CartaDeCobranca", "dtInicio",
     [](QWidget* f, FakePrompter& p) {
         // Sigma owes only December 2024, so starting in January 2025 drops it. The Ok is queued
         // for the message Button1 shows before the preview.
         data(f, "dtInicio", QDate(2025, 1, 1));
         p.answer(ui::Ok);
         clica(f, "Button1");
     },
     {"Sigma Ltda"}, {"Alfa Ltda", "Tau Ltda"}},
    {"CartaDeCobranca", "dtFim",
     [](QWidget* f, FakePrompter& p) {
         // Tau began in December 2025, so ending in November 2025 leaves it nothing owed.
         data(f, "dtFim", QDate(2025, 11, 1));
         p.answer(ui::Ok);
         clica(f, "Button1");
     },
     {"Tau Ltda"}, {"Alfa Ltda", "Sigma Ltda"}},
    {"CartaDeCobranca", "lcbSetor", [](QWidget* f, FakePrompter&) { escolhe(f, "lcbSetor", 2); },
     {"Alfa Ltda", "Sigma Ltda"}, {"Tau Ltda"}},
    {"CartaDeCobranca", "lcbEscritorio", [](QWidget* f, FakePrompter&) { escolhe(f, "lcbEscritorio", 1); },
     {"Tau Ltda"}, {"Alfa Ltda", "Sigma Ltda"}},
    {"CartaDeCobranca", "lvPat",
     [](QWidget* f, FakePrompter&) {
         // Ticking employer 6 alone keeps Tau and drops Alfa and Sigma.
         clica(f, "CheckBox1");
         marcaSo(f, "lvPat", {6});
     },
     {"Alfa Ltda", "Sigma Ltda"}, {"Tau Ltda"}},

    // ---- Contributions receivable, January to March: what is not paid, as the form opens.
    {"ContribuicoesAReceber", "ckSindical", [](QWidget* f, FakePrompter&) { marca(f, "ckSindical", false); },
     {"Sindical", "Beta Ltda"}, {"Confed."}},
    {"ContribuicoesAReceber", "ckNegocial", [](QWidget* f, FakePrompter&) { marca(f, "ckNegocial", false); },
     {"Negocial"}, {"Confed."}},
    {"ContribuicoesAReceber", "ckConfederativa", [](QWidget* f, FakePrompter&) { marca(f, "ckConfederativa", false); },
     {"Confed.", "Tau Ltda"}, {"Sindical"}},
    {"ContribuicoesAReceber", "ckAssociativa", [](QWidget* f, FakePrompter&) { marca(f, "ckAssociativa", false); },
     {"Assoc."}, {"Sindical"}},
    {"ContribuicoesAReceber", "ckOutrasGuias", [](QWidget* f, FakePrompter&) { marca(f, "ckOutrasGuias", false); },
     {"Outras"}, {"Sindical"}},
    {"ContribuicoesAReceber", "ckAcordo", [](QWidget* f, FakePrompter&) { marca(f, "ckAcordo", false); }, {"Acordo"},
     {"Sindical"}},
    {"ContribuicoesAReceber", "dtInicio", [](QWidget* f, FakePrompter&) { data(f, "dtInicio", QDate(2026, 3, 1)); },
     {"Kappa Ltda"}, {"Beta Ltda", "Tau Ltda"}},
    {"ContribuicoesAReceber", "dtFim", [](QWidget* f, FakePrompter&) { data(f, "dtFim", QDate(2026, 2, 1)); },
     {"Beta Ltda"}, {"Kappa Ltda"}},
    {"ContribuicoesAReceber", "dtInicio1", [](QWidget* f, FakePrompter&) { data(f, "dtInicio1", QDate(2026, 2, 1)); },
     {"Negocial"}, {"Alfa Ltda"}},
    {"ContribuicoesAReceber", "dtFim1",
     [](QWidget* f, FakePrompter&) {
         // November to December 2025 takes the negotiated month, January, out of the second range.
         // "Negocial" goes while Alfa still owes other kinds.
         data(f, "dtInicio1", QDate(2025, 11, 1));
         data(f, "dtFim1", QDate(2025, 12, 1));
     },
     {"Negocial"}, {"Alfa Ltda"}},
    {"ContribuicoesAReceber", "lcbSetor", [](QWidget* f, FakePrompter&) { escolhe(f, "lcbSetor", 2); },
     {"Alfa Ltda", "Kappa Ltda"}, {"Beta Ltda", "Tau Ltda"}},
    {"ContribuicoesAReceber", "lcbCategoria", [](QWidget* f, FakePrompter&) { escolhe(f, "lcbCategoria", 2); },
     {"Alfa Ltda", "Kappa Ltda"}, {"Beta Ltda", "Tau Ltda"}},
    {"ContribuicoesAReceber", "txtCodEmp", [](QWidget* f, FakePrompter&) { digita(f, "txtCodEmp", S("6")); },
     {"Alfa Ltda", "Beta Ltda"}, {"Tau Ltda"}},
    {"ContribuicoesAReceber", "ckNaoPagas", [](QWidget* f, FakePrompter&) { clica(f, "ckNaoPagas"); }, {"Omega Ltda"},
     {"Tau Ltda"}},
    {"ContribuicoesAReceber", "ckPagas", [](QWidget* f, FakePrompter&) { clica(f, "ckPagas"); }, {"Tau Ltda"},
     {"Omega Ltda"}},
    {"ContribuicoesAReceber", "ckAmbas", [](QWidget* f, FakePrompter&) { clica(f, "ckAmbas"); }, {},
     {"Omega Ltda", "Tau Ltda"}},

    // ---- The cash book of March: Sindical 101,17 (Alfa) + 20,19 (Delta) + 3,07 (no employer).
    {"Caixa", "ListView1", deixaDeFora({1}), {"124,43"}, {"23,26"}},
    {"Caixa", "ListView1 two employers", deixaDeFora({1, 4}), {"124,43"}, {"3,07"}},
    {"Caixa", "DateTimePicker1",
     [](QWidget* f, FakePrompter&) { data(f, "DateTimePicker1", QDate(2026, 2, 1)); }, {"124,43", "458,25"}, {"90,00"}},

    // ---- The user members' fees receivable, October to March, what is owed.
    {"MensalidadesAReceber", "dtInicio", [](QWidget* f, FakePrompter&) { data(f, "dtInicio", QDate(2026, 1, 1)); },
     {"Ubirajara Ulhoa"}, {"Ursula Urbano"}},
    {"MensalidadesAReceber", "dtFim", [](QWidget* f, FakePrompter&) { data(f, "dtFim", QDate(2026, 1, 1)); },
     {"Umberto Unger"}, {"Ursula Urbano"}},
    {"MensalidadesAReceber", "lcbSetor", [](QWidget* f, FakePrompter&) { escolhe(f, "lcbSetor", 2); },
     {"Umberto Unger", "Ubirajara Ulhoa"}, {"Ursula Urbano"}},
    {"MensalidadesAReceber", "txtCodSoc", [](QWidget* f, FakePrompter&) { digita(f, "txtCodSoc", S("102")); },
     {"Umberto Unger", "Ubirajara Ulhoa"}, {"Ursula Urbano"}},
    {"MensalidadesAReceber", "ckNaoPagas", [](QWidget* f, FakePrompter&) { clica(f, "ckNaoPagas"); }, {"Ulisses Uchoa"},
     {"Ursula Urbano"}},
    {"MensalidadesAReceber", "ckPagas", [](QWidget* f, FakePrompter&) { clica(f, "ckPagas"); }, {"Ursula Urbano"},
     {"Ulisses Uchoa"}},
    {"MensalidadesAReceber", "ckAmbas", [](QWidget* f, FakePrompter&) { clica(f, "ckAmbas"); }, {},
     {"Ulisses Uchoa", "Ursula Urbano"}},
};

// ---------------------------------------------------------------- the tests

class ReportFilterRun {
public:
    // Fixes the clock before opening, so every form built during the run reads the same day.
    ReportFilterRun()
    {
        sysclock::setNow(QDateTime(kHoje, QTime(9, 30)));
        // The first call builds and fills the file; later runs only reopen it.
        db::open(arquivoBanco());
    }
    ~ReportFilterRun()
    {
        // Closes the connection and then clears the fixed moment, the reverse order of the
        // constructor.
        db::close();
        sysclock::setNow(QDateTime());
    }

    // Opens the form with its rows' settings, applies `ajuste`, and returns what it made.
    QStringList roda(const Formulario& f, const Ajuste& ajuste)
    {
        // The form is deleted on return, before the run's prompter and printers, which were built
        // before it.
        std::unique_ptr<QWidget> form(f.abre());
        // The base runs first and the row's change after it, so a row overrides or adds to the
        // starting settings. For example, the Recebimentos dtInicio row moves March's start again.
        if (f.base)
            f.base(form.get(), prompter);
        if (ajuste)
            ajuste(form.get(), prompter);
        // What the form shows is taken last, after every control has been set.
        return f.emite(form.get(), prompter);
    }

    // Answers the forms' dialogs with queued replies and keeps the messages shown. The base, the
    // row's change and the output all share this one prompter.
    FakePrompter prompter;
    // Fake printers stay in place for the whole run, from before the form opens until after its
    // output.
    testing_support::FakePrinters printers;
};

// A substring search over every text. For example, "Alfa Ltda" is found inside a longer heading,
// which is why marks must not also occur inside unrelated text.
bool mostra(const QStringList& textos, const char* marca)
{
    const QString m = S(marca);
    for (const QString& t : textos)
        if (t.contains(m))
            return true;
    return false;
}

// Parameterised test names may hold only letters, digits and underscores, so every other character
// becomes '_'. "lvMunicipios without town" on PatronaisPorCidade becomes
// PatronaisPorCidade_lvMunicipios_without_town.
std::string nomeDoCaso(const char* formulario, const char* controle)
{
    std::string out = std::string(formulario) + "_";
    for (const char* c = controle; *c; ++c)
        out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return out;
}

// googletest finds this by argument-dependent lookup and prints a failing row as its form and
// control, not as raw bytes.
void PrintTo(const Filtro& f, std::ostream* os)
{
    *os << f.formulario << " " << f.controle;
}

// Prints a table entry of forms by its name in failure messages.
void PrintTo(const Formulario& f, std::ostream* os)
{
    *os << f.nome;
}

class ReportFilters : public ::testing::TestWithParam<Filtro> {};

TEST_P(ReportFilters, LeavesOutWhatItMust)
{
    // Each row opens its own run, so the connection and clock are set up and torn down per case.
    const Filtro& filtro = GetParam();
    ReportFilterRun run;
    const QStringList textos = run.roda(formulario(filtro.formulario), filtro.ajusta);
    const std::string saida = textos.join(u'\n').toStdString();
    // Every mark in the left-out list must be absent.
    for (const char* marca : filtro.fora)
        EXPECT_FALSE(mostra(textos, marca)) << "\"" << marca << "\" should be left out of:\n" << saida;
    // Every mark in the kept list must be present, so a filter that drops everything cannot pass.
    for (const char* marca : filtro.dentro)
        EXPECT_TRUE(mostra(textos, marca)) << "\"" << marca << "\" should be kept in:\n" << saida;
}

// The rows of the forms from `primeiro` up to `ate` (not included; null: to the end) in the table
// of forms. The table runs in three parts of well under a second each: employers, offices and
// receipts; members; collections.
std::vector<Filtro> filtrosDe(const char* primeiro, const char* ate)
{
    // Latches once the first name is seen and stops at the end name. For example, from
    // "ContribuicoesDosSocios" to "CartaDeCobranca" covers the member forms through
    // ArquivoDeAssociacoes.
    bool dentro = false;
    QStringList formularios;
    for (const Formulario& f : kFormularios) {
        if (ate && qstrcmp(f.nome, ate) == 0)
            break;
        dentro = dentro || qstrcmp(f.nome, primeiro) == 0;
        if (dentro)
            formularios << QString::fromLatin1(f.nome);
    }
    std::vector<Filtro> out;
    // Rows keep their order in kFiltros. A row whose form falls outside the range goes to another
    // suite.
    for (const Filtro& filtro : kFiltros)
        if (formularios.contains(QString::fromLatin1(filtro.formulario)))
            out.push_back(filtro);
    return out;
}

std::string nomeDoFiltro(const ::testing::TestParamInfo<Filtro>& info)
{
    return nomeDoCaso(info.param.formulario, info.param.controle);
}

// The three bounds cut the forms table into employers, offices and receipts; members; and
// collections, from the dunning letter to the end.
INSTANTIATE_TEST_SUITE_P(Empresas, ReportFilters, ::testing::ValuesIn(filtrosDe("EmpresasComSocios", "ContribuicoesDosSocios")),
                         nomeDoFiltro);
INSTANTIATE_TEST_SUITE_P(Socios, ReportFilters, ::testing::ValuesIn(filtrosDe("ContribuicoesDosSocios", "CartaDeCobranca")),
                         nomeDoFiltro);
INSTANTIATE_TEST_SUITE_P(Cobranca, ReportFilters, ::testing::ValuesIn(filtrosDe("CartaDeCobranca", nullptr)), nomeDoFiltro);

// A row whose form is missing from the table of forms would run in none of the three parts.
TEST(ReportFilterTable, EveryRowNamesAFormOfTheTable)
{
    // Each filter row must name an entry of the forms table, or formulario throws and this test
    // reports the row's form and control.
    for (const Filtro& filtro : kFiltros)
        EXPECT_NO_THROW(formulario(filtro.formulario)) << filtro.formulario << " " << filtro.controle;
}

class ReportFilterForms : public ::testing::TestWithParam<Formulario> {};

// With its filters opened wide, a form lists every row that one of them must leave out.
TEST_P(ReportFilterForms, ListsWhatItsFiltersLeaveOut)
{
    const Formulario& f = GetParam();
    ReportFilterRun run;
    // The widening replaces the row's change, while roda still applies the base first. A form with
    // no widening is checked as its base leaves it.
    const QStringList textos = run.roda(f, f.amplo);
    const std::string saida = textos.join(u'\n').toStdString();
    // Only rows of this form are checked. Each left-out mark must appear here, so a row cannot
    // pass just because its data never showed.
    for (const Filtro& filtro : kFiltros) {
        if (qstrcmp(filtro.formulario, f.nome) != 0)
            continue;
        for (const char* marca : filtro.fora)
            EXPECT_TRUE(mostra(textos, marca)) << filtro.controle << ": \"" << marca << "\" is not there to be left out of:\n"
                                               << saida;
    }
}

// Each suite is named after its form, so the names in the table must be unique and made only of
// letters and digits, as all of them are.
INSTANTIATE_TEST_SUITE_P(EveryForm, ReportFilterForms, ::testing::ValuesIn(kFormularios),
                         [](const ::testing::TestParamInfo<Formulario>& info) { return std::string(info.param.nome); });

} // namespace
