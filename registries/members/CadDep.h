#pragma once
// The dependants' editor (Dependentes). From the menu it browses every dependant of its
// type; from the member editor a separate instance runs modally on one member's dependant
// and closes when it saves or cancels. The user members' and staff's dependant editors are
// this editor with another `Tipo` (CadDepUsuarios.h, CadDepFuncionarios.h).
#include "registries/members/CadastroIndice.h"

#include <optional>

class QDialog;
class QLabel;
class QMenu;
class QPushButton;

class TformCadDep : public TformCadastroIndice {
    Q_OBJECT
public:
    // `host` and `socio`: the modal use, inside the host dialog, on that member's dependants.
    explicit TformCadDep(QWidget* parent = nullptr, int tipo = 0, QDialog* host = nullptr, qint64 socio = -1);
    ~TformCadDep() override;

    int Tipo;
    qint64 CodSocio = -1; // the member the editor was opened for; -1 from the menu

    bool modal() const { return m_host != nullptr; }

    void btnNovoClick() override;
    void btnAlteraClick() override;
    void btnGravaClick() override;
    void btnCancelaClick() override;
    void btnProcuraClick() override;
    void dsCadastroStateChange() override;
    void dsCadastroDataChange(const QString& campo) override;
    void tbCadastroNewRecord() override;
    void tbCadastroAfterOpen() override;
    void tbCadastroAfterPost() override;
    void tbCadastroAfterDelete() override;

    void lcbSocioF2();
    void BitBtn1Click();
    void lcbParentescoClick();
    // Stands on the dependant (false when it is not among the editor's rows).
    bool localiza(qint64 socio, qint64 dependente);

protected:
    void abreRegistro() override { abreDependente(); }
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    dbui::DBEdit* lcbSocio; // the member's number; F2 opens the member picker
    QLabel* lblNomeSocio;
    dbui::DBEdit* txtNome;
    dbui::DBDateEdit* RzDBDateTimeEdit1;
    dbui::DBLookupCombo* lcbParentesco;
    dbui::DBEdit* DBEdit3;
    dbui::DBCheckBox* ckDeficiente;
    dbui::DBEdit* RzDBEdit1;
    dbui::DBCheckBox* ckPlanoOdontologico;
    dbui::DBImage* EDBImage1;
    QPushButton* BitBtn1;
    QMenu* mnuCarteirinha;

    void abreDependente();
    void mostraNomeSocio();
    QString condicaoSocio() const;
    QDialog* m_host = nullptr;
    bool m_abrindo = false;
    bool m_rotacionaImagem = false;
    bool m_regraCarteirinha = false;
};

namespace members {
// The member editor's use of the dependant editor: a new instance of its own, modal, on a
// new dependant of the member (`dependente` empty) or on the one given in edit state.
// Returns when it was saved or cancelled.
void editaDependente(QWidget* parent, int tipo, qint64 socio, std::optional<qint64> dependente);
} // namespace members

namespace cards {
// The card of the dependant the editor shows.
void ImprimeCarteirinha(TformCadDep& editor, bool pdf);
} // namespace cards
