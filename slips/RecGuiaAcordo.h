#pragma once
// Payments of agreement instalments entered by hand: one active employer at a time, the
// instalments of its agreements that are not cancelled, coloured paid or unpaid; a payment is
// entered, corrected or removed on the current instalment.
#include <QDialog>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;
namespace db {
class Dataset;
}
namespace dbui {
class DBDateEdit;
class DBGrid;
} // namespace dbui

// Date, amount and fee of one payment.
class TfrmBaixaBoletoGuiaAcordo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBaixaBoletoGuiaAcordo(QWidget* parent = nullptr);

    // A payment already written off, shown for correction.
    void preenche(const QDate& data, const QString& valor, const QString& tarifa);
    QDate data() const;
    // Amount and fee in centavos (0 for an empty text).
    qint64 valor() const;
    qint64 tarifa() const;
    void btnBaixarClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    dbui::DBDateEdit* dtData;
    QLineEdit* txtValor;
    QLineEdit* txtTarifa;
    QToolButton* btnBaixar;
    QToolButton* btnSai;
};

class TformRecGuiaAcordo : public QWidget {
    Q_OBJECT
public:
    explicit TformRecGuiaAcordo(QWidget* parent = nullptr);
    ~TformRecGuiaAcordo() override;

    db::Dataset* qrPatronais;
    db::Dataset* qrGuiasAcordo;

    // Colours of the legend (paid / unpaid rows).
    static const QColor& corPago();
    static const QColor& corNaoPago();

    void ListaParcelasAcordo();
    void btnIncluirClick();
    void btnExcluirClick();
    void btnProcuraClick();
    void txtCodPatExit();
    void lcbPatronalClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void qrPatronaisAfterScroll();
    void dsPatronaisDataChange();
    bool m_validandoCodigo = false;

    QToolBar* barBotoes1;
    QToolButton* btnProcura;
    QToolButton* btnPrimeiro;
    QToolButton* btnAnterior;
    QToolButton* btnProximo;
    QToolButton* btnUltimo;
    QToolButton* btnSai;
    QLineEdit* txtCodPat;
    QComboBox* lcbPatronal;
    dbui::DBGrid* RzDBGrid1;
    QPushButton* btnExcluir;
    QPushButton* btnIncluir;
};
