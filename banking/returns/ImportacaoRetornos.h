#pragma once
// Batch import of return files: every file of a folder read one after the other into one
// write-off report, each line marked blue (read) or red (not read).
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace retornos {
class RetornoBancario;
}

// What became of a file of the list.
struct TStatus {
    enum : quint8 { NaoLido = 0, Lido = 1, NaoReportado = 2 };
    quint8 Importado = NaoLido;
};

class TfrmImportacaoRetornos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImportacaoRetornos(QWidget* parent = nullptr);
    ~TfrmImportacaoRetornos() override;

    // The reader of the receipts form the import works on; without one the dialog uses its own.
    void setRetorno(retornos::RetornoBancario* retorno) { m_retorno = retorno; }
    retornos::RetornoBancario& retorno();

    void txtCaminhoButtonClick();
    void btnImportarClick();
    TStatus status(int linha) const;
    bool importando() const { return m_importando; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void marca(int linha, quint8 importado);
    retornos::RetornoBancario* m_retorno = nullptr;
    retornos::RetornoBancario* m_proprio = nullptr;
    bool m_importando = false;

    QLineEdit* txtCaminho;
    QToolButton* btnCaminho;
    QListWidget* lbArquivos;
    QCheckBox* cbMoverArquivos;
    QProgressBar* barProgresso;
    QPushButton* btnImportar;
    QPushButton* btnFechar;
};
