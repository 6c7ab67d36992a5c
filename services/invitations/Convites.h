#pragma once
// The party invitations' register: who took this year's invitations, how many, and which of
// the member's dependants took them for him.
#include "core/forms/Cadastro.h"
#include "registries/members/MemberRules.h"

#include <optional>
#include <utility>

class QLabel;
class QLineEdit;
class QTableWidget;

class TformConvites : public TformCadastro {
    Q_OBJECT
public:
    explicit TformConvites(QWidget* parent = nullptr);

    void FormCreate() override;
    void btnNovoClick() override;
    void btnAlteraClick() override;
    void btnGravaClick() override;
    void btnCancelaClick() override;
    void btnImprimeClick() override;
    void tbCadastroNewRecord() override;
    void tbCadastroAfterScroll() override;
    void tbCadastroAfterPost() override;
    void tbCadastroAfterDelete() override;
    void dsCadastroDataChange(const QString& campo) override;
    void dsCadastroStateChange() override;
    void tbCadastroAfterOpen() override;
    void rgTipoChange();
    void DBEdit1KeyDown();
    // Leaving the member number: the checks and the proposed quantity. False when the number
    // was refused (the focus is back on it).
    bool DBEdit1Exit();
    // The dependant of that grid row took the invitations (a double click).
    void marcaRetirado(int linha);
    // The member took them himself (Delete in the grid).
    void desmarcaRetirado();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void travaDetalhe(bool travado);
    void botoesProprios();
    void carregaDependentes(int tipo, qint64 socio);
    void mostraRetirado();
    void atualizaTotal();
    void atualizaEmpresa();
    int tipoAtual() const;
    qint64 socioAtual() const;
    // The person last accepted by the check: type and number together (a type switched
    // afterwards is another person, checked again).
    std::optional<std::pair<int, qint64>> m_conferido;
    std::pair<int, qint64> pessoaAtual() const { return {tipoAtual(), socioAtual()}; }
    QList<qint64> m_dependentes; // Dependente_ID of each grid row
    QStringList m_nomes;

    dbui::DBRadioGroup* rgTipo;
    dbui::DBEdit* DBEdit1; // member number
    QLabel* lblNomeSocio;
    QLabel* lblEmpresa; // "Empresa  :"
    QLabel* lblRazaoSocial;
    dbui::DBEdit* DBEdit2; // invitations
    QLineEdit* txtTotal;
    QTableWidget* grdDependentes;
    QLabel* lblRetirado;
};
