#pragma once
// The union's bank accounts (table ContasBancarias): the bank, agency, account, portfolio and
// agreement each contribution kind's slips are printed and sent with.
#include "core/forms/Cadastro.h"

#include <QComboBox>

class QLabel;

// A combo of fixed items, each storing its own value in the field.
class DBComboValores : public QComboBox, public dbui::DataControl {
    Q_OBJECT
public:
    DBComboValores(db::Dataset* dataset, const QString& field, QWidget* parent = nullptr);
    void addItem(const QString& caption, const QVariant& value);
    bool isBlank() const override { return currentIndex() < 0; }
    void load() override;

private:
    QList<QVariant> m_values;
};

class TformCadContasBancarias : public TformCadastro {
    Q_OBJECT
public:
    explicit TformCadContasBancarias(QWidget* parent = nullptr);
    void FormCreate() override;

    void txtBancoChange();
    void btnNovoClick() override;
    void btnAlteraClick() override;
    void btnGravaClick() override;
    void tbCadastroAfterPost() override;
    void tbCadastroBeforeDelete() override;
    void btnCaminhoRemessaClick();
    void btnCaminhoRetornoClick();

    // Why the account cannot be deleted (boletos, instalments or the union record use it); empty
    // when it can.
    static QString usoDaConta(qint64 conta);

private:
    void focaBanco();
    void escolhePasta(const QString& titulo, const QString& campo);

    dbui::DBEdit* DBEdit2;
    dbui::DBEdit* txtBanco;
    dbui::DBEdit* txtAgencia;
    dbui::DBEdit* txtDVAgencia;
    dbui::DBEdit* txtConta;
    dbui::DBEdit* txtDVConta;
    dbui::DBEdit* txtConvenio;
    QLabel* lblCarteiraModalidade;
    dbui::DBEdit* txtCarteira;
    dbui::DBEdit* txtDescCarteira;
    QLabel* lblVariacaoCarteira;
    dbui::DBEdit* txtVariacaoCarteira;
    dbui::DBEdit* txtOperacao;
    QLabel* lblTipoCobranca;
    DBComboValores* cbTipoCobranca;
    dbui::DBCheckBox* ckBoletoRegistrado;
    DBComboValores* cbTipoRemessa;
    dbui::DBEdit* txtExtensao;
    dbui::DBEdit* txtCaminhoRemessa;
    QToolButton* btnCaminhoRemessa;
    dbui::DBEdit* txtCaminhoRetorno;
    QToolButton* btnCaminhoRetorno;
};
