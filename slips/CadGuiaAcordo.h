#pragma once
// Agreement slips: an employer's debt agreement (GuiasAcordo) and its instalments, each issued
// later as a bank boleto. Printed instalments lock the agreement (see slips/GuiasAcordo.h).
#include "core/forms/Cadastro.h"

#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QTreeWidget;
class QLineEdit;
class QGroupBox;
namespace dbui {
class DBGrid;
}

// "Seleção de boletos para envio": the instalments of the agreement, all ticked.
class TfrmSelecionaBoletosEnvio : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelecionaBoletosEnvio(QWidget* parent = nullptr);
    void adiciona(int parcela, const QDate& vencimento, qint64 valor);
    // The ticked instalments, in list order.
    QList<int> marcadas() const;

private:
    QTreeWidget* lvBoletos;
    QPushButton* btnConfirma;
    QPushButton* btnCancela;
};

class TformCadGuiaAcordo : public TformCadastro {
    Q_OBJECT
public:
    explicit TformCadGuiaAcordo(QWidget* parent = nullptr);
    void FormCreate() override;
    ~TformCadGuiaAcordo() override;

    db::Dataset* qrParcelasGuiaAcordo;
    db::Dataset* qrPatronalLookup;

    // BoletoRegistrado of the union's agreement account, read when the form is created and again
    // by each bank output.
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

    // ---- Output (drop-down of btnImprime).
    enum class Destino { Patronal, Escritorio };
    void btnImprimeClick() override;
    void EmiteBoletos(const QString& device, Destino destino, bool email);
    void ImprimePreImpressos(bool visualizar);
    QString MontaInstrucoes() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void atualizaParcelas();
    void estadoPainelParcelas();
    bool impresso() const;
    void recarregaCancelado();
    bool m_recarregar = false;

    dbui::DBEdit* DBEdit2;
    dbui::DBDateEdit* RzDBDateTimeEdit1;
    dbui::DBLookupCombo* lcbPatronal;
    QLabel* plCancelado;
    QGroupBox* plParcelas;
    dbui::DBDateEdit* dtVencto;
    QLineEdit* txtValor;
    QPushButton* btnAdicionar;
    dbui::DBGrid* DBGrid2;
    QMenu* ppImprime;
    QAction* Imprimir1;
    QAction* Visualizar1;
    QAction* Salvar1;
    QAction* Empresa1;
    QAction* Escritrio1;
};
