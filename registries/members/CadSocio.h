#pragma once
// The members' editor (Socios): one member at a time, read by its key from an index of the
// keys of the editor's type; pages for the employment history, the dependants and the signed
// proposal; the status pane with the member's situation. The user-member and staff editors
// are this editor with another `Tipo` (see CadSociosUsuarios.h and CadFuncionarios.h).
#include "registries/members/CadPatSocio.h"
#include "registries/members/CadastroIndice.h"
#include "registries/members/MemberForms.h"
#include "registries/members/MemberRules.h"

class AddressBlock;

class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;
namespace dbui {
class DBGrid;
}
class TformCadSocio;

namespace members {
// The prints of the member editor: the member's card, the card of the dependant selected on its
// dependants page and the letter to the employer. The editor asks for them through this
// interface; the real prints (the cards unit, Carteirinha.h) serve unless a test installed
// others.
class ImpressosSocio {
public:
    virtual ~ImpressosSocio() = default;
    virtual void carteirinha(TformCadSocio& editor, bool pdf) = 0;
    virtual void carteirinhaDependente(TformCadSocio& editor, bool pdf) = 0;
    virtual void carta(TformCadSocio& editor) = 0;
};
// The prints in force.
ImpressosSocio& impressosSocio();
// Installs prints (tests); nullptr goes back to the real ones. The caller keeps ownership.
void setImpressosSocio(ImpressosSocio* impressos);
} // namespace members

class TformCadSocio : public TformCadastroIndice, public members::HistoricoEmprego {
    Q_OBJECT
public:
    explicit TformCadSocio(QWidget* parent = nullptr, int tipo = members::Socio);
    void FormCreate() override;
    ~TformCadSocio() override;

    int Tipo;
    bool CadSecundarios = false;
    bool Inclui = false;

    db::Dataset* qrDependentes;
    db::Dataset* qrPatronalSocio; // employment history, newest admission first

    // ---- Handlers.
    void btnNovoClick() override;
    void btnAlteraClick() override;
    void btnGravaClick() override;
    void btnProcuraClick() override;
    void dsCadastroStateChange() override;
    void tbCadastroNewRecord() override;
    void tbCadastroAfterScroll() override;
    void tbCadastroAfterOpen() override;
    void tbCadastroAfterPost() override;
    void campoCodigoF2() override;
    void FormClose() override;

    void txtCodigoExit();
    void txtCPFExit();
    void btnFotoClick();
    void pageCadastroChange();
    // Status pane.
    void MostraSituacao();

    // Employment page.
    void btnIncPatClick();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void btnCartaClick();
    void atualizaBotoesPatronais() override;
    db::Dataset* periodos() const override { return qrPatronalSocio; }
    void releSituacao() override;
    void periodoGravado() override;
    // Proposal page.
    void CarregaProposta();
    bool temProposta() const { return m_temProposta; }
    void btnIncluirPropostaClick();
    void btnRemoverPropostaClick();
    void btnImprimirPropostaClick();
    // User members: a member (type 0) becomes a user member.
    void RzBitBtn1Click();
    // Dependants page.
    void btnIncDepClick();
    void btnAltDepClick();
    void btnExcDepClick();
    void atualizaBotoesDependentes();
    void atualizaDependentes();

    // The editor has the employment page (members only).
    bool temPatronais() const { return tabPatronais != nullptr; }
    // The member shown (0 when none).
    qint64 socioAtual() const;
    // The member is saved and shown: the employment and dependants pages may act.
    bool membroGravado() const;

protected:
    // This editor is the open editor of its type, to which a dependant saved elsewhere shows: each
    // editor class answers for its own instance.
    virtual bool editorAberto() const;
    void abreRegistro() override { abreMembro(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Page "Detalhes".
    dbui::DBEdit* txtCodigo;
    dbui::DBEdit* txtNome;
    dbui::DBDateEdit* dtNascimento;
    dbui::DBLookupCombo* lcbEstadoCivil;
    dbui::DBEdit* txtPai;
    dbui::DBEdit* txtMae;
    dbui::DBDateEdit* dtCadastro;
    dbui::DBLookupCombo* lcbCargos;
    dbui::DBCheckBox* ckAfastado;
    dbui::DBRadioGroup* rgSituacao;
    QTabWidget* pcEndereco;
    dbui::DBEdit* txtCEP;
    dbui::DBEdit* txtEndereco;
    dbui::DBEdit* txtNumero;
    dbui::DBEdit* txtComplemento;
    dbui::DBEdit* txtBairro;
    dbui::DBLookupCombo* lcbMunicipio;
    dbui::DBLookupCombo* lcbSetor;
    dbui::DBEdit* txtCelular;
    dbui::DBEdit* txtTelefone;
    dbui::DBLookupCombo* lcbEscolaridade;
    dbui::DBLookupCombo* lcbOperadora;
    dbui::DBEdit* txtEnderecoComercial;
    dbui::DBEdit* txtNumeroComercial;
    dbui::DBEdit* txtComplementoComercial;
    dbui::DBEdit* txtBairroComercial;
    dbui::DBEdit* DBEdit24;                 // CEPComercial
    dbui::DBLookupCombo* DBLookupComboBox5; // MunicipioComercial_ID
    dbui::DBEdit* txtTelefoneComercial;
    dbui::DBEdit* txtEmail;
    dbui::DBEdit* txtCPF;
    dbui::DBEdit* txtRG;
    dbui::DBEdit* txtCTPS;
    dbui::DBEdit* txtTitulo;
    dbui::DBEdit* txtZona;
    dbui::DBEdit* txtSecao;
    dbui::DBLookupCombo* lcbNaturalidade;
    dbui::DBCheckBox* ckCancelado;
    dbui::DBDateEdit* dtCancelamento;
    dbui::DBImage* EDBImage1;
    QPushButton* btnFoto;
    dbui::DBEdit* txtViaCarteirinha;
    dbui::DBRadioGroup* rgSexo;
    dbui::DBCheckBox* ckPlanoOdontologico;

    // Page "Patronais".
    QWidget* tabPatronais = nullptr;
    QLabel* lblSocioPatronais = nullptr;
    QPushButton* btnCarta = nullptr;
    QPushButton* SpeedButton6 = nullptr; // "Alterar"
    QPushButton* SpeedButton7 = nullptr; // "Excluir"
    QPushButton* btnIncPat = nullptr;    // "Inserir"
    dbui::DBGrid* DBGrid3 = nullptr;

    // Page "Dependentes".
    QWidget* tabDependentes;
    QLabel* lblSocioDependentes;
    QLabel* lblPatronal;
    QPushButton* btCarteirinhaDep;
    QPushButton* btnIncDep;
    QPushButton* btnAltDep;
    QPushButton* btnExcDep;
    dbui::DBGrid* DBGrid2;

    // Page "Proposta" (members and staff).
    QWidget* tsProposta = nullptr;
    QPushButton* btnIncluirProposta = nullptr;
    QPushButton* btnRemoverProposta = nullptr;
    QPushButton* btnImprimirProposta = nullptr;
    QLabel* imgProposta = nullptr;
    // User members: "Pode agendar dentista" (always hidden) and the transfer of a member.
    dbui::DBCheckBox* ckPodeAgendarDentista = nullptr;
    QToolButton* RzBitBtn1 = nullptr; // "Transferir"

    QMenu* mnuCarteirinha;
    members::StatusPane* RzStatusPane1;
    // The home and work addresses (CEP look-up).
    AddressBlock* blocoEndereco;
    AddressBlock* blocoEnderecoComercial;

    void montaDetalhes();
    void montaPatronais();
    void montaDependentes();
    void montaProposta();
    void atualizaProposta();
    void abreMembro();
    void abreDetalhesDoMembro();
    void mostraPatronalAtual();
    void pesquisaCombo(dbui::DBLookupCombo* combo, const Pesquisa& pesquisa);
    void foca(QWidget* w);
    QString m_cnpjSindicato;
    bool m_avisoSocioRepetido = false;
    bool m_ctpsObrigatorio = false;
    bool m_rotacionaImagem = false;
    QVariant m_municipioSindicato;
    bool m_abrindo = false;
    bool m_temProposta = false;
    qint64 m_propostaDe = -1; // the member whose proposal was looked up (-1: none yet)
};

namespace cards {
// The card runs of the member editor: the member's card, the card of the dependant selected on
// its dependants page, and "Carta" (only for an employment row under the cursor without a
// dismissal date).
void ImprimeCarteirinha(TformCadSocio& editor, bool pdf);
void ImprimeCarteirinhaDependente(TformCadSocio& editor, bool pdf);
void ImprimeCarta(TformCadSocio& editor);
} // namespace cards
