// Every filter box of the lookups with filters narrows the list: on two rows that differ in
// every field, what is typed (or chosen) in one box lists only the row it matches.
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "registries/employers/PesqPatronal.h"
#include "registries/members/PesqDesligamentos.h"
#include "registries/offices/PesqAssoc.h"
#include "registries/offices/PesqEsc.h"
#include "registries_helpers.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace registries_testing;
using testing_support::FakePrompter;
using testing_support::TempDatabase;

namespace {

// One box: its name, what goes into it (a text, a key for a combo, "x" ticks a check box).
struct Filtro {
    // Object name of the box; aplica finds the widget by it, and confere checks it against every
    // input widget the dialog has.
    const char* caixa;
    // Typed as keystrokes into a QLineEdit or passed to setKey for a LookupCombo; a check box is
    // clicked once, whatever this holds.
    QVariant valor;
};

// Each test gets its own TempDatabase and FakePrompter as members. SetUp seeds two rows for each
// lookup before any dialog is made, so every dialog opens on exactly these rows.
class LookupFilters : public ::testing::Test {
protected:
    void SetUp() override
    {
        session().NivelUsuario = 9;
        garanteColunasBusca();
        tabelasDeApoio();
        // Emptied before the insert so the unfiltered search in confere counts exactly these two
        // offices.
        db::exec(QStringLiteral("DELETE FROM Escritorios"));
        // Each text value of office 1 starts with something row 2 lacks. For example, the box
        // given "1" meets Numero '10' against '20', and "01" meets CEP '01000-000' against
        // '20000-000'.
        db::exec(QStringLiteral(
            "INSERT INTO Escritorios (Escritorio_ID, Nome, Telefone, FAX, Endereco, Numero, Complemento, Bairro, CEP, "
            "email, Municipio_ID, TipoInscricao_ID, Setor_ID) VALUES "
            "(1, 'ALFA CONTABIL', '(11) 1111-1111', '(11) 2222-2222', 'Rua Um', '10', 'Sala 1', 'Centro', '01000-000', "
            "'alfa@x.com', 3550308, 1, 1), "
            "(2, 'BETA CONTABIL', '(21) 3333-3333', '(21) 4444-4444', 'Av Dois', '20', 'Loja 2', 'Vila Nova', '20000-000', "
            "'beta@y.com', 3304557, 1, 2)"));
        db::exec(QStringLiteral(
            "INSERT INTO Associacoes (Associacao_ID, Nome, Telefone, Fax, Endereco, Numero, Complemento, Bairro, CEP, "
            "email, Municipio_ID) VALUES "
            "(1, 'ALFA ASSOCIACAO', '(11) 1111-1111', '(11) 2222-2222', 'Rua Um', '10', 'Sala 1', 'Centro', '01000-000', "
            "'alfa@x.com', 3550308), "
            "(2, 'BETA ASSOCIACAO', '(21) 3333-3333', '(21) 4444-4444', 'Av Dois', '20', 'Loja 2', 'Vila Nova', "
            "'20000-000', 'beta@y.com', 3304557)"));
        // Employer 10 has the last three flags set and employer 20 has none, so ticking any of the
        // three check boxes leaves employer 10 alone.
        inserePatronal({10, QStringLiteral("ALFA COMERCIO"), true, QStringLiteral("11.222.333/0001-81"), 1, 1, 1, true, true,
                        true, QStringLiteral("Rua Um")});
        inserePatronal({20, QStringLiteral("BETA SERVICOS"), true, QStringLiteral("22.333.444/0001-00"), 2, 2, 2, false, false,
                        false, QStringLiteral("Av Dois")});
        // Every text column of row 2 starts with letters absent from row 1, which
        // DismissalsEveryBox relies on.
        db::exec(
            QStringLiteral("INSERT INTO Desligamentos (Desligamento_ID, Funcionario, Empresa, Escritorio, Contato) "
                           "VALUES (1, 'Ana Lima', 'Alfa Ltda', 'Sul', 'Carla'), (2, 'Bruno Reis', 'Beta SA', 'Norte', 'Davi')"));
    }

    // Puts the value into the box of `dialog` named in `f`.
    static void aplica(QDialog* dialog, const Filtro& f)
    {
        // findChild searches all descendants, not only direct children, so boxes inside layouts or
        // frames are found too.
        QWidget* w = dialog->findChild<QWidget*>(QLatin1String(f.caixa));
        // A failed ASSERT here returns from aplica alone; the caller goes on, and its row-count
        // check then reports the same box.
        ASSERT_TRUE(w) << f.caixa;
        // keyClicks sends one key event per character, so the dialog filters through its own edit
        // handling, as when a user types.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            QTest::keyClicks(e, f.valor.toString());
        else if (auto* c = qobject_cast<LookupCombo*>(w))
            c->setKey(f.valor);
        else if (auto* b = qobject_cast<QCheckBox*>(w))
            b->click(); // grey -> ticked
        else
            FAIL() << f.caixa;
    }

    // For each box: a new dialog, the box filled, exactly the row of `chave` listed. Every
    // box the dialog shows is in the list, so a box added without its case fails too.
    template <typename Dialogo> void confere(const char* coluna, qint64 chave, std::initializer_list<Filtro> filtros)
    {
        {
            // First, with no filter, both rows must be listed and no named input widget of the
            // dialog may be missing from filtros.
            std::unique_ptr<Dialogo> d(forms::make<Dialogo>());
            d->search();
            EXPECT_EQ(d->qrPesquisa->recordCount(), 2) << "no filter";
            QStringList listadas;
            for (const Filtro& f : filtros)
                listadas << QLatin1String(f.caixa);
            // Widgets with no name, or with a name starting with "qt_", are left out. Every other
            // QLineEdit, LookupCombo or QCheckBox needs a case.
            for (QWidget* w : d->template findChildren<QWidget*>())
                if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_")
                    && (qobject_cast<QLineEdit*>(w) || qobject_cast<LookupCombo*>(w) || qobject_cast<QCheckBox*>(w)))
                    EXPECT_TRUE(listadas.contains(w->objectName())) << "box without a case: " << w->objectName().toStdString();
        }
        for (const Filtro& f : filtros) {
            // A fresh dialog per box, so each filter is tested alone and none stays set from the
            // box before.
            std::unique_ptr<Dialogo> d(forms::make<Dialogo>());
            aplica(d.get(), f);
            // ASSERT stops at the first box that lists zero or two rows, before value() is read
            // from a result without a single row.
            ASSERT_EQ(d->qrPesquisa->recordCount(), 1) << f.caixa;
            EXPECT_EQ(d->qrPesquisa->value(QLatin1String(coluna)).toLongLong(), chave) << f.caixa;
        }
    }

    TempDatabase database;
    FakePrompter prompter;
};

} // namespace

TEST_F(LookupFilters, OfficesEveryBox)
{
    // Office 1 is the target. The lower-case "alf" must still match 'ALFA CONTABIL', so the name
    // filter ignores case.
    confere<TfrmPesqEsc>("Escritorio_ID", 1,
                         {{"Edit1", "1"},
                          {"Edit2", "alf"},
                          {"Edit3", "(11)"},
                          {"Edit4", "Rua"},
                          {"Edit5", "1"},
                          {"Edit6", "Sala"},
                          {"Edit7", "Cen"},
                          {"Edit8", "01"},
                          {"Edit9", "alfa"},
                          {"DBLookupComboBox1", 3550308},
                          {"DBLookupComboBox2", 1}});
}

TEST_F(LookupFilters, AssociationsEveryBox)
{
    // Association 2 is the target; "(21) 4444" starts one of row 2's numbers and none of row 1's.
    confere<TfrmPesqAssoc>("Associacao_ID", 2,
                           {{"Edit1", "2"},
                            {"Edit2", "bet"},
                            {"Edit3", "(21) 4444"},
                            {"Edit4", "Av"},
                            {"Edit5", "2"},
                            {"Edit6", "Loja"},
                            {"Edit7", "Vila"},
                            {"Edit8", "20"},
                            {"Edit9", "beta"},
                            {"DBLookupComboBox1", 3304557}});
}

TEST_F(LookupFilters, EmployersEveryBox)
{
    // Employer 10 is the target; each combo key 1 and each ticked check box must leave row 10
    // alone.
    confere<TFormPesqPatronal>("Patronal_ID", 10,
                               {{"TxtCodigo", "10"},
                                {"TxtNome", "alf"},
                                {"txtEndereco", "Rua"},
                                {"txtCNPJCEI", "11"},
                                {"DbCbSetores", 1},
                                {"DbCBCategorias", 1},
                                {"lcbEscritorio", 1},
                                {"CkConfederativa", "x"},
                                {"CkNegocial", "x"},
                                {"CkSindical", "x"}});
}

TEST_F(LookupFilters, DismissalsEveryBox)
{
    // Only four text boxes are given here, so confere also checks that the dialog has no code box
    // or combo besides them.
    confere<TformPesqDesligamentos>("Desligamento_ID", 2,
                                    {{"txtNome", "Bru"}, {"txtEmpresa", "Beta"}, {"txtEscritorio", "Nor"}, {"txtContato", "Da"}});
}
