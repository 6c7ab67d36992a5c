#pragma once
#include <type_traits>
// The base record editor. It edits one table through `tbCadastro`, swaps its navigation bar
// and its save bar by the dataset's state, asks before deleting, and gives every editor the
// same keyboard protocol. A descendant declares in its constructor what its table is, how new
// keys are made, its fields, required fields, search and save level:
//
//     tbCadastro->setTable("Cargos", {"Cargo_ID"}, "Cargo_ID");
//     setNovaChave(NovaChave::ProximoCodigo);
//     DBEdit2 = campoCodigo("Código", "Cargo_ID");
//     DBEdit1 = addCampo("Cargo", new dbui::DBEdit(tbCadastro, "Descricao"));
//     campoObrigatorio(DBEdit1, "Cargo");
//     setPesquisa({"Cargo", "Cargo_ID, Descricao AS Descrição", "Cargos", "Descricao", "Cargo_ID", "Descricao"});
//     setTabelaPesquisa("Cargos", true, true);
//
// and overrides the handlers its rules need, calling the base handler of the same name.
// addCampo lays controls out as a simple form; an editor with a richer page builds its own
// layout on PainelDetalhe (and then does not use addCampo).
#include "core/forms/Pesquisas.h"
#include "platform/db/Dataset.h"
#include "platform/dbui/DataControls.h"
#include "platform/ui/Guarded.h"

#include <QPushButton>
#include <QToolButton>
#include <QWidget>

class QDialog;
class QFormLayout;
namespace ui {
class SaveExit;
}
class QTabWidget;
class QToolBar;

class TformCadastro : public QWidget {
    Q_OBJECT
public:
    explicit TformCadastro(QWidget* parent = nullptr);
    ~TformCadastro() override;

    // The edited table.
    db::Dataset* tbCadastro;

    // ---- What a descendant declares.
    enum class NovaChave {
        Nenhuma,       // the descendant's tbCadastroNewRecord sets the key itself
        ProximoCodigo, // largest code + 1 (ProximoCodigo with no filter)
        Banco,         // the database gives it on insert (auto-number)
    };
    void setNovaChave(NovaChave modo);
    // The code edit: leaving it runs LocalizaCodigo, F2 in it opens the search.
    void setCampoCodigo(dbui::DBEdit* edit);
    dbui::DBEdit* campoCodigo() const { return m_codigo; }
    // Adds a labelled code edit bound to `field` (digits only) and declares it as the code edit.
    dbui::DBEdit* campoCodigo(const QString& label, const QString& field);
    // Adds a labelled control to the detail panel (one row of its form layout).
    template <class W> W* addCampo(const QString& label, W* widget)
    {
        if constexpr (std::is_base_of_v<dbui::DBEdit, W>)
            limitaAoTamanhoDaColuna(widget);
        addRow(label, widget);
        return widget;
    }
    // A text edit takes no more than its column holds.
    void limitaAoTamanhoDaColuna(dbui::DBEdit* edit);
    // Tells the table the caption beside each field bound to it (a label whose buddy the field is).
    void rotulaCampos();
    // F2 in a lookup field: a browsing table goes into edit, the lookup dialog opens and its
    // answer goes into the control's field (as an integer, or as text); "0" when nothing was found.
    void setPesquisaCampo(dbui::DBLookupCombo* combo, const Pesquisa& pesquisa, bool comoTexto = false);
    void setPesquisaCampo(dbui::DBEdit* edit, const Pesquisa& pesquisa, bool comoTexto = false);
    // Checked in this order when saving through btnGrava (not on Ctrl+Enter):
    // "O campo <label> é de preenchimento obrigatório!".
    void campoObrigatorio(dbui::DataControl* control, const QString& label);
    // What btnProcura opens when the descendant does not override btnProcuraClick.
    void setPesquisa(const Pesquisa& pesquisa);
    // Saving needs this level of the logged-in user (0: any user).
    void setNivelGravacao(int nivel) { m_nivel = nivel; }
    // The editor prints nothing: btnImprime stays disabled in every state.
    void setSemImpressao() { m_semImpressao = true; }
    // The table feeds lookup lists: tell them after each save and/or delete.
    void setTabelaPesquisa(const QString& tabela, bool aposGravar, bool aposExcluir);
    // Rows of another table that refer to this table's record by its (single) key: a record
    // they use is not deleted, and the message says how many use it ("3 patronais").
    struct Uso {
        QString tabela;   // "Patronais" (a fixed name of the code, never typed text)
        QString coluna;   // "Setor_ID"
        QString singular; // "patronal"
        QString plural;   // "patronais"
    };
    void setUsos(QList<Uso> usos) { m_usos = std::move(usos); }
    // "Este registro não pode ser excluído, pois é usado por ...", empty when nothing uses it.
    QString mensagemEmUso() const;

    // Opens the table. Run by forms::create / AbreFormulario once the whole editor is built; an
    // editor with steps of its own after the opening overrides it, calling this one first.
    virtual void FormCreate();

    // Runs the editor as a modal dialog through the prompter (the dependant editor from the
    // member editor, the employment dialog). The editor belongs to the dialog and is gone when
    // this returns. QDialog::Accepted when at least one record was saved, else Rejected.
    int executaModal(QWidget* parent = nullptr);
    // The dialog while the editor runs modally (nullptr otherwise).
    QDialog* dialogoModal() const { return m_modal; }

    // ---- Handlers; a descendant overrides and calls the base one.
    virtual void btnNovoClick();
    virtual void btnAlteraClick();
    virtual void btnExcluiClick();
    virtual void btnPrimeiroClick();
    virtual void btnAnteriorClick();
    virtual void btnProximoClick();
    virtual void btnUltimoClick();
    virtual void btnSaiClick();
    // The descendant's checks, then the post. The save level and the declared required
    // fields are checked before it is called.
    virtual void btnGravaClick();
    virtual void btnCancelaClick();
    virtual void btnProcuraClick();
    virtual void btnImprimeClick() { }
    virtual void dsCadastroStateChange();
    // A field changed (its name), or another record is shown (empty name).
    virtual void dsCadastroDataChange(const QString& campo) { Q_UNUSED(campo); }
    virtual void tbCadastroNewRecord();
    virtual void tbCadastroAfterScroll();
    virtual void tbCadastroAfterOpen();
    // An editor whose start of an edit (or of a new record) moves the focus does it through
    // focaAoEditar.
    virtual void tbCadastroAfterEdit() { }
    virtual void tbCadastroAfterPost();
    virtual void tbCadastroBeforeDelete();
    virtual void tbCadastroAfterDelete();
    // F2 in the code edit.
    virtual void campoCodigoF2();
    virtual void FormClose() { }

    // The whole save path of btnGrava: the exit of the field with the focus, level, required
    // fields, btnGravaClick.
    void gravar();
    // Leaves the field that has the focus as the clerk leaving it would (its exit runs): false when
    // that exit kept the clerk there, or moved the editor to another record or a new one; then
    // nothing may be saved. Every way of saving runs it first.
    bool saiDoCampo();
    // False (after "Sem acesso para gravar os dados!") when the user's level is too low.
    bool temNivelGravacao();
    // False (after the message, focus on the field) when a declared required field is empty.
    bool camposObrigatoriosPreenchidos();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void addRow(const QString& label, QWidget* widget);
    QFormLayout* formulario();
    // Runs a handler, showing any database failure instead of letting it escape.
    void habilitaNavegacao(bool enabled);
    // Next/previous control in tab order inside the form.
    void focaProximo(bool avancar, bool pulaCombos);
    // The start of an edit moves the focus to `campo` (from tbCadastroAfterEdit, or from
    // tbCadastroNewRecord for a new record), unless a key the clerk typed into a field started it:
    // that key and the ones after it stay in that field.
    void focaAoEditar(QWidget* campo);

private:
    bool teclaPressionada(QObject* watched, QKeyEvent* event);
    bool teclaSolta(QKeyEvent* event);
    QToolButton* botao(const QString& name, const QString& caption);
    void pesquisaCampo(const QString& field, const Pesquisa& pesquisa, bool comoTexto);

    struct Obrigatorio {
        dbui::DataControl* control;
        QString label;
    };
    QList<Obrigatorio> m_obrigatorios;
    QList<Uso> m_usos;
    NovaChave m_novaChave = NovaChave::Nenhuma;
    dbui::DBEdit* m_codigo = nullptr;
    Pesquisa m_pesquisa;
    int m_nivel = 0;
    QString m_tabelaPesquisa;
    bool m_avisaGravar = false;
    bool m_avisaExcluir = false;
    bool m_fechando = false;
    bool m_semImpressao = false;
    bool m_gravando = false;
    QDialog* m_modal = nullptr;
    bool* m_gravouModal = nullptr;
    ui::SaveExit* m_saida = nullptr;

protected:
    // Navigation bar.
    QToolBar* barBotoes1;
    QToolButton* btnNovo;
    QToolButton* btnAltera;
    QToolButton* btnExclui;
    QToolButton* btnImprime;
    QToolButton* btnProcura;
    QToolButton* btnPrimeiro;
    QToolButton* btnAnterior;
    QToolButton* btnProximo;
    QToolButton* btnUltimo;
    QToolButton* btnSai;
    // Save bar, shown instead of the navigation bar while editing.
    QWidget* barBotoes2;
    QPushButton* btnGrava;
    QPushButton* btnCancela;
    // The detail page on which descendants place their controls.
    QTabWidget* pageCadastro;
    QWidget* tabDetalhes;
    QWidget* PainelDetalhe;
};
