// What the editors made from an entity's description show: each control by its name, the column
// it edits, its caption and the characters it takes. The tables are transcribed from the screens
// the clerks know, not from the descriptions.
#include "core/data/Session.h"
#include "core/forms/FormOpener.h"
#include "core/forms/LookupCombo.h"
#include "platform/dbui/DataControls.h"
#include "registries/employers/CadPatronal.h"
#include "registries/offices/CadAssociacoes.h"
#include "registries/offices/CadEscrit.h"
#include "registries_helpers.h"
#include "support/FakePrompter.h"
#include "support/TempDatabase.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

using namespace registries_testing;

namespace {

// E: a text edit; D: a date; L: a list; K: a check box; R: radio buttons; M: a memo.
struct Controle {
    // The object name confere looks up with findChild. If no child has this name, the row fails
    // and confere stops there.
    const char* nome;
    // Compared with DataControl::fieldName(), so two rows may name the same column, as the CNAEID
    // and Escritorio_ID pairs do.
    const char* coluna;
    const char* rotulo; // the caption over the box (a check box's or a group's own text)
    // Picks the class confere checks: E is DBEdit, D DBDateEdit, L DBLookupCombo, K DBCheckBox, R
    // DBRadioGroup and M DBMemo. Any other letter checks only the column and the caption.
    char tipo;
    int tamanho; // characters a text edit without a mask takes (0: no limit)
};

// Each test gets its own temporary database and fake prompter as members. SetUp sets the session
// level and fills the support tables before any form is created.
class EntityEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        session().NivelUsuario = 9;
        garanteColunasBusca();
        tabelasDeApoio();
    }

    // The caption of a box: the label whose buddy is the box or the panel holding it.
    static QString rotuloDe(QWidget* form, QWidget* w)
    {
        // A check box or a group box carries its own caption, so no label is searched for either.
        if (auto* k = qobject_cast<QCheckBox*>(w))
            return k->text();
        if (auto* g = qobject_cast<QGroupBox*>(w))
            return g->title();
        // Walks from the box up through its parents, stopping before the form, and for each one
        // scans every label of the form. The first ancestor that is some label's buddy gives the
        // text, so a label on the box itself wins over one on its panel. Example: an edit inside a
        // panel whose label's buddy is the panel takes that label's text.
        for (QWidget* dono = w; dono && dono != form; dono = dono->parentWidget())
            for (QLabel* l : form->findChildren<QLabel*>())
                if (l->buddy() == dono)
                    return l->text();
        // Returns a readable text instead of an empty one, so a missing caption shows in the
        // failure message.
        return QStringLiteral("<sem rótulo>");
    }

    // Checks one table against one form. An ASSERT_ failure returns from confere itself, so a
    // missing control, or one that is not a DataControl, ends the table there. EXPECT_ failures
    // let the remaining rows run.
    static void confere(QWidget* form, const std::vector<Controle>& controles)
    {
        for (const Controle& c : controles) {
            // Tags every failure that follows with this control's name until the loop moves on.
            SCOPED_TRACE(c.nome);
            // Object names are plain ASCII, so Latin-1 is enough, while columns and captions hold
            // accents and are read as UTF-8.
            auto* w = form->findChild<QWidget*>(QString::fromLatin1(c.nome));
            ASSERT_NE(w, nullptr);
            // dynamic_cast reaches the dbui::DataControl base whatever Qt class the widget is, so
            // the column is checked before the kind.
            auto* dado = dynamic_cast<dbui::DataControl*>(w);
            ASSERT_NE(dado, nullptr);
            EXPECT_EQ(dado->fieldName(), QString::fromUtf8(c.coluna));
            switch (c.tipo) {
            case 'E': {
                auto* e = qobject_cast<dbui::DBEdit*>(w);
                ASSERT_NE(e, nullptr);
                // Only a positive size is compared: DBEdit1 with 0 skips the check, while DBEdit2
                // must take exactly 70 characters.
                if (c.tamanho > 0)
                    EXPECT_EQ(e->maxLength(), c.tamanho);
                break;
            }
            case 'D':
                EXPECT_NE(qobject_cast<dbui::DBDateEdit*>(w), nullptr);
                break;
            case 'L':
                EXPECT_NE(qobject_cast<dbui::DBLookupCombo*>(w), nullptr);
                break;
            case 'K':
                EXPECT_NE(qobject_cast<dbui::DBCheckBox*>(w), nullptr);
                break;
            case 'R':
                EXPECT_NE(qobject_cast<dbui::DBRadioGroup*>(w), nullptr);
                break;
            case 'M':
                EXPECT_NE(qobject_cast<dbui::DBMemo*>(w), nullptr);
                break;
            }
            // An empty caption skips the check, though every row in these tables has one.
            if (*c.rotulo)
                EXPECT_EQ(rotuloDe(form, w), QString::fromUtf8(c.rotulo));
        }
    }

    testing_support::TempDatabase database;
    testing_support::FakePrompter prompter;
};

} // namespace

// Two columns here, CNAEID and Escritorio_ID, each have both an edit and a lookup, sharing one
// caption.
TEST_F(EntityEditors, TheEmployerEditorShowsItsFields)
{
    // Held in a QPointer so the final delete goes through data(), which is null if the form was
    // already destroyed.
    QPointer<TformCadPatronal> form = forms::create<TformCadPatronal>();
    confere(form,
            {
                {"DBEdit1", "Patronal_ID", "Código", 'E', 0},
                {"DBEdit2", "RazaoSocial", "Razão Social", 'E', 70},
                {"DBEdit3", "Fantasia", "Nome Fantasia", 'E', 40},
                {"DBEdit4", "Endereco", "Endereço", 'E', 35},
                {"DBEdit5", "Numero", "Número", 'E', 5},
                {"DBEdit6", "Complemento", "Complemento", 'E', 20},
                {"DBEdit7", "Bairro", "Bairro", 'E', 25},
                {"DBEdit8", "CEP", "CEP", 'E', 0},
                {"DBLookupComboBox1", "Municipio_ID", "Município (F2 - Pesquisa)", 'L', 0},
                {"DBLookupComboBox2", "TipoInscricao_ID", "Tipo Inscrição", 'L', 0},
                {"DBEdit9", "CNPJ/CEI", "CNPJ/CEI/CPF", 'E', 0},
                {"DBEdit10", "InscEstadual", "Inscrição Estadual", 'E', 15},
                {"DBEdit11", "InicioAtividade", "Início", 'D', 0},
                {"DBEdit12", "Telefone", "Telefone", 'E', 0},
                {"DBEdit13", "FAX", "FAX", 'E', 0},
                {"DBEdit19", "CNAEID", "CNAE (F2 - Pesquisa)", 'E', 3},
                {"DBLookupComboBox3", "CNAEID", "CNAE (F2 - Pesquisa)", 'L', 0},
                {"DBEdit14", "Escritorio_ID", "Cód. / Nome do Escritório (F2 - Pesquisa)", 'E', 0},
                {"DBLookupComboBox4", "Escritorio_ID", "Cód. / Nome do Escritório (F2 - Pesquisa)", 'L', 0},
                {"DBLookupComboBox5", "Setor_ID", "Setor (F2 - Pesquisa)", 'L', 0},
                {"lcbCategoria", "Categoria_ID", "Categoria (F2 - Pesquisa)", 'L', 0},
                {"lcbAtividade", "AtividadeID", "Atividade (F2 - Pesq.)", 'L', 0},
                {"DBEdit15", "email", "e-mail", 'E', 60},
                {"DBEdit16", "Contato", "Pessoa p/ Contato", 'E', 45},
                {"DBRadioGroup1", "Ativo", "Situação", 'R', 0},
                {"DBEdit17", "DataBaixa", "Baixa", 'D', 0},
                {"DBEdit18", "BaixaSolicitada", "Canc. solicitado por", 'E', 50},
                {"DBCheckBox2", "Confederativa", "Confederativa", 'K', 0},
                {"DBCheckBox3", "Sindical", "Sindical", 'K', 0},
                {"DBCheckBox4", "Negocial", "Negocial", 'K', 0},
                {"DBCheckBox5", "Associativa", "Associativa", 'K', 0},
                {"DBCheckBox1", "Orcamentaria", "Outras Guias", 'K', 0},
                {"DBCheckBox6", "NaoPodeVotar", "Não tem direito a voto", 'K', 0},
                {"RzMemo1", "Observacoes", "Observações", 'M', 0},
            });
    // The tooltip is not covered by the table, so it is compared on its own.
    EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("DBCheckBox6"))->toolTip(),
              QStringLiteral("Marque essa opção caso esse Patronal não deva aparecer na lista de votantes"));
    delete form.data();
}

TEST_F(EntityEditors, TheOfficeAndAssociationEditorsShowTheirFields)
{
    QPointer<TformCadEscrit> escritorio = forms::create<TformCadEscrit>();
    confere(escritorio,
            {
                {"DBEdit13", "Escritorio_ID", "Código", 'E', 0},
                {"DBEdit1", "Nome", "Nome", 'E', 45},
                {"DBEdit2", "Telefone", "Fone", 'E', 0},
                {"DBEdit3", "FAX", "Fax", 'E', 0},
                {"DBEdit4", "Endereco", "Endereço", 'E', 35},
                {"DBEdit5", "Numero", "Número", 'E', 5},
                {"DBEdit6", "Complemento", "Complemento", 'E', 20},
                {"DBEdit7", "CEP", "CEP", 'E', 0},
                {"DBEdit10", "Bairro", "Bairro", 'E', 30},
                {"DBLookupComboBox1", "Municipio_ID", "Município - UF (F2 - Pesquisa)", 'L', 0},
                {"DBEdit8", "email", "E-Mail", 'E', 60},
                {"DBLookupComboBox2", "TipoInscricao_ID", "Tipo Insc.", 'L', 0},
                {"DBEdit9", "CPF/CNPJ/CEI", "CNPJ/CPF/CEI", 'E', 0},
                {"DBEdit11", "IE/RG", "IE/RG", 'E', 14},
                {"DBEdit12", "Contato", "Contato", 'E', 35},
                {"DBLookupComboBox3", "Setor_ID", "Setor (F2 - Pesquisa)", 'L', 0},
            });
    // Freed here so the association editor is made with the office editor already gone.
    delete escritorio.data();

    QPointer<TformCadAssociacoes> associacao = forms::create<TformCadAssociacoes>();
    confere(associacao,
            {
                {"DBEdit1", "Associacao_ID", "Código", 'E', 0},
                {"DBEdit2", "Nome", "Nome", 'E', 100},
                {"DBEdit4", "Endereco", "Endereço", 'E', 50},
                {"DBEdit5", "Numero", "Número", 'E', 9},
                {"DBEdit6", "Complemento", "Complemento", 'E', 30},
                {"DBEdit7", "Bairro", "Bairro", 'E', 40},
                {"DBEdit8", "CEP", "CEP", 'E', 9},
                {"DBLookupComboBox1", "Municipio_ID", "Município (F2 - Pesquisa)", 'L', 0},
                {"DBEdit12", "Telefone", "Telefone", 'E', 15},
                {"DBEdit3", "Fax", "FAX", 'E', 14},
                {"DBEdit9", "Celular", "Celular", 'E', 15},
                {"DBEdit16", "Presidente", "Presidente", 'E', 50},
                {"DBEdit10", "email", "e-mail", 'E', 60},
                {"DBEdit11", "site", "Site", 'E', 60},
            });
    delete associacao.data();
}
