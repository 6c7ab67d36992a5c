// Every way of saving a record editor (a click on "Gravar", its Alt shortcut, Ctrl+Enter, Page
// Down and Enter) first leaves the field the clerk is in, as Tab would: its check runs, and the
// save stops where the check keeps the clerk in the field or shows another record. A code typed
// over a saved record's code goes to that code's record or starts a new one, and renumbers
// nothing that other rows point to. A cancel, and closing the editor, check nothing.
//
// The editors are opened as the menu opens them (a child of the main area), shown and active,
// and driven by key presses and clicks; the database and the messages are what is checked. The
// messages and the rules are transcribed from what the clerk is told, not from the code.
#include "banking/cashbook/CadGrupos.h"
#include "banking/cashbook/CadTipos.h"
#include "core/config/Settings.h"
#include "core/data/DataModulePrincipal.h"
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/union/CadVorso.h"
#include "platform/db/Database.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/Clock.h"
#include "registries/employers/CadPatronal.h"
#include "registries/lookups/CadAtividade.h"
#include "registries/lookups/CadCargos.h"
#include "registries/lookups/CadCategoria.h"
#include "registries/lookups/CadEscolaridade.h"
#include "registries/lookups/CadOperadoraCel.h"
#include "registries/members/CadDep.h"
#include "registries/members/CadFuncionarios.h"
#include "registries/members/CadSocio.h"
#include "registries/members/CadSociosUsuarios.h"
#include "registries/members_helpers.h"
#include "registries/offices/CadAssociacoes.h"
#include "registries/offices/CadEscrit.h"
#include "services/dental/CadDentistas.h"
#include "services/dental/CadTurnos.h"
#include "services/homologation/CadHorariosHomologacao.h"
#include "services/invitations/Convites.h"
#include "slips/CadParamNegocial.h"
#include "slips/accounts/CadContasBancarias.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Typing.h"
#include "support/Widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using testing_support::child;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

const QString kNulo = QStringLiteral("Este campo não pode conter um valor nulo!");

// The ways of saving a record editor, and its two ways out without saving.
enum class Modo { Clique, AltG, CtrlEnter, PageDownEnter, Cancelar, Fechar };

// The window the clerk works in (its name), none when no window of the program is active.
QString janelaAtiva()
{
    return QApplication::activeWindow() ? QApplication::activeWindow()->objectName() : QString();
}

// Messages as one line, so that a failure reads as the clerk would read them.
std::string junta(const QStringList& textos)
{
    return textos.join(QStringLiteral(" | ")).toStdString();
}

const char* nomeDe(Modo m)
{
    switch (m) {
    case Modo::Clique:
        return "clique em Gravar";
    case Modo::AltG:
        return "Alt+G";
    case Modo::CtrlEnter:
        return "Ctrl+Enter";
    case Modo::PageDownEnter:
        return "Page Down e Enter";
    case Modo::Cancelar:
        return "clique em Cancelar";
    case Modo::Fechar:
        return "fechar a janela";
    }
    return "";
}

const Modo kSalvamentos[] = {Modo::Clique, Modo::AltG, Modo::CtrlEnter, Modo::PageDownEnter};

// The Alt shortcut of a button: the letter after "&" in its caption.
int atalho(const QAbstractButton* botao)
{
    const QString t = botao->text();
    const int i = int(t.indexOf(u'&'));
    return Qt::Key_A + (t.at(i + 1).toUpper().unicode() - u'A');
}

// Presses the button by its Alt shortcut from the control with the focus, and waits for the
// button's click (a shortcut clicks a button once its press has been shown on it).
void pelaTecla(QAbstractButton* botao)
{
    QSignalSpy clicou(botao, &QAbstractButton::clicked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(atalho(botao)), Qt::AltModifier);
    QTimer limite;
    limite.setSingleShot(true);
    limite.start(5000);
    while (clicou.isEmpty() && limite.isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// An editor as the clerk reaches it, with two saved records: `a`, then `b`, the last one.
struct Editor {
    const char* nome;
    std::function<void()> abre;
    std::function<QWidget*()> instancia;
    const char* tabela;
    const char* chave;
    const char* codigo; // the code edit
    QStringList semeia; // the two records (and what they need)
    qint64 a, b, livre; // `livre`: a code no record has
    // Fills what a new record needs to be saved, with the focus left in the code edit (none:
    // only Ctrl+Enter, which skips the editor's own checks, saves one in this table).
    std::function<void(QWidget*)> preenche = {};
    const char* filtro = "1 = 1"; // the rows of the editor's kind
};

void digita(QWidget* campo, const QString& texto)
{
    QTest::mouseClick(campo, Qt::LeftButton);
    if (auto* linha = qobject_cast<QLineEdit*>(campo)) {
        linha->selectAll();
        QTest::keyClick(linha, Qt::Key_Delete);
        linha->setCursorPosition(0);
    }
    QTest::keyClicks(campo, texto);
}

// Types a text into a field of the form that has the named control.
void digitaEm(QWidget* form, const char* nome, const QString& texto)
{
    digita(child<QWidget>(form, QString::fromLatin1(nome)), texto);
}

template <class T> std::function<void()> abre()
{
    return [] { forms::open<T>(); };
}
template <class T> std::function<QWidget*()> instancia()
{
    return [] { return static_cast<QWidget*>(forms::instance<T>()); };
}

QString duasLinhas(const char* tabela, const char* chave, const char* resto, const char* a, const char* b)
{
    return QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4), (%5)")
        .arg(QLatin1String(tabela), QLatin1String(chave), QLatin1String(resto), QLatin1String(a), QLatin1String(b));
}

Editor tabelaAuxiliar(const char* nome, std::function<void()> abreForm, std::function<QWidget*()> inst, const char* tabela,
                      const char* chave)
{
    return {nome,
            std::move(abreForm),
            std::move(inst),
            tabela,
            chave,
            "DBEdit2",
            {duasLinhas(tabela, chave, "Descricao", "7001, 'Primeira'", "7002, 'Segunda'")},
            7001,
            7002,
            7008,
            [](QWidget* f) {
                digitaEm(f, "DBEdit1", QStringLiteral("Nova"));
                child<QWidget>(f, "DBEdit2")->setFocus();
            }};
}

// A sector and an office the employers and offices of the tables name.
const QString kSetor = QStringLiteral("INSERT OR IGNORE INTO Setores (Setor_ID, Descricao) VALUES (1, 'Comércio')");
const QString kEscritorio =
    QStringLiteral("INSERT OR IGNORE INTO Escritorios (Escritorio_ID, Nome, NomeBusca, Municipio_ID, TipoInscricao_ID, Setor_ID) "
                   "VALUES (1, 'Contábil Sul', 'contabil sul', (SELECT MIN(Municipio_ID) FROM Municipios), 1, 1)");

const QString kSocios = QStringLiteral(
    "INSERT INTO Socios (Tipo_ID, Socio_ID, Nome, NomeBusca, Ativo, CPF, DataCadastro, EstadoCivil_ID, Naturalidade_ID) "
    "SELECT %1, n, 'Sócia ' || n, 'socia ' || n, 1, NULL, '2020-01-02', 1, (SELECT MIN(Municipio_ID) FROM Municipios) "
    "FROM (SELECT 71 AS n UNION SELECT 72)");

Editor socios(const char* nome, std::function<void()> abreForm, std::function<QWidget*()> inst, int tipo)
{
    Editor e{nome, std::move(abreForm), std::move(inst), "Socios", "Socio_ID", "txtCodigo", {kSocios.arg(tipo)}, 71, 72, 79};
    e.filtro = tipo == 0 ? "Tipo_ID = 0" : tipo == 1 ? "Tipo_ID = 1" : "Tipo_ID = 2";
    return e;
}

std::vector<Editor> editores()
{
    return {
        tabelaAuxiliar("Cargos", abre<TformCadCargos>(), instancia<TformCadCargos>(), "Cargos", "Cargo_ID"),
        tabelaAuxiliar("Categorias", abre<TformCadCategoria>(), instancia<TformCadCategoria>(), "Categorias", "Categoria_ID"),
        tabelaAuxiliar("Atividades", abre<TformCadAtividade>(), instancia<TformCadAtividade>(), "Atividades", "AtividadeID"),
        tabelaAuxiliar("Escolaridade", abre<TformCadEscolaridade>(), instancia<TformCadEscolaridade>(), "Escolaridade",
                       "Escolaridade_ID"),
        tabelaAuxiliar("Operadoras", abre<TformCadOperadoraCel>(), instancia<TformCadOperadoraCel>(), "OperadoraCelular",
                       "OperadoraCelular_ID"),
        tabelaAuxiliar("GruposCaixa", abre<TformCadGrupos>(), instancia<TformCadGrupos>(), "Grupos", "Grupo_ID"),
        tabelaAuxiliar("TiposCaixa", abre<TformCadTipos>(), instancia<TformCadTipos>(), "Tipos", "Tipo_ID"),
        {"ParametrosNegocial",
         abre<TformCadParamNegocial>(),
         instancia<TformCadParamNegocial>(),
         "ParamNegocial",
         "Ano",
         "DBEdit2",
         {duasLinhas("ParamNegocial", "Ano", "PeriodoIni, PeriodoFim", "2035, '2035-01-01', '2035-12-01'",
                     "2036, '2036-01-01', '2036-12-01'")},
         2035,
         2036,
         2041,
         [](QWidget* f) { child<QWidget>(f, "DBEdit2")->setFocus(); }},
        {"ContasBancarias",
         abre<TformCadContasBancarias>(),
         instancia<TformCadContasBancarias>(),
         "ContasBancarias",
         "ContaBancaria_ID",
         "DBEdit2",
         {duasLinhas("ContasBancarias", "ContaBancaria_ID", "Banco_ID, Agencia, Conta", "71, '001', '1234', '5678'",
                     "72, '104', '4321', '8765'")},
         71,
         72,
         78},
        {"Turnos",
         abre<TformCadTurnos>(),
         instancia<TformCadTurnos>(),
         "Turnos",
         "TurnoID",
         "DBEdit2",
         {duasLinhas("Turnos", "TurnoID", "Descricao, Emergencia", "71, 'Manhã extra', 0", "72, 'Tarde extra', 0")},
         71,
         72,
         77,
         [](QWidget* f) {
             digitaEm(f, "DBEdit1", QStringLiteral("Noite"));
             child<QWidget>(f, "DBEdit2")->setFocus();
         }},
        {"Dentistas",
         abre<TformCadDentistas>(),
         instancia<TformCadDentistas>(),
         "Dentistas",
         "DentistaID",
         "DBEdit2",
         {duasLinhas("Dentistas", "DentistaID", "Nome, Sexo", "71, 'Dra. Ana', 1", "72, 'Dr. Beto', 0")},
         71,
         72,
         79},
        {"HorariosHomologacao",
         abre<TformCadHorariosHomologacao>(),
         instancia<TformCadHorariosHomologacao>(),
         "HorariosHomologacao",
         "HorarioHomologacao_ID",
         "DBEdit1",
         {duasLinhas("HorariosHomologacao", "HorarioHomologacao_ID", "DataIni", "71, '2026-01-05'", "72, '2026-02-02'")},
         71,
         72,
         78},
        {"Patronais",
         abre<TformCadPatronal>(),
         instancia<TformCadPatronal>(),
         "Patronais",
         "Patronal_ID",
         "DBEdit1",
         {kSetor, kEscritorio,
          QStringLiteral("INSERT INTO Patronais (Patronal_ID, RazaoSocial, RazaoSocialBusca, Ativo, Municipio_ID, "
                         "TipoInscricao_ID, \"CNPJ/CEI\", InicioAtividade, CNAEID, Escritorio_ID, Setor_ID) "
                         "SELECT n, r, lower(r), 1, (SELECT MIN(Municipio_ID) FROM Municipios), 1, c, '2020-01-01', "
                         "(SELECT MIN(CNAEID) FROM CNAE), (SELECT MIN(Escritorio_ID) FROM Escritorios), "
                         "(SELECT MIN(Setor_ID) FROM Setores) FROM (SELECT 7001 AS n, 'Alfa Transportes' AS r, "
                         "'11.222.333/0001-81' AS c UNION SELECT 7002, 'Beta Alimentos', '11.444.777/0001-61')")},
         7001,
         7002,
         7008},
        {"Escritorios",
         abre<TformCadEscrit>(),
         instancia<TformCadEscrit>(),
         "Escritorios",
         "Escritorio_ID",
         "DBEdit13",
         {kSetor,
          QStringLiteral("INSERT INTO Escritorios (Escritorio_ID, Nome, NomeBusca, Municipio_ID, TipoInscricao_ID, "
                         "\"CPF/CNPJ/CEI\", Setor_ID) SELECT n, r, lower(r), (SELECT MIN(Municipio_ID) FROM Municipios), "
                         "1, c, (SELECT MIN(Setor_ID) FROM Setores) FROM (SELECT 99001 AS n, 'Contábil Um' AS r, "
                         "'11.222.333/0001-81' AS c UNION SELECT 99002, 'Contábil Dois', '11.444.777/0001-61')")},
         99001,
         99002,
         99008},
        {"Associacoes",
         abre<TformCadAssociacoes>(),
         instancia<TformCadAssociacoes>(),
         "Associacoes",
         "Associacao_ID",
         "DBEdit1",
         {duasLinhas("Associacoes", "Associacao_ID", "Nome, NomeBusca", "7001, 'Associação Um', 'associacao um'",
                     "7002, 'Associação Zeta', 'associacao zeta'")},
         7001,
         7002,
         7008},
        socios("Socios", abre<TformCadSocio>(), instancia<TformCadSocio>(), 0),
        socios("SociosUsuarios", abre<TformCadSocioUsuarios>(), instancia<TformCadSocioUsuarios>(), 1),
        socios("Funcionarios", abre<TformCadFuncionarios>(), instancia<TformCadFuncionarios>(), 2),
    };
}

// Editors whose code is not their record's own number: the invitations, kept by member.
std::vector<Editor> outrosEditores()
{
    return {
        {"Convites",
         abre<TformConvites>(),
         instancia<TformConvites>(),
         "Convites",
         "Socio_ID",
         "DBEdit1",
         {QStringLiteral("DELETE FROM Socios WHERE Tipo_ID = 0"), kSocios.arg(0),
          QStringLiteral("INSERT INTO Convites (Tipo_ID, Socio_ID, Quantidade, Retirado_ID) VALUES (0, 71, 1, 0)")},
         71,
         71,
         75},
        // A dependant, kept by its member: the member's number is part of the dependant's code.
        {"Dependentes",
         abre<TformCadDep>(),
         instancia<TformCadDep>(),
         "Dependentes",
         "Socio_ID",
         "lcbSocio",
         {QStringLiteral("DELETE FROM Dependentes WHERE Tipo_ID = 0"), QStringLiteral("DELETE FROM Socios WHERE Tipo_ID = 0"),
          kSocios.arg(0), QStringLiteral("INSERT OR IGNORE INTO Parentescos (Parentesco_ID, Descricao) VALUES (11, 'Filho')"),
          QStringLiteral("INSERT INTO Dependentes (Tipo_ID, Socio_ID, Dependente_ID, Nome, NomeBusca, Parentesco_ID) "
                         "VALUES (0, 71, 1, 'Caio', 'caio', 11)")},
         71,
         71,
         75,
         {},
         "Tipo_ID = 0"},
    };
}

void PrintTo(const Editor& e, std::ostream* os)
{
    *os << e.nome;
}

Editor editorChamado(const QString& nome)
{
    for (const auto& lista : {editores(), outrosEditores()})
        for (const Editor& e : lista)
            if (nome == QLatin1String(e.nome))
                return e;
    throw std::runtime_error("no editor " + nome.toStdString());
}

// The scripted prompter, which can also look at the forms when a message comes.
class Prompter : public FakePrompter {
public:
    std::function<void()> aoMostrar;
    int message(const ui::Message& m, QWidget* parent) override
    {
        if (aoMostrar)
            aoMostrar();
        return FakePrompter::message(m, parent);
    }
};

// An editor open in the main area, with its two records, the way the clerk works it.
class Editores {
protected:
    void prepara()
    {
        session().NivelUsuario = 9;
        members_testing::ensureFoldedColumns();
        sysclock::setNow(QDateTime(QDate(2026, 3, 16), QTime(9, 0)));
        area.resize(1100, 760);
        area.show();
        QApplication::setActiveWindow(&area);
        (void)QTest::qWaitForWindowActive(&area);
        forms::setMdiArea(&area);
    }
    void encerra()
    {
        fecha();
        forms::setMdiArea(nullptr);
        sysclock::setNow({});
    }

    // Opens the editor as its menu item does, with its two records and nothing else of its kind.
    QWidget* abreEditor(const Editor& e)
    {
        fecha();
        editor = e;
        db::exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(QLatin1String(e.tabela), QLatin1String(e.filtro)));
        for (const QString& sql : e.semeia)
            db::exec(sql);
        prompter.clear();
        e.abre();
        form = e.instancia();
        return form;
    }
    void fecha()
    {
        delete form.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QWidget* codigo() const { return child<QWidget>(form, QString::fromLatin1(editor.codigo)); }
    QPushButton* grava() const { return child<QPushButton>(form, "btnGrava"); }
    db::Dataset* dados() const { return static_cast<TformCadastro*>(form.data())->tbCadastro; }

    // "Último", then "Alterar": the last record is being changed.
    void alteraOUltimo()
    {
        child<QToolButton>(form, "btnUltimo")->click();
        child<QToolButton>(form, "btnAltera")->click();
        ASSERT_EQ(dados()->state(), db::Dataset::Edit);
    }

    // A click of the clerk's hand on a button. A message box that comes up while the button is down
    // takes the mouse: the release goes to the box, and the button never hears it.
    void clicaComAMao(QAbstractButton* botao)
    {
        const qsizetype antes = prompter.shown().size();
        QTest::mousePress(botao, Qt::LeftButton);
        if (prompter.shown().size() == antes) {
            QTest::mouseRelease(botao, Qt::LeftButton);
            return;
        }
        QLineEdit caixa; // the message box the button came up over
        QTest::mouseRelease(&caixa, Qt::LeftButton);
    }

    void salva(Modo modo)
    {
        switch (modo) {
        case Modo::Clique:
            clicaComAMao(grava());
            break;
        case Modo::AltG:
            pelaTecla(grava());
            break;
        case Modo::CtrlEnter:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
            break;
        case Modo::PageDownEnter:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        case Modo::Cancelar:
            clicaComAMao(child<QPushButton>(form, "btnCancela"));
            break;
        case Modo::Fechar:
            form->parentWidget()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            break;
        }
    }

    // The codes of the editor's records, as the database holds them.
    QStringList codigos() const
    {
        QStringList out;
        QSqlQuery q = db::exec(QStringLiteral("SELECT %3 FROM %1 WHERE %2 ORDER BY %3")
                                   .arg(QLatin1String(editor.tabela), QLatin1String(editor.filtro), QLatin1String(editor.chave)));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    QStringList osDois() const { return {QString::number(editor.a), QString::number(editor.b)}; }

    QMdiArea area;
    TempDatabase database;
    Prompter prompter;
    QPointer<QWidget> form;
    Editor editor;
};

class EditorSaves : public ::testing::TestWithParam<Editor>, public Editores {
protected:
    void SetUp() override { prepara(); }
    void TearDown() override { encerra(); }
};

// Alterar the last record, type a code no record has: every way of saving leaves the code first,
// which starts a new record with that code; nothing is saved, the record changed keeps its code.
TEST_P(EditorSaves, ACodeTypedOverASavedRecordStartsANewOneAndSavesNothing)
{
    const Editor& e = GetParam();
    for (Modo modo : kSalvamentos) {
        SCOPED_TRACE(nomeDe(modo));
        abreEditor(e);
        alteraOUltimo();
        digita(codigo(), QString::number(e.livre));
        salva(modo);
        EXPECT_EQ(codigos(), osDois());
        EXPECT_EQ(dados()->state(), db::Dataset::Insert);
        EXPECT_EQ(dados()->value(QString::fromLatin1(e.chave)).toLongLong(), e.livre);
        EXPECT_EQ(junta(prompter.texts()), "");
    }
}

// The code of the other record typed over the last one and Ctrl+Enter: the editor goes to that
// record, in edit, and saves nothing.
TEST_P(EditorSaves, TheCodeOfAnotherRecordGoesToItAndSavesNothing)
{
    const Editor& e = GetParam();
    abreEditor(e);
    alteraOUltimo();
    digita(codigo(), QString::number(e.a));
    salva(Modo::CtrlEnter);
    EXPECT_EQ(codigos(), osDois());
    EXPECT_EQ(dados()->state(), db::Dataset::Edit);
    EXPECT_EQ(dados()->value(QString::fromLatin1(e.chave)).toLongLong(), e.a);
    EXPECT_EQ(junta(prompter.texts()), "");
}

// A new record whose code is left at 0: every way of saving refuses it with the editor's
// message, and the focus goes back to the code.
TEST_P(EditorSaves, ANewRecordWithCodeZeroIsRefused)
{
    const Editor& e = GetParam();
    std::vector<Modo> modos{Modo::CtrlEnter};
    if (e.preenche)
        modos = {Modo::AltG, Modo::CtrlEnter};
    for (Modo modo : modos) {
        SCOPED_TRACE(nomeDe(modo));
        abreEditor(e);
        child<QToolButton>(form, "btnNovo")->click();
        ASSERT_EQ(dados()->state(), db::Dataset::Insert);
        if (e.preenche)
            e.preenche(form);
        digita(codigo(), QStringLiteral("0"));
        salva(modo);
        EXPECT_EQ(codigos(), osDois());
        EXPECT_EQ(junta(prompter.texts()), junta({kNulo}));
        EXPECT_EQ(dados()->state(), db::Dataset::Insert);
        EXPECT_EQ(QApplication::focusWidget(), codigo());
    }
}

// A cancel or closing the editor with a code typed over the last record: nothing is saved,
// nothing is asked, no other record is shown.
TEST_P(EditorSaves, CancellingOrClosingChecksNothingAndSavesNothing)
{
    const Editor& e = GetParam();
    for (Modo modo : {Modo::Cancelar, Modo::Fechar}) {
        SCOPED_TRACE(nomeDe(modo));
        abreEditor(e);
        alteraOUltimo();
        digita(codigo(), QString::number(e.a));
        salva(modo);
        EXPECT_EQ(codigos(), osDois());
        EXPECT_EQ(junta(prompter.texts()), "");
        if (modo == Modo::Cancelar) {
            EXPECT_EQ(dados()->state(), db::Dataset::Browse);
            EXPECT_EQ(dados()->value(QString::fromLatin1(e.chave)).toLongLong(), e.b);
        } else {
            EXPECT_TRUE(form.isNull());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(TodoEditor, EditorSaves, ::testing::ValuesIn(editores()),
                         [](const auto& info) { return std::string(info.param.nome); });

// Fields with a check of their own, left by each way of saving: the check runs first, and a
// refusal (or a "Não") keeps the record unsaved with the focus back in the field. A cancel or
// closing the editor asks nothing.
class FieldChecksOnSaving : public ::testing::Test, public Editores {
protected:
    void SetUp() override { prepara(); }
    void TearDown() override { encerra(); }
};

const QString kCnpj = QStringLiteral("CNPJ inválido! Deseja continuar?");
const QString kCpf = QStringLiteral("CPF inválido!");
const QString kSemSocio = QStringLiteral("Sócio não cadastrado!");
const QString kDataImpossivel = QStringLiteral("\"31/02/2026\" não é uma data válida.");
const QString kAnoForaDaFaixa = QStringLiteral("\"22/10/1202\" não é uma data válida: o ano deve estar entre 1900 e 2099.");
const QString kChaveFixa = QStringLiteral(
    "O código de um registro já gravado não pode ser mudado: nada foi gravado. Para um registro com outro código, use "
    "\"Novo\".");

struct Verificado {
    const char* caso;
    const char* editor; // a name of the tables above
    const char* novo;   // a new record ("Novo") with this code typed; none: the last record changed
    const char* campo;  // the field typed into
    const char* digitado;
    Modo modo;
    int resposta; // the clerk's answer to the question asked (0: none is asked)
    QStringList mensagens;
    const char* leitura; // what the database holds then
    const char* esperado;
    bool emEdicao; // the record is still being changed (nothing was saved)
};

TEST_F(FieldChecksOnSaving, TheFieldIsCheckedBeforeTheSave)
{
    const char* cnpjDaBeta = "SELECT \"CNPJ/CEI\" FROM Patronais WHERE Patronal_ID = 7002";
    const char* inicioDaBeta = "SELECT InicioAtividade FROM Patronais WHERE Patronal_ID = 7002";
    const char* cnpjDoEscritorio = "SELECT \"CPF/CNPJ/CEI\" FROM Escritorios WHERE Escritorio_ID = 99002";
    const char* cpfDaSocia = "SELECT IFNULL(CPF, '-') FROM Socios WHERE Tipo_ID = 0 AND Socio_ID = 72";
    const char* anoNovo = "SELECT PeriodoIni || ' a ' || IFNULL(PeriodoFim, '') FROM ParamNegocial WHERE Ano = 2037";
    const char* convites = "SELECT group_concat(Socio_ID) FROM Convites";
    const char* dependentes = "SELECT group_concat(Socio_ID || '/' || Dependente_ID) FROM Dependentes WHERE Tipo_ID = 0";
    // clang-format off
    const Verificado casos[] = {
        {"CNPJ refused", "Patronais", nullptr, "DBEdit9", "12345678000100", Modo::AltG, ui::No, {kCnpj},
         cnpjDaBeta, "11.444.777/0001-61", true},
        {"CNPJ refused", "Patronais", nullptr, "DBEdit9", "12345678000100", Modo::CtrlEnter, ui::No, {kCnpj},
         cnpjDaBeta, "11.444.777/0001-61", true},
        {"CNPJ refused", "Patronais", nullptr, "DBEdit9", "12345678000100", Modo::Clique, ui::No, {kCnpj},
         cnpjDaBeta, "11.444.777/0001-61", true},
        {"CNPJ kept on Sim", "Patronais", nullptr, "DBEdit9", "12345678000100", Modo::AltG, ui::Yes, {kCnpj},
         cnpjDaBeta, "12.345.678/0001-00", false},
        {"CNPJ kept on Sim", "Patronais", nullptr, "DBEdit9", "12345678000100", Modo::Clique, ui::Yes, {kCnpj},
         cnpjDaBeta, "12.345.678/0001-00", false},
        {"CNPJ not asked on a cancel", "Patronais", nullptr, "DBEdit9", "12345678000100", Modo::Cancelar, 0, {},
         cnpjDaBeta, "11.444.777/0001-61", false},
        {"CNPJ not asked on closing", "Patronais", nullptr, "DBEdit9", "12345678000100", Modo::Fechar, 0, {},
         cnpjDaBeta, "11.444.777/0001-61", false},
        {"office CNPJ refused", "Escritorios", nullptr, "DBEdit9", "12345678000100", Modo::AltG, ui::No, {kCnpj},
         cnpjDoEscritorio, "11.444.777/0001-61", true},
        {"office CNPJ not asked on a cancel", "Escritorios", nullptr, "DBEdit9", "12345678000100", Modo::Cancelar, 0, {},
         cnpjDoEscritorio, "11.444.777/0001-61", false},
        {"impossible date refused, the clerk back in it", "Patronais", nullptr, "DBEdit11", "31022026",
         Modo::AltG, 0, {kDataImpossivel}, inicioDaBeta, "2020-01-01", true},
        {"impossible date refused, the clerk back in it", "Patronais", nullptr, "DBEdit11", "31022026",
         Modo::Clique, 0, {kDataImpossivel}, inicioDaBeta, "2020-01-01", true},
        {"impossible date not told on a cancel", "Patronais", nullptr, "DBEdit11", "31022026", Modo::Cancelar, 0, {},
         inicioDaBeta, "2020-01-01", false},
        {"a year before 1900 refused, the clerk back in it", "Patronais", nullptr, "DBEdit11", "22101202", Modo::AltG, 0,
         {kAnoForaDaFaixa}, inicioDaBeta, "2020-01-01", true},
        {"a year before 1900 refused, the clerk back in it", "Patronais", nullptr, "DBEdit11", "22101202", Modo::Clique, 0,
         {kAnoForaDaFaixa}, inicioDaBeta, "2020-01-01", true},
        {"CPF refused", "Socios", nullptr, "txtCPF", "11111111112", Modo::AltG, 0, {kCpf}, cpfDaSocia, "-", true},
        {"CPF refused", "Socios", nullptr, "txtCPF", "11111111112", Modo::CtrlEnter, 0, {kCpf}, cpfDaSocia, "-", true},
        {"CPF not told on a cancel", "Socios", nullptr, "txtCPF", "11111111112", Modo::Cancelar, 0, {}, cpfDaSocia, "-",
         false},
        {"the last month follows the first", "ParametrosNegocial", "2037", "dtIni", "012037", Modo::AltG, 0, {},
         anoNovo, "2037-01-01 a 2037-12-01", false},
        {"the last month follows the first", "ParametrosNegocial", "2037", "dtIni", "012037", Modo::CtrlEnter, 0, {},
         anoNovo, "2037-01-01 a 2037-12-01", false},
        {"the last month follows the first", "ParametrosNegocial", "2037", "dtIni", "012037", Modo::Clique, 0, {},
         anoNovo, "2037-01-01 a 2037-12-01", false},
        {"no member of that number", "Convites", nullptr, "DBEdit1", "75", Modo::CtrlEnter, 0, {kSemSocio}, convites,
         "71", true},
        {"no member of that number", "Convites", nullptr, "DBEdit1", "75", Modo::AltG, 0, {kSemSocio}, convites, "71",
         true},
        {"another member's number: the invitation keeps its member", "Convites", nullptr, "DBEdit1", "72", Modo::AltG, 0,
         {kChaveFixa}, convites, "71", true},
        {"another member's number: the dependant keeps its member", "Dependentes", nullptr, "lcbSocio", "72", Modo::AltG, 0,
         {kChaveFixa}, dependentes, "71/1", true},
    };
    // clang-format on
    for (const Verificado& c : casos) {
        SCOPED_TRACE(std::string(c.editor) + ", " + c.caso + ", " + nomeDe(c.modo));
        abreEditor(editorChamado(QString::fromLatin1(c.editor)));
        if (c.novo) {
            child<QToolButton>(form, "btnNovo")->click();
            digita(codigo(), QString::fromLatin1(c.novo));
        } else {
            alteraOUltimo();
        }
        // The kind's mask is put on the number once the editor has settled in its state.
        QCoreApplication::processEvents();
        QWidget* campo = child<QWidget>(form, QString::fromLatin1(c.campo));
        digita(campo, QString::fromLatin1(c.digitado));
        if (c.resposta)
            prompter.answer(c.resposta);
        salva(c.modo);
        EXPECT_EQ(junta(prompter.texts()), junta(c.mensagens));
        EXPECT_EQ(db::scalar(QString::fromLatin1(c.leitura)).toString().toStdString(), c.esperado);
        if (c.modo == Modo::Fechar) {
            EXPECT_TRUE(form.isNull());
            continue;
        }
        EXPECT_EQ(dados()->isEditing(), c.emEdicao);
        if (c.emEdicao && c.mensagens.size() == 1 && c.mensagens != QStringList{kChaveFixa})
            EXPECT_EQ(QApplication::focusWidget(), campo);
        EXPECT_FALSE(grava()->isDown()) << "\"Gravar\" is still drawn pressed";
    }
}

// The union record: "Salva" (a click or Alt+S) leaves the field first, so an amount the field
// refuses ("1,234") keeps the record unsaved and the editor open, the clerk told what was refused.
// "Cancela" checks nothing, says nothing and saves nothing, and the record closes.
TEST_F(FieldChecksOnSaving, TheUnionRecordSavesOnlyWhatItsFieldTakes)
{
    QTemporaryDir configuracao;
    settings::setFile(QDir(configuracao.path()).filePath(QStringLiteral("Vorso.conf")));
    TdmPrincipal dm;
    forms::setInstance<TdmPrincipal>(&dm);
    dm.abreSindicato();
    for (Modo modo : {Modo::Clique, Modo::AltG, Modo::Cancelar}) {
        SCOPED_TRACE(nomeDe(modo));
        db::exec(QStringLiteral("UPDATE Sindicato SET ValorAssociativa = 1500"));
        prompter.clear();
        forms::open<TformCadVorso>();
        form = forms::instance<TformCadVorso>();
        auto* valor = child<QWidget>(form, "txtValorAssociativa");
        auto* paginas = child<QTabWidget>(form, "PageControl1");
        for (int i = 0; i < paginas->count(); ++i)
            if (paginas->widget(i)->isAncestorOf(valor))
                paginas->setCurrentIndex(i);
        digita(valor, QStringLiteral("1,234"));
        auto* salvar = child<QToolButton>(form, "btnSalvar");
        if (modo == Modo::Clique)
            clicaComAMao(salvar);
        else if (modo == Modo::AltG)
            pelaTecla(salvar);
        else
            clicaComAMao(child<QToolButton>(form, "btnCancelar"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(db::scalar(QStringLiteral("SELECT ValorAssociativa FROM Sindicato")).toLongLong(), 1500);
        if (modo == Modo::Cancelar) {
            EXPECT_TRUE(form.isNull());
            EXPECT_EQ(junta(prompter.texts()), "");
            continue;
        }
        ASSERT_FALSE(form.isNull());
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_TRUE(prompter.lastText().startsWith(QStringLiteral("\"1,234\"")));
        EXPECT_EQ(QApplication::focusWidget(), valor);
        fecha();
    }
    forms::forget<TdmPrincipal>();
    settings::setFile(QString());
}

// The dialogs an editor opens on one of its rows (the dentist's shifts, the member's
// employments): their "Gravar", clicked or by Alt+G, leaves the date first. An impossible date is
// told while the dialog is still open on the row; the dialog stays open with the clerk back in the
// date to correct it, and nothing is saved.
struct DialogoDeLinha {
    const char* nome;
    std::function<void()> semeia;  // the rows
    std::function<void()> abre;    // the editor opened on them
    const char* abreDialogo;       // the editor's button that opens the dialog on the row
    const char* janela;            // the dialog's name
    const char* data;              // the date typed into
    const char* leitura;           // the date as the database holds it
};

TEST_F(FieldChecksOnSaving, TheRowDialogsCheckTheDateBeforeSaving)
{
    const DialogoDeLinha dialogos[] = {
        {"dentist's shift",
         [] {
             db::exec(QStringLiteral("INSERT INTO Dentistas (DentistaID, Nome, Sexo) VALUES (71, 'Dra. Ana', 1)"));
             db::exec(QStringLiteral("INSERT INTO Turnos (TurnoID, Descricao, Emergencia) VALUES (1, 'Manhã', 0)"));
             db::exec(QStringLiteral("INSERT INTO HorariosDentista (DentistaID, DiaSemana, TurnoID, DataIni) "
                                     "VALUES (71, 2, 1, '2026-01-05')"));
         },
         [this] {
             forms::open<TformCadDentistas>();
             form = forms::instance<TformCadDentistas>();
         },
         "btnAltTurno", "frmTurnosDentista", "dtDataFim", "SELECT DataFim FROM HorariosDentista WHERE DentistaID = 71"},
        {"member's employment",
         [] {
             members_testing::employer(12, QStringLiteral("Transportes Alfa"));
             db::exec(kSocios.arg(0));
             members_testing::period(0, 72, 12, QStringLiteral("2020-01-02"));
         },
         [this] {
             forms::open<TformCadSocio>();
             form = forms::instance<TformCadSocio>();
             child<QTabWidget>(form, "pageCadastro")->setCurrentWidget(child<QWidget>(form, "tabPatronais"));
         },
         "SpeedButton6", "formCadPatSocio", "dtDemissao", "SELECT DataDemissao FROM PatronalSocio WHERE Socio_ID = 72"},
    };
    for (const DialogoDeLinha& d : dialogos) {
        d.semeia();
        for (Modo modo : {Modo::Clique, Modo::AltG}) {
            SCOPED_TRACE(std::string(d.nome) + ", " + nomeDe(modo));
            prompter.clear();
            d.abre();
            QStringList noAviso;
            prompter.aoMostrar = [&] { noAviso << janelaAtiva(); };
            bool abertoNaData = false;
            prompter.onDialog([&](QDialog* dialogo) {
                testing_support::showActive(dialogo);
                QWidget* data = child<QWidget>(dialogo, QString::fromLatin1(d.data));
                digita(data, QStringLiteral("31022026"));
                auto* gravar = child<QPushButton>(dialogo, "btnGrava");
                if (modo == Modo::Clique)
                    QTest::mouseClick(gravar, Qt::LeftButton);
                else
                    pelaTecla(gravar);
                abertoNaData = dialogo->isVisible() && dialogo->result() != QDialog::Accepted
                               && QApplication::focusWidget() == data;
                QTest::mouseClick(child<QPushButton>(dialogo, "btnCancela"), Qt::LeftButton);
                return dialogo->result();
            });
            QTest::mouseClick(child<QPushButton>(form, d.abreDialogo), Qt::LeftButton);
            prompter.aoMostrar = nullptr;
            EXPECT_EQ(junta(prompter.texts()), junta({kDataImpossivel}));
            EXPECT_EQ(junta(noAviso), d.janela);
            EXPECT_TRUE(abertoNaData);
            EXPECT_TRUE(db::scalar(QString::fromLatin1(d.leitura)).isNull());
            fecha();
        }
    }
}

} // namespace
