#pragma once
// The fishing colony's referral slip: typed, printed in two copies and stored at every print or
// preview that took place; users with the audit right search stored slips and load one back.
#include "services/invitations/RegrasGuiaColonia.h"

#include <QWidget>

class ListaPessoas;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;
namespace dbui {
class DBDateEdit;
}

class TfrmGuiaColoniaPesca : public QWidget {
    Q_OBJECT
public:
    explicit TfrmGuiaColoniaPesca(QWidget* parent = nullptr);

    // The companions' numbers ("01", "02", ...) and names of the last print.
    QStringList ListaSeq, ListaNome;

    void FormCreate();
    void btnInserirClick();
    void btnExcluirClick();
    // Prints the slip straight on the printer or shows the preview, then stores it (unless it
    // is empty). False when the amount could not be read or the print did not take place.
    bool Imprime(bool visualizar);
    void btnPesquisarClick();
    // The slip as typed; none (after a message) when the amount is not a number.
    std::optional<colonia::Guia> guia();
    void carrega(const colonia::Guia& guia);
    // The number of the last slip stored by this form (0: none yet).
    qint64 ultimaGuia() const { return m_ultima; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qint64 m_ultima = 0;
    bool m_pesquisar = false;

    QLineEdit* txtNomeSocio;
    QLineEdit* txtNomeEmpresa;
    QLineEdit* txtMatricula;
    QLineEdit* txtNomePessoa;
    QLineEdit* txtEntrada;
    QLineEdit* txtSaida;
    QLineEdit* txtApartamento;
    QLineEdit* txtValor;
    dbui::DBDateEdit* dtData;
    ListaPessoas* lvPessoas;
    QCheckBox* ckPaga;
    QPushButton* btnInserir;
    QPushButton* btnExcluir;
    QToolBar* barBotoes;
    QToolButton* btnPesquisar;
    QToolButton* btnImprimir;
    QToolButton* btnVisualizar;
    QToolButton* btnSair;
};
