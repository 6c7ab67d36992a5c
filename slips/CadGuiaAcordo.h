#pragma once
// Agreement slips: an employer's debt agreement (GuiasAcordo) and its instalments, each issued
// later as a bank boleto. Printed instalments lock the agreement (see slips/GuiasAcordo.h).
#include "core/forms/Cadastro.h"

class QLabel;
class QLineEdit;
class QGroupBox;
namespace dbui {
class DBGrid;
}

class TformCadGuiaAcordo : public TformCadastro {
    Q_OBJECT
public:
    explicit TformCadGuiaAcordo(QWidget* parent = nullptr);
    ~TformCadGuiaAcordo() override;

    dbui::DBEdit* DBEdit2;
    dbui::DBDateEdit* RzDBDateTimeEdit1;
    dbui::DBLookupCombo* lcbPatronal;
    QLabel* plCancelado;
    QGroupBox* plParcelas;
    dbui::DBDateEdit* dtVencto;
    QLineEdit* txtValor;
    QPushButton* btnAdicionar;
    dbui::DBGrid* DBGrid2;
    db::Dataset* qrParcelasGuiaAcordo;
    db::Dataset* qrPatronalLookup;

    // BoletoRegistrado of the union's agreement account, read when the form is created.
    bool boletoRegistrado = false;

    void tbCadastroNewRecord() override;
    void btnNovoClick() override;
    void btnAlteraClick() override;
    void btnGravaClick() override;
    void btnExcluiClick() override;
    void tbCadastroBeforeDelete() override;
    void tbCadastroAfterScroll() override;
    void tbCadastroAfterPost() override;
    void tbCadastroAfterDelete() override;
    void dsCadastroStateChange() override;
    void btnProcuraClick() override;
    void btnAdicionarClick();
    void excluiParcela();
    void DBEdit2F2();

    qint64 acordoAtual() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void atualizaParcelas();
    void estadoPainelParcelas();
    bool impresso() const;
    void recarregaCancelado();
    bool m_recarregar = false;
};

extern TformCadGuiaAcordo* formCadGuiaAcordo;
