#pragma once
// The batches that create and cancel the registered boleto rows of a kind and competence month,
// with their dialogs and progress window, and the small e-mail composer of the slip forms.
#include "core/forms/EnvioEmails.h"
#include <QDate>
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace slips {

// Payer of a list item of the dialogs.
struct TInfoBoleto {
    QString Tipo; // "P" employer, "S" member
    qint64 PatronalID = 0;
    qint64 SocioID = 0;
    int TipoID = 0;
    QString CNPJ_CPF;
    QString RazaoSocial_Nome;
    // Cancellation only.
    qint64 Conta = 0;
    QString NossoNumero;
};

class TformGeracaoBoletosInstrucoes : public QDialog {
    Q_OBJECT
public:
    explicit TformGeracaoBoletosInstrucoes(QWidget* parent = nullptr);
    ~TformGeracaoBoletosInstrucoes() override;

    QString Ordem;
    int Guia = 0;
    QDate Competencia;
    QString observacoesOriginal;

    // Prepares the dialog for a kind and month (what ProcessarBoletos does before showing it).
    void prepara(int guia, const QDate& competencia, const QString& instrucoes, qint64 valorPadrao);
    // The payer list (run on show and after each filter or sort change).
    void CarregaPagadores();
    // The ticked payers, in list order.
    QList<TInfoBoleto> marcados() const;
    bool vencimentoVazio() const;
    // The amount typed, in centavos (0 when empty or not a number).
    qint64 valorDigitado() const;
    // The instructions as typed, and the dates chosen.
    QString instrucoes() const;
    QDate vencimento() const;
    QDate emissao() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* txtContribuicao = nullptr;
    QLineEdit* dtCompetencia = nullptr;
    QDateEdit* dtEmissao = nullptr;
    QDateEdit* dtVencimento = nullptr;
    QWidget* plValor = nullptr;
    QLineEdit* txtValor = nullptr;
    QWidget* plParcelas = nullptr;
    QLineEdit* txtAnoBase = nullptr;
    QLineEdit* txtParcela = nullptr;
    QLineEdit* txtPercFolha = nullptr;
    QLabel* lblGrupo = nullptr;
    QComboBox* lcbCategoria = nullptr;
    QGroupBox* rgFiltroPatronais = nullptr;
    QLineEdit* txtCodEsc = nullptr;
    QComboBox* lcbEscritorio = nullptr;
    QLineEdit* txtCodPat = nullptr;
    QComboBox* lcbPatronal = nullptr;
    QGroupBox* rgFiltroSocUsuario = nullptr;
    QLineEdit* txtCodSoc = nullptr;
    QLineEdit* txtSocio = nullptr;
    QCheckBox* ckTodos = nullptr;
    QTreeWidget* lvPatronal = nullptr;
    QLabel* Label8 = nullptr;
    QPlainTextEdit* memInstrucoes = nullptr;
    QPushButton* btnConfirma = nullptr;
    QPushButton* btnCancela = nullptr;

    void atualizaInstrucoes();
    void confirma();
    void filtroCodigo(QLineEdit* edit, QComboBox* combo);
    void carregaCombos();
    bool m_carregandoCombo = false;
};

class TformCancelaBoletos : public QDialog {
    Q_OBJECT
public:
    explicit TformCancelaBoletos(QWidget* parent = nullptr);
    int Guia = 0;
    QDate Competencia;
    QString Ordem;
    // Prepares the dialog for a kind and month (before it is shown).
    void prepara(int guia, const QDate& competencia);
    void CarregaBoletos();
    QList<TInfoBoleto> marcados() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* txtContribuicao = nullptr;
    QLineEdit* dtCompetencia = nullptr;
    QCheckBox* ckTodos = nullptr;
    QTreeWidget* lvBoletos = nullptr;
    QPushButton* btnConfirma = nullptr;
    QPushButton* btnCancela = nullptr;
};

class TformProgressoBoletos : public QDialog {
    Q_OBJECT
public:
    explicit TformProgressoBoletos(QWidget* parent = nullptr);
    // The kind and month of the batch, and how many payers it runs over.
    void inicia(const QString& contribuicao, const QString& periodo, int total);
    // The next payer: one step more, the payer's kind and name shown.
    void avanca(const TInfoBoleto& pagador);

private:
    QLineEdit* txtContribuicao = nullptr;
    QLineEdit* txtPeriodo = nullptr;
    QLabel* lblPatronal = nullptr;
    QLineEdit* txtPatronal = nullptr;
    QProgressBar* pbProgresso = nullptr;
};

// The mailing composer serves the listings too.
using ::TfrmEnvioEmails;

// Creates (or reuses) one boleto row per ticked payer; false when the dialog was cancelled or a
// database error ended the batch (shown to the user).
bool ProcessarBoletos(int guia, const QDate& competencia, QWidget* parent = nullptr);
// Cancels the ticked open rows of the kind and month; rows already sent to the bank or paid are
// named in a question first.
bool CancelarBoletos(int guia, const QDate& competencia, QWidget* parent = nullptr);

} // namespace slips
